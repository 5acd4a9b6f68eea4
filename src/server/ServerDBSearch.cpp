// The study search family of the server database reads: conditions, the
// common-database forms, the study-list filters and the patient searches
// with their linked patients.

#include "server/ServerDB.h"

#include "model/LoginView.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/ServerDBRequest.h"
#include "server/StudyResultHandler.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "util/DateUtil.h"
#include "util/StudyTextUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

std::atomic<bool> useCommonDB{false};

const std::pair<const char*, const char*> kCommonPrefixes[] = {
    {"file=SelectStudy26.sql&where=", "file=SelectStudyCommon.sql&where="},
    {"file=SelectStudy20Count.sql&where=", "file=SelectStudyCountCommon.sql&where="},
    {"file=SelectStudyUID.sql&where=", "file=SelectStudyUIDCommon.sql&where="},
    {"file=SelectQXLogTraditional.sql&where=", "file=SelectQXLogTraditionalCommon.sql&where="},
    {"file=SelectRefPatient.sql&where=", "file=SelectRefPatientCommon.sql&where="},
    {"file=SelectAntUser3.sql&patID='%s'&patID='%s'", "file=SelectAntUserCommon.sql&patID=%s"},
};

const std::pair<const char*, const char*> kCommonColumns[] = {
    {"PatientInfo.Patient_ID", "CP.P_ID"},
    {"PatientInfo.Patient_Name", "CP.P_NAME"},
    {"PatientInfo.Patient_Kana", "CP.P_NAME_KANA"},
    {"PatientInfo.Patient_Alphabet", "CP.P_NAME_ALPHA"},
    {"PatientInfo.Patient_Birth_Date", "CP.P_BIRTH_DATE"},
    {"PatientInfo.Patient_Sex", "CP.P_SEX"},
    {"StudyInfo.", "SI."},
    {"BaseInfo.", "BI."},
};

bool commonFor(bool main)
{
    return main && useCommonDB.load();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// " AND (column = 'value')".
std::string equalsCondition(const char* column, const std::string& value)
{
    return std::string(" AND (") + column + " = " + ServerDB::quote(value) + ")";
}

std::vector<std::string> nonEmpty(const std::vector<std::string>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (!e.empty())
            out.push_back(e);
    return out;
}

void appendListFragment(std::string& condition, const std::vector<std::string>& entries, const char* column,
                        bool exclude)
{
    const std::vector<std::string> values = nonEmpty(entries);
    if (values.empty())
        return;
    const std::string list = ServerDB::joinQuoted(values, ",");
    if (exclude)
        condition += std::string(" AND (") + column + " NOT IN (" + list + ") OR " + column + " IS NULL)";
    else
        condition += std::string(" AND ") + column + " IN (" + list + ")";
}

// The main request of a study search and, with a chained thin-slice
// server, the request that marks the studies it holds. Throws.
void runStudyRequest(VMkRequester& requester, StudyResultHandler& handler, const std::string& condition,
                     const std::string& extra)
{
    const bool main = requester.isMainServer();
    std::string params = ServerDB::makeQueryPrefix("file=SelectStudy26.sql&where=", main);
    if (!extra.empty())
        params += requester.encodeValue(ServerDB::mapColumnName(extra, main));
    if (!condition.empty())
        params += requester.encodeValue(ServerDB::mapColumnName(condition, main));
    ServerDB::runRequest(requester, ServerDB::getQueryFunction("redevodi", main), params, handler, true);
}

void runThinSliceRequest(VMkRequester& thin, StudyInfoList* list, const std::string& condition)
{
    StudyUIDResultHandler handler(list);
    ServerDB::runRequest(thin, "redevodi", "file=SelectStudyUID.sql&where=" + thin.encodeValue(condition), handler,
                         true);
}

// The studies of one patient ID into a temporary list, added to the patient.
bool addPatientStudies(VMkRequester* requester, PatientInfo& patient, const std::string& id, int digits,
                       const std::string& studyDate, bool linked)
{
    StudyInfoList found(true);
    if (!ServerDB::buildPatientCondition(requester, &found, id, digits, studyDate))
        return false;
    patient.addStudies(found, linked);
    if (linked)
        patient.addRefPatientID(id);
    return true;
}

bool searchRefPatientsWithHospital(VMkRequester* idRequester, VMkRequester* studyRequester, PatientInfo& patient,
                                   const std::string& groupId, const std::string& hospitalId, int digits)
{
    std::vector<std::string> ids;
    if (!ServerDB::selectRefPatientIDsWithHospital(idRequester, ids, groupId, hospitalId) || ids.empty())
        return true;
    for (const auto& id : ids)
        if (!addPatientStudies(studyRequester, patient, id, digits, {}, true))
            return false;
    return true;
}

} // namespace

namespace ServerDB {

void setUseCommonDB(bool on)
{
    useCommonDB = on;
}

bool isUseCommonDB()
{
    return useCommonDB.load();
}

std::string makeQueryPrefix(const std::string& prefix, bool main)
{
    if (!commonFor(main))
        return prefix;
    for (const auto& [plain, common] : kCommonPrefixes)
        if (prefix == plain)
            return common;
    return prefix;
}

std::string getQueryFunction(const std::string& command, bool main)
{
    return commonFor(main) && command == "redevodi" ? "redevodi_common" : command;
}

std::string mapColumnName(const std::string& condition, bool main)
{
    if (!commonFor(main))
        return condition;
    std::string out = condition;
    for (const auto& [from, to] : kCommonColumns)
        out = replaceAll(out, from, to);
    return util::escapeSql(out);
}

std::string quote(const std::string& text)
{
    return "'" + util::escapeSql(text) + "'";
}

std::string joinQuoted(const std::vector<std::string>& texts, const std::string& separator)
{
    std::string out;
    for (const auto& text : texts) {
        if (!out.empty())
            out += separator;
        out += quote(text);
    }
    return out;
}

ServiceFilter& serviceFilter()
{
    static ServiceFilter filter;
    return filter;
}

void loadServiceFilter(VMkRequester* requester, const LoginView* login, const IniFile* ini)
{
    ServiceFilter& f = serviceFilter();
    f = ServiceFilter{};
    if (ini) {
        if (ini->getBool("FILTER", "SERVICE", false))
            f.serviceTargets = util::splitString(ini->getString("FILTER", "SERVICE_TARGET", ""), "/");
        if (ini->getBool("FILTER", "AE", false))
            f.aeTargets = util::splitString(ini->getString("FILTER", "AE_TARGET", ""), "/");
    }
    if (requester && login) {
        for (auto& e : login->getFilterExclusions("FILTER:SERVICE"))
            f.serviceExclusions.push_back(std::move(e));
        for (auto& e : login->getFilterExclusions("FILTER:AE"))
            f.aeExclusions.push_back(std::move(e));
    }
}

std::string filterCondition(const ServiceFilter& filter)
{
    std::string out;
    appendListFragment(out, filter.serviceTargets, "StudyInfo.Requesting_Service", false);
    appendListFragment(out, filter.serviceExclusions, "StudyInfo.Requesting_Service", true);
    appendListFragment(out, filter.aeTargets, "StudyInfo.AE_Title", false);
    appendListFragment(out, filter.aeExclusions, "StudyInfo.AE_Title", true);
    return out;
}

bool searchStudy(VMkRequester* requester, StudyInfoList* list, const std::string& condition,
                 const std::string& extra)
{
    if (!requester)
        return reportNoRequester();
    const std::string filtered = condition + filterCondition(serviceFilter());
    try {
        StudyResultHandler handler(list, requester);
        runStudyRequest(*requester, handler, filtered, extra);
        if (VMkRequester* thin = requester->getNext())
            runThinSliceRequest(*thin, list, filtered);
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

std::string patientCondition(const std::string& patientId, int digits, const std::string& studyDate,
                             const std::string& name, const std::string& modality, const std::string& sex,
                             const std::string& birthDate)
{
    std::string condition = " AND (PatientInfo.Patient_ID = " + quote(patientId);
    if (digits > 0) {
        const std::string padded = util::padLeftZeros(patientId, digits);
        // LIKE wildcards in the ID would let other patients' IDs match: such
        // an ID is only searched exactly.
        if (padded != patientId && padded.find_first_of("%_[") == std::string::npos)
            condition += " OR PatientInfo.Patient_ID LIKE " + quote("%" + padded);
    }
    condition += ")";
    auto add = [&condition](const char* column, const std::string& value) {
        if (!value.empty())
            condition += std::string(" AND ") + column + " = " + quote(value);
    };
    add("StudyInfo.Study_Date", studyDate.empty() ? studyDate : util::formatDate(studyDate, false));
    add("PatientInfo.Patient_Name", name);
    add("StudyInfo.Modality", modality);
    add("PatientInfo.Patient_Sex", sex);
    add("PatientInfo.Patient_Birth_Date", birthDate.empty() ? birthDate : util::formatDate(birthDate, false));
    return condition;
}

bool buildPatientCondition(VMkRequester* requester, StudyInfoList* list, const std::string& patientId, int digits,
                           const std::string& studyDate, const std::string& name, const std::string& modality,
                           const std::string& sex, const std::string& birthDate)
{
    return searchStudy(requester, list,
                       patientCondition(patientId, digits, studyDate, name, modality, sex, birthDate), {});
}

namespace {

// The search of one study by a condition into the study itself; true when
// exactly one row arrived. Throws.
bool searchIntoStudy(VMkRequester& requester, StudyInfo& study, const std::string& condition)
{
    StudyResultHandler handler(&study, &requester);
    runStudyRequest(requester, handler, condition, {});
    return handler.getRowCount() == 1;
}

} // namespace

bool searchStudyByUID(VMkRequester* requester, StudyInfo* study)
{
    if (!requester)
        return reportNoRequester();
    if (!study)
        return false;
    std::string condition;
    if (!study->getValue(12, 0).empty())
        condition = equalsCondition("StudyInfo.Study_Instance_UID", study->getValue(12, 0));
    else if (!study->getValue(0, 0).empty())
        condition = equalsCondition("StudyInfo.Exam_ID", study->getValue(0, 0));
    else
        return false;
    try {
        if (!searchIntoStudy(*requester, *study, condition))
            return false;
        if (VMkRequester* thin = requester->getNext()) {
            StudyInfoList temporary(true);
            StudyInfo* copy = study->clone(false);
            temporary.add(copy);
            runThinSliceRequest(*thin, &temporary, condition);
            if (copy->isThinSlice())
                study->setThinSlice(true);
        }
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

bool searchStudyByExamID(VMkRequester* requester, StudyInfo* study, const std::string& examId)
{
    if (!requester)
        return reportNoRequester();
    if (!study)
        return false;
    try {
        return searchIntoStudy(*requester, *study, equalsCondition("StudyInfo.Exam_ID", examId));
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
}

bool searchStudiesByUID(VMkRequester* requester, StudyInfoList* list, const std::string& uid)
{
    if (!requester)
        return reportNoRequester();
    const std::string condition = equalsCondition("StudyInfo.Study_Instance_UID", uid);
    try {
        StudyResultHandler handler(list, requester);
        runStudyRequest(*requester, handler, condition, {});
        if (VMkRequester* thin = requester->getNext())
            runThinSliceRequest(*thin, list, condition);
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

bool searchStudiesByUIDList(VMkRequester* requester, StudyInfoList* list, const std::vector<std::string>& uids)
{
    if (uids.empty())
        return false;
    if (!requester)
        return reportNoRequester();
    if (uids.size() == 1)
        return searchStudiesByUID(requester, list, uids.front());
    const std::string condition = " AND (StudyInfo.Study_Instance_UID IN (" + joinQuoted(uids, ",") + "))";
    try {
        StudyResultHandler handler(list, requester);
        runStudyRequest(*requester, handler, condition, {});
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

bool searchStudiesOneByOne(VMkRequester* requester, StudyInfoList* list, const std::vector<std::string>& uids)
{
    bool all = true;
    for (const auto& uid : uids)
        if (!searchStudy(requester, list, equalsCondition("StudyInfo.Study_Instance_UID", uid), {}))
            all = false;
    return all;
}

bool searchPatientStudies(VMkRequester* requester, PatientInfo* patient, const std::string& patientId, int digits,
                          const std::string& studyDate, const std::string& groupLookup, bool useGroupColumn)
{
    if (!patient)
        return false;
    if (!addPatientStudies(requester, *patient, patientId, digits, studyDate, false))
        return false;
    std::string groupId;
    std::vector<std::string> values;
    if (!groupLookup.empty() && selectRefPatientIDsByList(requester, {patientId}, {}, values) && !values.empty())
        groupId = values.front();
    else if (!useGroupColumn)
        return true;
    else
        groupId = patient->getValue(9, 0);
    if (groupId.empty())
        return true;
    std::vector<std::string> ids;
    selectRefPatientIDs(requester, ids, groupId);
    for (const auto& id : ids) {
        if (id == patientId)
            continue;
        if (!addPatientStudies(requester, *patient, id, digits, studyDate, true))
            return false;
    }
    return true;
}

bool searchSubServerRefPatientStudies(VMkRequester* mainRequester, VMkRequester* subRequester,
                                      PatientInfo* patient, const std::string& groupId,
                                      const std::string& hospitalId, int digits)
{
    if (!mainRequester || !subRequester || !patient || groupId.empty())
        return false;
    return searchRefPatientsWithHospital(mainRequester, subRequester, *patient, groupId, hospitalId, digits);
}

bool searchHospitalRefPatientStudies(VMkRequester* requester, PatientInfo* patient, const std::string& hospitalId,
                                     const std::string& groupId, int digits)
{
    if (groupId.empty())
        return true;
    if (!patient)
        return false;
    return searchRefPatientsWithHospital(requester, requester, *patient, groupId, hospitalId, digits);
}

} // namespace ServerDB
