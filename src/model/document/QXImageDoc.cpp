#include "model/document/QXImageDoc.h"

#include "analysis/AnalysisLibraryWrappers.h"
#include "analysis/CompartmentModelResultManager.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "dicom/net/SCPInfoList.h"
#include "model/AddStorageData.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/DocumentTagViewImage.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "model/document/LoadedImageIndex.h"
#include "model/document/OperationQue.h"
#include "image/draw/PositionerAnglesDrawer.h"
#include "image/draw/PositionerFigure.h"
#include "model/document/ROISizeObjectStationeryFactory.h"
#include "model/document/StudySearchSources.h"
#include "model/document/TemporaryPresentationList.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "model/studylist/PatientHistoryList.h"
#include "model/studylist/ReadingHistoryList.h"
#include "model/studylist/StudyPool.h"
#include "server/AnnotationRecords.h"
#include "server/ServerDB.h"
#include "server/ServerDBAnnotations.h"
#include "util/AppContext.h"

QXImageDoc::QXImageDoc()
{
    namedObjects.reserve(10);
    roiSizeFactory = new ROISizeObjectStationeryFactory();
    StudyPool::instance().attach(this);
    patients = new PatientInfoList(true);
    tempPresentations = new TemporaryPresentationList();
    extraPresentations = new TemporaryPresentationList();
    operationQueue = new OperationQue();
}

QXImageDoc::~QXImageDoc()
{
    // No thread may outlive what it reads.
    bgStopCount.store(0);
    stopBGImageThreads();
    StudyPool::instance().detach(this);

    // The stacks of the windows and lists outlive the document maybe.
    for (ImageModel* model : windowModels)
        model->detach(this);
    for (ImageModel* model : listModels)
        model->detach(this);
    windowModels.clear();
    listModels.clear();
    for (ImageModel* model : models) {
        model->detach(this);
        delete model;
    }
    models.clear();
    firstShownIndex.store(0);
    minModelCount = 0;
    activeModel.store(nullptr);
    refModel = nullptr;
    refImage = nullptr;

    clearPatients();
    delete tempPresentations;
    delete extraPresentations;
    delete operationQueue;
    delete scpList;
    retrieveObject.reset();
    delete patients;
    delete readingHistory;
    delete patientHistory;
    delete vorlaJudges;
    delete anglesDrawer;
    namedObjects.clear();
    delete addStorage;
    delete mrPerfusionDictionary;
    delete perfusionDictionary;
    delete classifier;
    delete currentStudyCopy;
    delete currentSeriesCopy;
    srCollections.clear();
}

void QXImageDoc::setThreadSettings(const ThreadSettings& settings)
{
    std::lock_guard lock(sync);
    threadSettings_ = settings;
    threadSettings_.threadCount = ThreadSettings::threadCountFromValue(settings.threadCount);
}

std::string QXImageDoc::getCurrentPatientId() const
{
    return currentPatient ? currentPatient->getValue(0, 0) : std::string();
}

void QXImageDoc::setCheckImageTargetList(CheckImageTargetList* list)
{
    if (list == checkTargets)
        return;
    setCheckImageTarget(nullptr);
    delete checkTargets;
    checkTargets = list;
}

void QXImageDoc::setCheckImageTarget(CheckImageTarget* target)
{
    if (target == currentCheckTarget)
        return;
    if (currentCheckTarget) {
        currentCheckTarget->detach(this);
        delete currentCheckTarget;
    }
    currentCheckTarget = target;
    if (target)
        target->attach(this);
}

void QXImageDoc::removeCurrentCheckTarget()
{
    if (!checkTargets || !currentCheckTarget)
        return;
    CheckImageTarget* old = currentCheckTarget;
    if (!old->getName().empty())
        checkTargets->removeByName(old->getName());
    old->detach(this);
    currentCheckTarget = nullptr;
    // The last remaining target becomes the one edited, as a copy the
    // document owns.
    if (CheckImageTarget* last = checkTargets->at(checkTargets->size() - 1)) {
        auto* copy = new CheckImageTarget(last->getName());
        currentCheckTarget = copy;
        copy->attach(this);
    }
    notify(kCheckTargetChanged, 0);
    delete old;
}

AddStorageData* QXImageDoc::getAddStorageData()
{
    if (!addStorage)
        addStorage = new AddStorageData();
    return addStorage;
}

void QXImageDoc::deleteAddStorageData()
{
    delete addStorage;
    addStorage = nullptr;
}

namespace {

// The holder's object; made first when asked and missing.
template<typename T>
T* madeOnDemand(T*& member, bool create)
{
    if (!member && create)
        member = new T();
    return member;
}

} // namespace

ROISizeObjectStationeryFactory* QXImageDoc::getRoiSizeFactory(bool create)
{
    return madeOnDemand(roiSizeFactory, create);
}

PerfusionAnalyzerDictionaryDLLWrapper* QXImageDoc::getPerfusionDictionary(bool create)
{
    return madeOnDemand(perfusionDictionary, create);
}

VDCTMREstimatorDictionaryCppDLLWrapper* QXImageDoc::getMrPerfusionDictionary(bool create)
{
    return madeOnDemand(mrPerfusionDictionary, create);
}

MLClassifierDLLWrapper* QXImageDoc::getClassifier(bool create)
{
    return madeOnDemand(classifier, create);
}

CompartmentModelResultManagerList* QXImageDoc::getCmResultList(bool create)
{
    return madeOnDemand(cmResults, create);
}

VorlaJudge* QXImageDoc::findVorlaJudgeOfImage(const ImageInfo* image) const
{
    if (!vorlaJudges || !image || !currentPatient)
        return nullptr;
    const StudyInfo* study = image->getStudy();
    if (!study)
        return nullptr;
    // The study must be one of the current patient's.
    const std::string uid = study->getValue(12, 0);
    const StudyInfoList& studies = currentPatient->getStudies();
    for (std::size_t i = 0; i < studies.size(); ++i)
        if (const StudyInfo* s = studies.at(i); s && s->getValue(12, 0) == uid)
            return vorlaJudges->findByStudy(uid);
    return nullptr;
}

VorlaJudge* QXImageDoc::findVorlaJudgeOfModel(const ImageModel* model) const
{
    return model ? findVorlaJudgeOfImage(model->getFocusImage()) : nullptr;
}

void QXImageDoc::toggleVorlaJudgeItem()
{
    ImageModel* model = activeModel.load();
    if (!vorlaJudges || !model || !model->isJudgementMode())
        return;
    VorlaJudge* judge = findVorlaJudgeOfModel(model);
    if (!judge)
        return;
    const int view = model->getJudgementView();
    const bool index = vorlaIndex >= 0 && vorlaIndex < 5;
    VorlaJudgeItem* item = nullptr;
    if (vorlaKind == 1 && index && view == 1)
        item = &judge->targets1[static_cast<std::size_t>(vorlaIndex)];
    else if (vorlaKind == 1 && index && view == 2)
        item = &judge->targets2[static_cast<std::size_t>(vorlaIndex)];
    else if (vorlaKind == 2 && index && (view == 1 || view == 2))
        item = &judge->nonTargets[static_cast<std::size_t>(vorlaIndex)];
    else if (vorlaKind == 3 && (view == 1 || view == 2))
        item = &judge->newLesion;
    if (!item || !item->present)
        return;
    item->toggle();
    judge->changed = true;
    notify(kVorlaJudgeChanged, 0);
}

namespace {

template<typename List>
bool openHistoryEntry(List* list, IniFile& ini, int n)
{
    if (!list || n < 0 || n >= list->size())
        return false;
    return list->loadEntry(ini, list->size() - 1 - n);
}

bool isLandmarkModality(const std::string& modality)
{
    return modality == "CT" || modality == "MR" || modality == "PT";
}

} // namespace

bool QXImageDoc::openPatientHistory(IniFile& ini, int n)
{
    return openHistoryEntry(patientHistory, ini, n);
}

bool QXImageDoc::openReadingHistory(IniFile& ini, int n)
{
    return openHistoryEntry(readingHistory, ini, n);
}

void QXImageDoc::clearNamedObjects()
{
    namedObjects.clear();
}

bool QXImageDoc::loadLandmarkData(VMkRequester* server, std::vector<LandmarkInfo*>& list, const std::string& examId,
                                  const std::string& seriesUid, const std::string& modality)
{
    std::lock_guard lock(sync);
    int result = 0;
    const bool landmarkModality = isLandmarkModality(modality);
    if (server && landmarkModality) {
        result = ServerDB::selectLandmarkData(server, list, examId, seriesUid, modality);
        IAppContext* context = util::appContext();
        if (result == -1 && context && context->readServerStatus() && host_)
            host_->postToClient(kServerStatusMessage, 0, 0);
    }
    if (landmarkModality)
        for (const LandmarkInfo* record : list)
            if (record && record->seriesInstanceUid == seriesUid && record->modality == modality)
                return true;
    return result == 1;
}

TagViewImage* QXImageDoc::getFocusImage(int& index, int& count)
{
    const ImageModel* model = activeModel.load();
    if (!model || !model->getFocusImage())
        return nullptr;
    index = model->getFocusIndex(true);
    count = model->getImageCount();
    if (!tagViewImage_)
        tagViewImage_ = std::make_unique<DocumentTagViewImage>(*this);
    return tagViewImage_.get();
}

void QXImageDoc::clearPatientAnnotationInfo()
{
    for (AnnotationExData* record : patientAnnotationInfo)
        delete record;
    patientAnnotationInfo.clear();
}

void QXImageDoc::reloadPatientAnnotationInfo(PatientInfo* patient)
{
    clearPatientAnnotationInfo();
    ServerDB::selectPatientAnnotationExInfo(patient ? patient : currentPatient, patientAnnotationInfo);
}
