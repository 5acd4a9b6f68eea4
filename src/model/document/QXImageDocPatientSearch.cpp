// How patients and their studies enter the document: a patient by ID with
// the search of its studies over every selected source, an empty patient,
// the patients of a ready list of studies; the search of one study by its
// UID, the repeated search of the current patient, and the closing of
// studies and series.
//
// Patient IDs and study UIDs come from outside (the command line, other
// programs, reading states): an ID must match itself only, a UID must be
// digits and dots, and what a remote node or DICOMweb server answers is kept
// only when it carries the ID or UID asked for.

#include "model/document/QXImageDoc.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/DocumentLock.h"
#include "model/document/ImageModel.h"
#include "model/document/StudySearchSources.h"
#include "model/load/TargetListReader.h"
#include "model/studylist/StudyPool.h"
#include "server/AnnotationRecords.h"
#include "server/ServerDB.h"
#include "server/ServerDBAnnotations.h"
#include "server/http/QIDOQueryCondition.h"
#include "settings/IniFile.h"
#include "settings/localdb/LocalDB.h"
#include "model/CurrentStudyKey.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/Messages.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kSearchStudyPatientId = 1;
constexpr int kSearchStudyUid = 12;
constexpr int kSearchStudyKey = 44;
constexpr int kSearchPatientLabel = 21;
constexpr std::uint32_t kPatientLabelMessage = 3679;
constexpr std::uint32_t kNothingToResearchMessage = 2044;
constexpr std::size_t kMaxPatientIdBytes = 64;

void searchLog(int level, const std::string& text)
{
    if (Logger* log = util::appLogger())
        log->write(level, text);
}

// The dictionary of the C-FIND identifiers: the application's, else the
// built-in one.
CTagDic* queryDictionary(CTagDic* given)
{
    if (given)
        return given;
    static CTagDic* builtIn = [] {
        auto* dictionary = new CTagDic();
        dictionary->loadResource(CTagDic::kTextResourceId);
        return dictionary;
    }();
    return builtIn;
}

bool readSearchSwitch(const IniFile* ini, const char* section, const char* key)
{
    return ini && ini->getBool(section, key, false);
}

std::string patientLabel(int number)
{
    std::string label = util::getMessage(kPatientLabelMessage);
    if (label.empty())
        label = "Patient";
    return label + std::to_string(number);
}

// The study pool's marks on the patient's studies.
void applyPoolMarks(PatientInfo& patient)
{
    const StudyPool& pool = StudyPool::instance();
    for (StudyInfo* study : patient.getStudies().studies()) {
        if (!study)
            continue;
        const int mark = pool.getMark(study->getValue(kSearchStudyUid, 0));
        study->setMarkBits(mark ? std::to_string(mark) : std::string());
    }
}

// Adds the studies of the list that carry the wanted value in the column;
// the others are dropped with a warning.
void addMatching(PatientInfo& patient, StudyInfoList& found, int column, const std::string& wanted,
                 const std::string& source)
{
    StudyInfoList kept(false);
    for (StudyInfo* study : found.studies()) {
        if (study && study->getValue(column, 0) == wanted)
            kept.add(study);
        else if (study)
            searchLog(Logger::kWarning, "searchPatientStudies: dropped a study of another patient from " + source);
    }
    patient.addStudies(kept, false);
}

void appendMatching(StudyInfoList& out, StudyInfoList& found, const std::string& studyUid)
{
    StudyInfoList kept(false);
    for (StudyInfo* study : found.studies())
        if (study && study->getValue(kSearchStudyUid, 0) == studyUid)
            kept.add(study);
    out.addAll(kept, false);
}

// The patient's copies of the series take copies of the listed images.
void takeImageCopies(StudyInfo& held, const StudyInfo& source)
{
    for (int i = 0; i < held.getChildCount(); ++i) {
        SeriesInfo* series = held.getSeries(i);
        if (!series || series->getImageCount() != 0)
            continue;
        for (int k = 0; k < source.getChildCount(); ++k)
            if (const SeriesInfo* from = source.getSeries(k);
                from && from->getValue(0, 0) == series->getValue(0, 0) &&
                from->getValue(1, 0) == series->getValue(1, 0)) {
                series->appendImageCopies(from->getImageList());
                break;
            }
    }
}

// Whether every component below the folder is a real folder and the last
// a regular file (no symlink anywhere below the folder).
bool reachedWithoutLinks(const fs::path& folder, const fs::path& path)
{
    fs::path walk = folder;
    auto part = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++part)
        if (part == path.end() || (*f != *part && !f->empty()))
            return false;
    for (; part != path.end(); ++part) {
        if (part->empty())
            return false;
        walk /= *part;
        struct stat info {};
        if (::lstat(walk.c_str(), &info) != 0)
            return false;
        const bool last = std::next(part) == path.end();
        if (last ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode))
            return false;
    }
    return walk != folder;
}

} // namespace

void QXImageDoc::setStudySearchSources(const StudySearchSources& sources)
{
    searchSources_ = std::make_unique<StudySearchSources>(sources);
}

bool QXImageDoc::isSingleValuePatientId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxPatientIdBytes)
        return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '*' || c == '?' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

bool QXImageDoc::isDeletableFile(const std::string& folder, const std::string& path)
{
    if (folder.empty() || path.empty())
        return false;
    const fs::path root = fs::path(folder).lexically_normal();
    const fs::path file = fs::path(path).lexically_normal();
    if (!root.is_absolute() || !file.is_absolute())
        return false;
    // The folder itself must be one (a link to a folder is taken as it
    // stands: it is where the study was read from).
    std::error_code error;
    if (!fs::is_directory(root, error))
        return false;
    for (const auto& part : file)
        if (part == "..")
            return false;
    return reachedWithoutLinks(root, file);
}

// Installing patients ----------------------------------------------------------------

PatientInfo* QXImageDoc::openPatient(const std::string& patientId, const std::string& /*judgeKey*/,
                                     const std::string& studyUid, bool splitSubSeries, bool searchLocalDb,
                                     bool searchMainServer, const std::string& otherServers,
                                     const std::string& dicomNodes, const std::string& hospitalCode,
                                     const std::string& groupId, const std::string& dicomWebLabels)
{
    if (isInModalDialog())
        return nullptr;
    if (!isSingleValuePatientId(patientId)) {
        searchLog(Logger::kWarning, "openPatient: refused a patient ID that is not a single value");
        return nullptr;
    }
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    if (patientsFromStudyList || (currentPatient && currentPatient->isAnonymised()))
        clearPatients();
    patientsFromStudyList = false;
    searchText1 = hospitalCode;
    searchText2 = groupId;
    if (!patients)
        patients = new PatientInfoList(true);
    if (PatientInfo* loaded = patients->findPatient(patientId, false); loaded && loaded->getValue(0, 0) == patientId)
        return loaded;

    auto patient = std::make_unique<PatientInfo>(splitSubSeries, false);
    patient->setValueString(0, patientId);
    patient->setSearchOptions(searchLocalDb, searchMainServer, otherServers, dicomNodes, dicomWebLabels);
    if (!searchPatientStudies(patient.get(), patientId, studyUid, hospitalCode, groupId))
        return nullptr;
    applyPoolMarks(*patient);
    ++loadCounter;
    patient->setValueString(kSearchPatientLabel, patientLabel(loadCounter));
    patientLoadNumber[patientId] = loadCounter;
    PatientInfo* result = patient.release();
    patients->insert(0, result);
    return result;
}

PatientInfo* QXImageDoc::installPatient(const NewPatientRecord& record)
{
    if (isInModalDialog())
        return nullptr;
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    clearPatients();
    patientsFromStudyList = false;
    if (!patients)
        patients = new PatientInfoList(true);
    auto* patient = new PatientInfo(record.splitSubSeries, false);
    const PatientSearchOptions& o = record.options;
    patient->setSearchOptions(o.searchLocalDb, o.searchMainServer, o.otherServers, o.dicomNodes, o.dicomWebLabels);
    if (!record.noAnonymousName) {
        patient->setAnonymised(true);
        patient->setAnonymousName(record.name);
    }
    patients->insert(0, patient);
    return patient;
}

bool QXImageDoc::addStudies(StudyInfoList& studies, const std::vector<std::string>& names, bool splitSubSeries,
                            const std::string& anonymousName, const std::string& currentStudyUid)
{
    if (isInModalDialog())
        return false;
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    if (!patientsFromStudyList)
        clearPatients();
    patientsFromStudyList = true;
    if (!patients)
        patients = new PatientInfoList(true);

    std::vector<PatientInfo*> touched;
    for (StudyInfo* study : std::vector<StudyInfo*>(studies.studies())) {
        if (!study)
            continue;
        const std::string& id = study->getValue(kSearchStudyPatientId, 0);
        PatientInfo* patient = patients->findPatient(id, false);
        if (!patient) {
            patient = new PatientInfo(splitSubSeries, false);
            if (!anonymousName.empty()) {
                patient->setAnonymised(true);
                patient->setAnonymousName(anonymousName);
            }
            patients->add(patient);
        }
        if (std::find(touched.begin(), touched.end(), patient) == touched.end())
            touched.push_back(patient);
        if (study->getChildCount() == 0) {
            // The series come from the study's own source; a few columns
            // of the loaded copy complete the listed study.
            std::unique_ptr<StudyInfo> copy(study->clone(false));
            if (loadSeries(patient, copy.get(), "")) {
                for (int column : {1, 5, 4, 6, 8, 9, 13, 27})
                    study->setValueString(column, copy->getValue(column, 0));
                study->completeColumns();
            }
        }
        if (StudyInfo* held = patient->addStudy(study, false))
            takeImageCopies(*held, *study);
        ++loadCounter;
        patient->setValueString(kSearchPatientLabel, patientLabel(loadCounter));
        patientLoadNumber[id] = loadCounter;
    }
    if (splitSubSeries)
        for (PatientInfo* patient : patients->patients())
            for (StudyInfo* study : patient->getStudies().studies())
                if (study && !study->isSubseriesDone())
                    study->organizeSeries(true, loadServices_.subseries, false, true);
    for (PatientInfo* patient : patients->patients())
        finishPatient(patient, currentStudyUid);
    studyListNames.insert(studyListNames.end(), names.begin(), names.end());
    notify(kPatientsChanged, 0);
    return true;
}

void QXImageDoc::finishPatient(PatientInfo* patient, const std::string& currentStudyUid)
{
    if (!patient)
        return;
    patient->organize(currentStudyUid);
    const IniFile* viewer = searchSources_ ? searchSources_->viewerSettings : nullptr;
    if (readSearchSwitch(viewer, "OPTION", "MODALITYLIST_ALLSEL"))
        patient->resetFilter();
    applyPoolMarks(*patient);
    patient->updateIntervalTexts();
    patient->updateRelativeIndices();
}

// Searching ---------------------------------------------------------------------------

bool QXImageDoc::searchServers(PatientInfo* patient, const std::string& patientId, const std::string& hospitalCode,
                               const std::string& groupId)
{
    VMkRequester* main = loadServices_.mainServer;
    if (!main)
        return true;
    const IniFile* viewer = searchSources_ ? searchSources_->viewerSettings : nullptr;
    const bool useHospitalCode = readSearchSwitch(viewer, "HOSPITAL_RULE", "SEARCH_REFPATIENT_WITH_HOSPITAL_CODE");
    const bool useGroupId = readSearchSwitch(viewer, "HOSPITAL_RULE", "SEARCH_PARAMETER_GROUPID");
    const PatientSearchOptions& options = patient->getSearchOptions();
    const auto search = [&](VMkRequester* server, const std::string& code) {
        if (useHospitalCode && !code.empty())
            return server == main
                       ? ServerDB::searchHospitalRefPatientStudies(server, patient, code, groupId, pidLength)
                       : ServerDB::searchSubServerRefPatientStudies(main, server, patient, groupId, code, pidLength);
        return ServerDB::searchPatientStudies(server, patient, patientId, pidLength, "",
                                              useGroupId ? groupId : std::string(), useGroupId);
    };
    if ((openingStateFile || options.searchMainServer) && !search(main, hospitalCode))
        return false;
    bool failed = false;
    if (searchSources_)
        for (const HistoryServerEntry& other : searchSources_->otherServers) {
            if (other.switchedOff || !other.requester)
                continue;
            if (!openingStateFile && !PatientSearchOptions::selects(options.otherServers, other.name))
                continue;
            const auto code = searchSources_->hospitalCodes.find(other.name);
            if (!search(other.requester, code == searchSources_->hospitalCodes.end() ? std::string() : code->second)) {
                searchLog(Logger::kWarning, "searchPatientStudies: the server [" + other.label + "] failed");
                failed = true;
            }
        }
    if (failed)
        reportServerFailure();
    return true;
}

void QXImageDoc::searchRemoteSources(PatientInfo* patient, const std::string& patientId)
{
    if (!searchSources_)
        return;
    const PatientSearchOptions& options = patient->getSearchOptions();
    for (UidSearchNode* node : searchSources_->nodes) {
        if (!node || !node->isEnabled() || node->getAeTitle().empty() ||
            !PatientSearchOptions::selects(options.dicomNodes, node->getName()))
            continue;
        SFDicomFile::Ptr query = SFDicomFile::create(queryDictionary(loadServices_.tagDic));
        node->fillQueryKeys(*query);
        query->setStringByDictionary(tag::PatientID, patientId);
        StudyInfoList found(true);
        node->findStudies(found, *query, util::appLogger(), searchSources_->localAeTitle);
        addMatching(*patient, found, kSearchStudyPatientId, patientId, "the node " + node->getName());
    }
    for (UidSearchQido* web : searchSources_->dicomWeb) {
        if (!web || !PatientSearchOptions::selects(options.dicomWebLabels, web->getQidoLabel()))
            continue;
        QIDOQueryCondition condition;
        condition.patientID = patientId;
        std::string query;
        condition.toQuery(false, query);
        StudyInfoList found(true);
        web->searchStudies(loadServices_.mainServer, found, query, util::appLogger());
        addMatching(*patient, found, kSearchStudyPatientId, patientId, "the DICOMweb server " + web->getQidoLabel());
    }
}

bool QXImageDoc::searchPatientStudies(PatientInfo* patient, const std::string& patientId,
                                      const std::string& studyUid, const std::string& hospitalCode,
                                      const std::string& groupId)
{
    if (!patient || !isSingleValuePatientId(patientId))
        return false;
    std::unique_lock<std::recursive_timed_mutex> lock(sync, std::defer_lock);
    if (!lockDocumentWithin(lock, kDocumentLockWait))
        return false;
    if (loadServices_.localDb && patient->getSearchOptions().searchLocalDb &&
        !loadServices_.localDb->searchPatientStudies(*patient, patientId, pidLength, ""))
        return false;
    if (!searchServers(patient, patientId, hospitalCode, groupId))
        return false;
    if (loadServices_.mainServer) {
        // The spine labels the server keeps for the patient's studies.
        std::map<int, std::vector<AnnotationExData*>> spineRows;
        ServerDB::selectPatientSpineAnnotationExInfo(patient, spineRows);
        installSpineLabels(spineRows);
    }
    updateReportsInfo(patient);
    searchRemoteSources(patient, patientId);
    if (loadSettings_.sceneOption && loadSettings_.sceneStatusLoad && loadServices_.loadSceneStatus)
        for (StudyInfo* study : patient->getStudies().studies()) {
            if (!study || (study->getSourceKind() != StudyInfo::kSourceServer &&
                           study->getSourceKind() != StudyInfo::kSourceDicomWeb))
                continue;
            try {
                loadServices_.loadSceneStatus(*study, loadServices_.mainServer);
            } catch (const std::exception& e) {
                searchLog(Logger::kWarning, e.what());
            }
        }
    vorlaKind = 0;
    vorlaIndex = 0;
    finishPatient(patient, studyUid);
    return true;
}

bool QXImageDoc::searchStudiesByUid(StudyInfoList& out, const std::string& studyUid, bool searchLocalDbFirst,
                                    bool searchMainServer, const std::string& otherServers,
                                    const std::string& dicomNodes, const std::string& dicomWebLabels)
{
    if (!TargetListReader::isSearchableUid(studyUid)) {
        searchLog(Logger::kWarning, "searchStudiesByUid: refused a text that is not a UID");
        return false;
    }
    std::unique_lock<std::recursive_timed_mutex> lock(sync, std::defer_lock);
    if (!lockDocumentWithin(lock, kDocumentLockWait))
        return false;
    if (loadServices_.localDb && searchLocalDbFirst && !loadServices_.localDb->searchStudyByUID(out, studyUid))
        return false;
    if (VMkRequester* main = loadServices_.mainServer) {
        if ((openingStateFile || searchMainServer) && !ServerDB::searchStudiesByUID(main, &out, studyUid))
            return false;
        bool failed = false;
        if (searchSources_)
            for (const HistoryServerEntry& other : searchSources_->otherServers) {
                if (other.switchedOff || !other.requester ||
                    (!openingStateFile && !PatientSearchOptions::selects(otherServers, other.name)))
                    continue;
                if (!ServerDB::searchStudiesByUID(other.requester, &out, studyUid))
                    failed = true;
            }
        if (failed)
            reportServerFailure();
    }
    if (searchSources_) {
        for (UidSearchNode* node : searchSources_->nodes) {
            if (!node || !node->isEnabled() || node->getAeTitle().empty() ||
                !PatientSearchOptions::selects(dicomNodes, node->getName()))
                continue;
            SFDicomFile::Ptr query =
                SFDicomFile::create(queryDictionary(loadServices_.tagDic));
            node->fillQueryKeys(*query);
            query->setStringByDictionary(tag::StudyInstanceUID, studyUid);
            StudyInfoList found(true);
            node->findStudies(found, *query, util::appLogger(), searchSources_->localAeTitle);
            appendMatching(out, found, studyUid);
        }
        for (UidSearchQido* web : searchSources_->dicomWeb) {
            if (!web || !PatientSearchOptions::selects(dicomWebLabels, web->getQidoLabel()))
                continue;
            QIDOQueryCondition condition;
            condition.studyInstanceUID = studyUid;
            std::string query;
            condition.toQuery(false, query);
            StudyInfoList found(true);
            web->searchStudies(loadServices_.mainServer, found, query, util::appLogger());
            appendMatching(out, found, studyUid);
        }
    }
    if (loadSettings_.sceneOption && loadSettings_.sceneStatusLoad && loadServices_.loadSceneStatus)
        for (StudyInfo* study : out.studies())
            if (study && (study->getSourceKind() == StudyInfo::kSourceServer ||
                          study->getSourceKind() == StudyInfo::kSourceDicomWeb))
                loadServices_.loadSceneStatus(*study, loadServices_.mainServer);
    return true;
}

bool QXImageDoc::researchCurrentPatient()
{
    if (!currentPatient || patientsFromStudyList || isInModalDialog())
        return false;
    BGImageThreadLocker locker(this);
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    PatientInfo* old = currentPatient;
    // The studies retrieved into the temporary folder are fetched again.
    for (StudyInfo* study : old->getStudies().studies()) {
        if (!study || study->getSourceKind() != StudyInfo::kSourceQuery)
            continue;
        std::string folder;
        if (!retrievalFolder(study->getValue(kSearchStudyUid, 0), folder)) {
            searchLog(Logger::kWarning, "researchCurrentPatient: left a folder that is not a study's own alone");
            continue;
        }
        const fs::path path = fs::path(folder).parent_path();
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(path, error)))
            fs::remove_all(path, error);
    }
    auto fresh = std::make_unique<PatientInfo>(old->getConstructionFlag(), false);
    fresh->copySearchOptions(*old);
    fresh->setValueString(0, old->getValue(0, 0));
    const StudyInfo* reference = old->getReferenceStudy();
    const std::string currentUid = reference ? reference->getValue(kSearchStudyUid, 0) : std::string();
    const bool found = searchPatientStudies(fresh.get(), old->getValue(0, 0), currentUid, searchText1, searchText2);
    if (!found || fresh->getStudies().size() == 0) {
        if (IAppContext* context = util::appContext())
            context->showMessage(static_cast<int>(kNothingToResearchMessage), std::string());
        return false;
    }
    // The marks the stacks' studies carry stay on the studies found again.
    std::vector<ImageModel*> shown = models;
    shown.insert(shown.end(), windowModels.begin(), windowModels.end());
    for (ImageModel* model : shown) {
        if (!model)
            continue;
        for (int i = 0; i < model->getSeriesCount(); ++i) {
            const StudyInfo* held = model->getSeriesAt(i);
            if (!held)
                continue;
            StudyInfo* again = fresh->findStudyByUID(held->getValue(kSearchStudyUid, 0));
            if (again && again->getMarkBits().empty())
                again->setMarkBits(held->getMarkBits());
        }
    }
    PatientInfo* replacement = fresh.release();
    fresh.reset();
    patients->replace(old, replacement);
    currentPatient = replacement;
    notify(kPatientsChanged, 0);
    delete old;
    landmarkOriginSet = false;
    return true;
}

// Closing studies and series --------------------------------------------------------------

void QXImageDoc::closeItems(const std::vector<TreeItem*>& items, bool deleteFiles)
{
    if (!currentPatient || items.empty() || isInModalDialog())
        return;
    BGImageThreadLocker locker(this);
    std::lock_guard<std::recursive_timed_mutex> guard(sync);
    PatientInfo* patient = currentPatient;
    const auto ownsStudy = [patient](const StudyInfo* study) {
        const auto& list = patient->getStudies().studies();
        return study && std::find(list.begin(), list.end(), study) != list.end();
    };
    // (folder, file) of the files that go with their studies.
    std::vector<std::pair<std::string, std::string>> files;
    const auto collectFiles = [&files](const StudyInfo& study, const SeriesInfo& series) {
        for (int i = 0; i < series.getImageCount(); ++i)
            if (const ImageInfo* image = series.getImage(i); image && !image->getDicomPath().empty())
                files.emplace_back(study.getLoadFolder(), image->getDicomPath());
    };
    std::vector<ImageModel*> stacks = models;
    stacks.insert(stacks.end(), windowModels.begin(), windowModels.end());
    std::vector<std::unique_ptr<StudyInfo>> closed;
    for (TreeItem* item : items) {
        if (auto* study = dynamic_cast<StudyInfo*>(item); study && ownsStudy(study)) {
            const std::string uid = study->getValue(kSearchStudyUid, 0);
            if (deleteFiles && study->getSourceKind() == StudyInfo::kSourceMedia)
                for (int i = 0; i < study->getChildCount(); ++i)
                    if (const SeriesInfo* series = study->getSeries(i))
                        collectFiles(*study, *series);
            if (deleteFiles && study->getSourceKind() == StudyInfo::kSourceLocalStore && loadServices_.localDb)
                loadServices_.localDb->deleteStudy(*study);
            for (ImageModel* model : stacks)
                if (model)
                    model->removeErasedImages(uid, "", "", "");
            if (StudyInfo* taken = patient->removeStudy(uid))
                closed.emplace_back(taken);
            continue;
        }
        auto* series = dynamic_cast<SeriesInfo*>(item);
        StudyInfo* study = series ? series->getStudy() : nullptr;
        if (!ownsStudy(study))
            continue;
        const std::string uid = study->getValue(kSearchStudyUid, 0);
        const std::string key = study->getValue(kSearchStudyKey, 0);
        const std::string seriesUid = series->getValue(0, 0);
        const std::string seriesNumber = series->getValue(1, 0);
        if (deleteFiles && study->getSourceKind() == StudyInfo::kSourceMedia)
            collectFiles(*study, *series);
        if (deleteFiles && study->getSourceKind() == StudyInfo::kSourceLocalStore && loadServices_.localDb)
            for (int i = 0; i < series->getImageCount(); ++i)
                if (const ImageInfo* image = series->getImage(i))
                    loadServices_.localDb->deleteImage(uid, key, image->getAttr(ImageAttr::SopInstanceUid));
        for (ImageModel* model : stacks)
            if (model)
                model->removeErasedImages(uid, seriesUid, seriesNumber, "");
        study->removeSeries(seriesUid, seriesNumber);
        if (study->getChildCount() == 0)
            if (StudyInfo* taken = patient->removeStudy(uid))
                closed.emplace_back(taken);
    }

    if (closed.empty()) {
        notify(kCurrentStudyChanged, 0);
    } else if (patient->getStudies().size() == 0) {
        patients->remove(patient);
        currentPatient = nullptr;
        delete patient;
        if (patients->size() == 0) {
            notify(kPatientsChanged, 0);
            notify(kCurrentStudyChanged, 0);
            util::setCurrentStudyKey(nullptr);
        } else {
            setCurrentPatient(patients->at(0));
        }
    } else {
        notify(kPatientsChanged, 0);
        notify(kCurrentStudyChanged, 0);
    }

    for (const auto& [folder, file] : files) {
        if (!isDeletableFile(folder, file)) {
            searchLog(Logger::kWarning, "closeItems: left a file outside the study's folder alone");
            continue;
        }
        std::error_code error;
        fs::remove(file, error);
    }
}
