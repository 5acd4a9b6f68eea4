#include "server/http/QIDOQueryCondition.h"

#include <cstdio>

namespace {

std::string qidoDay(const QIDOQueryCondition::Date& date)
{
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date.time)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

void addTerm(std::string& query, const std::string& term)
{
    if (!query.empty())
        query += '&';
    query += term;
}

} // namespace

std::string QIDOQueryCondition::encodeValue(const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' || c == '-' ||
            c == '_' || c == '*' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void QIDOQueryCondition::toQuery(bool fuzzy, std::string& query) const
{
    query.clear();
    const bool from = studyDateFrom.isValid();
    const bool to = studyDateTo.isValid();
    if (from || to) {
        std::string range;
        if (!from) {
            range = "-" + qidoDay(studyDateTo);
        } else if (!to) {
            range = qidoDay(studyDateFrom) + "-";
        } else {
            const auto difference = studyDateTo.time - studyDateFrom.time;
            if (difference < std::chrono::milliseconds(500) && difference > std::chrono::milliseconds(-500))
                range = qidoDay(studyDateFrom);
            else
                range = qidoDay(studyDateFrom) + "-" + qidoDay(studyDateTo);
        }
        addTerm(query, "00080020=" + encodeValue(range));
    }
    if (!accessionNumber.empty())
        addTerm(query, "00080050=" + encodeValue(accessionNumber));
    if (!modalities.empty())
        addTerm(query, "00080061=" + encodeValue(modalities));
    if (!patientName.empty()) {
        const std::string name = encodeValue(patientName);
        addTerm(query, fuzzy ? "00100010=*" + name + "*&fuzzymatching=true" : "00100010=" + name);
    }
    if (!patientID.empty())
        addTerm(query, "00100020=" + encodeValue(patientID));
    if (!studyInstanceUID.empty())
        addTerm(query, "0020000D=" + encodeValue(studyInstanceUID));
}
