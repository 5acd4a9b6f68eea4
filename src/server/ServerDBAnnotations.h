#pragma once

// Reads of the extended annotation rows (VOI spheres, spine labels and
// shutters) that the server database keeps per patient.

#include <vector>

class AnnotationExData;
class PatientInfo;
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

} // namespace ServerDB
