// The patient record: columns, studies, organising and the study filter.

#include "model/PatientInfo.h"

#include "model/StudyCalendar.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "util/DateUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

// Study columns by their key in the study column-key table.
constexpr int kStudyPatientId = 1;
constexpr int kStudyUid = 12;
constexpr int kStudyModality = 120;  // MODALITY
constexpr int kStudyDateText = 117;  // STUDY_DATE
constexpr int kStudyDateTimeText = 119;  // STUDY_DATETIME
constexpr int kStudyRelativeIndex = 131;
constexpr int kStudyInterval = 132;

const std::string& patientStudyCol(const StudyInfo* s, int column)
{
    return s->getValue(column, 0);
}

std::string patientFill(int message, int value)
{
    boost::format f(util::getMessage(static_cast<std::uint32_t>(message)));
    f.exceptions(boost::io::no_error_bits);
    return (f % value).str();
}

bool patientIsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int patientMonthLength(int year, int month)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && patientIsLeap(year) ? 29 : kLengths[month - 1];
}

bool sameBit(const PatientInfo::MarkDefinition& a, const PatientInfo::MarkDefinition& b)
{
    return a.bit == b.bit;
}

// The study's marks share a bit with one of the marks.
bool patientHasMark(const StudyInfo* study, const std::vector<PatientInfo::MarkDefinition>& marks)
{
    return std::any_of(marks.begin(), marks.end(), [study](const PatientInfo::MarkDefinition& m) {
        return StudyMarkRegistry::contains(study->getMarkBits(), m);
    });
}

void insertSortedText(std::vector<std::string>& items, const std::string& text)
{
    const auto it = std::lower_bound(items.begin(), items.end(), text);
    if (it == items.end() || *it != text)
        items.insert(it, text);
}

void setOnStudyAndMerged(StudyInfo* study, int column, const std::string& text)
{
    study->setValueString(column, text);
    if (const StudyInfoList* merged = study->getMergedStudies())
        for (StudyInfo* m : merged->studies())
            if (m)
                m->setValueString(column, text);
}

} // namespace

PatientInfo::PatientInfo(bool flag, bool withSecondList)
    : TreeItem(kColumnCount, nullptr), constructionFlag_(flag), studies_(std::make_unique<StudyInfoList>(true))
{
    if (withSecondList)
        secondStudies_ = std::make_unique<StudyInfoList>(true);
}

PatientInfo::~PatientInfo() = default;

bool PatientInfo::isMasked(int column, std::uint32_t maskFlags) const
{
    if (maskFlags < 1)
        return false;
    switch (column) {
    case 0: case 1: case 2: case 3: case 5: case 11: case 12: case 13:
        return true;
    default:
        return false;
    }
}

int PatientInfo::compareColumn(const TreeItem& other, int kind, int column, bool descending) const
{
    if (kind != kCompareName)
        return TreeItem::compareColumn(other, kind, column, descending);
    const std::string a = getValue(kKana, 0) + getValue(kAlphabet, 0);
    const std::string b = other.getValue(kKana, 0) + other.getValue(kAlphabet, 0);
    // Unnamed patients go last whatever the direction.
    if (a.empty() || b.empty())
        return a.empty() == b.empty() ? 0 : a.empty() ? 1 : -1;
    const int r = a.compare(b);  // bytes as unsigned characters
    const int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
    return descending ? -sign : sign;
}

// Linked patient IDs ------------------------------------------------------------

bool PatientInfo::addRefPatientID(const std::string& id)
{
    if (std::find(linkedIds_.begin(), linkedIds_.end(), id) != linkedIds_.end())
        return false;
    linkedIds_.push_back(id);
    return true;
}

bool PatientInfo::matchesPatientID(const std::string& id) const
{
    return getValue(kPatientId, 0) == id || std::find(linkedIds_.begin(), linkedIds_.end(), id) != linkedIds_.end();
}

std::string PatientInfo::normalizePatientID(const std::string& id)
{
    const std::size_t begin = id.find_first_not_of('0');
    return begin == std::string::npos ? std::string() : id.substr(begin);
}

// Studies -------------------------------------------------------------------------

void PatientInfo::setFromStudy(const StudyInfo& study)
{
    static constexpr std::pair<int, int> kFromStudy[] = {
        {kPatientId, kStudyPatientId}, {kName, 4},       {kKana, 5},         {kAlphabet, 6},
        {kSex, 8},                     {kBirthDateStored, 9}, {kComment, 10}, {kGroupId, 75},
        {kViewName, 112},              {kBirthDate, 115}, {kStudyDate, kStudyDateText}, {kInstitution, 125},
        {kOtherId, 36},                {kAccessionNo, 2}, {kUnicodeName, 7},
    };
    for (const auto& [own, fromStudy] : kFromStudy)
        setValueString(own, study.getValue(fromStudy, 0));
    setValueString(kStudyDateStored, study.getStudyDate());
}

void PatientInfo::addStudies(StudyInfoList& studies, bool linked)
{
    if (studies.size() == 0)
        return;
    for (StudyInfo* s : studies.studies()) {
        if (!s)
            continue;
        if (anonymised_)
            s->anonymise();
        else if (linked)
            s->setPatientAddedFlag(true);
    }
    StudyInfoList* target = secondStudies_ ? secondStudies_.get() : studies_.get();
    if (!secondStudies_ && !linked && (studies_->size() == 0 || getValue(kPatientId, 0).empty()))
        if (const StudyInfo* first = studies.at(0))
            setFromStudy(*first);
    // Series of a study already held are merged in, so nothing the caller
    // read is lost when it releases its list. The copy does not carry the
    // linked-patient flag, so the held study gets it too.
    for (StudyInfo* s : std::vector<StudyInfo*>(studies.studies())) {
        if (!s)
            continue;
        StudyInfo* held = target->addOrMerge(*s, true);
        if (held && linked && !anonymised_)
            held->setPatientAddedFlag(true);
    }
    setValueString(secondStudies_ ? kSecondStudyCount : kStudyCount, std::to_string(target->size()));
}

StudyInfo* PatientInfo::addStudy(StudyInfo* study, bool mergeSeries)
{
    if (!study)
        return nullptr;
    if (anonymised_)
        study->anonymise();
    if (studies_->size() == 0)
        setFromStudy(*study);
    StudyInfo* held = studies_->addOrMerge(*study, mergeSeries);
    setValueString(kStudyCount, std::to_string(studies_->size()));
    return held;
}

StudyInfo* PatientInfo::removeStudy(const std::string& uid)
{
    StudyInfo* last = nullptr;
    for (StudyInfo* s : std::vector<StudyInfo*>(studies_->studies())) {
        if (s && patientStudyCol(s, kStudyUid) == uid) {
            studies_->remove(s);
            last = s;
        }
    }
    for (StudyInfo** ref : {&reference_, &earliest_, &third_})
        if (*ref && (*ref == last || patientStudyCol(*ref, kStudyUid) == uid))
            *ref = nullptr;
    if (last && studies_->size() > 0)
        organize(std::string());
    return last;
}

void PatientInfo::clear()
{
    reference_ = earliest_ = third_ = nullptr;
    earliestDateText_.clear();
    latestDateText_.clear();
    modalities_.clear();
    visibleDates_.clear();
    allDates_.clear();
    modalityFilter_.clear();
    selectedMarks_.clear();
    marksPresent_.clear();
    studies_->clear();
    if (secondStudies_)
        secondStudies_->clear();
}

void PatientInfo::copyFrom(const PatientInfo& other, bool withStudies)
{
    if (&other == this)
        return;
    clear();
    copyValues(other);
    constructionFlag_ = other.constructionFlag_;
    anonymised_ = other.anonymised_;
    texts_ = other.texts_;
    flags_ = other.flags_;
    if (other.secondStudies_ && !secondStudies_)
        secondStudies_ = std::make_unique<StudyInfoList>(true);
    if (!withStudies)
        return;
    linkedIds_ = other.linkedIds_;
    for (const StudyInfo* s : other.studies_->studies())
        if (s)
            studies_->add(s->clone(true));
    if (other.secondStudies_)
        for (const StudyInfo* s : other.secondStudies_->studies())
            if (s)
                secondStudies_->add(s->clone(true));
}

// Display state ----------------------------------------------------------------------

std::string PatientInfo::intervalText(int studyDate, int referenceDate)
{
    std::chrono::sys_days studyDay;
    std::chrono::sys_days referenceDay;
    if (!studycal::toDays(studyDate, studyDay) || !studycal::toDays(referenceDate, referenceDay))
        return {};
    const long long d = (referenceDay - studyDay).count();
    if (d == 0)
        return {};
    if (d == 1)
        return util::getMessage(msg::PreviousDay_911);
    const int early = d > 0 ? studyDate : referenceDate;
    const int late = d > 0 ? referenceDate : studyDate;
    const int ey = early / 10000, em = early / 100 % 100, ed = early % 100;
    const int ly = late / 10000, lm = late / 100 % 100, ld = late % 100;
    int years = ly - ey;
    if (lm < em || (lm == em && ld < ed))
        --years;
    int months = (ly - ey - years) * 12 + lm - em;
    if (ld < ed)
        --months;
    // The month reached from the earlier date by the years and months.
    const int reached = em - 1 + months;
    const int qy = ey + years + reached / 12;
    const int qm = reached % 12 + 1;
    int days = 0;
    if (ld == ed) {
        days = 0;
    } else if (qy == ly && qm == lm) {
        days = ld - ed;
    } else {
        int length = patientMonthLength(qy, qm);
        if (ed > length)
            length = patientMonthLength(ey, em);
        days = ld + length - ed;
    }
    std::string text;
    if (years > 0)
        text += patientFill(msg::Y_912, years);
    if (months > 0)
        text += patientFill(msg::M_913, months);
    if (days > 0)
        text += patientFill(msg::D_3825, days);
    text += util::getMessage(d > 0 ? msg::Before_3827 : msg::After_3826);
    return text;
}

void PatientInfo::organize(const std::string& referenceUid)
{
    reference_ = earliest_ = third_ = nullptr;
    earliestDateText_.clear();
    latestDateText_.clear();
    modalities_.clear();
    marksPresent_.clear();
    if (studies_->size() == 0) {
        updateDateGroups();
        return;
    }
    studies_->sortDescending(true);
    if (!referenceUid.empty())
        for (StudyInfo* s : studies_->studies())
            if (s && s->matchStudyUID(referenceUid)) {
                reference_ = s;
                break;
            }
    // The stored dates are yyyymmdd, so their byte order is their time order.
    StudyInfo* latest = nullptr;
    std::string latestDate;
    std::string earliestDate;
    const std::vector<MarkDefinition> definitions = StudyMarkRegistry::instance().definitions();
    StudyInfo* last = nullptr;
    for (StudyInfo* s : studies_->studies()) {
        if (!s)
            continue;
        last = s;
        const std::string& date = s->getStudyDate();
        if (!date.empty()) {
            if (!latest || date > latestDate) {
                latest = s;
                latestDate = date;
                latestDateText_ = util::formatDate(date, true);
            }
            if (!earliest_ || date < earliestDate) {
                earliest_ = s;
                earliestDate = date;
                earliestDateText_ = util::formatDate(date, true);
            }
        }
        insertSortedText(modalities_, patientStudyCol(s, kStudyModality));
        for (const MarkDefinition& def : definitions)
            if (StudyMarkRegistry::contains(s->getMarkBits(), def))
                marksPresent_.push_back(def);
    }
    std::stable_sort(marksPresent_.begin(), marksPresent_.end(),
                     [](const MarkDefinition& a, const MarkDefinition& b) { return a.bit < b.bit; });
    marksPresent_.erase(std::unique(marksPresent_.begin(), marksPresent_.end(), sameBit), marksPresent_.end());
    if (!reference_)
        reference_ = latest ? latest : last;
    if (anonymised_ && reference_) {
        const int referenceDate = reference_->getStudyDateValue();
        for (StudyInfo* s : studies_->studies()) {
            if (!s)
                continue;
            const std::string text =
                referenceDate != 0 && s->getStudyDateValue() != 0 ? intervalText(s->getStudyDateValue(), referenceDate)
                                                                  : std::string();
            s->setValueString(kStudyDateText, text);
            s->setValueString(kStudyDateTimeText, text);
        }
    }
    updateDateGroups();
}

void PatientInfo::updateIntervalTexts()
{
    if (studies_->size() == 0 || !reference_)
        return;
    const int referenceDate = reference_->getStudyDateValue();
    for (StudyInfo* s : studies_->studies())
        if (s)
            setOnStudyAndMerged(s, kStudyInterval,
                                referenceDate != 0 ? intervalText(s->getStudyDateValue(), referenceDate) : std::string());
}

void PatientInfo::updateRelativeIndices()
{
    if (studies_->size() == 0 || !reference_)
        return;
    // A copy that does not own the studies (a copy of the list would).
    StudyInfoList ordered(false);
    for (StudyInfo* s : studies_->studies())
        ordered.add(s);
    ordered.sortDescending(true);
    const std::vector<StudyInfo*>& list = ordered.studies();
    const auto found = std::find(list.begin(), list.end(), reference_);
    if (found == list.end())
        return;
    const long long k = found - list.begin();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i])
            continue;
        const long long delta = k - static_cast<long long>(i);
        std::string text = std::to_string(delta);
        if (delta > 0)
            text.insert(0, "+");
        setOnStudyAndMerged(list[i], kStudyRelativeIndex, text);
    }
}

void PatientInfo::insertSortedDate(std::vector<int>& dates, int date)
{
    const auto it = std::lower_bound(dates.begin(), dates.end(), date);
    if (it == dates.end() || *it != date)
        dates.insert(it, date);
}

void PatientInfo::updateDateGroups()
{
    visibleDates_.clear();
    allDates_.clear();
    for (const StudyInfo* s : studies_->studies()) {
        if (!s)
            continue;
        insertSortedDate(allDates_, s->getStudyDateValue());
        if (!isStudyHidden(s))
            insertSortedDate(visibleDates_, s->getStudyDateValue());
    }
}

// Study filter --------------------------------------------------------------------------

bool PatientInfo::isStudyHidden(const StudyInfo* study) const
{
    if (!study)
        return true;
    if (!modalityFilter_.empty() && std::find(modalityFilter_.begin(), modalityFilter_.end(),
                                              patientStudyCol(study, kStudyModality)) == modalityFilter_.end())
        return true;
    return !selectedMarks_.empty() && !patientHasMark(study, selectedMarks_);
}

void PatientInfo::resetFilter()
{
    modalityFilter_ = modalities_;
    updateDateGroups();
}

void PatientInfo::getFilter(std::vector<std::string>& modalities, std::vector<MarkDefinition>& marks) const
{
    modalities = modalityFilter_;
    marks = selectedMarks_;
}

void PatientInfo::setFilter(const std::vector<std::string>& modalities, const std::vector<MarkDefinition>& marks)
{
    modalityFilter_ = modalities;
    selectedMarks_ = marks;
    updateDateGroups();
}

void PatientInfo::toggleMarkFilter(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= marksPresent_.size())
        return;
    const MarkDefinition& mark = marksPresent_[static_cast<std::size_t>(index)];
    const auto it = std::find_if(selectedMarks_.begin(), selectedMarks_.end(),
                                 [&mark](const MarkDefinition& m) { return sameBit(m, mark); });
    if (it != selectedMarks_.end())
        selectedMarks_.erase(it);
    else
        selectedMarks_.push_back(mark);
    updateDateGroups();
}

void PatientInfo::toggleAllMarkFilters()
{
    if (selectedMarks_.empty())
        selectedMarks_ = marksPresent_;
    else
        selectedMarks_.clear();
    updateDateGroups();
}

void PatientInfo::clearMarkFilter()
{
    selectedMarks_.clear();
    updateDateGroups();
}

bool PatientInfo::isMarkFilterSelected(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= marksPresent_.size())
        return false;
    const MarkDefinition& mark = marksPresent_[static_cast<std::size_t>(index)];
    return std::any_of(selectedMarks_.begin(), selectedMarks_.end(),
                       [&mark](const MarkDefinition& m) { return sameBit(m, mark); });
}
