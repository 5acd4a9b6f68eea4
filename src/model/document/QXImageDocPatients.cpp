// Emptying the document of its patients and of what belongs to them, the
// current patient with its check-image targets, and the lookups over the
// loaded patients and the model vectors.

#include "model/document/QXImageDoc.h"

#include "analysis/CompartmentModelResultManager.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "model/CurrentStudyKey.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/PatientInfoList.h"
#include "model/document/ImageModel.h"
#include "model/document/ROISizeObjectStationeryFactory.h"
#include "model/document/TemporaryPresentationList.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "server/AnnotationRecords.h"
#include "server/ServerDBAnnotations.h"

#include <algorithm>

void QXImageDoc::clearPatients()
{
    // Nothing goes while a dialog of the document runs its own event loop:
    // the load that opened it still works on these patients.
    if (isInModalDialog())
        return;
    currentPatient = nullptr;
    currentStudyDate = 0;
    searchText1.clear();
    searchText2.clear();
    patientLoadNumber.clear();
    loadCounter = 0;
    kmdCounter = 0;

    // Its request files belong to the patients that go. A missing folder
    // is no error.
    removeKmdFiles();

    CheckImageTarget* target = currentCheckTarget;
    if (target)
        target->detach(this);
    currentCheckTarget = nullptr;
    notify(kCheckTargetReplaced, 0);
    delete target;

    CheckImageTargetList* targets = checkTargets;
    checkTargets = nullptr;
    notify(kCheckTargetChanged, 0);
    delete targets;

    // The observers hear of the change while the patients still exist.
    std::shared_ptr<void> object1 = std::move(installedObject1);
    std::shared_ptr<void> object2 = std::move(installedObject2);
    ZVMJudgeDocument* judge = zvmJudge;
    zvmJudge = nullptr;
    notify(kPatientsChanged, 0);
    notify(kCurrentStudyChanged, 0);
    if (extraPresentations)
        extraPresentations->clear();
    if (patients)
        patients->clear();
    studyListNames.clear();
    if (vorlaJudges)
        vorlaJudges->clear();
    vorlaKind = 0;
    vorlaIndex = 0;
    delete judge;
    object1.reset();
    object2.reset();

    annotatedImages.clear();
    annotationUsers.clear();
    clearPatientAnnotationInfo();

    for (LandmarkInfo* record : landmarkRecords)
        delete record;
    landmarkRecords.clear();
    landmarkValidA = {};
    landmarkValidB = {};
    landmarkValidC = {};
    landmarkPending = 0;
    landmarkA = {};
    landmarkB = {};
    landmarkC = {};
    landmarkMatrixA = {};
    landmarkMatrixB = {};
    landmarkMatrixC = {};

    util::setCurrentStudyKey(nullptr);

    delete roiSizeFactory;
    roiSizeFactory = nullptr;

    deleteCmResults();

    for (ImageModel* model : comparisonModels)
        delete model;
    comparisonModels.clear();
}

// Current patient ---------------------------------------------------------------------

bool QXImageDoc::setCurrentPatient(PatientInfo* patient)
{
    if (patient == currentPatient || isInModalDialog())
        return false;
    delete checkTargets;
    checkTargets = nullptr;
    setCheckImageTarget(nullptr);

    currentPatient = patient;
    currentStudyDate = 0;
    notify(kPatientsChanged, 0);
    notify(kSyncGroupCleared, 0);
    notify(kCurrentStudyChanged, 0);
    util::setCurrentStudyKey(patient);

    const std::string id = patient ? patient->getValue(PatientInfo::kPatientId, 0) : std::string();
    if (!id.empty()) {
        checkTargets = new CheckImageTargetList();
        checkTargets->select(patientsFromStudyList, id);
        if (checkTargets->size() > 0) {
            currentCheckTarget = checkTargets->createTarget(checkTargets->size() - 1);
            currentCheckTarget->load();
            currentCheckTarget->attach(this);
        }
    }
    clearPatientAnnotationInfo();
    if (patient)
        ServerDB::selectPatientAnnotationExInfo(patient, patientAnnotationInfo);
    notify(kCheckTargetChanged, 0);
    return true;
}

bool QXImageDoc::selectPatientByIndex(int index)
{
    PatientInfo* patient = patients && index >= 0 ? patients->at(static_cast<std::size_t>(index)) : nullptr;
    return setCurrentPatient(patient);
}

void QXImageDoc::rebuildCheckTarget()
{
    if (CheckImageTargetList* list = checkTargets) {
        checkTargets = nullptr;
        notify(kCheckTargetChanged, 0);
        delete list;
    }
    setCheckImageTarget(nullptr);
    if (currentPatient) {
        currentCheckTarget = new CheckImageTarget();
        currentCheckTarget->setPatientId(currentPatient->getValue(PatientInfo::kPatientId, 0));
        currentCheckTarget->attach(this);
    }
    notify(kCheckTargetReplaced, 0);
}

void QXImageDoc::selectCheckTarget(int index, bool listChanged)
{
    setCheckImageTarget(nullptr);
    if (checkTargets && index >= 0 && index < checkTargets->size()) {
        currentCheckTarget = checkTargets->createTarget(index);
        currentCheckTarget->load();
        currentCheckTarget->attach(this);
    }
    notify(listChanged ? kCheckTargetChanged : kCheckTargetReplaced, 0);
}

void QXImageDoc::setCurrentStudyDateByUid(const std::string& studyUid)
{
    const StudyInfo* study = currentPatient ? currentPatient->findStudyByUID(studyUid) : nullptr;
    currentStudyDate = study ? study->getStudyDateValue() : 0;
    notify(kCurrentStudyChanged, currentStudyDate);
}

void QXImageDoc::setWorkingCopies(const StudyInfo* study, const SeriesInfo* series)
{
    delete currentSeriesCopy;
    currentSeriesCopy = nullptr;
    delete currentStudyCopy;
    currentStudyCopy = nullptr;
    if (!study || !series)
        return;
    currentStudyCopy = study->clone(false);
    currentSeriesCopy = series->clone(currentStudyCopy);
}

std::uint32_t QXImageDoc::matchPatientAnnotationInfo(const std::string& sopUid, const std::string& position,
                                                     const std::vector<std::string>& users) const
{
    std::uint32_t bits = 0;
    const std::size_t count = std::min<std::size_t>(users.size(), 32);
    for (const AnnotationExData* record : patientAnnotationInfo) {
        if (!record || record->sopUid != sopUid || record->position != position)
            continue;
        for (std::size_t i = 0; i < count; ++i)
            if (record->authorId == users[i])
                bits |= std::uint32_t{1} << i;
    }
    return bits;
}

bool QXImageDoc::refreshPatientAnnotationInfo(PatientInfo* patient)
{
    clearPatientAnnotationInfo();
    return ServerDB::selectPatientAnnotationExInfo(patient ? patient : currentPatient, patientAnnotationInfo);
}

// Lookups ------------------------------------------------------------------------------

int QXImageDoc::indexOfPatient(const std::string& patientId, bool normalised) const
{
    return patients ? patients->indexOfPatient(patientId, normalised) : -1;
}

PatientInfo* QXImageDoc::findPatient(const std::string& patientId, bool normalised) const
{
    return patients ? patients->findPatient(patientId, normalised) : nullptr;
}

PatientInfo* QXImageDoc::findPatientOfStudy(const StudyInfo* study) const
{
    constexpr int kStudyPatientId = 1;
    return study ? findPatient(study->getValue(kStudyPatientId, 0), false) : nullptr;
}

PatientInfo* QXImageDoc::findPatientOfImage(const ImageInfo* image) const
{
    return image ? findPatientOfStudy(image->getStudy()) : nullptr;
}

StudyInfo* QXImageDoc::findStudyByUid(const std::string& studyUid, const std::string& patientId) const
{
    if (!patients)
        return nullptr;
    for (std::size_t i = 0; i < patients->size(); ++i) {
        const PatientInfo* patient = patients->at(i);
        if (!patient)
            continue;
        if (!patientId.empty()) {
            if (patient->getValue(PatientInfo::kPatientId, 0) == patientId)
                return patient->findStudyByUID(studyUid);
            continue;
        }
        if (StudyInfo* study = patient->findStudyByUID(studyUid))
            return study;
    }
    return nullptr;
}
