// Small per-document services: the auto-paging state, read-status
// propagation, the unit of the selected measurement, the presentation lists
// and queue, judgement navigation, movie display records, the spine label
// sets, the landmark work area and the installable objects.
#include "model/document/QXImageDoc.h"

#include "analysis/VorlaJudgeList.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "dicom/SFElementSet.h"
#include "image/OpacityData.h"
#include "image/draw/PositionerAnglesDrawer.h"
#include "image/draw/PositionerFigure.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoKey.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudySceneList.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "model/document/LoadedImageIndex.h"
#include "model/document/OperationQue.h"
#include "model/document/SpinePositions.h"
#include "model/document/TemporaryPresentationList.h"
#include "settings/MovieSettings.h"
#include "ui/base/ModelEvents.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr int kStudyPatientIdColumn = 1;

constexpr std::array<std::string_view, 10> kLengthTypes = {
    "cratio", "distance", "echo_distance", "freeDistance", "joint",
    "parallelDistance", "pt2line", "axis", "multiAxis", "ellipse"};
constexpr std::array<std::string_view, 5> kAreaTypes = {
    "circleMeasure", "polygonMeasure", "rectMeasure", "freelineMeasure", "precisecircleMeasure"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& types, const std::string& type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The bit depth a window of the image is read in: 8 for palette colour,
// else Bits Stored; 0 without data or for a depth outside 1 to 16.
int windowBitsOf(const ImageInfo& image)
{
    const SFElementSet* data = image.imageDataSet();
    if (!data)
        return 0;
    std::string photometric;
    data->getStringTrim(photometric, 0x0028, 0x0004);
    if (photometric == "PALETTE COLOR")
        return 8;
    const int bits = data->getInt(0x0028, 0x0101);
    return bits >= 1 && bits <= 16 ? bits : 0;
}

} // namespace

// Auto paging ---------------------------------------------------------------

bool QXImageDoc::setAutoPagingRunning(bool on)
{
    if (autoPaging == on)
        return false;
    autoPaging = on;
    if (!on) {
        autoPagingValue1 = 0;
        autoPagingValue2 = 0;
        notify(event::AutoPagingEnded, 0);
    }
    notify(event::ViewModeChanged, 0);
    return true;
}

void QXImageDoc::setAutoPagingRate(int framesPerSecond, std::uint8_t flag)
{
    autoPagingValue1 = framesPerSecond;
    autoPagingFlag = flag;
}

void QXImageDoc::setMeasuredFrameCount(int count)
{
    autoPagingValue2 = count;
}

// Read status -----------------------------------------------------------------

void QXImageDoc::propagateReadStatus(const ImageInfo* image)
{
    const StudyInfo* imageStudy = image ? image->getStudy() : nullptr;
    if (!imageStudy)
        return;
    const std::string& patientId = imageStudy->getValue(kStudyPatientIdColumn, 0);
    PatientInfo* patient = currentPatient && currentPatient->getValue(PatientInfo::kPatientId, 0) == patientId
                               ? currentPatient
                               : findPatient(patientId);
    StudyInfo* study = patient ? patient->findStudyByUID(imageStudy->getValue(StudyInfo::kUidColumn, 0)) : nullptr;
    if (!study)
        return;
    const ImageInfoKey key(*image);
    SeriesInfo* series = nullptr;
    ImageInfo* loaded = nullptr;
    if (key.position.empty()) {
        // Any position: the first image of the UID, series by series.
        for (int i = 0; i < study->getChildCount() && !loaded; ++i) {
            series = dynamic_cast<SeriesInfo*>(study->getChild(static_cast<unsigned>(i)));
            loaded = series ? series->findImage(key.uid, key.position) : nullptr;
        }
    } else {
        if (!loadedImages_)
            loadedImages_ = std::make_unique<LoadedImageIndex>();
        loaded = loadedImages_->find(*study, key.uid, util::leadingInt(key.position), series);
    }
    if (!loaded || !series)
        return;
    const bool read = image->seriesMarks().viewed;
    if (loaded->seriesMarks().viewed == read)
        return;
    loaded->seriesMarks().viewed = read;
    series->incrementViewedCount();
    imageChanged = true;
    if (!readStatusPosted_ && host_) {
        readStatusPosted_ = true;
        host_->postToMainWindow(kReadStatusMessage, 0, 0);
    }
}

void QXImageDoc::clearReadStatusChanged()
{
    readStatusPosted_ = false;
    if (!imageChanged)
        return;
    imageChanged = false;
    notify(event::ReadStatusChanged, 0);
}

// Measurement unit ----------------------------------------------------------------

bool QXImageDoc::getSelectedMeasurementUnit(int kind, int& unit) const
{
    unit = 0;
    ImageModel* model = getActiveModel();
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!focus)
        return false;
    const AntObject* selected = nullptr;
    int count = 0;
    if (const Annotation* annotation = focus->getAnnotation(false)) {
        for (int i = 0; i < annotation->getCount(); ++i) {
            const AntObject* object = annotation->getAt(i);
            if (object && object->isSelected()) {
                selected = object;
                ++count;
            }
        }
    }
    if (count != 1)
        return false;
    // Measurements are kept in millimetres; the unit stays 0 until an
    // annotation carries its own.
    if (kind == kLengthUnitKind)
        return listed(kLengthTypes, selected->getTypeName());
    if (kind == kAreaUnitKind)
        return listed(kAreaTypes, selected->getTypeName());
    return false;
}

// Presentations ---------------------------------------------------------------------

void QXImageDoc::addTemporaryPresentation(TemporaryPresentation* presentation)
{
    if (presentation)
        tempPresentations->insertFront(presentation, kMaxTemporaryPresentations);
}

void QXImageDoc::addExtraPresentation(TemporaryPresentation* presentation)
{
    if (presentation)
        extraPresentations->insertFront(presentation, kMaxExtraPresentations);
}

void QXImageDoc::queuePresentation(TemporaryPresentation* presentation)
{
    if (presentation)
        operationQueue->push(presentation);
}

bool QXImageDoc::hasNextQueuedPresentation() const
{
    return operationQueue->getCursor() + 1 < operationQueue->size();
}

bool QXImageDoc::hasPreviousQueuedPresentation() const
{
    return operationQueue->getCursor() - 1 >= 0;
}

// Judgement navigation ------------------------------------------------------------

namespace {

// The judgement entry of a kind and index: 1 the RECIST target, or the WHO
// target when that RECIST one is not in use; 2 the non-target; 3 the new
// lesion. Null when it is not in use.
const VorlaJudgeItem* trialEntry(const VorlaJudge& judge, int kind, int index)
{
    const bool inRange = index >= 0 && index < static_cast<int>(judge.targets1.size());
    const auto at = static_cast<std::size_t>(index);
    const VorlaJudgeItem* item = nullptr;
    if (kind == 1 && inRange)
        item = judge.targets1[at].present ? &judge.targets1[at] : &judge.targets2[at];
    else if (kind == 2 && inRange)
        item = &judge.nonTargets[at];
    else if (kind == 3)
        item = &judge.newLesion;
    return item && item->present ? item : nullptr;
}

// The trial slot of a stack: the judgement view (1, 2) in judgement mode.
int trialSlotOf(const ImageModel& model)
{
    return model.isJudgementMode() ? model.getJudgementView() : 0;
}

} // namespace

bool QXImageDoc::hasTrialStackShowing(const std::string& studyUid, const std::string& seriesKey,
                                      const std::string& seriesNumber, int slot) const
{
    return std::any_of(models.begin(), models.end(), [&](const ImageModel* model) {
        return model && trialSlotOf(*model) == slot && model->showsStudy(studyUid, seriesKey, seriesNumber);
    });
}

bool QXImageDoc::selectTrialEntry(int kind, int index)
{
    if (kind == vorlaKind && index == vorlaIndex)
        return false;
    vorlaKind = kind;
    vorlaIndex = index;
    if (!vorlaJudges)
        return false;
    // The first-slot stacks that show the current study, then the others.
    for (const bool current : {true, false}) {
        for (ImageModel* model : models) {
            if (!model || trialSlotOf(*model) != 1 || model->isCurrentStudy() != current)
                continue;
            const std::string studyUid = studyUidOf(model->getFocusImage());
            StudyInfo* study = currentPatient && !studyUid.empty() ? currentPatient->findStudyByUID(studyUid) : nullptr;
            const VorlaJudge* judge = study ? vorlaJudges->findByStudy(study->getValue(StudyInfo::kUidColumn, 0))
                                            : nullptr;
            const VorlaJudgeItem* entry = judge ? trialEntry(*judge, kind, index) : nullptr;
            const int at = entry ? model->findImageBySeriesNumberAndInstance(entry->seriesNumber,
                                                                              entry->instanceNumber)
                                 : -1;
            if (at < 0)
                continue;
            selectModel(model, -1, true, false);
            PageRequest request;
            request.kind = ImageModel::kPageToIndex;
            request.count = at;
            request.model = model;
            pageWithSync(request);
            notify(event::TrialEntryChanged, 0);
            return true;
        }
    }
    notify(event::TrialEntryChanged, 0);
    return false;
}

// Study scenes ---------------------------------------------------------------------

void QXImageDoc::propagateStudyScene(StudyInfo* study)
{
    if (!study)
        return;
    const StudySceneList* scenes = study->getSceneList();
    const std::string& studyUid = study->getValue(StudyInfo::kUidColumn, 0);
    if (PatientInfo* patient = findPatient(study->getValue(kStudyPatientIdColumn, 0)))
        if (StudyInfo* loaded = patient->findStudyByUID(studyUid); loaded && loaded != study)
            loaded->setSceneList(scenes);
    std::vector<ImageModel*> stacks;
    getAllModels(stacks);
    for (ImageModel* model : stacks) {
        for (int i = 0; model && i < model->getSeriesCount(); ++i) {
            StudyInfo* held = model->getSeriesAt(i);
            if (held && held != study && held->getValue(StudyInfo::kUidColumn, 0) == studyUid)
                held->setSceneList(scenes);
        }
    }
    notify(event::StudySceneChanged, 0);
}

// Movie display records ---------------------------------------------------------

double QXImageDoc::movieWindowScale(int bitsRecord, int bitsImage)
{
    if (bitsRecord < 1 || bitsRecord > 16 || bitsImage < 1 || bitsImage > 16)
        return 1.0;
    return std::ldexp(1.0, bitsRecord - bitsImage);
}

void QXImageDoc::recordMovieDisplay(ImageInfo* image, int items)
{
    if (!image || !currentPatient || !util::isMovieImage(image))
        return;
    const std::string studyUid = studyUidOf(image);
    if (studyUid.empty() || !currentPatient->findStudyByUID(studyUid))
        return;
    std::shared_ptr<void>& slot = namedObjects[studyUid];
    if (!slot)
        slot = std::shared_ptr<ImageInfo>(image->cloneWithState(true));
    auto* record = static_cast<ImageInfo*>(slot.get());

    if (items & 1) {
        if (image->getWindowKind() != ImageInfo::kWindowDefault) {
            const int bitsImage = windowBitsOf(*image);
            const int bitsRecord = windowBitsOf(*record);
            if (bitsImage && bitsRecord) {
                double width = 0, centre = 0;
                image->getWindow(width, centre);
                const double scale = movieWindowScale(bitsRecord, bitsImage);
                record->setWindow(width * scale, centre * scale);
            }
        } else {
            record->resetWindow();
        }
    }
    if ((items & 2) && image->getOpacity())
        record->setOpacity(std::shared_ptr<OpacityData>(image->getOpacity()->clone()));
    if (items & 4)
        record->copyZoom(image);
    if (items & 8) {
        // The display state: rotation, flip, zoom and pan.
        record->setRotation(image->getRotation(), image->isFlipped());
        record->copyZoom(image);
        double x = 0, y = 0, scale = 0;
        image->getStoredPan(x, y, scale);
        record->setPan(x, y, scale);
    }
    if (items & 16)
        record->setFilter(image->getFilter());
}

// Landmark work area and installable objects --------------------------------------

void QXImageDoc::resetLandmarkWorkArea()
{
    landmarkA.fill(0);
    landmarkB.fill(0);
    landmarkC.fill(0);
    for (auto* matrix : {&landmarkMatrixA, &landmarkMatrixB, &landmarkMatrixC})
        for (auto& row : *matrix)
            row.fill(0);
    landmarkValidA.fill(0);
    landmarkValidB.fill(0);
    landmarkValidC.fill(0);
    landmarkPending = 1;
    for (LandmarkInfo* record : landmarkRecords)
        delete record;
    landmarkRecords.clear();
    for (auto* names : {&landmarkNames1, &landmarkNames2, &landmarkNames3, &landmarkLabels1, &landmarkLabels2})
        names->clear();
}

void QXImageDoc::setPositionerAnglesDrawer(PositionerAnglesDrawer* drawer)
{
    if (drawer == anglesDrawer)
        return;
    delete anglesDrawer;
    anglesDrawer = drawer;
}

void QXImageDoc::addSrCollection(const std::shared_ptr<void>& collection, const std::string& studyUid)
{
    if (!collection)
        return;
    srCollections.try_emplace(collection, studyUid);
    currentSrCollection = collection.get();
}

bool QXImageDoc::setPerfusionMode(int mode)
{
    perfusionValues[1] = perfusionValues[0];
    perfusionValues[0] = mode;
    return true;
}

bool QXImageDoc::setSelectedPerfusionResult(std::shared_ptr<void> result)
{
    if (!result)
        return false;
    selectedPerfusionResult_ = std::move(result);
    return true;
}

bool QXImageDoc::setPerfusionSubMode(int value)
{
    if (value == perfusionValues[3])
        return false;
    perfusionValues[3] = perfusionValues[2];
    perfusionValues[2] = value;
    return true;
}

void QXImageDoc::setPositionerFigure(std::unique_ptr<PositionerFigure> figure)
{
    positionerFigure = std::move(figure);
}
