#include "image/ImageOverlay.h"

#include "util/NamedBuffer.h"

#include <algorithm>
#include <cstring>

ImageOverlay::ImageOverlay() = default;

ImageOverlay::~ImageOverlay() { clear(); }

void ImageOverlay::clear()
{
    description.clear();
    extraText.clear();
    activationLayer.clear();
    type = left = top = right = bottom = 0;
    plane.reset();
    gray = -1;
    color = makeColorRef(255, 255, 255);
}

std::size_t ImageOverlay::planeSizeOf(std::size_t bitCount)
{
    return bitCount == 0 ? 0 : ((bitCount - 1) / 32 + 1) * 4;
}

bool ImageOverlay::setData(const std::string& typeText, int originColumn, int originRow, int columns, int rows,
                           const std::uint8_t* data, std::size_t dataLength)
{
    clear();
    type = typeText == "R" ? 1 : 0;
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    left = originColumn;
    top = originRow;
    right = left + columns;
    bottom = top + rows;
    // Rows and columns come from 16-bit values: their product fits size_t.
    const std::size_t bytes = planeSizeOf(std::size_t(rows) * std::size_t(columns));
    if (bytes == 0)
        return true;
    plane = std::make_unique<util::NamedBuffer>();
    if (!plane->allocate(bytes, true)) {
        plane.reset();
        return false;
    }
    if (data)
        std::memcpy(plane->data(), data, std::min(bytes, dataLength));
    return true;
}

std::uint8_t* ImageOverlay::bits() const
{
    return plane && !plane->isEmpty() ? plane->data() : nullptr;
}

std::size_t ImageOverlay::planeBytes() const { return plane ? plane->size() : 0; }

bool ImageOverlay::isBitSet(std::size_t index) const
{
    const std::uint8_t* p = bits();
    return p && index / 8 < planeBytes() && (p[index / 8] >> (index % 8)) & 1;
}

void ImageOverlay::setBit(std::size_t index)
{
    if (std::uint8_t* p = bits(); p && index / 8 < planeBytes())
        p[index / 8] = static_cast<std::uint8_t>(p[index / 8] | (1u << (index % 8)));
}

void ImageOverlay::copyFrom(const ImageOverlay& other)
{
    if (&other == this)
        return;
    clear();
    description = other.description;
    extraText = other.extraText;
    activationLayer = other.activationLayer;
    type = other.type;
    left = other.left;
    top = other.top;
    right = other.right;
    bottom = other.bottom;
    if (other.plane) {
        plane = std::make_unique<util::NamedBuffer>();
        if (!plane->copyFrom(*other.plane))
            plane.reset();
    }
    gray = other.gray;
    color = other.color;
}

ImageOverlay* ImageOverlay::clone() const
{
    auto* copy = new ImageOverlay();
    copy->copyFrom(*this);
    return copy;
}
