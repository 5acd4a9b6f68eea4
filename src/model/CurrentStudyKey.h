#pragma once

// The process-wide keys of the current study that saving and exporting
// name their outputs with: the study's instance UID, and the patient ID
// joined to the study date by "_". The document sets them when the current
// patient changes and empties them when the patients go.

#include <string>

class PatientInfo;

namespace util {

// Empties both keys; with a patient that has a current (reference) study,
// sets them from that study.
void setCurrentStudyKey(const PatientInfo* patient);
std::string getCurrentStudyUidKey();
std::string getCurrentStudyDateKey();

} // namespace util
