// The study column-key table and the template keys of a study.

#include "model/StudyInfo.h"

#include "model/ColumnKeyTitles.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"

#include <mutex>
#include <vector>

namespace {

struct StudyKeyRow {
    const char* key;
    int column;
    int kind;
    int alignment;
    int width;
    const char* tags;
    bool profileChoice;
    unsigned availability;
    int title;  // message number; -1: the key itself; -2: no title
};

constexpr StudyKeyRow kStudyKeyRows[] = {
    {"Mark", -1, 0, 0, 20, nullptr, false, 15, -2},
    {"Index", -1, 0, 0, 20, nullptr, false, 15, -2},
    {"OnlineState", -1, 0, 0, 20, nullptr, false, 15, -2},
    {"Unify", -1, 0, 0, 20, nullptr, false, 15, -2},
    {"PATIENT_ID", 1, 0, 0, 70, "00100020LO", false, 15, 2},
    {"VIEW_NAME", 112, 5, 0, 100, "00100010PN", false, 15, 3},
    {"NAME", 4, 0, 0, 70, "00100010PN", false, 15, 4},
    {"KANA", 5, 0, 0, 70, "00100010PN", false, 15, 5},
    {"ALPHABET", 6, 0, 0, 70, "00100010PN", false, 15, 6},
    {"NAME_UNICODE", 7, 0, 0, 70, "00100010PN", false, 15, 3835},
    {"SEX", 8, 0, 2, 30, "00100040CS", false, 15, 7},
    {"BIRTHDAY", 115, 2, 0, 80, "00100030DA", false, 15, 8},
    {"AGE", 116, 4, 0, 50, "00101010AS", false, 15, 9},
    {"PATIENT_COMMENT", 10, 0, 0, 100, "00104000LT", false, 15, 10},
    {"SERVER_NAME", 40, 0, 0, 100, nullptr, true, 15, 11},
    {"EXAM_ID", 0, 0, 0, 70, nullptr, false, 1, 12},
    {"GROUP_ID", 75, 0, 0, 70, nullptr, false, 1, 13},
    {"STUDY_IUID", 12, 0, 0, 70, "0020000DUI", false, 15, 14},
    {"ACCESSION_NO", 2, 0, 0, 100, "00080050SH", false, 15, 15},
    {"ACCESSION_NUM", 2, 1, 0, 100, "00080050SH", false, 15, 16},
    {"STUDY_ID", 3, 0, 0, 70, "00200010SH", false, 15, 17},
    {"STUDY_DATETIME", 119, 2, 0, 120, "00080020DA,00080030TM", false, 15, 18},
    {"STUDY_DATE", 117, 2, 0, 100, "00080020DA", false, 15, 19},
    {"STUDY_TIME", 118, 2, 0, 100, "00080030TM", false, 15, 20},
    {"RESERVE1", 100, 0, 0, 100, nullptr, false, 15, -1},
    {"RESERVE2", 101, 0, 0, 100, nullptr, false, 15, -1},
    {"RESERVE3", 102, 0, 0, 100, nullptr, false, 15, -1},
    {"RESERVE4", 103, 0, 0, 100, nullptr, false, 15, -1},
    {"RESERVE5", 104, 0, 0, 100, nullptr, false, 15, -1},
    {"ORDER_ROOM", 99, 0, 0, 100, nullptr, false, 4, 21},
    {"MODALITY", 120, 0, 2, 50, "00080060CS,00080061CS", false, 15, 22},
    {"BUI", 28, 0, 0, 80, "00180015CS", false, 15, 23},
    {"ORDER_BODYPART", 98, 0, 0, 100, nullptr, false, 4, 24},
    {"STUDY_DESCRIPTION", 77, 0, 0, 100, "00081030LO", false, 15, 25},
    {"COMMENT1", 114, 0, 0, 100, "00081030LO", true, 1, 26},
    {"COMMENT2", 30, 0, 0, 100, nullptr, true, 1, 27},
    {"COMMENT3", 78, 0, 0, 100, nullptr, true, 1, 3050},
    {"COMMENT4", 79, 0, 0, 100, nullptr, true, 1, 3051},
    {"COMMENT5", 80, 0, 0, 100, nullptr, true, 1, 3052},
    {"COMMENT6", 81, 0, 0, 100, nullptr, true, 1, 3053},
    {"COMMENT7", 82, 0, 0, 100, nullptr, true, 1, 3054},
    {"COMMENT8", 83, 0, 0, 100, nullptr, true, 1, 3055},
    {"COMMENT9", 84, 0, 0, 100, nullptr, true, 1, 3056},
    {"COMMENT10", 85, 0, 0, 100, nullptr, true, 1, 3057},
    {"SOP_EXISTS_STATUS", 134, 0, 0, 50, nullptr, false, 1, 3027},
    {"BODY_PART_GROUP", 135, 0, 0, 50, nullptr, true, 1, 3073},
    {"ORDER_COMMENT", 38, 0, 0, 100, nullptr, false, 15, 28},
    {"HEIGHT", 121, 3, 1, 50, "00101020DS", false, 15, 29},
    {"WEIGHT", 122, 3, 1, 50, "00101030DS", false, 15, 30},
    {"BMI", 128, 3, 1, 50, "00101020DS,00101030DS", false, 15, 31},
    {"INSTITUTION_NAME", 125, 0, 0, 100, "00080080LO", false, 15, 32},
    {"DEPARTMENT", 34, 0, 0, 100, "00081040LO", false, 15, 33},
    {"REQUESTING_SERVICE", 15, 0, 0, 100, "00321033LO", false, 15, 34},
    {"REQUESTING_PHYSICIAN", 16, 0, 0, 100, "00321032PN", false, 15, 35},
    {"REFERRING_PHYSICIAN", 17, 0, 0, 100, "00080090PN", false, 15, 36},
    {"PERFORMING_PHYSICIAN", 127, 0, 0, 100, "00081050PN", false, 15, 37},
    {"READING_PHYSICIAN", 126, 0, 0, 100, "00081060PN", false, 15, 38},
    {"OPERATOR_NAME", 35, 0, 0, 100, "00081070PN", false, 15, 39},
    {"OTHER_ID", 36, 0, 0, 70, "00101000LO", false, 15, 40},
    {"STATION_NAME", 37, 0, 0, 100, "00081010SH", false, 15, 41},
    {"AETITLE", 124, 0, 0, 100, nullptr, false, 15, 42},
    {"MANUFACTURE", 41, 0, 0, 100, "00080070LO", false, 15, 43},
    {"SOFTWAREVERSION", 42, 0, 0, 100, "00181020LO", false, 15, 44},
    {"DEVICE_NAME", 43, 0, 0, 100, "00081090LO", false, 15, 45},
    {"CREATE_DATE", 44, 2, 0, 100, nullptr, false, 15, 46},
    {"ENTRY", 129, 2, 0, 120, nullptr, false, 15, 47},
    {"SCENE_STATUS", 130, 0, 2, 50, nullptr, false, 1, 48},
    {"SERIES_COUNT", 46, 1, 1, 50, "00201206IS", false, 15, 49},
    {"IMAGE_COUNT", 47, 1, 1, 50, "00201208IS", false, 15, 50},
    {"ORDER_IMAGECOUNT", 96, 1, 1, 50, nullptr, false, 4, 51},
    {"ORDER_FRAMECOUNT", 97, 1, 1, 50, nullptr, false, 4, 52},
    {"ATTACH_COUNT", 73, 1, 1, 50, nullptr, false, 1, 53},
    {"REQUEST_STATUS", 123, 0, 2, 50, nullptr, false, 3, 55},
    {"REQUEST_DESCRIPTION", 72, 0, 0, 100, nullptr, false, 3, 56},
    {"REQUEST_PHYSICIAN", 71, 0, 0, 70, nullptr, false, 3, 57},
    {"READ_JUDGE", 67, 0, 2, 50, nullptr, false, 3, 58},
    {"READ_DESCRIPTION", 68, 0, 0, 100, nullptr, false, 3, 59},
    {"READ_USER", 69, 0, 0, 70, nullptr, false, 3, 60},
    {"IMPRESSION", 50, 0, 0, 100, nullptr, false, 3, 61},
    {"REPORT", 51, 0, 0, 100, nullptr, false, 3, 62},
    {"DIAGNOSIS", 52, 0, 0, 100, nullptr, false, 3, 63},
    {"REPORT_STATUS", 53, 0, 0, 50, nullptr, false, 3, 64},
    {"REPORT_AUTHOR", 54, 0, 0, 100, nullptr, false, 3, 65},
    {"REPORT_DATE", 55, 2, 0, 100, nullptr, false, 3, 66},
    {"FAT_DIAGNOSIS", 65, 0, 0, 100, nullptr, false, 1, 67},
    {"FAT_AUTHOR", 66, 0, 0, 100, nullptr, false, 1, 68},
    {"CHECKUP_LOCKER", 91, 0, 0, 70, nullptr, false, 4, 69},
    {"CHECKUP_OWNER", 92, 0, 0, 70, nullptr, false, 4, 70},
    {"CHECKUP_PACSSTATE", 95, 0, 0, 120, nullptr, false, 4, 71},
    {"VORLA_MARKER", 105, 0, 0, 50, nullptr, false, 16, 81},
    {"VORLA_VISIT", 106, 0, 0, 50, nullptr, false, 16, 82},
    {"VORLA_CYCLE", 107, 0, 0, 50, nullptr, false, 16, 83},
    {"VORLA_RECIST", 108, 0, 0, 50, nullptr, false, 16, 84},
    {"VORLA_WHO", 109, 0, 0, 50, nullptr, false, 16, 85},
    {"VORLA_COMMENT", 110, 0, 0, 120, nullptr, false, 16, 86},
    {"VORLA_DATE", 111, 2, 0, 100, nullptr, false, 16, 87},
    {"ANT_COUNT", 74, 0, 2, 50, nullptr, false, 1, 94},
    {"QXREPORT_STATUS", 136, 0, 2, 50, nullptr, false, 1, 3074},
    {"QXREPORT_IMPORTANCE", 138, 0, 2, 50, nullptr, false, 1, 3801},
    {"QXREPORT_INSPECTION", 139, 0, 2, 50, nullptr, false, 1, 3802},
    {"MODALITIES_IN_STUDY", 140, 0, 2, 50, nullptr, false, 15, 3854},
};

std::mutex tableMutex;

std::vector<ColumnKeyEntry>& table()
{
    static std::vector<ColumnKeyEntry> entries = [] {
        std::vector<ColumnKeyEntry> t;
        t.reserve(std::size(kStudyKeyRows) + 1);
        for (const StudyKeyRow& r : kStudyKeyRows) {
            ColumnKeyEntry e = columnKeyEntryOf(
                r, r.title == -1 ? std::string(r.key) : r.title == -2 ? std::string() : util::getMessage(unsigned(r.title)));
            e.profileChoice = r.profileChoice;
            e.availability = r.availability;
            t.push_back(std::move(e));
        }
        ColumnKeyEntry end;
        end.itemColumn = 0;
        end.availability = 0;
        t.push_back(std::move(end));
        return t;
    }();
    return entries;
}

} // namespace

const ColumnKeyEntry* StudyInfo::getColumnKeyTable()
{
    return table().data();
}

void StudyInfo::applyColumnTitles(const std::map<std::string, std::string>& titles)
{
    applyColumnKeyTitles(table(), tableMutex, titles);
}

void StudyInfo::fillTemplateKeys(std::map<std::string, std::string>& values) const
{
    values["PATIENTID"] = col(1);
    values["NAME"] = col(112);
    values["RUBI"] = col(113);
    values["DATE"] = col(117);
    values["TIME"] = col(118);
    values["BIRTH"] = col(115);
    if (studyDateValue_ != 0) {
        values["STUDYDATE_YEAR"] = std::to_string(studyDateValue_ / 10000);
        values["STUDYDATE_MONTH"] = std::to_string((studyDateValue_ % 10000) / 100);
        values["STUDYDATE_DAY"] = std::to_string(studyDateValue_ % 100);
    }
    static constexpr std::pair<const char*, int> kPlain[] = {
        {"STUDYID", 3},     {"ACCESSION_NO", 2}, {"PATIENT_COMMENT", 10}, {"SERVICE", 15},
        {"PHYSICIAN", 16},  {"MODALITY", 27},    {"BODYPART", 28},        {"COMMENT", 114},
        {"INSTITUTION", 33}, {"DEPARTMENT", 34}, {"OTHER_ID", 36},        {"STATIONNAME", 37},
    };
    for (const auto& [key, column] : kPlain)
        values[key] = col(column);
    const std::string& age = col(116);
    int years = 0;
    if (age.size() >= 2 && age.back() == 'Y')
        years = util::leadingInt(std::string_view(age).substr(0, age.size() - 1));
    values["AGE"] = std::to_string(years);
    const std::string& sex = col(8);
    if (sex == "F")
        values["SEX"] = util::getMessage(msg::Female_836);
    else if (sex == "M")
        values["SEX"] = util::getMessage(msg::Male_837);
    values["SEX0"] = sex;
}
