// The window of an image record: the explicit window and its group walk
// over the tiled frames and the paired record, the default window of the
// parameter record, percent windows, the full-range window and the VOI LUT
// choice.

#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"

#include <cmath>

namespace {

// What the default window reads without a parameter record.
constexpr double kNoParamWidth = 2;
constexpr double kNoParamCentre = 0;

} // namespace

void ImageInfo::getWindow(double& width, double& centre) const
{
    if (windowKind != kWindowDefault) {
        width = windowWidth;
        centre = windowCenter;
        return;
    }
    getDefaultWindow(width, centre);
}

void ImageInfo::getDefaultWindow(double& width, double& centre) const
{
    const ImageParam* param = getImageParam();
    width = param ? param->defaultWindowWidth : kNoParamWidth;
    centre = param ? param->defaultWindowCenter : kNoParamCentre;
}

bool ImageInfo::setOwnWindow(double width, double centre)
{
    ImageInfoLocker locker(this);
    locker.lock(true);
    if (width == 0)
        width = 1;
    // A direct window drops a deferred request even when it equals the
    // window in force: the request is older and must not overwrite it.
    if (asyncTasks)
        asyncTasks->clearPending();
    if (windowKind == kWindowExplicit && windowWidth == width && windowCenter == centre)
        return false;
    windowWidth = width;
    windowCenter = centre;
    windowKind = kWindowExplicit;
    if (pixelImage)
        pixelImage->setWindow(width, centre);
    return true;
}

bool ImageInfo::setWindow(double width, double centre, bool single)
{
    if (single)
        return setOwnWindow(width, centre);
    ImageInfoLocker locker(this);
    locker.lock(true);
    // The tiles keep their windows relative to this record's: the same
    // width factor and centre shift.
    const double factor = windowWidth != 0 ? width / windowWidth : 1;
    const double shift = centre - windowCenter;
    bool changed = setOwnWindow(width, centre);
    for (ImageInfo* tile : tiledFrames)
        if (tile && tile != this)
            changed = tile->setOwnWindow(tile->windowWidth * factor, tile->windowCenter + shift) || changed;
    if (pairedImage && pairedImage != this)
        changed = pairedImage->setOwnWindow(width, centre) || changed;
    return changed;
}

bool ImageInfo::setDefaultWindow(double width, double centre)
{
    ImageParam* param = getImageParam();
    if (!param)
        return false;
    param->hasDefaultWindow = true;
    param->defaultWindowWidth = width;
    param->defaultWindowCenter = centre;
    initialWindowWidth = windowWidth = width;
    initialWindowCenter = windowCenter = centre;
    initialWindowKind = kWindowDefault;
    return true;
}

ImageParam* ImageInfo::setDefaultWindowValues(double width, double centre)
{
    ImageParam* param = getImageParam();
    if (param) {
        param->defaultWindowWidth = width;
        param->defaultWindowCenter = centre;
    }
    return param;
}

bool ImageInfo::setWindowByRangePercent(double lowPercent, double highPercent, bool single)
{
    const double range = valueRangeTop - valueRangeBottom;
    const double width = (highPercent - lowPercent) / 100 * range;
    return setWindow(width, width / 2 + lowPercent / 100 * range, single);
}

bool ImageInfo::setWindowByDefaultPercent(double widthPercent, double centrePercent, bool single)
{
    double d = 0;
    double c = 0;
    getDefaultWindow(d, c);
    return setWindow(widthPercent / 100 * d, (c - d / 2) + centrePercent / 100 * d, single);
}

bool ImageInfo::resetToDefaultWindow()
{
    const ImageParam* param = getImageParam();
    if (!param || !param->hasDefaultWindow)
        return false;
    windowWidth = param->defaultWindowWidth;
    windowCenter = param->defaultWindowCenter;
    windowKind = kWindowDefault;
    if (pixelImage) {
        pixelImage->invalidateRender();
        pixelImage->setWindow(windowWidth, windowCenter);
    }
    for (ImageInfo* tile : tiledFrames)
        if (tile && tile != this)
            tile->resetToDefaultWindow();
    if (pairedImage && pairedImage != this)
        pairedImage->resetToDefaultWindow();
    return true;
}

bool ImageInfo::setFullRangeDefaultWindow(ImageParam& param) const
{
    if (!pixelImage)
        return false;
    const int bits = pixelImage->getBitsStored();
    const double m = param.rescaleSlope;
    const double o = param.rescaleOffset;
    param.hasDefaultWindow = true;
    param.defaultWindowWidth = m * std::ldexp(1.0, bits) - o;
    param.defaultWindowCenter = m * (pixelImage->getIsSigned() ? 0.0 : std::ldexp(1.0, bits - 1)) - o - 1;
    return true;
}

OpacityData* ImageInfo::getSelectedVoiLut() const
{
    if (!voiLuts || voiLutIndex < 0 || static_cast<std::size_t>(voiLutIndex) >= voiLuts->size())
        return nullptr;
    return (*voiLuts)[static_cast<std::size_t>(voiLutIndex)];
}

bool ImageInfo::selectVoiLut(int index)
{
    voiLutIndex = -1;
    if (!pixelImage || !voiLuts)
        return false;
    if (index < 0 || static_cast<std::size_t>(index) >= voiLuts->size())
        return pixelImage->setDisplayLut(nullptr);
    voiLutIndex = index;
    return pixelImage->setDisplayLut((*voiLuts)[static_cast<std::size_t>(index)]);
}
