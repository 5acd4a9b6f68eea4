// Adding a series to a stack: its images join the stack list, and on
// request the stack takes the initial viewing state of the series' display
// profile.
//
// The profile comes from the viewer configuration's lookup
// (StackProfileSettings::seriesProfile), else from the series itself, else
// from the built-in default profile, which holds every part with its
// defaults. The steps, in order: the study's mark in the study pool, the
// profile and the study-value check, the images (released, appended, given
// this stack); then with the profile the biplane mode, the focus at the
// thumbnail, the image cache size, the sort, the base offsets, the divide,
// the opacity, the windowing operation values and the reconstruction
// settings.

#include "model/document/ImageModel.h"

#include "model/BiplaneUtil.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackDisplaySettings.h"
#include "model/document/StackProfileSettings.h"
#include "model/document/StackServices.h"
#include "model/studylist/StudyPool.h"
#include "settings/MovieSettings.h"
#include "settings/ProfileWWWLEdit.h"
#include "image/OpacityData.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "util/AppContext.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kStudyKeyColumn = 12;
constexpr int kStudyValueColumn = 39;

// The default profile of a list read from an empty settings file.
const ProfileData& builtInDefaultProfile()
{
    static const ProfileList list;
    static const ProfileData none;
    return list.defaultProfile ? *list.defaultProfile : none;
}

// The integer part of a * b / c in double precision, at least 1; a size of
// 0 gives 1.
std::int64_t derivedCount(std::int64_t a, int b, int c)
{
    if (b <= 0 || c <= 0)
        return 1;
    const double value = static_cast<double>(a) * b / c;
    return value < 1 ? 1 : static_cast<std::int64_t>(value);
}

} // namespace

int ImageModel::mpvrMethodOfProfile(int profileMethod)
{
    switch (profileMethod) {
    case ProfileRecon::methodMip:
        return 2;
    case ProfileRecon::methodMinip:
        return 1;
    case ProfileRecon::methodAverage:
        return 3;
    default:
        return 0;
    }
}

int ImageModel::vrmMethodOfProfile(int profileMethod)
{
    switch (profileMethod) {
    case ProfileRecon::methodMinip:
        return 1;
    case ProfileRecon::methodAverage:
        return 3;
    default:
        return 2;  // mip, and any other value
    }
}

SIZE ImageModel::computeAutoDivide(std::uint64_t n, int width, int height, int maxTiles, int monitorFactor)
{
    const std::int64_t g = std::max(1, monitorFactor);
    const auto fits = [maxTiles](std::int64_t c, std::int64_t r) { return maxTiles <= 0 || c * r <= maxTiles; };
    // The divide is kept within the panel limits, so the loop ends long
    // before a count could overflow.
    constexpr std::int64_t kLimit = 1 << 15;
    std::int64_t c = 1, r = 1, last = 1;
    SIZE divide{1, 1};
    std::uint64_t capacity = static_cast<std::uint64_t>(g);
    const auto take = [&](std::int64_t columns, std::int64_t rows) {
        divide = SIZE{static_cast<int>(columns), static_cast<int>(rows)};
        capacity = static_cast<std::uint64_t>(columns * rows * g);
    };
    while (capacity < n && c < kLimit && r < kLimit) {
        std::int64_t c2 = 0, r2 = 0;
        if (height < width) {
            c2 = c + 1;
            r2 = derivedCount(c2, height, width);
            if (r2 != last) {
                if (!fits(c, r2))
                    break;
                take(c, r2);
                last = r2;
                if (capacity >= n)
                    break;
            }
        } else {
            r2 = r + 1;
            c2 = derivedCount(r2, width, height);
            if (c2 != last) {
                if (!fits(c2, r))
                    break;
                take(c2, r);
                last = c2;
                if (capacity >= n)
                    break;
            }
        }
        if (!fits(c2, r2))
            break;
        take(c2, r2);
        c = c2;
        r = r2;
    }
    return divide;
}

void ImageModel::assignStudyMark(const SeriesInfo& series) const
{
    const StudyInfo* study = series.getStudy();
    if (!study)
        return;
    const std::string& key = study->getValue(kStudyKeyColumn, 0);
    if (key.empty())
        return;
    StudyPool& pool = StudyPool::instance();
    if (pool.getMark(key) != 0)
        return;
    // A new study takes the next free mark.
    int next = 1;
    for (const auto& [other, mark] : pool.getMarks())
        next = std::max(next, mark + 1);
    pool.assignMark(key, next);
}

void ImageModel::addSeries(SeriesInfo* series, bool keepDivide, bool applyProfile, unsigned imageCount)
{
    if (!series)
        return;
    // 1. The study's mark.
    if (!anonymous_)
        assignStudyMark(*series);
    // 2. The profile and the study-value check.
    const bool keepOrder = series->getFlag();
    ProfileData* found = nullptr;
    if (const auto& lookup = profileSettings().seriesProfile)
        found = lookup(*series, keepOrder);
    if (!found)
        found = series->getProfile();
    const ProfileData& profile = found ? *found : builtInDefaultProfile();
    const StudyInfo* study = series->getStudy();
    studyValueUnlisted_ = services().isStudyValueUnlisted(study ? study->getValue(kStudyValueColumn, 0) : std::string());
    // 3. The images (joining the unpressed list: a slab never holds them).
    leavePress();
    {
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        for (ImageInfo* image : series->getImageList()) {
            if (!image)
                continue;
            image->releaseImage(false);
            images_.push_back(image);
            if (image->getPairedImage())
                hasPairedImages_ = true;
            image->setImageModel(this);
        }
    }
    rebuildLoadStates();
    // 4.
    if (!applyProfile)
        return;
    // 5. The biplane mode.
    const StackProfileSettings& s = profileSettings();
    if (ImageInfo* first = series->getFirstImage()) {
        std::string type;
        if (s.useBiplane && (s.keepBiplaneState || s.biplaneDisplayMode == 1) && util::isMovieImage(first) &&
            BiplaneUtil::getImageBiplaneType(type, first, nullptr, util::appLogger()))
            biplaneMode_ = 1;
        else
            biplaneMode_ = (s.biplaneDisplayMode == 2 || s.biplaneDisplayMode == 3) ? s.biplaneDisplayMode : 0;
    }
    applySeriesProfile(*series, profile, keepDivide, imageCount);
}

void ImageModel::applySeriesProfile(SeriesInfo& series, const ProfileData& profile, bool keepDivide,
                                    unsigned imageCount)
{
    // 6. The focus.
    focus_.store(series.getThumbnailIndex());
    // 7. The image cache.
    if (profile.scaling)
        imageCacheSize_ = profile.scaling->cacheImageBytes;
    // 8, 9. Sort and base offsets.
    if (const ProfileLayout* layout = profile.layout.get()) {
        if (series.getFlag()) {
            sortKey_ = 0;
            sortAscending_ = true;
            secondSortKey_ = 0;
            secondSortAscending_ = true;
        } else {
            sortKey_ = static_cast<unsigned>(std::max(0, layout->sortKey));
            sortAscending_ = layout->sortOrder;
            secondSortKey_ = layout->secondKey;
            secondSortAscending_ = layout->secondOrder;
        }
        ignoreSeriesOrder_ = layout->sortNoSeries;
        setProfileOffsets(layout->baseOffsetLocation, layout->baseOffsetX, layout->baseOffsetY, layout->baseOffsetZ);
        dbClickTileMonitorSize_ = layout->dbClickTileMoniSize;
        // 10. The divide.
        if (windowKind_ == kStudyWindowStack) {
            divideColumns_ = divideRows_ = 1;
        } else if (!keepDivide) {
            if (layout->panelDivideType == ProfileLayout::divideFix) {
                divideColumns_ = std::clamp(static_cast<int>(layout->panelDivide.x), 1, 32);
                divideRows_ = std::clamp(static_cast<int>(layout->panelDivide.y), 1, 32);
            } else if (layout->panelDivideType == ProfileLayout::divideAuto) {
                const SIZE divide =
                    computeAutoDivide(imageCount, viewWidth_, viewHeight_, layout->panelDivideMax, getMonitorFactor());
                divideColumns_ = std::clamp(divide.cx, 1, 32);
                divideRows_ = std::clamp(divide.cy, 1, 32);
            }
        }
    }
    // 11. The opacity.
    if (profile.wwwlInit) {
        const StackDisplaySettings& display = displaySettings();
        std::unique_ptr<OpacityData> opacity =
            profile.wwwlInit->createOpacity(nullptr, display.opacityFolder, display.opacityExponentIsGamma);
        setOpacity(std::shared_ptr<OpacityData>(std::move(opacity)));
    }
    // 12. The windowing operation values.
    if (const ProfileWWWLEdit* edit = profile.wwwlEdit.get())
        windowingOperation_ = WindowingOperation{edit->barRangeFixed, edit->barMinimum, edit->barMaximum};
    // 13. Reconstruction.
    if (const ProfileRecon* r = profile.recon.get()) {
        recon_.mpvrMethod = mpvrMethodOfProfile(r->method);
        recon_.vrmMethod = vrmMethodOfProfile(r->vrmMethod);
        recon_.slab = r->slab;
        recon_.slabInPixels = r->slabPixel;
        recon_.distance = r->distance;
        recon_.distanceInPixels = r->distancePixel;
        recon_.feetFirstFlip = r->feetFirstFlip;
        recon_.vrmDegree = r->degree;
    }
    updateVisibleRange();
}
