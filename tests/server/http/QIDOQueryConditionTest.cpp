#include "server/http/QIDOQueryCondition.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono;
using Date = QIDOQueryCondition::Date;

Date at(int y, unsigned m, unsigned d, hours h = hours(0), milliseconds extra = milliseconds(0))
{
    return Date::valid(local_days(year_month_day{year(y), month(m), day(d)}) + h + extra);
}

TEST(QIDOQueryConditionTest, QueryTable)
{
    struct Case {
        const char* name;
        std::function<void(QIDOQueryCondition&)> fill;
        bool fuzzy;
        std::string query;
    };
    const Case cases[] = {
        {"nothing set", [](QIDOQueryCondition&) {}, true, ""},
        {"patient ID with a blank", [](QIDOQueryCondition& c) { c.patientID = "AB 12"; }, false, "00100020=AB%2012"},
        {"only the start date", [](QIDOQueryCondition& c) { c.studyDateFrom = at(2024, 3, 5); }, false,
         "00080020=20240305-"},
        {"only the end date", [](QIDOQueryCondition& c) { c.studyDateTo = at(2024, 12, 31); }, false,
         "00080020=-20241231"},
        {"both dates",
         [](QIDOQueryCondition& c) {
             c.studyDateFrom = at(2023, 1, 2);
             c.studyDateTo = at(2024, 11, 30);
         },
         false, "00080020=20230102-20241130"},
        {"both equal within half a second",
         [](QIDOQueryCondition& c) {
             c.studyDateFrom = at(2024, 3, 5, hours(10));
             c.studyDateTo = at(2024, 3, 5, hours(10), milliseconds(400));
         },
         false, "00080020=20240305"},
        {"the same day at different times",
         [](QIDOQueryCondition& c) {
             c.studyDateFrom = at(2024, 3, 5, hours(1));
             c.studyDateTo = at(2024, 3, 5, hours(23));
         },
         false, "00080020=20240305-20240305"},
        {"an invalid date counts as not set",
         [](QIDOQueryCondition& c) {
             c.studyDateFrom = Date::invalid();
             c.studyDateTo = at(2024, 3, 5);
         },
         false, "00080020=-20240305"},
        {"name with fuzzy matching", [](QIDOQueryCondition& c) { c.patientName = "YAMADA^TARO"; }, true,
         "00100010=*YAMADA%5ETARO*&fuzzymatching=true"},
        {"name without fuzzy matching", [](QIDOQueryCondition& c) { c.patientName = "YAMADA^TARO"; }, false,
         "00100010=YAMADA%5ETARO"},
        {"a Japanese name as percent-encoded UTF-8", [](QIDOQueryCondition& c) { c.patientName = "山田^太郎"; },
         false, "00100010=%E5%B1%B1%E7%94%B0%5E%E5%A4%AA%E9%83%8E"},
        {"reserved characters", [](QIDOQueryCondition& c) { c.accessionNumber = "a&b=c+d%e/f?@-_*.~"; }, false,
         "00080050=a%26b%3Dc%2Bd%25e%2Ff%3F@-_*.%7E"},
        {"all six in order",
         [](QIDOQueryCondition& c) {
             c.studyInstanceUID = "1.2.3";
             c.accessionNumber = "ACC1";
             c.patientID = "P1";
             c.patientName = "DOE^J";
             c.studyDateFrom = at(2024, 1, 1);
             c.studyDateTo = at(2024, 1, 31);
             c.modalities = "CT\\MR";
         },
         false, "00080020=20240101-20240131&00080050=ACC1&00080061=CT%5CMR&00100010=DOE%5EJ&00100020=P1&0020000D=1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QIDOQueryCondition condition;
        c.fill(condition);
        std::string query = "old";
        condition.toQuery(c.fuzzy, query);
        EXPECT_EQ(query, c.query);
    }
}

} // namespace
