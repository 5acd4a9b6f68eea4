#include "model/StudyUpdateFields.h"

#include "util/Language.h"
#include "util/Messages.h"

namespace {

void fillStudyUpdateLabels(StudyUpdateField* rows)
{
    int number = StudyUpdateFields::kFirstLabelMessage;
    for (std::size_t i = 0; i < StudyUpdateFields::kFieldCount; ++i) {
        if (i == 2 || i == 4 || i == 6)
            continue;
        rows[i].label = util::getMessage(static_cast<std::uint32_t>(number++));
    }
}

StudyUpdateField* buildStudyUpdateTable()
{
    static StudyUpdateField rows[StudyUpdateFields::kFieldCount + 1] = {
        {{}, "Patient_ID", "PATIENTID", -1, 5},
        {{}, "Kana1", "", 2, -1},
        {{}, "Kana2", "", -1, 6},
        {{}, "Alphabet1", "", 4, -1},
        {{}, "Alphabet2", "", -1, 4},
        {{}, "Name1", "PATIENTNAME", 6, -1},
        {{}, "Name2", "", -1, 9},
        {{}, "Birth_Day", "BIRTHDATE", -1, 8},
        {{}, "Sex", "SEX", -1, 10},
        {{}, "Patient_Comment", "PATIENTCOMMENT", -1, 2},
        {{}, "Accession_Number", "ACCESSIONNO", -1, 3},
        {{}, "Study_ID", "STUDYID", -1, 36},
        {{}, "Other_Name", "OTHERID", -1, 13},
        {{}, "Study_Date", "STUDYDATETIME", -1, 14},
        {{}, "Study_Time", "", -1, 11},
        {{}, "Age", "AGE", -1, 31},
        {{}, "Height", "HEIGHT", -1, 32},
        {{}, "Weight", "WEIGHT", -1, 77},
        {{}, "Study_Description", "STUDYDESCRIPTION", -1, 33},
        {{}, "Institution_Name", "INSTITUTION", -1, 34},
        {{}, "Department", "DEPARTMENT", -1, 37},
        {{}, "Station_Name", "STATION", -1, 16},
        {{}, "Requesting_Physician", "PHYSICIAN", -1, 15},
        {{}, "Requesting_Service", "SERVICE", -1, 27},
        {{}, "Modality", "", -1, 28},
        {{}, "BodyPart", "", -1, 17},
        {{}, "Referring_Physician", "", -1, 18},
        {{}, "Reading_Physician1", "", -1, 19},
        {{}, "Reading_Physician2", "", -1, 20},
        {{}, "Reading_Physician3", "", -1, 21},
        {{}, "Reading_Physician4", "", -1, 22},
        {{}, "Reading_Physician5", "", -1, 23},
        {{}, "Reading_Physician6", "", -1, 24},
        {{}, "Reading_Physician7", "", -1, -1},
        {{}, nullptr, "", -1, -1},
    };
    // Labelled from the table active now, then at every table switch.
    fillStudyUpdateLabels(rows);
    util::addMessageRefresher(&StudyUpdateFields::refreshLabels);
    return rows;
}

} // namespace

namespace StudyUpdateFields {

StudyUpdateField* table()
{
    static StudyUpdateField* rows = buildStudyUpdateTable();
    return rows;
}

void refreshLabels()
{
    fillStudyUpdateLabels(table());
}

} // namespace StudyUpdateFields
