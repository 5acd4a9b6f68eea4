// The derived columns of a study and the texts read from them.

#include "model/BodypartGroup.h"
#include "dicom/Tags.h"
#include "settings/profile/StudyColumnMap.h"
#include "model/StudyInfo.h"
#include "dicom/SFElementSet.h"
#include "util/DateUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/MultibyteCtrl.h"
#include "util/StudyTextUtil.h"
#include "util/TextSearch.h"
#include "util/CReplacement.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace {


std::string fixed2(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

std::string digits(int value, int width)
{
    return util::padWithZeros(std::to_string(value), width);
}

// A message text with its "%d" replaced by the number.
std::string formatCount(unsigned message, long long number)
{
    std::string text = util::getMessage(message);
    const std::size_t pos = text.find("%d");
    if (pos != std::string::npos)
        text.replace(pos, 2, std::to_string(number));
    return text;
}

std::string joinNonEmpty(const StudyInfo& study, int first, int last)
{
    std::string out;
    for (int c = first; c <= last; ++c) {
        const std::string& v = study.getValue(c, 0);
        if (v.empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += v;
    }
    return out;
}

std::string todayDigits()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return digits(local.tm_year + 1900, 4) + digits(local.tm_mon + 1, 2) + digits(local.tm_mday, 2);
}

// Reading judgements: the stored number, its message and the read state.
struct Judgement {
    int number;
    unsigned message;
};
constexpr Judgement kJudgements[] = {{1, 918}, {2, 920}, {3, 921}, {4, 919}};

// A date-time of "yyyy-mm-dd hh:mi:ss" (the first 19 characters count); the
// empty text is the current local time. False for a shorter or malformed text.
bool dateTimeFromText(const std::string& text, std::chrono::local_seconds& out)
{
    using namespace std::chrono;
    if (text.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const year_month_day date{year(local.tm_year + 1900), month(unsigned(local.tm_mon + 1)),
                                  day(unsigned(local.tm_mday))};
        out = local_days(date) + hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
        return true;
    }
    if (text.size() < 19)
        return false;
    auto part = [&text](std::size_t pos, std::size_t n) {
        std::int32_t v = -1;
        return util::parseInt32(std::string_view(text).substr(pos, n), v) ? v : -1;
    };
    const int y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2), s = part(17, 2);
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (y < 0 || mo <= 0 || d <= 0 || !date.ok() || h < 0 || h >= 24 || mi < 0 || mi >= 60 || s < 0 || s >= 60)
        return false;
    out = local_days(date) + hours(h) + minutes(mi) + seconds(s);
    return true;
}

} // namespace

void StudyInfo::completeColumns()
{
    updateDisplayNames();
    std::string comment = col(58);
    if (comment.empty())
        comment = col(29);
    if (comment.empty() && sourceKind_ != kSourceServer)
        comment = col(77);
    setValueString(114, comment);
    setValueString(115, util::formatDate(col(9), true));
    updateStudyDateTime();
    updateAge();
    std::string age;
    setValueString(133, getCurrentAge(age));
    updateBodyValues();
    updateNuclearValues();
    updatePriorityText();

    // A judgement already shown as its text (a second completion) keeps it.
    int n = util::leadingInt(col(67));
    for (const Judgement& j : kJudgements)
        if (!col(67).empty() && col(67) == util::getMessage(j.message))
            n = j.number;
    applyReadState(n);

    setValueString(120, StudyColumnMap::convertModality(col(27), col(28)));
    setValueString(140, StudyColumnMap::convertModality(sourceKind_ == kSourceDicomWeb ? col(140) : col(27), col(28)));
    setValueString(124, StudyColumnMap::mapAeTitle(col(39)));
    setValueString(125, StudyColumnMap::mapInstitution(col(33)));
    setValueString(126, joinNonEmpty(*this, 18, 24));
    setValueString(127, joinNonEmpty(*this, 25, 26));
    if (col(0).empty())
        setValueString(0, col(12));
    if (!col(45).empty())
        setUpdateDateTime(col(45));
    setValueString(134, util::getMessage(col(86) == "0" || col(86).empty() ? 3060 : 3061));
    setValueString(135, BodypartGroup::instance().lookup(col(87)));
}

void StudyInfo::updateDisplayNames()
{
    const std::string k = util::replacedAll(col(5), "^", " ");
    const std::string a = util::replacedAll(col(6), "^", " ");
    const std::string n = util::replacedAll(col(4), "^", " ");
    const std::string u = util::replacedAll(col(7), "^", " ");
    std::string display = u.empty() ? n : u;
    std::string phonetic;
    if (!display.empty()) {
        phonetic = k.empty() ? a : k;
    } else if (!k.empty()) {
        display = k;
        phonetic = a;
    } else {
        display = a;
    }
    setValueString(112, display);
    setValueString(113, phonetic);
}

void StudyInfo::updateStudyDateTime()
{
    const std::string d = util::trimRight(col(13));
    if (d.size() == 8)
        studyDate_ = d;
    else if (d.size() == 10)
        studyDate_ = d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2);
    else
        studyDate_.clear();
    studyDateValue_ = studyDate_.empty() ? 0 : util::leadingInt(studyDate_);
    studyTimeValue_ = 0;
    setValueString(117, util::formatDate(studyDate_, true));
    const std::string t = util::trimRight(col(14));
    setValueString(118, util::formatTime(t, true));
    if (!col(117).empty() && !col(118).empty()) {
        setValueString(119, col(117) + " " + col(118));
        studyTimeValue_ = util::leadingInt(util::toTimeDigits(col(118)));
    } else {
        setValueString(119, col(117));
    }
}

void StudyInfo::updateAge()
{
    setValueString(116, util::formatAge(col(13), col(9)));
}

std::string& StudyInfo::getCurrentAge(std::string& out) const
{
    out = util::formatAge(todayDigits(), col(9));
    return out;
}

void StudyInfo::updateBodyValues()
{
    bodyValues_[kHeight] = {};
    bodyValues_[kWeight] = {};
    const double height = util::leadingDouble(col(56).empty() ? col(31) : col(56));
    if (height != 0) {
        bodyValues_[kHeight] = {true, height < 10 ? height * 100 : height};
        setValueString(121, fixed2(bodyValues_[kHeight].value));
    } else {
        setValueString(121, {});
    }
    const double weight = util::leadingDouble(col(57).empty() ? col(32) : col(57));
    if (weight != 0) {
        bodyValues_[kWeight] = {true, weight};
        setValueString(122, fixed2(weight));
    } else {
        setValueString(122, {});
    }
    if (bodyValues_[kHeight].set && bodyValues_[kWeight].set) {
        const double metres = bodyValues_[kHeight].value / 100;
        setValueString(128, fixed2(weight / (metres * metres)));
    } else {
        setValueString(128, {});
    }
}

void StudyInfo::updateNuclearValues()
{
    struct Source {
        int column;
        int index;
        double scale;
    };
    static constexpr Source kSources[] = {
        {61, kAcquisition, 1}, {60, kStartTime, 1}, {62, kTotalDose, 1000000}, {63, kHalfLife, 1}};
    const std::lock_guard lock(petMutex_);
    for (const Source& s : kSources) {
        bodyValues_[std::size_t(s.index)] = {};
        if (!col(s.column).empty())
            bodyValues_[std::size_t(s.index)] = {true, util::leadingDouble(col(s.column)) * s.scale};
    }
}

void StudyInfo::updatePriorityText()
{
    const std::string& p = col(70);
    unsigned message = 0;
    if (p == "1")
        message = 915;
    else if (p == "2")
        message = 916;
    else if (p == "3")
        message = 917;
    setValueString(123, message ? util::getMessage(message) : std::string());
}

void StudyInfo::applyReadState(int state)
{
    for (const Judgement& j : kJudgements) {
        if (j.number == state) {
            setValueString(67, util::getMessage(j.message));
            readState_ = state;
            return;
        }
    }
    readState_ = 0;
    for (int c : {67, 68, 69})
        setValueString(c, {});
}

bool StudyInfo::setReadState(int state)
{
    if (state == readState_)
        return false;
    applyReadState(state);
    return true;
}

void StudyInfo::readNuclearValues(const SFElementSet& dataSet)
{
    const std::lock_guard lock(petMutex_);
    auto& start = bodyValues_[kStartTime];
    auto& dose = bodyValues_[kTotalDose];
    auto& halfLife = bodyValues_[kHalfLife];
    if (start.set && dose.set && halfLife.set)
        return;
    const std::string decay = util::upperAscii(util::trim(dataSet.getString(tag::DecayCorrection)));
    if (!decay.empty())
        setValueString(59, decay);
    const SFElementSet* item = dataSet.getItem(tag::RadiopharmaceuticalInformationSequence, 0);
    if (!item)
        return;
    auto take = [item](OptionalValue& value, std::uint16_t element) {
        if (value.set)
            return;
        const std::string text = util::trim(item->getString(0x0018, element));
        if (!text.empty())
            value = {true, util::leadingDouble(text)};
    };
    take(start, 0x1072);
    take(dose, 0x1074);
    take(halfLife, 0x1075);
}

bool StudyInfo::takePetValue(PetValue which, double& value, const PetValueReader& read)
{
    static constexpr BodyValue kIndex[] = {kStartTime, kTotalDose, kHalfLife};
    if (which < kPetStartTime || which > kPetHalfLife)
        return false;
    const std::lock_guard lock(petMutex_);
    OptionalValue& known = bodyValues_[kIndex[which]];
    if (!known.set) {
        double readValue = 0;
        if (!read(readValue))
            return false;
        known = {true, readValue};
    }
    value = known.value;
    return true;
}

std::string StudyInfo::takeDecayCorrection(const std::function<std::string()>& read)
{
    const std::lock_guard lock(petMutex_);
    if (col(59).empty()) {
        const std::string text = read();
        if (!text.empty())
            setValueString(59, text);
    }
    return col(59);
}

void StudyInfo::setUpdateDateTime(const std::string& text)
{
    using namespace std::chrono;
    updateTimeValid_ = dateTimeFromText(text, updateTime_);
    if (!updateTimeValid_) {
        setValueString(129, {});
        return;
    }
    const local_days dayPart = floor<days>(updateTime_);
    const year_month_day date{dayPart};
    const hh_mm_ss<seconds> time{updateTime_ - dayPart};
    const std::string dateText = digits(int(date.year()), 4) + digits(int(unsigned(date.month())), 2)
                                 + digits(int(unsigned(date.day())), 2);
    const std::string timeText = digits(int(time.hours().count()), 2) + ":" + digits(int(time.minutes().count()), 2)
                                 + ":" + digits(int(time.seconds().count()), 2);
    setValueString(129, util::formatDate(dateText, true) + " " + util::formatTime(timeText, true));
}

bool StudyInfo::getUpdateTime(std::chrono::local_seconds& time) const
{
    if (!updateTimeValid_)
        return false;
    time = updateTime_;
    return true;
}

void StudyInfo::setEntryTime(const std::string& text)
{
    entryTimeValid_ = dateTimeFromText(text, entryTime_);
}

bool StudyInfo::getEntryTime(std::chrono::local_seconds& time) const
{
    if (!entryTimeValid_)
        return false;
    time = entryTime_;
    return true;
}

void StudyInfo::setPatientName(const MultibyteCtrl* converter, const char* personName)
{
    std::string ideographic, alphabetic, phonetic;
    const std::string_view name = personName ? personName : "";
    if (converter)
        converter->decodePersonName(name, ideographic, alphabetic, phonetic);
    else
        i18n::splitPersonName(name, ideographic, alphabetic, phonetic, false);
    setValueString(6, alphabetic);
    setValueString(4, ideographic);
    setValueString(5, phonetic);
}

void StudyInfo::setUnicodeName(const std::string& name)
{
    unicodeName_ = name;
    setValueString(7, name);
}

std::string& StudyInfo::getDisplayName(std::string& out, std::uint32_t maskFlags) const
{
    out = getValue(112, maskFlags);
    if (out.empty())
        out = "(no name)";
    return out;
}

std::string& StudyInfo::getDicomPatientName(std::string& out) const
{
    const std::string a = util::replacedAll(col(6), " ", "^");
    const std::string n = util::replacedAll(col(4), " ", "^");
    const std::string k = util::replacedAll(col(5), " ", "^");
    if (!a.empty()) {
        out = a;
        if (!n.empty()) {
            out += "=" + n;
            if (!k.empty())
                out += "=" + k;
        } else if (!k.empty()) {
            out += "==" + k;
        }
    } else if (k.empty()) {
        out = n;
    } else if (!n.empty()) {
        out = "No Name=" + n + "=" + k;
    } else {
        out = k;
    }
    return out;
}

std::string& StudyInfo::getRelativeStudyText(std::string& out) const
{
    out.clear();
    // A whole number (leading white space allowed, as strtol reads it).
    const std::string& text = col(131);
    const std::size_t start = std::min(text.size(), text.find_first_not_of(" \t\n\r\f\v"));
    std::int32_t n = 0;
    if (!util::parseInt32(std::string_view(text).substr(start), n))
        return out;
    if (n == 0)
        out = util::getMessage(msg::MainStudy_2223);
    else if (n == -1)
        out = util::getMessage(msg::LastTime_859);
    else if (n == -2)
        out = util::getMessage(msg::TimeBeforeLast_860);
    else if (n < -2)
        out = formatCount(861, -static_cast<long long>(n));
    else if (n == 1)
        out = formatCount(3058, 1);
    else
        out = formatCount(3059, n);
    return out;
}
