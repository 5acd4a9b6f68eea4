// The patient-list column tables: the plain one and the one of the patient
// list that shows reading states.

#include "model/PatientInfo.h"

#include "model/ColumnKeyTitles.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <mutex>
#include <vector>

namespace {

struct PatientRow {
    const char* key;
    int title;  // message number
    int column;
    int kind;
    int alignment;
    int width;
    const char* tags;
};

// The plain table after the mark entry; the reading table shares the rows up
// to "ACCESSION_NUM" with other titles.
constexpr PatientRow kPatientRows[] = {
    {"PATIENT_ID", msg::PatientID_2, 0, 0, 0, 70, "00100020LO"},
    {"NAME", msg::PatientName_3, 11, PatientInfo::kCompareName, 0, 100, "00100010PN"},
    {"KANJI", msg::PatientNameIdeogram_4, 1, 0, 0, 70, "00100010PN"},
    {"KANA", msg::PatientNamePhonetic_5, 2, 0, 0, 70, "00100010PN"},
    {"ALPHABET", msg::PatientNameAlphabet_6, 3, 0, 0, 70, "00100010PN"},
    {"SEX", msg::PatientSex_7, 4, 0, 0, 30, "00100040CS"},
    {"BIRTHDAY", msg::PatientBirthdate_8, 13, 2, 0, 80, "00100030DA"},
    {"COMMENT", msg::PatientComments_10, 6, 0, 0, 100, "00104000LT"},
    {"COUNT", msg::NumberOfStudy_91, 7, 1, 1, 50, "00201200IS"},
    {"HOSPITAL", msg::Institution_32, 16, 0, 0, 70, "00080080LO"},
    {"STUDY_DATE", msg::StudyDate_92, 14, 2, 0, 80, "00080020DA"},
    {"OTHER_ID", msg::OtherID_93, 17, 0, 0, 70, "00101000LO"},
    {"ACCESSION_NO", msg::AccessionNo_15, 18, 0, 0, 100, "00080050SH"},
    {"ACCESSION_NUM", msg::AccessionNumber_16, 18, 1, 0, 100, "00080050SH"},
};
constexpr PatientRow kPlainOnly[] = {
    {"RESERVE", msg::GenericColumn_3021, 22, 0, 0, 100, "00081030LO"},
};
constexpr int kReadingTitles[] = {
    msg::PatientID_2763,        msg::PatientName_2764,      msg::PatientNameIdeogram_2766,
    msg::PatientNamePhonetic_2767, msg::PatientNameAlphabet_2768, msg::PatientSex_2770,
    msg::PatientBirthdate_2769, msg::PatientComment_2799,   msg::StudyNumber_2786,
    msg::Institution_2779,      msg::StudyDate_2772,        msg::FilmNo_1035,
    msg::AccessionNo_15,        msg::AccessionNumber_16,
};
static_assert(std::size(kReadingTitles) == std::size(kPatientRows));
constexpr PatientRow kReadingOnly[] = {
    {"READING_FLAG", msg::ReferenceStatus_3022, 19, 0, 0, 100, "00080050SH"},
    {"READING_DETAIL", msg::DetailedStatus_3023, 20, 0, 0, 100, "00080050SH"},
};

ColumnKeyEntry patientEntry(const PatientRow& r, int title)
{
    return columnKeyEntryOf(r, util::getMessage(static_cast<std::uint32_t>(title)));
}

std::vector<ColumnKeyEntry> buildPatientTable(bool reading)
{
    std::vector<ColumnKeyEntry> t;
    ColumnKeyEntry mark;
    mark.title = ">>";
    mark.keyName = "Mark";
    mark.itemColumn = -1;
    mark.defaultWidth = 20;
    t.push_back(std::move(mark));
    for (std::size_t i = 0; i < std::size(kPatientRows); ++i)
        t.push_back(patientEntry(kPatientRows[i], reading ? kReadingTitles[i] : kPatientRows[i].title));
    if (reading)
        for (const PatientRow& r : kReadingOnly)
            t.push_back(patientEntry(r, r.title));
    else
        for (const PatientRow& r : kPlainOnly)
            t.push_back(patientEntry(r, r.title));
    ColumnKeyEntry end;
    end.itemColumn = 0;
    end.availability = 0;
    t.push_back(std::move(end));
    return t;
}

std::mutex patientTableMutex;

std::vector<ColumnKeyEntry>& plainPatientTable()
{
    static std::vector<ColumnKeyEntry> table = buildPatientTable(false);
    return table;
}

} // namespace

const ColumnKeyEntry* PatientInfo::getColumnKeyTable()
{
    return plainPatientTable().data();
}

const ColumnKeyEntry* PatientInfo::getReadingColumnKeyTable()
{
    static const std::vector<ColumnKeyEntry> table = buildPatientTable(true);
    return table.data();
}

void PatientInfo::applyColumnTitles(const std::map<std::string, std::string>& titles)
{
    applyColumnKeyTitles(plainPatientTable(), patientTableMutex, titles);
}
