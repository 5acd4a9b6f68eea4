// Emptying the document of its patients and of what belongs to them.

#include "model/document/QXImageDoc.h"

#include "analysis/CompartmentModelResultManager.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfoList.h"
#include "model/document/ImageModel.h"
#include "model/document/ROISizeObjectStationeryFactory.h"
#include "model/document/TemporaryPresentationList.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"

#include <algorithm>
#include <filesystem>

std::string QXImageDoc::getKmdFolder()
{
    IAppContext* context = util::appContext();
    if (!context)
        return {};
    std::string base;
    if (const IniFile* startup = context->getIniFile(1))
        base = startup->getString("DICOM", "KMD_PATH", "");
    std::replace(base.begin(), base.end(), '\\', '/');
    // Without a setting the folder lies in the work folder, never beside
    // the program.
    if (base.empty())
        return context->getWorkFolder("kmd");
    return FileUtil::addBackslash(base) + "kmd/";
}

bool QXImageDoc::deleteCurrentCmResult()
{
    if (!currentCmResult)
        return false;
    // A result that the list holds goes with the list.
    bool listed = false;
    for (int i = 0; cmResults && i < cmResults->size(); ++i)
        listed = listed || cmResults->at(i) == currentCmResult;
    if (!listed)
        delete currentCmResult;
    currentCmResult = nullptr;
    notify(kCmResultDeleted, 0);
    return true;
}

bool QXImageDoc::deleteCmResults()
{
    deleteCurrentCmResult();
    if (cmResults) {
        delete cmResults;
        cmResults = nullptr;
        notify(kCmResultsDeleted, 0);
    }
    currentCmResult = nullptr;
    return true;
}

void QXImageDoc::clearPatients()
{
    currentPatient = nullptr;
    currentStudyDate = 0;
    searchText1.clear();
    searchText2.clear();
    patientLoadNumber.clear();
    loadCounter = 0;
    kmdCounter = 0;

    // Its request files belong to the patients that go. A missing folder
    // is no error.
    if (const std::string folder = getKmdFolder(); !folder.empty()) {
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
            FileUtil::removeFolder(folder.c_str());
    }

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

    delete roiSizeFactory;
    roiSizeFactory = nullptr;

    deleteCmResults();

    for (ImageModel* model : comparisonModels)
        delete model;
    comparisonModels.clear();
}
