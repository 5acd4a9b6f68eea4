// Where the first window of an image record comes from and what its pixel
// image is handed when it is attached: the display profile's initial
// windowing, VOI LUTs, SUV, the window optimised from a histogram of the
// pixels and the full range of the stored bits; the resets back to the
// initial window.

#include "image/CVoilutCntrl.h"
#include "image/HistogramTable.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "settings/MovieSettings.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "settings/profile/SuvUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rows of the optimisation histogram: one per stored value, at most 16 bits.
constexpr int kMaxHistogramBits = 16;
// Rows holding more than this share of the pixels (a background) are left
// out of the percentiles.
constexpr double kOutlierShare = 0.2;

int histogramBits(const VMkImage& image)
{
    return std::clamp(image.getBitsStored(), 1, kMaxHistogramBits);
}

// The full range of the stored bits as a window, rescaled by the record's
// slope m and negated intercept o.
void fullRangeWindow(const VMkImage& image, const ImageParam* param, double& width, double& centre)
{
    const int bits = histogramBits(image);
    const double m = param ? param->rescaleSlope : 1;
    const double o = param ? param->rescaleOffset : 0;
    width = m * std::ldexp(1.0, bits) - o;
    centre = m * (image.getIsSigned() ? 0.0 : std::ldexp(1.0, bits - 1)) - o - 1;
}

bool outside(double value, double low, double high)
{
    return value < low || value > high;
}

} // namespace

void ImageInfo::cancelPendingWindow()
{
    ImageInfoLocker locker(this);
    locker.lock(true);
    if (asyncTasks)
        asyncTasks->clearPending();
}

// Optimised window ---------------------------------------------------------------------------

bool ImageInfo::computeOptimizedWindow(bool forceFullRange)
{
    if (optimizedValid || !pixelImage)
        return optimizedValid;
    const int bits = histogramBits(*pixelImage);
    // Signed values are counted from the lowest one up.
    const int offset = pixelImage->getIsSigned() ? 1 << (bits - 1) : 0;
    HistogramTable table;
    if (!table.init(1 << bits, 1))
        return false;
    std::vector<ImageInfo*> members;
    double pixels = 0;
    const auto count = [&](ImageInfo& record) {
        VMkImage* image = record.pixelImage.get();
        if (!image || !image->hasPixels() || image->getSamplesPerPixel() != 1)
            return;
        const int w = image->getWidth(), h = image->getHeight();
        if (!image->countStoredValues(table, offset))
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    table.add(image->getStoredValue(x, y, 0) + offset, 0);
        pixels += double(w) * h;
        members.push_back(&record);
    };
    count(*this);
    for (ImageInfo* tile : tiledFrames)
        if (tile && tile != this)
            count(*tile);
    if (members.empty() || table.lowestRow < 0)
        return false;

    const ProfileWWWLEdit* edit = profile ? profile->wwwlEdit.get() : nullptr;
    int lower = table.lowestRow - offset;
    int upper = table.highestRow - offset;
    double slope = 100;
    double shift = 0;
    if (!forceFullRange && edit && !edit->optimizeFullRange) {
        // One column over all pixels: the area is the pixel count.
        const int area = static_cast<int>(std::min(pixels, 2147483647.0));
        if (!table.findPercentileRange(lower, upper, area, 1, offset, kOutlierShare, edit->optimizeLower / 100.0,
                                       edit->optimizeUpper / 100.0))
            return false;
        slope = edit->optimizeSlope;
        shift = edit->optimizeOffset;
    }
    for (ImageInfo* record : members) {
        const VMkImage& image = *record->pixelImage;
        const double scale = image.getRescaleSlope() * image.getValueFactor() * slope / 100;
        const double t = std::round((upper - (shift + image.getValueOffset())) * scale);
        const double u = std::round((lower - (shift + image.getValueOffset())) * scale);
        record->optimizedCenter = (t + u) / 2;
        record->optimizedWidth = std::max(1.0, t - u);
        record->optimizedValid = true;
    }
    return optimizedValid;
}

bool ImageInfo::applyOwnOptimizedWindow(bool forceFullRange)
{
    windowKind = kWindowAutomatic;
    if (!pixelImage)
        return false;
    computeOptimizedWindow(forceFullRange);
    if (!optimizedValid || optimizedWidth <= 0)
        return false;
    ImageInfoLocker locker(this);
    locker.lock(true);
    if (asyncTasks)
        asyncTasks->clearPending();
    windowWidth = optimizedWidth;
    windowCenter = optimizedCenter;
    pixelImage->invalidateRender();
    pixelImage->setWindow(windowWidth, windowCenter);
    return true;
}

bool ImageInfo::applyOptimizedWindow(bool forceFullRange, bool single)
{
    bool changed = applyOwnOptimizedWindow(forceFullRange);
    if (single)
        return changed;
    for (ImageInfo* tile : tiledFrames)
        if (tile && tile != this)
            changed = tile->applyOwnOptimizedWindow(forceFullRange) || changed;
    if (pairedImage && pairedImage != this)
        changed = pairedImage->applyOwnOptimizedWindow(forceFullRange) || changed;
    return changed;
}

// Resets -----------------------------------------------------------------------------------------

bool ImageInfo::resetWindow()
{
    if (util::isMovieImageModality(this) && dicomFile) {
        double centre = 0, width = 0;
        if (dicomFile->getDefaultWindow(centre, width, positionNo, 0)) {
            windowCenter = centre;
            windowWidth = width;
        }
        if (pairedImage && pairedImage != this && pairedImage->dicomFile &&
            pairedImage->dicomFile->getDefaultWindow(centre, width, pairedImage->positionNo, 0))
            pairedImage->setWindow(width, centre, false);
    } else {
        ImageInfoLocker locker(this);
        locker.lock(true);
        windowWidth = initialWindowWidth;
        windowCenter = initialWindowCenter;
        if (asyncTasks)
            asyncTasks->clearPending();
    }
    windowKind = initialWindowKind;
    if (!pixelImage)
        return false;
    if (initialWindowKind == kWindowDefault)
        return resetToDefaultWindow();
    if (initialWindowKind == kWindowAutomatic)
        return applyOptimizedWindow(false, false);
    bool changed = pixelImage->setWindow(windowWidth, windowCenter);
    for (ImageInfo* tile : tiledFrames)
        if (tile && tile != this)
            changed = tile->setWindow(windowWidth, windowCenter, false) || changed;
    if (pairedImage && pairedImage != this)
        changed = pairedImage->setWindow(windowWidth, windowCenter, false) || changed;
    return changed;
}

// SUV ------------------------------------------------------------------------------------------------

void ImageInfo::setSuvConversion(bool on)
{
    if (!pixelImage)
        return;
    suvRequested = on;
    if (!dicomFile)
        return;
    if (ImageParam* param = getImageParam()) {
        double centre = 0, width = 0;
        bool found = dicomFile->getDefaultWindow(centre, width, positionNo, 0);
        if (!found && dicomFile->getWindowFromPixelRange(centre, width)) {
            // As the DICOM reader does: the window of the stored range in
            // rescaled units (o is the negated intercept).
            const double m = param->rescaleSlope != 0 ? param->rescaleSlope : 1;
            width /= m;
            centre -= param->rescaleOffset;
            found = true;
        }
        if (found) {
            param->defaultWindowWidth = width;
            param->defaultWindowCenter = centre;
        }
        param->hasDefaultWindow = found;
        param->fullRangeAdjusted = false;
    }
    {
        ImageInfoLocker locker(this);
        locker.lock(true);
        windowKind = initialWindowKind;
        windowWidth = initialWindowWidth;
        windowCenter = initialWindowCenter;
    }
    optimizedValid = false;
    applyDisplaySettings();
}

void ImageInfo::applySuvFactor()
{
    if (!suvRequested || !pixelImage)
        return;
    double factor = 1;
    suvActive = SuvUtil::getConversionFactor(factor, *this);
    if (!suvActive)
        factor = 1;
    pixelImage->setValueFactor(factor);
    pixelImage->invalidateRender();
}

// Display settings -------------------------------------------------------------------------------

void ImageInfo::decideVoiLut()
{
    ProfileWWWLInit* w = profile ? profile->wwwlInit.get() : nullptr;
    int chosen = -1;
    if (w && voiLuts && !voiLuts->empty()) {
        const int count = static_cast<int>(voiLuts->size());
        if (voiLutIndex == -2) {
            if (w->voiLut && w->voiLutNTurn >= 0 && w->voiLutNTurn < count)
                chosen = w->voiLutNTurn;
        } else if (voiLutIndex == -1) {
            w->setVoiLut(false);
        } else if (voiLutIndex < count) {
            w->setVoiLut(true);
            chosen = voiLutIndex;
        }
    }
    selectVoiLut(chosen);
    voiLutIndex = chosen;
}

void ImageInfo::applyVoiLutControl()
{
    if (voiLutIndex < -1 || !voiLuts || !voiLutControl)
        return;
    CVoilutCntrl& control = *voiLutControl;
    if (!control.initialized) {
        double width = 0, centre = 0;
        getDefaultWindow(width, centre);
        control.selected = voiLutIndex + 1;
        control.savedMode = windowKind;
        control.windowWidth = control.initialWidth = width;
        control.windowCenter = control.initialCenter = centre;
        fullRangeWindow(*pixelImage, getImageParam(), control.lutWidth, control.lutCenter);
        control.initialized = 1;
    }
    OpacityData* item = getSelectedVoiLut();
    if (!item)
        return;
    windowKind = kWindowExplicit;
    if (!item->hasWindow) {
        item->windowWidth = control.lutWidth;
        item->windowCenter = control.lutCenter;
        item->hasWindow = true;
    }
    windowWidth = item->windowWidth;
    windowCenter = item->windowCenter;
}

void ImageInfo::handRenderSettings()
{
    VMkImage& image = *pixelImage;
    if (!noProfileLut && profile && profile->getLutData && lutData && !image.getValuesMapped())
        image.applyLUT(lutData.get());
    image.setVoiFunction(sigmoid ? 1 : 0);
    image.setInverted(invert);
    image.setPaddingLimit(backgroundOn, backgroundValue);
    image.setColorMap(previewColorMap ? previewColorMap.get() : colorMap.get());
    image.setColorLut(colorLut);
    image.setOpacityCurve(opacity.get());
    image.setFilterKind(filter);
}

void ImageInfo::applyDisplaySettings()
{
    if (!pixelImage)
        return;
    // A mammogram is turned to its view before anything else is set.
    applyMammoOrientation();
    VMkImage& image = *pixelImage;
    ProfileWWWLInit* w = profile ? profile->wwwlInit.get() : nullptr;

    double factor = 1;
    suvActive = false;
    if (suvRequested) {
        suvActive = SuvUtil::getConversionFactor(factor, *this);
        if (!suvActive)
            factor = 1;
    }

    decideVoiLut();

    ImageParam* r = getImageParam();
    bool optimize = false;
    if (r) {
        valueRangeTop = r->defaultWindowWidth / 2 + r->defaultWindowCenter;
        valueRangeBottom = 0;
        const auto setDefault = [r](double width, double centre) {
            r->defaultWindowWidth = width;
            r->defaultWindowCenter = centre;
            r->hasDefaultWindow = true;
        };
        if (image.getBitsAllocated() <= 8) {
            const bool zero = r->defaultWindowWidth == 0 && r->defaultWindowCenter == 0;
            if (w ? (w->isFullRange || zero) : !r->hasDefaultWindow)
                setDefault(256, 128);
            r->hasDefaultWindow = true;
            r->rescaleSlope = 1;
            r->rescaleOffset = 0;
        } else if (!w) {
            optimize = !r->hasDefaultWindow;
        } else if (voiLutIndex >= 0) {
            setFullRangeDefaultWindow(*r);
        } else if (suvActive) {
            if (w->defaultSuv > 0)
                setDefault(w->defaultSuv, w->defaultSuv / 2);
            else if (r->hasDefaultWindow)
                setDefault(r->defaultWindowWidth * factor, r->defaultWindowCenter * factor);
        } else if (r->hasDefaultWindow) {
            if (w->useTagFull && !r->fullRangeAdjusted) {
                setDefault(valueRangeTop, valueRangeTop / 2);
                r->fullRangeAdjusted = true;
            } else if (w->wwwlType != ProfileWWWLInit::sourceCustom &&
                       w->wwwlType != ProfileWWWLInit::sourceOptimize && w->autoOptimize) {
                optimize = outside(r->defaultWindowCenter, w->autoOptimizeRange.first, w->autoOptimizeRange.second) ||
                           outside(r->defaultWindowWidth, w->autoOptimizeRangeWw.first, w->autoOptimizeRangeWw.second);
            }
        } else if (!w->exists) {
            setFullRangeDefaultWindow(*r);
        } else if (w->emptyWwwlType == ProfileWWWLInit::emptyByCustom) {
            setDefault(w->emptyWwwl.second, w->emptyWwwl.first);
        } else {
            optimize = true;
        }
        image.setValueOffset(r->rescaleOffset);
        image.setRescaleSlope(r->rescaleSlope);
        image.clearRenderFlags();
    }

    if (optimize) {
        computeOptimizedWindow(false);
        if (optimizedValid && optimizedWidth > 0) {
            windowKind = initialWindowKind = kWindowAutomatic;
        } else if (r) {
            const int bits = histogramBits(image);
            r->defaultWindowWidth = std::ldexp(1.0, bits) * r->rescaleSlope;
            r->defaultWindowCenter = (image.getIsSigned() ? 0.0 : std::ldexp(1.0, bits - 1)) - r->rescaleOffset;
            r->hasDefaultWindow = true;
        }
    }

    if (w && w->usePadding && image.getSamplesPerPixel() == 1)
        image.setPaddingValue(paddingOn, paddingValue);
    else
        image.setPaddingValue(false, 0);
    image.setValueFactor(factor);
    handRenderSettings();
    const ProfileScaling* scaling = profile ? profile->scaling.get() : nullptr;
    if (scaling && scaling->expandAspect && r && !image.isAspectResampled() && r->aspectVertical != 0 &&
        r->aspectHorizontal != 0 && std::abs(r->aspectVertical - r->aspectHorizontal) > 1e-6)
        image.stretchToAspect(r->aspectHorizontal, r->aspectVertical);

    applyVoiLutControl();

    if (windowKind == kWindowDefault)
        resetToDefaultWindow();
    else if (windowKind == kWindowAutomatic)
        applyOptimizedWindow(false, false);
    else
        image.setWindow(windowWidth, windowCenter);

    // A magnification chosen before the pixels were known keeps its look.
    makeZoomFitRelative();
}
