// Filling a stack from a series or a study record. The stack shows copies:
// a clone of the study record whose series are clones of the shown series,
// filled with copies of their images. The stack list points at those
// copies, and the clones own them, also while they are removed from the
// stack list; clearing the stack frees them with the clones.
//
// Steps: remember the focus (and, with KEEP_ZOOMANDPOS, a copy of the focus
// image); empty the stack on a reset or when it is not ready; refuse a
// series whose thumbnail is not an image (message 2229 once); build the
// caption on the first fill; copy the series (or every image series of the
// study); carry the zoom and position over when the plane is the same; on
// the first fill read the base offsets; then sort, fit the images to the
// tiles, restore the focus and tell event::StackFilled.

#include "model/document/ImageModel.h"

#include "dicom/CTagDic.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "settings/IniFile.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kStudyAeTitle = 39;
constexpr int kStudyManufacturer = 41;
constexpr int kStudyDevice = 43;
constexpr int kStudyDate = 117;

// The SOP class category of a series' thumbnail image: 0 for images.
int seriesCategory(SeriesInfo& series)
{
    ImageInfo* thumbnail = series.getThumbnailImage(false);
    if (!thumbnail)
        return series.getImageCount() > 0 ? 0 : -1;
    return ImageModel::dictionary()->findSOPClassByText(thumbnail->getAttr(ImageAttr::SopClassUid).c_str());
}

void appendPart(std::string& caption, const std::string& part)
{
    if (part.empty())
        return;
    if (!caption.empty())
        caption += ' ';
    caption += part;
}

std::string seriesCaption(SeriesInfo& series)
{
    std::string caption;
    if (!series.getValue(1, 0).empty())
        caption = "Sr:" + series.getValue(1, 0);
    if (const ImageInfo* thumbnail = series.getThumbnailImage(false)) {
        static const char* const planes[] = {"", "AXIAL", "SAGITTAL", "CORONAL"};
        const int plane = thumbnail->getImagePlane();
        if (plane >= 1 && plane <= 3)
            appendPart(caption, planes[plane]);
    }
    for (int column : {3, 2, 4, 8})
        appendPart(caption, series.getValue(column, 0));
    return caption;
}

void tellNonImageSeries()
{
    if (!ImageModel::settings().viewNonImageAlert)
        return;
    if (IAppContext* context = util::appContext())
        context->showMessage(msg::TheStackedSeriesContainsAFile_2229, "");
}

} // namespace

StudyInfo* ImageModel::getSeriesAt(int index) const
{
    if (!ready_.load() || index < 0 || index >= static_cast<int>(seriesList_.size()))
        return nullptr;
    return seriesList_[static_cast<std::size_t>(index)].get();
}

bool ImageModel::readBaseOffsets(const IniFile* ini, const StudyInfo& study, SyncOffsets& out)
{
    if (!ini)
        return false;
    std::string section;
    const std::pair<const char*, int> sources[] = {
        {"BASEOFFSET:AE:", kStudyAeTitle}, {"BASEOFFSET:MANUFACTURE:", kStudyManufacturer}, {"BASEOFFSET:DEVICE:", kStudyDevice}};
    for (const auto& [prefix, column] : sources) {
        const std::string& value = study.getValue(column, 0);
        if (!value.empty() && ini->hasSection(prefix + value)) {
            section = prefix + value;
            break;
        }
    }
    if (section.empty())
        return false;
    out.location = ini->getDouble(section, "LOCATION", 0, 0, 0);
    out.x = ini->getDouble(section, "POSITION_X", 0, 0, 0);
    out.y = ini->getDouble(section, "POSITION_Y", 0, 0, 0);
    out.z = ini->getDouble(section, "POSITION_Z", 0, 0, 0);
    out.invertLocation = ini->getBool(section, "LOCATION_INVERT", false);
    out.invertX = ini->getBool(section, "POSITION_X_INVERT", false);
    out.invertY = ini->getBool(section, "POSITION_Y_INVERT", false);
    out.invertZ = ini->getBool(section, "POSITION_Z_INVERT", false);
    if (Logger* logger = util::appLogger()) {
        char line[160];
        std::snprintf(line, sizeof line, "base offset load(%g - %g,%g,%g)", out.location, out.x, out.y, out.z);
        logger->writeLine(Logger::kMessage, line);
    }
    return true;
}

bool ImageModel::appendSeriesCopy(StudyInfo& clone, const SeriesInfo& series)
{
    SeriesInfo* copy = series.clone(&clone);
    clone.addChild(copy);
    copy->appendImageCopies(series.getImageList());
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    for (ImageInfo* image : copy->getImageList()) {
        image->setStudy(&clone);
        image->setImageModel(this);
        images_.push_back(image);
    }
    return copy->getImageCount() > 0;
}

bool ImageModel::setSeries(TreeItem* record, bool reset, bool finish, bool skipListCheck, bool keepFocus,
                           bool anonymous, bool sort)
{
    const bool wasReady = ready_.load();
    // 1. The focus to come back to.
    ImageInfo* focusImage = nullptr;
    std::unique_ptr<ImageInfo> focusCopy;
    if (wasReady || keepFocus) {
        focusImage = getFocusImage();
        if (settings().keepZoomAndPos && record && record->getLevel() != 1 && focusImage)
            focusCopy = std::make_unique<ImageInfo>(*focusImage, false, false);
    }
    // 2. Reset.
    const bool firstFill = reset || !wasReady;
    if (firstFill) {
        clear(false);
        focusImage = nullptr;  // freed with the old copies
    }
    if (!record)
        return false;
    if (anonymous)
        anonymous_ = true;

    BGImageThreadLocker locker(document_);
    std::unique_ptr<StudyInfo> clone;
    const std::size_t before = images_.size();
    if (record->getLevel() == 1) {
        auto& study = static_cast<StudyInfo&>(*record);
        if (firstFill) {
            caption_ = study.getValue(kStudyDate, 0);
            sourceKind_ = study.getSourceKind();
            isStudyStack_ = true;
        } else if (!isStudyStack_) {
            return false;  // a series stack takes no whole study
        } else {
            caption_.clear();
        }
        clone.reset(study.clone(false));
        bool any = false;
        for (int i = 0; i < study.getChildCount(); ++i) {
            SeriesInfo* series = study.getSeries(i);
            if (series && seriesCategory(*series) == 0)
                any = appendSeriesCopy(*clone, *series) || any;
        }
        if (!any) {
            tellNonImageSeries();
            return false;
        }
    } else if (record->getLevel() == 2) {
        auto& series = static_cast<SeriesInfo&>(*record);
        const int category = seriesCategory(series);
        if (category != 0 && (settings().gspsStackConventional || category != 2)) {
            tellNonImageSeries();
            return false;
        }
        if (firstFill) {
            caption_ = seriesCaption(series);
            sourceKind_ = series.getStudy() ? series.getStudy()->getSourceKind() : 1;
            isStudyStack_ = false;
        } else if (isStudyStack_) {
            return false;  // a study stack takes no single series
        } else {
            caption_.clear();
        }
        clone.reset(series.getStudy() ? series.getStudy()->clone(false) : new StudyInfo(1));
        appendSeriesCopy(*clone, series);
        // Zoom and position carried over to a series of the same plane.
        if (focusCopy && images_.size() > before &&
            images_[before]->getImagePlane() == focusCopy->getImagePlane()) {
            double dx = 0, dy = 0;
            focusCopy->getPanOffset(1.0, dx, dy);
            for (std::size_t i = before; i < images_.size(); ++i) {
                images_[i]->setZoom(focusCopy->getZoomMode(), focusCopy->getZoomFactor(), false);
                images_[i]->setPanOffset(dx, dy, 1.0, false);
            }
        } else {
            focusCopy.reset();
        }
    } else {
        return false;
    }
    StudyInfo& study = *clone;
    seriesList_.push_back(std::move(clone));
    if (firstFill) {
        SyncOffsets offsets;
        const IniFile* ini = util::appContext() ? util::appContext()->getIniFile(0) : nullptr;
        readBaseOffsets(ini, study, offsets);
        baseOffsets_ = offsets;
    }
    ready_.store(true);
    if (!finish)
        return true;
    (void)skipListCheck;
    const bool sortIt = sort && !(record->getLevel() == 1 && settings().studyStackSortNone);
    if (sortIt)
        sortImages(false);
    rebuildLoadStates();
    if (viewWidth_ > 0 && viewHeight_ > 0)
        setViewSize(viewWidth_, viewHeight_);
    selectionRect_ = RECT{};
    int focus = -1;
    if (focusCopy)
        focus = findCorrespondingIndex(this, focusCopy.get());
    else if (focusImage)
        focus = indexOfImage(focusImage);
    if (focus >= 0)
        focus_.store(focus);
    else if (focus_.load() < 0 && !images_.empty())
        focus_.store(0);
    updateVisibleRange();
    notify(event::StackFilled, 0);
    return true;
}
