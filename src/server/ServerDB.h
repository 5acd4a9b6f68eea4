#pragma once

// Reads of the server database: named SQL templates that the application
// server runs ("redevodi", or "redevodi_common" for the common-database
// forms), their parameters built here and their rows read by the reply
// handlers of this folder.
//
// Request conventions: the parameter text begins with "file=" and the
// template's name; every value is sent in the server's code page and
// percent-encoded (VMkRequester::encodeValue); a value that the template
// places between single quotes has its quotes doubled first and the client
// writes the enclosing quotes; a condition fragment that a template appends
// to its WHERE clause begins with a blank and AND. An operation without a
// requester shows message 948 and a failed request message 953 with the
// failure's text, unless the operation says otherwise.

#include <functional>
#include <string>
#include <vector>

class CTagDic;
class CtrAutoMeasurementData;
class ImageInfo;
class IniFile;
class LandmarkInfo;
class Logger;
class LoginView;
class PatientInfo;
class StudyInfo;
class StudyInfoList;
class VMkRequester;

namespace ServerDB {

// --- common database -------------------------------------------------------

// The server option USE_COMMONDB, set when the server connection is made.
void setUseCommonDB(bool on);
bool isUseCommonDB();

// The common form of a parameter prefix, a server command and a condition
// when the switch is on and main is true; else the input unchanged.
std::string makeQueryPrefix(const std::string& prefix, bool main);
std::string getQueryFunction(const std::string& command, bool main);
std::string mapColumnName(const std::string& condition, bool main);

// Every text in single quotes (its quotes doubled), joined by separator.
std::string joinQuoted(const std::vector<std::string>& texts, const std::string& separator);
// "'" + text with its quotes doubled + "'".
std::string quote(const std::string& text);

// --- study-list filters -------------------------------------------------------

struct ServiceFilter {
    std::vector<std::string> serviceTargets;
    std::vector<std::string> serviceExclusions;
    std::vector<std::string> aeTargets;
    std::vector<std::string> aeExclusions;
};
// The process-wide lists that every condition search adds.
ServiceFilter& serviceFilter();
// Refills the lists from [FILTER] of the start-up ini and the user's
// exclusions ("FILTER:SERVICE", "FILTER:AE").
void loadServiceFilter(VMkRequester* requester, const LoginView* login, const IniFile* ini);
// The fragments the lists add to a condition (empty entries skipped).
std::string filterCondition(const ServiceFilter& filter);

// --- study search -----------------------------------------------------------------

bool searchStudy(VMkRequester* requester, StudyInfoList* list, const std::string& condition,
                 const std::string& extra);
// The condition of a patient's studies (exact ID, or with digits > 0 an ID
// ending in the ID padded to that many digits), then searchStudy.
bool buildPatientCondition(VMkRequester* requester, StudyInfoList* list, const std::string& patientId, int digits,
                           const std::string& studyDate, const std::string& name = {},
                           const std::string& modality = {}, const std::string& sex = {},
                           const std::string& birthDate = {});
std::string patientCondition(const std::string& patientId, int digits, const std::string& studyDate,
                             const std::string& name = {}, const std::string& modality = {},
                             const std::string& sex = {}, const std::string& birthDate = {});
bool searchStudyByUID(VMkRequester* requester, StudyInfo* study);
bool searchStudyByExamID(VMkRequester* requester, StudyInfo* study, const std::string& examId);
bool searchStudiesByUID(VMkRequester* requester, StudyInfoList* list, const std::string& uid);
bool searchStudiesByUIDList(VMkRequester* requester, StudyInfoList* list, const std::vector<std::string>& uids);
bool searchStudiesOneByOne(VMkRequester* requester, StudyInfoList* list, const std::vector<std::string>& uids);
bool searchPatientStudies(VMkRequester* requester, PatientInfo* patient, const std::string& patientId, int digits,
                          const std::string& studyDate, const std::string& groupLookup, bool useGroupColumn);
bool searchSubServerRefPatientStudies(VMkRequester* mainRequester, VMkRequester* subRequester,
                                      PatientInfo* patient, const std::string& groupId,
                                      const std::string& hospitalId, int digits);
bool searchHospitalRefPatientStudies(VMkRequester* requester, PatientInfo* patient, const std::string& hospitalId,
                                     const std::string& groupId, int digits);

// --- other queries -------------------------------------------------------------------

bool selectRefPatientIDsByList(VMkRequester* requester, const std::vector<std::string>& patientIds,
                               const std::string& extra, std::vector<std::string>& out);
bool selectRefPatientIDs(VMkRequester* requester, std::vector<std::string>& out, const std::string& groupId);
bool selectRefPatientIDsWithHospital(VMkRequester* requester, std::vector<std::string>& out,
                                     const std::string& groupId, const std::string& hospitalId);
// 1 when rows arrived, 0 when none, -1 on failure.
int selectLandmarkData(VMkRequester* requester, std::vector<LandmarkInfo*>& list, const std::string& examId,
                       const std::string& seriesUid, const std::string& modality);
bool selectStereo(StudyInfo* study);
void selectGSPSInfo(Logger* logger, VMkRequester* requester, const std::string& examId,
                    const std::string& seriesUid, std::vector<std::string>& out);
bool selectCurrentTime(Logger* logger, VMkRequester* requester, std::string& time);
// Only for images of studies read from the server; failures are ignored.
void selectCtrAutoMeasurement(Logger* logger, ImageInfo* image, std::vector<CtrAutoMeasurementData*>& results);
bool selectUpdatedSeries(Logger* logger, VMkRequester* requester, const std::string& studyUid,
                         const std::string& readingTime, std::vector<std::string>& out);
// False also for a reply of fewer than two values.
bool countUpdatedSeries(Logger* logger, VMkRequester* requester, const std::string& studyUid,
                        const std::string& readingTime, int& count, std::string& latestUpdate);

// --- series and images ---------------------------------------------------------

// The study's series and image records from "SelectSeriesImage19.sql"
// ("SelectSeriesImage19a.sql" with variant); a unifying study reads each
// merged study and takes copies of their series. Mammography and the
// tomosynthesis images that need it get their DICOM header afterwards;
// when that fails the callback (may be empty) is called and the header
// asked once more. False without a requester (message 948), for an empty
// study key (no message) and on a failed request (message 953); what was
// built before a failure stays.
bool selectSeriesImages(CTagDic* dictionary, StudyInfo* study, bool thinSlice, bool variant,
                        const std::string& extra, const std::function<void(ImageInfo*)>& callback);
// Fills the image record from its row, found by its SOP Instance UID.
bool selectImageByUID(ImageInfo* image);
// Refills the record from the row of another UID; true when the record
// then carries that UID. False without a message when there is no
// requester.
bool reloadImage(ImageInfo* image, const std::string& uid, bool thinSlice);

} // namespace ServerDB
