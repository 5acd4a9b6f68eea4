#pragma once

// Reads of the extended annotation rows (VOI spheres, spine labels and
// shutters) that the server database keeps per patient.

#include <map>
#include <string>
#include <vector>

class AnnotationExData;
class AntObject;
class ImageInfo;
class Logger;
class PatientInfo;
class StudyInfo;
class VMkRequester;

namespace ServerDB {

// The requesters of a patient's server studies in study order, each once:
// a study's requester, and its chained thin-slice requester as well when
// the study is a thin-slice study.
std::vector<VMkRequester*> patientServers(const PatientInfo& patient);

// Every extended annotation row of the patient on all its servers, in
// server order. The list is emptied first (its records are not deleted:
// the caller releases them before); a server whose request fails is
// skipped without a message. True when every server answered; false
// without a patient (nothing is done) or when a server failed.
bool selectPatientAnnotationExInfo(PatientInfo* patient, std::vector<AnnotationExData*>& list);

// The server of an image: its study's requester, the chained thin-slice
// requester for an image of the thin-slice server; null when there is none.
VMkRequester* imageServer(const ImageInfo& image);

// The condition of one image's rows: its series, its SOP instance and, with
// a SOP instance, its position. A position that is not a decimal integer
// has no place in the condition: empty then (the caller sends nothing).
std::string imageCondition(const std::string& seriesUid, const std::string& sopUid, const std::string& position,
                           bool positionAlways);

// The VOI spheres stored for the image (callers pass its series, SOP
// instance and position) join its annotations: each with its row's
// identifier, stored, numbered by its row (0, 1, ...) and unmodified. A
// failure shows message 953; the rows that arrived are still applied.
void selectAnnotationExInfo(ImageInfo* image, const std::string& seriesUid, const std::string& sopUid,
                            const std::string& position);

// The spine label rows of the image's study, series, instance and
// position; the list is emptied first (records not deleted). A failure
// keeps what arrived, without a message.
void selectSpineAnnotationExInfo(ImageInfo* image, std::vector<AnnotationExData*>& list);
// The spine label rows of a patient, one entry per server that answered,
// keyed 0, 1, ... in the order of the patient's studies.
void selectPatientSpineAnnotationExInfo(PatientInfo* patient, std::map<int, std::vector<AnnotationExData*>>& map);
// Stores one annotation (its keys in the section, with TYPE) as a row of
// the given type; view mode 0 binds it to the image's instance and
// position. Message 953 and false on a failure. The saves that bind a row
// to the image's position send nothing and answer false when the position
// is no decimal integer.
bool insertAnnotationExInfo(const std::string& userId, const std::string& type, const std::string& section,
                            StudyInfo* study, int viewMode, ImageInfo* image, AntObject* annotation,
                            const std::string& guid);
// Replaces the study's spine label set by data (ini text) on the image's
// server and removes it from the other server of a thin-slice study.
bool saveSpineAnnotationExInfo(Logger* logger, StudyInfo* study, ImageInfo* image, const std::string& userId,
                               const std::string& data);
// Removes one stored row of a study of the patient (and its copy on the
// thin-slice server). Message 953 and false on a failure.
bool deleteAnnotationExInfo(PatientInfo* patient, const std::string& studyUid, const std::string& guid);
// Removes the spine labels of the image's study on its servers.
bool deleteSpineAnnotationExInfo(Logger* logger, ImageInfo* image);
// Who stored annotations on which image of the patient: "<SOP UID>,<position>"
// to the distinct user IDs in arrival order, and user IDs to names (names
// already known are kept).
void selectAnnotationUsers(PatientInfo* patient, std::map<std::string, std::vector<std::string>>& imageUsers,
                           std::map<std::string, std::string>& userNames);

} // namespace ServerDB
