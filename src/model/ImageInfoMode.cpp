// The image mode and display profile of an image record and the rendering
// settings it hands to its pixel image. The setters walk the group shown
// together: the record, its tiled frames and the chain of paired records.

#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "image/CVoilutCntrl.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"

#include <algorithm>
#include <vector>

namespace {

// Visits the record, its tiled frames (and theirs when deep) and then the
// same for each paired record in turn; every record once, so a pair that
// points back ends the walk.
template<typename Visit>
void walkShownGroup(ImageInfo& first, bool deep, Visit&& visit)
{
    std::vector<const ImageInfo*> seen;
    const auto once = [&](ImageInfo& record) {
        if (std::find(seen.begin(), seen.end(), &record) != seen.end())
            return false;
        seen.push_back(&record);
        return true;
    };
    const auto tiles = [&](auto& self, ImageInfo& record) -> void {
        for (ImageInfo* tile : record.getTiledFrames())
            if (tile && once(*tile)) {
                visit(*tile);
                if (deep)
                    self(self, *tile);
            }
    };
    for (ImageInfo* record = &first; record && once(*record); record = record->getPairedImage()) {
        visit(*record);
        tiles(tiles, *record);
    }
}

// The image mode a study's source asks for; 0 keeps the record's.
int modeOfSource(const StudyInfo* study, const ProfileData& profile, bool hasPreparedImage)
{
    if (!study)
        return 0;
    switch (study->getSourceKind()) {
    case StudyInfo::kSourceServer:
        return profile.imageType == ProfileData::formatDicom ? 2 : 1;
    case StudyInfo::kSourceLocalStore:
    case StudyInfo::kSourceStandIn:
    case StudyInfo::kSourceQuery:
    case StudyInfo::kSourceDicomWeb:
        return 2;
    case StudyInfo::kSourceMedia:
        return hasPreparedImage ? 1 : 2;
    default:
        return 0;
    }
}

} // namespace

void ImageInfo::setImageMode(int mode)
{
    walkShownGroup(*this, true, [mode](ImageInfo& r) { r.changeOwnMode(mode); });
}

void ImageInfo::changeOwnMode(int mode)
{
    if (imageMode == mode)
        return;
    // The pixels of the other parameter record are loaded anew.
    releaseImage(true);
    imageMode = mode;
    optimizedValid = false;
    voiLuts.reset();
    voiLutControl.reset();
    voiLutIndex = -1;
}

void ImageInfo::resetImageParams()
{
    if (!primaryParam)
        primaryParam = std::make_unique<ImageParam>();
    alternateParam.reset();
}

void ImageInfo::setProfile(ProfileData* value)
{
    walkShownGroup(*this, true, [value](ImageInfo& r) {
        const bool first = value && !r.profile;
        r.profile = value;
        if (!first)
            return;
        if (const int mode = modeOfSource(r.study_, *value, r.hasJpegPath()); mode != 0)
            r.changeOwnMode(mode);
        if (const ProfileWWWLInit* w = value->wwwlInit.get()) {
            const int kind = std::clamp(w->wwwlType, 0, 2);
            r.initialWindowKind = r.windowKind = kind;
            if (kind == ProfileWWWLInit::sourceCustom) {
                r.windowCenter = w->wwwl.first;
                r.windowWidth = w->wwwl.second;
            }
            r.initialWindowWidth = r.windowWidth;
            r.initialWindowCenter = r.windowCenter;
            r.invert = w->invert;
            r.backgroundOn = w->hasBackground;
            r.backgroundValue = w->background;
            r.colorLut = w->colorLutEntry.get();
            r.filter = w->filter;
            r.suvRequested = r.suvConvert = w->suvConvert;
        }
        if (const ProfileScaling* s = value->scaling.get()) {
            r.setInterpolationModes(s->reduceInterpolateMode, s->expandInterpolateMode, s->extraInterpolateMode,
                                    s->polynomialScale / 100.0);
            r.zoomMode = s->scalingType;
            r.zoomFactor = s->appliedScalingRate() / 100.0;
            r.panX = r.panY = 0;
            r.panScale = 1;
        }
    });
}

bool ImageInfo::setInvert(bool on)
{
    bool changed = false;
    walkShownGroup(*this, false, [on, &changed](ImageInfo& r) {
        changed |= change(r.invert, on);
        if (r.pixelImage)
            r.pixelImage->setInverted(on);
    });
    return changed;
}

bool ImageInfo::setBackground(bool on, double value)
{
    // The value is this record's; the others keep their own.
    bool changed = backgroundValue != value;
    backgroundValue = value;
    walkShownGroup(*this, false, [on, &changed](ImageInfo& r) {
        changed |= change(r.backgroundOn, on);
        if (r.pixelImage)
            r.pixelImage->setPaddingLimit(on, r.backgroundValue);
    });
    return changed;
}

bool ImageInfo::setColorMap(std::shared_ptr<ColorMapData> map)
{
    bool changed = false;
    walkShownGroup(*this, false, [&map, &changed](ImageInfo& r) {
        changed |= r.colorMap != map;
        r.colorMap = map;
        if (r.pixelImage && !r.previewColorMap)
            r.pixelImage->setColorMap(map.get());
    });
    return changed;
}

void ImageInfo::showColorMapPreview(std::shared_ptr<ColorMapData> map)
{
    previewColorMap = std::move(map);
    if (pixelImage)
        pixelImage->setColorMap(previewColorMap ? previewColorMap.get() : colorMap.get());
}

bool ImageInfo::setColorLut(LUTData* lut)
{
    bool changed = false;
    walkShownGroup(*this, false, [lut, &changed](ImageInfo& r) {
        changed |= r.colorLut != lut;
        r.colorLut = lut;
        if (r.pixelImage)
            r.pixelImage->setColorLut(lut);
    });
    return changed;
}

bool ImageInfo::setFilter(int code)
{
    bool changed = false;
    walkShownGroup(*this, false, [code, &changed](ImageInfo& r) {
        changed |= r.filter != code;
        r.filter = code;
        if (r.pixelImage)
            r.pixelImage->setFilterKind(code);
    });
    return changed;
}

bool ImageInfo::setOpacity(std::shared_ptr<OpacityData> curve)
{
    bool changed = false;
    walkShownGroup(*this, false, [&curve, &changed](ImageInfo& r) {
        changed |= r.opacity != curve;
        r.opacity = curve;
        if (r.pixelImage)
            r.pixelImage->setOpacityCurve(curve.get());
    });
    return changed;
}

void ImageInfo::setRenderHold(bool on)
{
    walkShownGroup(*this, true, [on](ImageInfo& r) {
        if (r.pixelImage)
            r.pixelImage->setDirectRender(on);
    });
}

void ImageInfo::setSigmoid(bool on)
{
    sigmoid = on;
    if (pixelImage)
        pixelImage->setVoiFunction(on ? 1 : 0);
}

void ImageInfo::setLutData(std::unique_ptr<OpacityData> lut)
{
    lutData = std::move(lut);
    // The LUT maps the stored values in place: once per pixel image.
    if (pixelImage && lutData && !pixelImage->getValuesMapped())
        pixelImage->applyLUT(lutData.get());
}
