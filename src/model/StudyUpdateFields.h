#pragma once

// The study-update field table: the fields of a study-update record in
// their fixed order, each with its name, key, the record that holds the
// second half of a two-part name, and the study column of the field. The
// labels follow the selected message language: filled from the active
// table when the table is first used, and again at every table switch.

#include <cstddef>
#include <string>

struct StudyUpdateField {
    std::string label;       // the display title; empty until a table is selected
    const char* fieldName;   // the field's name in the study-update record; null in the end record
    const char* key;         // the field's key; empty for none
    int pairedRecord;        // the record of the second half of a two-part name, else -1
    int column;              // the study column holding the field, -1 for none
};

namespace StudyUpdateFields {

// The 34 records followed by the end record (no name, no key, -1 and -1).
constexpr std::size_t kFieldCount = 34;
// The process-wide table (kFieldCount + 1 records), built on first use.
StudyUpdateField* table();
// Labels the records from the active message table: a running message
// number from 604; the second halves of the two-part names (records 2, 4
// and 6) keep their label and take no number.
void refreshLabels();
constexpr int kFirstLabelMessage = 604;

} // namespace StudyUpdateFields
