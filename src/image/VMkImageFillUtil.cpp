#include "image/VMkImageFillUtil.h"

#include "image/VMkImage.h"

#include <algorithm>

VMkImageFillUtil::VMkImageFillUtil(const VMkImage* image, double lower, double upper, bool lowerActive,
                                   bool upperActive)
    : image(image), lower(lower), upper(upper), lowerActive(lowerActive), upperActive(upperActive)
{
}

double VMkImageFillUtil::valueAt(int x, int y) const
{
    if (!image || !image->hasPixels() || image->getSamplesPerPixel() <= 0)
        return 0;
    double sum = 0;
    for (int s = 0; s < image->getSamplesPerPixel(); ++s)
        sum += image->getStoredValue(x, y, s);
    return sum / image->getSamplesPerPixel() * image->getRescaleSlope() * image->getValueFactor() -
           image->getValueOffset();
}

bool VMkImageFillUtil::isInside(int x, int y)
{
    const double v = valueAt(x, y);
    if ((lowerActive && v < lower) || (upperActive && v > upper))
        return false;
    const int width = image ? image->getWidth() : 0, height = image ? image->getHeight() : 0;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return true;
    if (accepted.empty())
        accepted.assign(std::size_t(width) * std::size_t(height), false);
    auto seen = accepted[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    if (seen)
        return true;
    seen = true;
    if (count == 0) {
        minX = maxX = x;
        minY = maxY = y;
    } else {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    ++count;
    return true;
}

bool VMkImageFillUtil::fill(std::span<std::uint8_t> mask, const POINT& seed, const SIZE& size)
{
    if (seed.x < 0 || seed.y < 0 || seed.x >= size.cx || seed.y >= size.cy)
        return false;
    isInside(seed.x, seed.y);
    return floodFill(mask, seed, size);
}
