// Loading a study's series into the document: from the application server,
// the local study database, a retrieval into the study's own folder below
// tempPath, or a DICOMweb server; then the steps every freshly loaded study
// goes through.

#include "model/document/QXImageDoc.h"

#include "model/AttachInfoList.h"
#include "model/BiplaneUtil.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/DocumentLock.h"
#include "model/document/DocumentModalScope.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "model/document/StackProfileSettings.h"
#include "server/DicomWeb.h"
#include "server/DicomWebExchange.h"
#include "server/ServerDB.h"
#include "settings/localdb/LocalDB.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"
#include "util/Logger.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kAttachLoadFailed = -1;

void logLine(int level, const std::string& text)
{
    if (Logger* log = util::appLogger())
        log->write(level, text);
}


// A real folder (not a symlink) at the path.
bool isRealFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// Deletes the folder and everything below it; symlinks inside are removed
// as links, never followed, and a folder that is itself a link is left.
void removeFolderTree(const fs::path& folder)
{
    if (!isRealFolder(folder))
        return;
    std::error_code error;
    fs::remove_all(folder, error);
    if (error)
        logLine(Logger::kWarning, "Could not remove the retrieval folder " + folder.string() + ": " + error.message());
}

} // namespace

// Loading ----------------------------------------------------------------------------

bool QXImageDoc::loadSeries(PatientInfo* patient, StudyInfo* study, const std::string& seriesKey)
{
    if (!study)
        return false;
    if (isInModalDialog()) {
        logLine(Logger::kWarning, "loadSeries: refused while a dialog of the document runs");
        return false;
    }
    // The key comes from reading states and other programs and goes into
    // the server's query: nothing but a UID gets that far.
    if (!seriesKey.empty() && !DicomWebExchange::isPlainUid(seriesKey)) {
        logLine(Logger::kWarning, "loadSeries: the series key is not a UID");
        return false;
    }
    std::unique_lock<std::recursive_timed_mutex> lock(sync, std::defer_lock);
    if (!lockDocumentWithin(lock, kDocumentLockWait))
        return false;

    const std::string& studyUid = study->getValue(StudyInfo::kUidColumn, 0);
    for (const auto& [collection, uid] : srCollections)
        if (uid == studyUid) {
            currentSrCollection = collection.get();
            break;
        }

    // Present already, loaded now or before.
    if (!seriesKey.empty() && study->findSeriesIndex(seriesKey, "") >= 0)
        return true;
    if (seriesKey.empty() && study->getChildCount() > 0)
        return true;

    BGImageThreadLocker locker(this);
    if (!loadFromSource(patient, study, seriesKey) || !finishLoadedStudy(patient, study))
        return false;
    // A source that answered without the series (or the exclusion that
    // removed them all) has loaded nothing.
    return seriesKey.empty() ? study->getChildCount() > 0 : study->findSeriesIndex(seriesKey, "") >= 0;
}

bool QXImageDoc::loadFromSource(PatientInfo* /*patient*/, StudyInfo* study, const std::string& seriesKey)
{
    const SeriesLoadSettings& settings = loadSettings_;
    const SeriesLoadServices& services = loadServices_;
    switch (study->getSourceKind()) {
    case StudyInfo::kSourceServer: {
        const std::string condition =
            seriesKey.empty() ? std::string() : " AND SeriesInfo.Series_Instance_UID='" + seriesKey + "'";
        const auto changer = [this](ImageInfo* image) { onChangerRequest(image); };
        if (!ServerDB::selectSeriesImages(services.tagDic, study, false, settings.seriesQueryOption, condition,
                                          changer)) {
            reportServerFailure();
            return false;
        }
        if (settings.everLoadThinSlice && study->isThinSlice()) {
            if (!study->isThinSliceLoaded() && services.writeViewLog)
                services.writeViewLog(*study);
            ServerDB::selectSeriesImages(services.tagDic, study, true, settings.seriesQueryOption, condition, {});
            study->setThinSliceLoaded(true);
        }
        if (settings.stereoOption)
            ServerDB::selectStereo(study);
        if (settings.annotationMarkOption)
            markAnnotatedImages(study, false);
        return true;
    }
    case StudyInfo::kSourceLocalStore:
        // The query's own result counts: a failed one loads nothing.
        return services.localDb && services.localDb->searchSeriesImage(*study, true, seriesKey, "");
    case StudyInfo::kSourceMedia:
        // Read with its series; a study without them has nothing to load.
        return false;
    case StudyInfo::kSourceQuery:
        return loadRetrievedStudy(study, seriesKey);
    case StudyInfo::kSourceDicomWeb: {
        const auto* web = dynamic_cast<const DicomWeb*>(study->getDicomWebSource());
        // The search lists every series of the study, the one of the key
        // among them; a study listed before has no other series to find.
        if (study->getChildCount() > 0)
            return false;
        return web && web->searchSeries(study, util::appLogger(), false, nullptr);
    }
    default:
        return false;
    }
}

void QXImageDoc::reportServerFailure()
{
    IAppContext* context = util::appContext();
    if (host_ && context && context->readServerStatus())
        host_->postToClient(kServerStatusMessage, 0, 0);
}

// Retrieved studies --------------------------------------------------------------------

bool QXImageDoc::retrievalFolder(const std::string& studyUid, std::string& folder) const
{
    folder.clear();
    if (tempPath.empty() || !DicomWebExchange::isPlainUid(studyUid))
        return false;
    fs::path base = fs::path(tempPath).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path();
    const fs::path path = (base / studyUid).lexically_normal();
    if (base.empty() || path.parent_path() != base)
        return false;
    folder = path.string() + "/";
    return true;
}

void QXImageDoc::waitAfterRetrieval() const
{
    const int wait = std::clamp(receiveWaitMs, 0, kMaxReceiveWaitMs);
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

bool QXImageDoc::loadRetrievedStudy(StudyInfo* study, const std::string& seriesKey)
{
    // One retrieval at a time, and none again for a study whose retrieval
    // failed.
    if (retrieving || study->isLoadFailed())
        return false;
    const SeriesLoadServices& services = loadServices_;
    const std::string studyUid = study->getValue(StudyInfo::kUidColumn, 0);

    if (retrieveMode == 2 || retrieveMode == 1) {
        retrieving = true;
        if (!retrieveStudy(study)) {
            study->setLoadFailed(true);
            retrieving = false;
            return false;
        }
        if (retrieveMode == 2)
            study->bindServer(services.mainServer);
        else
            study->setLocalStore(services.localDb);
        waitAfterRetrieval();
        retrieving = false;
        if (retrieveMode == 2)
            return ServerDB::searchStudyByUID(study->getServer(false), study) &&
                   ServerDB::selectSeriesImages(services.tagDic, study, false, loadSettings_.seriesQueryOption, "",
                                                {});
        return services.localDb && services.localDb->refreshStudy(*study) &&
               services.localDb->searchSeriesImage(*study, true, seriesKey, "");
    }
    if (retrieveMode != 0)
        return false;

    // The files arrive in a folder named by the study's UID; that UID came
    // from a remote node's answer and must not lead out of tempPath.
    std::string folder;
    if (!retrievalFolder(studyUid, folder)) {
        logLine(Logger::kWarning, "loadSeries: refused to retrieve into a folder for the Study Instance UID [" +
                                      studyUid + "]");
        return false;
    }
    retrieving = true;
    // Without its trailing "/", so that a link is seen as a link.
    const fs::path path = fs::path(folder).parent_path();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
        retrieving = false;
        return false;
    }
    if (!fs::exists(status)) {
        if (!FileUtil::makeFolder(tempPath, 0700) || ::mkdir(path.c_str(), 0700) != 0) {
            retrieving = false;
            study->setLoadFailed(true);
            return false;
        }
        if (!retrieveStudy(study)) {
            removeFolderTree(path);
            study->setLoadFailed(true);
            retrieving = false;
            return false;
        }
    }
    waitAfterRetrieval();
    retrieving = false;
    if (!readRetrievedFolder(study, folder)) {
        removeFolderTree(path);
        study->setLoadFailed(true);
        return false;
    }
    return true;
}

bool QXImageDoc::readRetrievedFolder(StudyInfo* study, const std::string& folder)
{
    // Only the instances of the requested study are read, whatever else a
    // peer stored in the folder.
    StudyInfo retrieved(StudyInfo::kSourceQuery);
    retrieved.setServerSource(study->getServer(false));
    retrieved.setQueryNode(study->getQueryNode());
    retrieved.setValueString(StudyInfo::kUidColumn, study->getValue(StudyInfo::kUidColumn, 0));
    DicomFileLoadUtil loader;
    loader.setTagDic(loadServices_.tagDic);
    {
        // The reading shows its progress with an event loop of its own.
        DocumentModalScope modal(*this);
        if (!loader.loadStudyFolder(retrieved, folder) || retrieved.getChildCount() == 0)
            return false;
    }
    study->copyFrom(retrieved, false);
    study->takeSeriesFrom(retrieved);
    return true;
}

bool QXImageDoc::retrieveStudy(StudyInfo* study)
{
    if (!study || !scpList || transferAe.empty() || !host_)
        return false;
    DocumentModalScope modal(*this);
    return host_->runRetrieveDialog(*study, transferAe);
}

int QXImageDoc::onChangerRequest(ImageInfo* image)
{
    if (!image || !host_)
        return 0;
    DocumentModalScope modal(*this);
    return host_->runChangerDialog(*image);
}

// The steps of every loaded study -------------------------------------------------------

bool QXImageDoc::finishLoadedStudy(PatientInfo* patient, StudyInfo* study)
{
    const SeriesLoadSettings& settings = loadSettings_;
    const SeriesLoadServices& services = loadServices_;
    if (settings.srAuto && services.collectSrObjects)
        services.collectSrObjects(*this, *study);
    excludeSopClasses(study);
    study->organizeSeries(patient && patient->getConstructionFlag(), services.subseries, false, true);
    if (studyProfileApplier_)
        studyProfileApplier_(study);

    if (patient && !patient->isAnonymised() && settings.attachOption && !study->getAttachList(false)) {
        AttachInfoList* list = study->getAttachList(true);
        bool loaded = false;
        try {
            loaded = list->load(study, services.login);
        } catch (const std::exception& e) {
            if (IAppContext* context = util::appContext())
                context->showText(e.what(), IAppContext::kStyleOk);
        }
        if (!loaded)
            study->setAttachState(kAttachLoadFailed);
    }
    if (settings.keyObjectOption)
        study->loadKeyObjects(services.keyObjects);
    if (settings.sceneOption && settings.sceneStatusLoad && services.loadSceneStatus) {
        try {
            services.loadSceneStatus(*study, services.mainServer);
        } catch (const std::exception&) {
            // The scene status is a convenience; the study loads without it.
        }
    }
    StackProfileSettings& stack = ImageModel::profileSettings();
    if (stack.useBiplane) {
        BiplaneUtil::setBiplanePairs(study, nullptr, util::appLogger());
        if (stack.keepBiplaneState)
            stack.biplaneDisplayMode = stack.biplaneDisplayMode == 1 ? 1 : 2;
    }
    return true;
}

bool QXImageDoc::excludeSopClasses(StudyInfo* study)
{
    const std::set<std::string>& excluded = loadSettings_.excludedSopClasses;
    if (!study || !loadSettings_.exclusion || excluded.empty())
        return false;
    Logger* log = util::appLogger();
    for (int s = 0; s < study->getChildCount(); ++s) {
        SeriesInfo* series = study->getSeries(s);
        if (!series)
            continue;
        for (int i = 0; i < series->getImageCount();) {
            ImageInfo* image = series->getImage(i);
            const std::string sopClass = image ? image->getAttr(ImageAttr::SopClassUid) : std::string();
            if (!image || !excluded.count(sopClass)) {
                ++i;
                continue;
            }
            if (log)
                log->write(Logger::kDebug, "Exclusion SOP_CLASS : " + sopClass + " SOP_IUID : " +
                                               image->getAttr(ImageAttr::SopInstanceUid));
            delete series->takeImage(i);
        }
        series->releaseProfileIfEmpty();
    }
    study->removeEmptySeries();
    return true;
}

void QXImageDoc::markAnnotatedImages(StudyInfo* study, bool clearOthers)
{
    if (!study || !loadSettings_.annotationMarkOption || study->getChildCount() == 0)
        return;
    for (int s = 0; s < study->getChildCount(); ++s) {
        SeriesInfo* series = study->getSeries(s);
        if (!series)
            continue;
        bool any = false;
        for (int i = 0; i < series->getImageCount(); ++i) {
            ImageInfo* image = series->getImage(i);
            if (!image)
                continue;
            const std::string key = std::string(image->getAttr(ImageAttr::PositionNo)) + "," +
                                    image->getAttr(ImageAttr::SopInstanceUid);
            if (annotatedImages.count(key)) {
                image->setAnnotatedMark(true);
                any = true;
            } else if (clearOthers) {
                image->setAnnotatedMark(false);
            }
        }
        series->setAnnotationMark(false);
        if (any)
            series->setAnnotationMark(true);
    }
}
