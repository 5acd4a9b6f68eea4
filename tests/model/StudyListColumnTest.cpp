// The study-list column map: its entries and texts, lookups by key and
// column, the language of its titles, the settings overrides and the
// editor's masks.

#include "FreshProcess.h"

#include "model/StudyCondition.h"
#include "model/StudyInfo.h"
#include "model/StudyListColumn.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MapSpec {
    const char* key;
    int column;
    int kind;
    int mask;
    const char* server;  // "" empty
    const char* local;   // null none
};

// Written out again from the site's column list: a typo on either side shows.
const MapSpec kExpected[] = {
    {"PATIENT_ID", 1, 0, 15, "PatientInfo.Patient_ID", "Patient_ID"},
    {"VIEW_NAME", 112, 0, 15,
     "PatientInfo.Patient_Name|PatientInfo.Patient_Kana|PatientInfo.Patient_Alphabet|PatientInfo.Patient_Name_Unicode",
     "Patient_Name|Patient_Kana|Patient_Alphabet"},
    {"SEX", 8, 0, 15, "PatientInfo.Patient_Sex", "Patient_Sex"},
    {"BIRTHDAY", 115, 3, 15, "PatientInfo.Patient_Birth_Date", "Patient_Birth_Date"},
    {"AGE", 116, 0, 15, "StudyInfo.Patient_Age", "Patient_Age"},
    {"PATIENT_COMMENT", 10, 0, 15, "PatientInfo.Patient_Comment", "Patient_Comment"},
    {"SERVER_NAME", 40, 0, 1, "", nullptr},
    {"EXAM_ID", 0, 0, 1, "StudyInfo.Exam_ID", nullptr},
    {"STUDY_IUID", 12, 0, 15, "StudyInfo.Study_Instance_UID", "Study_Instance_UID"},
    {"ACCESSION_NO", 2, 0, 15, "BaseInfo.Accession_Number", "Accession_Number"},
    {"STUDY_ID", 3, 0, 15, "StudyInfo.Study_ID", "Study_ID"},
    {"STUDY_DATE", 117, 3, 15, "StudyInfo.Study_Date", "Study_Date"},
    {"STUDY_TIME", 118, 4, 15, "StudyInfo.Study_Time", "Study_Time"},
    {"MODALITY", 27, 0, 15, "StudyInfo.Modality", "Modality"},
    {"BUI", 28, 0, 15, "StudyInfo.Body_Part_Examined", "Body_Part_Examined"},
    {"COMMENT", 77, 0, 15, "StudyInfo.Comment1|StudyInfo.Comment2", "Study_Description"},
    {"COMMENT1", 114, 0, 1, "StudyInfo.Comment1", "Study_Description"},
    {"COMMENT2", 30, 0, 1, "StudyInfo.Comment2", "Study_Description"},
    {"COMMENT3", 78, 0, 1, "StudyInfo.Comment3", "Study_Description"},
    {"COMMENT4", 79, 0, 1, "StudyInfo.Comment4", "Study_Description"},
    {"COMMENT5", 80, 0, 1, "StudyInfo.Comment5", "Study_Description"},
    {"COMMENT6", 81, 0, 1, "StudyInfo.Comment6", "Study_Description"},
    {"COMMENT7", 82, 0, 1, "StudyInfo.Comment7", "Study_Description"},
    {"COMMENT8", 83, 0, 1, "StudyInfo.Comment8", "Study_Description"},
    {"COMMENT9", 84, 0, 1, "StudyInfo.Comment9", "Study_Description"},
    {"COMMENT10", 85, 0, 1, "StudyInfo.Comment10", "Study_Description"},
    {"SOP_EXISTS_STATUS", 134, 0, 1, "StudyInfo.SOP_EXISTS_STATUS", nullptr},
    {"ORDER_COMMENT", 38, 0, 15, "", "Order_Comment"},
    {"HEIGHT", 121, 2, 15, "", "Patient_Size"},
    {"WEIGHT", 122, 2, 15, "", "Patient_Weight"},
    {"BMI", 128, 2, 15, "", nullptr},
    {"INSTITUTION_NAME", 125, 0, 15, "StudyInfo.Institution_name", "Institution_Name"},
    {"DEPARTMENT", 34, 0, 15, "", "Department"},
    {"REQUESTING_SERVICE", 15, 0, 15, "StudyInfo.Requesting_Service", "Requesting_Service"},
    {"REQUESTING_PHYSICIAN", 16, 0, 15, "StudyInfo.Requesting_Physician", "Requesting_Physician"},
    {"REFERRING_PHYSICIAN", 17, 0, 15, "StudyInfo.Referring_Physician_Name", "Referring_Physician"},
    {"READING_PHYSICIAN", 18, 0, 15,
     "StudyInfo.Reading_Physician_Name1|StudyInfo.Reading_Physician_Name2|StudyInfo.Reading_Physician_Name3|"
     "StudyInfo.Reading_Physician_Name4|StudyInfo.Reading_Physician_Name5|StudyInfo.Reading_Physician_Name6|"
     "StudyInfo.Reading_Physician_Name7",
     "Reading_Physician"},
    {"PERFORMING_PHYSICIAN", 25, 0, 15,
     "StudyInfo.Performing_Physician_Name1|StudyInfo.Performing_Physician_Name2", nullptr},
    {"OPERATOR_NAME", 35, 0, 15, "StudyInfo.Operator_Name", nullptr},
    {"OTHER_ID", 36, 0, 15, "StudyInfo.Other", "Other_Name"},
    {"STATION_NAME", 37, 0, 15, "", "Station_Name"},
    {"AETITLE", 124, 0, 15, "StudyInfo.AE_Title", "AE_Title"},
    {"MANUFACTURE", 41, 0, 15, "", "Manufacture"},
    {"SOFTWAREVERSION", 42, 0, 15, "", "Sotware_Version"},
    {"DEVICE_NAME", 43, 0, 15, "StudyInfo.Device_Name", "Device_Name"},
    {"CREATE_DATE", 44, 3, 15, "StudyInfo.Create_Date", "Create_Date"},
    {"UPDATE_DATE", 45, 0, 15, "StudyInfo.Update_Date", "Update_Date"},
    {"SCENE_STATUS", 130, 0, 1, "", nullptr},
    {"SERIES_COUNT", 46, 1, 15, "( SELECT COUNT(Exam_ID) FROM SeriesInfo WHERE BaseInfo.Exam_ID = SeriesInfo.Exam_ID )",
     "(SELECT COUNT(DISTINCT Series_Instance_UID) FROM LocalImage WHERE LocalImage.Study_Instance_UID = "
     "LocalStudy.Study_Instance_UID)"},
    {"IMAGE_COUNT", 47, 1, 15, "( SELECT COUNT(Exam_ID) FROM ImageInfo WHERE BaseInfo.Exam_ID = ImageInfo.Exam_ID )",
     "Frame_Count"},
    {"ORDER_IMAGECOUNT", 96, 1, 4, "", "Order_Image_Count"},
    {"ORDER_FRAMECOUNT", 97, 1, 4, "", "Order_Frame_Count"},
    {"ATTACH_COUNT", 73, 1, 1, "", nullptr},
    {"REQUEST_STATUS", 123, 0, 3, "", nullptr},
    {"REQUEST_DESCRIPTION", 72, 0, 3, "RequestInfo.Description", nullptr},
    {"REQUEST_PHYSICIAN", 71, 0, 3, "RequestInfo.Physician", nullptr},
    {"READ_JUDGE", 67, 1, 3, "ReadJudge.Judge", "Readed_Status"},
    {"READ_DESCRIPTION", 68, 0, 3, "ReadJudge.Description", "Readed_Description"},
    {"READ_USER", 69, 0, 3, "ReadJudge.UserName", "Readed_UserName"},
    {"IMPRESSION", 50, 0, 1, "REPORT_INFO.IMPRESSION", nullptr},
    {"REPORT", 51, 0, 1, "REPORT_INFO.REPORT", nullptr},
    {"DIAGNOSIS", 52, 0, 1, "REPORT_INFO.DIAGNOSIS", nullptr},
    {"REPORT_STATUS", 53, 0, 1, "REPORT_INFO.STATUS", nullptr},
    {"REPORT_AUTHOR", 54, 0, 1, "REPORT_INFO.CREATOR", nullptr},
    {"REPORT_DATE", 55, 0, 1, "REPORT_INFO.CREATE_DATE", nullptr},
    {"FAT_DIAGNOSIS", 65, 0, 1, "FatInfo.Diagnosis", nullptr},
    {"FAT_AUTHOR", 66, 0, 1, "FatInfo.Author", nullptr},
    {"CHECKUP_LOCKER", 91, 0, 4, "", "Checkup_locked"},
    {"CHECKUP_OWNER", 92, 0, 4, "", "Checkup_owner"},
    {"CHECKUP_PACSSTATE", 95, 0, 4, "", "Checkup_pacsState"},
    {"ANT_COUNT", 74, 0, 1, "", nullptr},
    {"QXREPORT_ID_EXISTS", 136, 0, 1, "", nullptr},
    {"QXREPORT_IMPORTANCE", 138, 0, 1, "", nullptr},
    {"QXREPORT_INSPECTION", 139, 0, 1, "", nullptr},
};

const char* const kEnglishTitles[] = {
    "Patient ID", "Patient name", "Patient sex", "Patient birthdate", "Patient age", "Patient comments",
    "Server name", "Exam ID", "UID", "Accession number", "Study ID", "StudyDate", "StudyTime", "Modality",
    "Body part", "Study description", "Study comment 1", "Study comment 2", "Study comment 3", "Study comment 4",
    "Study comment 5", "Study comment 6", "Study comment 7", "Study comment 8", "Study comment 9",
    "Study comment 10", "Has image", "Order", "Patient height", "Patient weight", "BMI", "Institution",
    "Department", "Req. Service", "Req. Physician", "Refer. Physician", "Interpret. Physician",
    "Perform. Physician", "Operator", "Other ID", "Station", "AE title", "Manufacturer", "Software ver.", "Device",
    "Creation date", "Update date", "Interpret. Scene", "Number of series", "Number of images", "Order count",
    "Order frame count", "Number of attachments", "Priority", "Request comment", "Req. Destination", "Interpreted",
    "Interpret. Description", "Interpreter", "Purpose", "Observation", "Diagnosis", "Observation status",
    "Described by", "Observ. UpdateDate", "Fat meas. Diagnosis", "Fat measured by", "Editing terminal",
    "Checkup owner", "Storage status", "Annotations", "Has confirmed report", "Importance", "Reading sign",
};
static_assert(std::size(kEnglishTitles) == std::size(kExpected));

} // namespace

TEST(StudyListColumn, HoldsExactlyItsEntries)
{
    const StudyListColumn* map = getStudyListColumns();
    std::size_t n = 0;
    for (; map[n].key; ++n) {
        ASSERT_LT(n, std::size(kExpected));
        const MapSpec& e = kExpected[n];
        EXPECT_STREQ(map[n].key, e.key);
        EXPECT_EQ(map[n].column, e.column) << e.key;
        EXPECT_EQ(map[n].kind, e.kind) << e.key;
        EXPECT_EQ(map[n].mask, e.mask) << e.key;
        EXPECT_EQ(map[n].serverExpression, e.server) << e.key;
        if (e.local)
            EXPECT_STREQ(map[n].localColumn, e.local) << e.key;
        else
            EXPECT_EQ(map[n].localColumn, nullptr) << e.key;
    }
    EXPECT_EQ(n, 74u);
    EXPECT_EQ(map[n].mask, 0);
    EXPECT_EQ(map[n].title, "");
}

TEST(StudyListColumn, LookupsAreExactAndCaseSensitive)
{
    ASSERT_NE(findStudyListColumn("PATIENT_ID"), nullptr);
    EXPECT_EQ(findStudyListColumn("PATIENT_ID")->column, 1);
    EXPECT_EQ(findStudyListColumn("patient_id"), nullptr);
    EXPECT_EQ(findStudyListColumn("PATIENT_ID "), nullptr);
    EXPECT_EQ(findStudyListColumn(""), nullptr);
    EXPECT_STREQ(findStudyListColumn(139)->key, "QXREPORT_INSPECTION");
    EXPECT_STREQ(findStudyListColumn(114)->key, "COMMENT1");
    EXPECT_EQ(findStudyListColumn(9), nullptr);
    EXPECT_EQ(findStudyListColumn(-1), nullptr);
}

TEST(StudyListColumn, EditorMasks)
{
    struct Case {
        const char* key;
        bool server, standalone, trialServer;
    };
    const Case cases[] = {
        {"PATIENT_ID", true, true, true},
        {"SERVER_NAME", true, false, true},
        {"REQUEST_STATUS", true, true, true},
        {"ORDER_IMAGECOUNT", false, false, false},
    };
    for (const Case& c : cases) {
        const StudyListColumn* e = findStudyListColumn(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->isOffered(false, false), c.server) << c.key;
        EXPECT_EQ(e->isOffered(true, false), c.standalone) << c.key;
        EXPECT_EQ(e->isOffered(false, true), c.trialServer) << c.key;
    }
    StudyListColumn trial;
    trial.mask = StudyListColumn::kTrialGroup;
    EXPECT_FALSE(trial.isOffered(true, false));
    EXPECT_TRUE(trial.isOffered(true, true));
}

TEST(StudyListColumn, TitlesInTheLanguageOfTheFirstUse)
{
    expectInFreshProcess([] {
        util::selectMessageTable("en");
        std::string problems;
        const StudyListColumn* map = getStudyListColumns();
        for (std::size_t i = 0; i < std::size(kEnglishTitles); ++i)
            problems += differs(map[i].key, map[i].title, kEnglishTitles[i]);
        util::selectMessageTable("ja");
        problems += differs("SEX after a language change", findStudyListColumn("SEX")->title, "Patient sex");
        return problems;
    });
}

TEST(StudyListColumn, SettingsOverridesReachLaterDescriptions)
{
    expectInFreshProcess([] {
        util::selectMessageTable("en");
        std::string problems;
        StudyCondition condition;
        condition.parse("PATIENT_ID,=,123");
        problems += differs("before", condition.describe(), "Patient ID is 123");
        IniFileManager common;
        common.setString("STUDYLIST_EX", "PATIENT_ID", "Karte");
        common.setString("STUDYLIST_EX", "NO_SUCH_KEY", "x");
        common.setString("STUDYLIST_EX", "SEX", "");
        common.setString("SEARCHSTUDY_EX", "MODALITY", "StudyInfo.Modalities_In_Study");
        applyStudyListSettings(common);
        problems += differs("after", condition.describe(), "Karte is 123");
        problems += differs("server", findStudyListColumn("MODALITY")->serverExpression,
                            "StudyInfo.Modalities_In_Study");
        problems += differs("emptied title", findStudyListColumn("SEX")->title, "");
        // An emptied title does not end the lookups.
        problems += differs("lookup past it", findStudyListColumn("QXREPORT_INSPECTION")->title, "Reading sign");
        problems += differs("untouched", findStudyListColumn("VIEW_NAME")->serverExpression.substr(0, 23),
                            "PatientInfo.Patient_Nam");
        // The same titles rename the study column-key table.
        for (const ColumnKeyEntry* e = StudyInfo::getColumnKeyTable(); e->keyName; ++e)
            if (std::string(e->keyName) == "PATIENT_ID")
                problems += differs("study table", e->title, "Karte");
        // Empty maps change nothing.
        applyStudyListColumnOverrides({}, {});
        problems += differs("kept", findStudyListColumn("PATIENT_ID")->title, "Karte");
        return problems;
    });
}
