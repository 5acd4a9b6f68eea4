#include "model/StudyListColumn.h"

#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <iterator>
#include <mutex>
#include <vector>

namespace {

using K = StudyListColumn::Kind;

struct ListColumnRow {
    const char* key;
    int title;  // message number
    int column;
    int kind;
    int mask;
    const char* server;  // null: empty
    const char* local;   // null: none
};

constexpr const char* kViewNameServer =
    "PatientInfo.Patient_Name|PatientInfo.Patient_Kana|PatientInfo.Patient_Alphabet|PatientInfo.Patient_Name_Unicode";
constexpr const char* kReadingServer =
    "StudyInfo.Reading_Physician_Name1|StudyInfo.Reading_Physician_Name2|StudyInfo.Reading_Physician_Name3|"
    "StudyInfo.Reading_Physician_Name4|StudyInfo.Reading_Physician_Name5|StudyInfo.Reading_Physician_Name6|"
    "StudyInfo.Reading_Physician_Name7";

constexpr ListColumnRow kListColumnRows[] = {
    {"PATIENT_ID", msg::PatientID_111, 1, K::kText, 15, "PatientInfo.Patient_ID", "Patient_ID"},
    {"VIEW_NAME", msg::PatientName_112, 112, K::kText, 15, kViewNameServer, "Patient_Name|Patient_Kana|Patient_Alphabet"},
    {"SEX", msg::PatientSex_113, 8, K::kText, 15, "PatientInfo.Patient_Sex", "Patient_Sex"},
    {"BIRTHDAY", msg::PatientBirthdate_114, 115, K::kDate, 15, "PatientInfo.Patient_Birth_Date", "Patient_Birth_Date"},
    {"AGE", msg::PatientAge_115, 116, K::kText, 15, "StudyInfo.Patient_Age", "Patient_Age"},
    {"PATIENT_COMMENT", msg::PatientComments_116, 10, K::kText, 15, "PatientInfo.Patient_Comment", "Patient_Comment"},
    {"SERVER_NAME", msg::ServerName_117, 40, K::kText, 1, nullptr, nullptr},
    {"EXAM_ID", msg::ExamID_118, 0, K::kText, 1, "StudyInfo.Exam_ID", nullptr},
    {"STUDY_IUID", msg::UID_119, 12, K::kText, 15, "StudyInfo.Study_Instance_UID", "Study_Instance_UID"},
    {"ACCESSION_NO", msg::AccessionNumber_120, 2, K::kText, 15, "BaseInfo.Accession_Number", "Accession_Number"},
    {"STUDY_ID", msg::StudyID_121, 3, K::kText, 15, "StudyInfo.Study_ID", "Study_ID"},
    {"STUDY_DATE", msg::StudyDate_122, 117, K::kDate, 15, "StudyInfo.Study_Date", "Study_Date"},
    {"STUDY_TIME", msg::StudyTime_123, 118, K::kTime, 15, "StudyInfo.Study_Time", "Study_Time"},
    {"MODALITY", msg::Modality_124, 27, K::kText, 15, "StudyInfo.Modality", "Modality"},
    {"BUI", msg::BodyPart_125, 28, K::kText, 15, "StudyInfo.Body_Part_Examined", "Body_Part_Examined"},
    {"COMMENT", msg::StudyDescription_126, 77, K::kText, 15, "StudyInfo.Comment1|StudyInfo.Comment2", "Study_Description"},
    {"COMMENT1", msg::StudyComment1_127, 114, K::kText, 1, "StudyInfo.Comment1", "Study_Description"},
    {"COMMENT2", msg::StudyComment2_128, 30, K::kText, 1, "StudyInfo.Comment2", "Study_Description"},
    {"COMMENT3", msg::StudyComment3_3050, 78, K::kText, 1, "StudyInfo.Comment3", "Study_Description"},
    {"COMMENT4", msg::StudyComment4_3051, 79, K::kText, 1, "StudyInfo.Comment4", "Study_Description"},
    {"COMMENT5", msg::StudyComment5_3052, 80, K::kText, 1, "StudyInfo.Comment5", "Study_Description"},
    {"COMMENT6", msg::StudyComment6_3053, 81, K::kText, 1, "StudyInfo.Comment6", "Study_Description"},
    {"COMMENT7", msg::StudyComment7_3054, 82, K::kText, 1, "StudyInfo.Comment7", "Study_Description"},
    {"COMMENT8", msg::StudyComment8_3055, 83, K::kText, 1, "StudyInfo.Comment8", "Study_Description"},
    {"COMMENT9", msg::StudyComment9_3056, 84, K::kText, 1, "StudyInfo.Comment9", "Study_Description"},
    {"COMMENT10", msg::StudyComment10_3057, 85, K::kText, 1, "StudyInfo.Comment10", "Study_Description"},
    {"SOP_EXISTS_STATUS", msg::HasImage_3027, 134, K::kText, 1, "StudyInfo.SOP_EXISTS_STATUS", nullptr},
    {"ORDER_COMMENT", msg::Order_129, 38, K::kText, 15, nullptr, "Order_Comment"},
    {"HEIGHT", msg::PatientHeight_130, 121, K::kDecimal, 15, nullptr, "Patient_Size"},
    {"WEIGHT", msg::PatientWeight_131, 122, K::kDecimal, 15, nullptr, "Patient_Weight"},
    {"BMI", msg::BMI_132, 128, K::kDecimal, 15, nullptr, nullptr},
    {"INSTITUTION_NAME", msg::Institution_133, 125, K::kText, 15, "StudyInfo.Institution_name", "Institution_Name"},
    {"DEPARTMENT", msg::Department_134, 34, K::kText, 15, nullptr, "Department"},
    {"REQUESTING_SERVICE", msg::ReqService_135, 15, K::kText, 15, "StudyInfo.Requesting_Service", "Requesting_Service"},
    {"REQUESTING_PHYSICIAN", msg::ReqPhysician_136, 16, K::kText, 15, "StudyInfo.Requesting_Physician",
     "Requesting_Physician"},
    {"REFERRING_PHYSICIAN", msg::ReferPhysician_137, 17, K::kText, 15, "StudyInfo.Referring_Physician_Name",
     "Referring_Physician"},
    {"READING_PHYSICIAN", msg::InterpretPhysician_138, 18, K::kText, 15, kReadingServer, "Reading_Physician"},
    {"PERFORMING_PHYSICIAN", msg::PerformPhysician_139, 25, K::kText, 15,
     "StudyInfo.Performing_Physician_Name1|StudyInfo.Performing_Physician_Name2", nullptr},
    {"OPERATOR_NAME", msg::Operator_140, 35, K::kText, 15, "StudyInfo.Operator_Name", nullptr},
    {"OTHER_ID", msg::OtherID_141, 36, K::kText, 15, "StudyInfo.Other", "Other_Name"},
    {"STATION_NAME", msg::Station_142, 37, K::kText, 15, nullptr, "Station_Name"},
    {"AETITLE", msg::AETitle_143, 124, K::kText, 15, "StudyInfo.AE_Title", "AE_Title"},
    {"MANUFACTURE", msg::Manufacturer_144, 41, K::kText, 15, nullptr, "Manufacture"},
    {"SOFTWAREVERSION", msg::SoftwareVer_145, 42, K::kText, 15, nullptr, "Sotware_Version"},
    {"DEVICE_NAME", msg::Device_146, 43, K::kText, 15, "StudyInfo.Device_Name", "Device_Name"},
    {"CREATE_DATE", msg::CreationDate_147, 44, K::kDate, 15, "StudyInfo.Create_Date", "Create_Date"},
    {"UPDATE_DATE", msg::UpdateDate_148, 45, K::kText, 15, "StudyInfo.Update_Date", "Update_Date"},
    {"SCENE_STATUS", msg::InterpretScene_149, 130, K::kText, 1, nullptr, nullptr},
    {"SERIES_COUNT", msg::NumberOfSeries_150, 46, K::kInteger, 15,
     "( SELECT COUNT(Exam_ID) FROM SeriesInfo WHERE BaseInfo.Exam_ID = SeriesInfo.Exam_ID )",
     "(SELECT COUNT(DISTINCT Series_Instance_UID) FROM LocalImage WHERE LocalImage.Study_Instance_UID = "
     "LocalStudy.Study_Instance_UID)"},
    {"IMAGE_COUNT", msg::NumberOfImages_151, 47, K::kInteger, 15,
     "( SELECT COUNT(Exam_ID) FROM ImageInfo WHERE BaseInfo.Exam_ID = ImageInfo.Exam_ID )", "Frame_Count"},
    {"ORDER_IMAGECOUNT", msg::OrderCount_152, 96, K::kInteger, 4, nullptr, "Order_Image_Count"},
    {"ORDER_FRAMECOUNT", msg::OrderFrameCount_153, 97, K::kInteger, 4, nullptr, "Order_Frame_Count"},
    {"ATTACH_COUNT", msg::NumberOfAttachments_154, 73, K::kInteger, 1, nullptr, nullptr},
    {"REQUEST_STATUS", msg::Priority_156, 123, K::kText, 3, nullptr, nullptr},
    {"REQUEST_DESCRIPTION", msg::RequestComment_157, 72, K::kText, 3, "RequestInfo.Description", nullptr},
    {"REQUEST_PHYSICIAN", msg::ReqDestination_158, 71, K::kText, 3, "RequestInfo.Physician", nullptr},
    {"READ_JUDGE", msg::Interpreted_159, 67, K::kInteger, 3, "ReadJudge.Judge", "Readed_Status"},
    {"READ_DESCRIPTION", msg::InterpretDescription_160, 68, K::kText, 3, "ReadJudge.Description", "Readed_Description"},
    {"READ_USER", msg::Interpreter_161, 69, K::kText, 3, "ReadJudge.UserName", "Readed_UserName"},
    {"IMPRESSION", msg::Purpose_162, 50, K::kText, 1, "REPORT_INFO.IMPRESSION", nullptr},
    {"REPORT", msg::Observation_163, 51, K::kText, 1, "REPORT_INFO.REPORT", nullptr},
    {"DIAGNOSIS", msg::Diagnosis_164, 52, K::kText, 1, "REPORT_INFO.DIAGNOSIS", nullptr},
    {"REPORT_STATUS", msg::ObservationStatus_165, 53, K::kText, 1, "REPORT_INFO.STATUS", nullptr},
    {"REPORT_AUTHOR", msg::DescribedBy_166, 54, K::kText, 1, "REPORT_INFO.CREATOR", nullptr},
    {"REPORT_DATE", msg::ObservUpdateDate_167, 55, K::kText, 1, "REPORT_INFO.CREATE_DATE", nullptr},
    {"FAT_DIAGNOSIS", msg::FatMeasDiagnosis_168, 65, K::kText, 1, "FatInfo.Diagnosis", nullptr},
    {"FAT_AUTHOR", msg::FatMeasuredBy_169, 66, K::kText, 1, "FatInfo.Author", nullptr},
    {"CHECKUP_LOCKER", msg::EditingTerminal_170, 91, K::kText, 4, nullptr, "Checkup_locked"},
    {"CHECKUP_OWNER", msg::CheckupOwner_171, 92, K::kText, 4, nullptr, "Checkup_owner"},
    {"CHECKUP_PACSSTATE", msg::StorageStatus_172, 95, K::kText, 4, nullptr, "Checkup_pacsState"},
    {"ANT_COUNT", msg::Annotations_182, 74, K::kText, 1, nullptr, nullptr},
    {"QXREPORT_ID_EXISTS", msg::HasConfirmedReport_3074, 136, K::kText, 1, nullptr, nullptr},
    {"QXREPORT_IMPORTANCE", msg::Importance_3801, 138, K::kText, 1, nullptr, nullptr},
    {"QXREPORT_INSPECTION", msg::ReadingSign_3802, 139, K::kText, 1, nullptr, nullptr},
};
static_assert(std::size(kListColumnRows) == 74);

std::vector<StudyListColumn>& columnMap()
{
    static std::vector<StudyListColumn> map;
    static std::once_flag built;
    // call_once leaves the flag unset when the build throws, so the next
    // call builds again; a concurrent first caller waits for the build.
    std::call_once(built, [] {
        std::vector<StudyListColumn> entries;
        entries.reserve(std::size(kListColumnRows) + 1);
        for (const ListColumnRow& r : kListColumnRows) {
            StudyListColumn e;
            e.mask = r.mask;
            e.title = util::getMessage(static_cast<std::uint32_t>(r.title));
            e.key = r.key;
            e.column = r.column;
            e.kind = r.kind;
            e.serverExpression = r.server ? r.server : "";
            e.localColumn = r.local;
            entries.push_back(std::move(e));
        }
        entries.emplace_back();  // the end entry: mask 0, empty title
        map = std::move(entries);
    });
    return map;
}

} // namespace

bool StudyListColumn::isOffered(bool standalone, bool clinicalTrial) const
{
    return (mask & (standalone ? kStandalone : kServer)) != 0 || (clinicalTrial && (mask & kTrialGroup) != 0);
}

const StudyListColumn* getStudyListColumns()
{
    return columnMap().data();
}

// The lookups stop at the end entry (the one without a key), not at the
// first empty title: a [STUDYLIST_EX] value may empty a title.
const StudyListColumn* findStudyListColumn(const std::string& key)
{
    for (const StudyListColumn* e = getStudyListColumns(); e->key; ++e)
        if (key == e->key)
            return e;
    return nullptr;
}

const StudyListColumn* findStudyListColumn(int column)
{
    for (const StudyListColumn* e = getStudyListColumns(); e->key; ++e)
        if (e->column == column)
            return e;
    return nullptr;
}

void applyStudyListColumnOverrides(std::map<std::string, std::string> titles,
                                   std::map<std::string, std::string> serverExpressions)
{
    std::vector<StudyListColumn>& map = columnMap();
    const auto apply = [&map](const std::map<std::string, std::string>& values, std::string StudyListColumn::*field) {
        if (values.empty())
            return;
        for (StudyListColumn& e : map) {
            if (e.mask == 0)
                break;
            const auto it = values.find(e.key);
            if (it != values.end())
                e.*field = it->second;
        }
    };
    apply(titles, &StudyListColumn::title);
    apply(serverExpressions, &StudyListColumn::serverExpression);
}

void applyStudyListSettings(const IniFile& commonSettings)
{
    const auto read = [&commonSettings](const std::string& section) {
        std::map<std::string, std::string> values;
        std::vector<std::string> keys;
        commonSettings.getKeyNames(keys, section, "");
        for (const std::string& key : keys)
            values[key] = commonSettings.getValue(section, key, "");
        return values;
    };
    std::map<std::string, std::string> titles = read("STUDYLIST_EX");
    StudyInfo::applyColumnTitles(titles);
    applyStudyListColumnOverrides(std::move(titles), read("SEARCHSTUDY_EX"));
}
