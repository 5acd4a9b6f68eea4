// Filling a stack from a series or a study record. The stack shows copies:
// a clone of the study record whose series are clones of the shown series,
// filled with copies of their images. The stack list points at those
// copies, and the clones own them, also while they are removed from the
// stack list; clearing the stack frees them with the clones.
//
// Steps: remember the focus (and, with KEEP_ZOOMANDPOS, a copy of the focus
// image); empty the stack on a reset or when it is not ready; refuse a
// series whose thumbnail is not an image (message 2229 once); build the
// caption and run the study checks on the first fill; copy the series (or
// every image series of the study), each under a clone of its source study
// when the study merges several; open a series of presentation states as
// the images they reference; carry the zoom and position over when the
// plane is the same; apply presentation states and structured reports
// automatically; tell the study pool the series are shown; on the first
// fill read the base offsets; then survey the image list, sort, fit the
// images to the tiles, restore the focus and tell event::StackFilled.

#include "model/document/ImageModel.h"

#include "dicom/CTagDic.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "model/studylist/StudyPool.h"
#include "settings/IniFile.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStudyUid = 12;
constexpr int kStudyImpression = 50;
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

std::atomic<StackServices*>& registeredStackServices()
{
    static std::atomic<StackServices*> slot{nullptr};
    return slot;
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

void ImageModel::setServices(StackServices* services)
{
    registeredStackServices().store(services);
}

StackServices& ImageModel::services()
{
    static StackServices none;
    StackServices* registered = registeredStackServices().load();
    return registered ? *registered : none;
}

bool ImageModel::appendSeriesCopy(StudyInfo& clone, const SeriesInfo& series)
{
    SeriesInfo* copy = series.clone(&clone);
    clone.addChild(copy);
    copy->appendImageCopies(series.getImageList());
    for (ImageInfo* image : copy->getImageList())
        image->setStudy(&clone);
    // The first series of an empty stack gives it its profile's viewing
    // state.
    const bool first = images_.empty();
    addSeries(copy, false, first, static_cast<unsigned>(copy->getImageCount()));
    return copy->getImageCount() > 0;
}

StudyInfo* ImageModel::cloneForSeries(const SeriesInfo& series, std::unique_ptr<StudyInfo>& clone)
{
    // A study that merges several source studies: the series goes under a
    // clone of the source study that holds it, which joins the stack's
    // records of its own.
    if (const StudyInfo* owner = series.getStudy()) {
        if (const StudyInfoList* sources = owner->getMergedStudies()) {
            const std::string& uid = series.getValue(0, 0);
            for (std::size_t i = 0; i < sources->size(); ++i) {
                const StudyInfo* source = sources->at(i);
                if (!source || uid.empty())
                    continue;
                for (int k = 0; k < source->getChildCount(); ++k) {
                    const SeriesInfo* candidate = source->getSeries(k);
                    if (candidate && candidate->getValue(0, 0) == uid) {
                        for (const auto& record : seriesList_)
                            if (record->getValue(12, 0) == source->getValue(12, 0) && record->getMergedStudies() == nullptr &&
                                record->getSourceKind() == source->getSourceKind())
                                return record.get();
                        seriesList_.emplace_back(source->clone(false));
                        return seriesList_.back().get();
                    }
                }
            }
        }
    }
    if (!clone)
        clone.reset(series.getStudy() ? series.getStudy()->clone(false) : new StudyInfo(1));
    return clone.get();
}

void ImageModel::checkStudy(StudyInfo& study, const SeriesInfo* series)
{
    isCurrentStudy_ = document_ && document_->currentStudyCopy &&
                      document_->currentStudyCopy->matchStudyUID(study.getValue(kStudyUid, 0));
    studyCheck_ = 0;
    if (!series || study.getSourceKind() != StudyInfo::kSourceLocalStore ||
        study.getValue(kStudyImpression, 0).empty())
        return;
    const std::string uid = study.getValue(kStudyUid, 0);
    const std::string key = series ? series->getValue(0, 0) : std::string();
    const std::string number = series ? series->getValue(1, 0) : std::string();
    StackServices& checks = services();
    if (!checks.checkStudy(uid, key, number, 1))
        studyCheck_ = 1;
    else if (!checks.checkStudy(uid, key, number, 2))
        studyCheck_ = 2;
}

void ImageModel::tellSeriesShown(const StudyInfo& record, bool shown) const
{
    if (anonymous_)
        return;
    const std::string& studyUid = record.getValue(kStudyUid, 0);
    for (int i = 0; i < record.getChildCount(); ++i)
        if (const SeriesInfo* series = record.getSeries(i))
            StudyPool::instance().setImageShown(studyUid, series->getValue(0, 0), shown);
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
    const std::size_t recordsBefore = seriesList_.size();
    const std::size_t before = images_.size();
    if (record->getLevel() == 1) {
        auto& study = static_cast<StudyInfo&>(*record);
        if (firstFill) {
            caption_ = study.getValue(kStudyDate, 0);
            sourceKind_ = study.getSourceKind();
            isStudyStack_ = true;
            checkStudy(study, nullptr);  // the current study only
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
                any = appendSeriesCopy(*cloneForSeries(*series, clone), *series) || any;
        }
        if (!any) {
            tellNonImageSeries();
            return false;
        }
        studyCheck_ = 0;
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
            if (series.getStudy())
                checkStudy(*series.getStudy(), &series);
        } else if (isStudyStack_) {
            return false;  // a study stack takes no single series
        } else {
            caption_.clear();
            studyCheck_ = 0;
        }
        if (category == 2) {
            // Presentation states opened as a stack (GSPSSTACK_CONVENTIONAL
            // off): the images they reference, each state applied.
            clone.reset(series.getStudy() ? series.getStudy()->clone(false) : new StudyInfo(1));
            services().loadGSPSStack(*this, std::vector<ImageInfo*>(series.getImageList().begin(),
                                                                    series.getImageList().end()));
        } else {
            appendSeriesCopy(*cloneForSeries(series, clone), series);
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
            // Presentation states that reference the series.
            if (settings().useGspsAuto) {
                StudyInfo* current = nullptr;
                if (document_ && document_->getCurrentPatient() && series.getStudy())
                    current = document_->getCurrentPatient()->findStudyByUID(series.getStudy()->getValue(kStudyUid, 0));
                if (services().applyGSPSAuto(*this, current, series) && !annotationShowFixed_)
                    showGsps_ = settings().gspsDefaultShow;
            }
        }
    } else {
        return false;
    }
    // D1. Structured reports shown automatically.
    if (settings().useSrAuto && !annotationShowFixed_) {
        showSr_ = settings().srDefaultShow;
        structuredReports_ = services().getStructuredReports(*this);
    }
    // D2. The study clone joins the records when it holds a series, or when
    // no source study took the series.
    if (clone && (clone->getChildCount() > 0 || seriesList_.size() == recordsBefore))
        seriesList_.insert(seriesList_.begin() + static_cast<std::ptrdiff_t>(recordsBefore), std::move(clone));
    for (std::size_t i = recordsBefore; i < seriesList_.size(); ++i)
        tellSeriesShown(*seriesList_[i], true);
    if (firstFill && !seriesList_.empty()) {
        SyncOffsets offsets;
        const IniFile* ini = util::appContext() ? util::appContext()->getIniFile(0) : nullptr;
        readBaseOffsets(ini, *seriesList_.front(), offsets);
        baseOffsets_ = offsets;
    }
    ready_.store(true);
    if (!finish)
        return true;
    if (!skipListCheck && !images_.empty())
        services().surveyImageList(images_, dictionary(), util::appLogger());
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
