#include "model/studylist/CheckImageTarget.h"

#include "settings/IniFile.h"

#include <charconv>
#include <string_view>

CheckImageEntry CheckImageEntry::study(std::string key)
{
    CheckImageEntry e;
    e.kind = kStudy;
    e.studyKey = std::move(key);
    return e;
}

CheckImageEntry CheckImageEntry::series(std::string number, std::string key)
{
    CheckImageEntry e;
    e.kind = kSeries;
    e.seriesNumber = std::move(number);
    e.seriesKey = std::move(key);
    return e;
}

CheckImageEntry CheckImageEntry::image(int instanceNumber, std::string sopUid, int positionNumber)
{
    CheckImageEntry e;
    e.kind = kImage;
    e.instanceNumber = instanceNumber;
    e.sopUid = std::move(sopUid);
    e.positionNumber = positionNumber;
    return e;
}

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

// The next dot-separated part; empty once the text is used up.
std::string_view nextPart(std::string_view& rest)
{
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    return part;
}

bool asNumber(std::string_view part, unsigned long long& out)
{
    if (part.empty()) {
        out = 0;
        return true;
    }
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return error == std::errc{} && end == part.data() + part.size();
}

} // namespace

bool sameVersionString(const std::string& a, const std::string& b)
{
    std::string_view x = trimmed(a), y = trimmed(b);
    while (!x.empty() || !y.empty()) {
        const std::string_view p = nextPart(x), q = nextPart(y);
        unsigned long long m = 0, n = 0;
        if (asNumber(p, m) && asNumber(q, n)) {
            if (m != n)
                return false;
        } else if (p != q) {
            return false;
        }
    }
    return true;
}

void CheckImageTarget::addStudy(CheckImageEntry study)
{
    studies_.push_back(std::move(study));
    notify(kChanged, 0);
}

void CheckImageTarget::clear()
{
    if (studies_.empty())
        return;
    studies_.clear();
    notify(kChanged, 0);
}

void CheckImageTarget::setImage(const std::string& studyKey, const std::string& seriesNumber,
                                const std::string& seriesKey, int instanceNumber, const std::string& sopUid,
                                int positionNumber, bool checked)
{
    const auto childOf = [](std::vector<CheckImageEntry>& nodes, auto matches, auto make) -> CheckImageEntry& {
        for (CheckImageEntry& node : nodes)
            if (matches(node))
                return node;
        nodes.push_back(make());
        return nodes.back();
    };
    CheckImageEntry& study = childOf(
        studies_, [&](const CheckImageEntry& n) { return n.studyKey == studyKey; },
        [&] { return CheckImageEntry::study(studyKey); });
    CheckImageEntry& series = childOf(
        study.children,
        [&](const CheckImageEntry& n) { return n.seriesKey == seriesKey && sameVersionString(n.seriesNumber, seriesNumber); },
        [&] { return CheckImageEntry::series(seriesNumber, seriesKey); });
    CheckImageEntry& image = childOf(
        series.children,
        [&](const CheckImageEntry& n) {
            return n.instanceNumber == instanceNumber && n.sopUid == sopUid && n.positionNumber == positionNumber;
        },
        [&] { return CheckImageEntry::image(instanceNumber, sopUid, positionNumber); });
    image.checked = checked;
    notify(kChanged, 0);
}

CheckImageTarget* CheckImageTarget::copy() const
{
    auto* target = new CheckImageTarget(name_);
    target->patientId_ = patientId_;
    target->listId_ = listId_;
    target->studies_ = studies_;
    return target;
}

bool CheckImageTarget::load()
{
    studies_.clear();
    notify(kChanged, 0);
    return false;
}

namespace {

// A text that can stand in a key: no line break, NUL, "=" or brackets.
bool fitsKey(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0=[]", 6)) == std::string_view::npos;
}

// Line breaks and NUL become blanks.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return text;
}

} // namespace

bool CheckImageTarget::writeState(IniFile& file) const
{
    const std::string section = "CHECKIMAGES";
    bool any = false;
    for (const CheckImageEntry& study : studies_) {
        bool studyWritten = false;
        for (const CheckImageEntry& series : study.children) {
            bool seriesWritten = false;
            for (const CheckImageEntry& image : series.children) {
                if (!image.checked || !fitsKey(study.studyKey) || !fitsKey(series.seriesKey)
                    || !fitsKey(series.seriesNumber) || !fitsKey(image.sopUid))
                    continue;
                if (!studyWritten)
                    file.setString(section, "0:" + study.studyKey, "");
                if (!seriesWritten)
                    file.setString(section, "1:" + series.seriesKey + ":" + series.seriesNumber, "");
                studyWritten = seriesWritten = any = true;
                file.setString(section,
                               "2:" + image.sopUid + ":" + std::to_string(image.instanceNumber) + ":"
                                   + std::to_string(image.positionNumber),
                               "");
            }
        }
    }
    if (!any)
        return false;
    file.setString("COMMENT", "LABEL", oneLine(name_));
    file.setString("COMMENT", "LISTID", oneLine(listId_));
    return true;
}
