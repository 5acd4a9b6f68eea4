#include "util/DateUtil.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdint>
#include <string>

namespace {

// Each test starts from the settings of a fresh program and leaves them so.
class DateUtilTest : public ::testing::Test {
protected:
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }
    static void restore()
    {
        util::setDateStyle(util::kDateNormal);
        util::setTwelveHourClock(false);
        util::setAgeUnits(true, true, false, true);
    }
};

struct StyledCase {
    std::int32_t style;
    const char* text;
    const char* want;
};

} // namespace

TEST_F(DateUtilTest, StyleNames)
{
    EXPECT_EQ(util::dateStyleOfName("normal"), util::kDateNormal);
    EXPECT_EQ(util::dateStyleOfName("dot"), util::kDateDot);
    EXPECT_EQ(util::dateStyleOfName("japan"), util::kDateJapan);
    EXPECT_EQ(util::dateStyleOfName("english"), util::kDateEnglish);
    EXPECT_EQ(util::dateStyleOfName("english2"), util::kDateEnglish2);
    EXPECT_EQ(util::dateStyleOfName("english3"), util::kDateEnglish3);
    EXPECT_EQ(util::dateStyleOfName("English"), util::kDateNormal);
    EXPECT_EQ(util::dateStyleOfName(""), util::kDateNormal);
}

TEST_F(DateUtilTest, DateToDisplay)
{
    const StyledCase cases[] = {
        {0, "20200102", "2020/01/02"},
        {0, "2020-01-02", "2020/01/02"},
        {0, "2020.01.02", "2020/01/02"},
        {0, "202001", "202001"},
        {0, "", ""},
        {1, "20200102", "2020.01.02"},
        {1, "2020/01/02", "2020.01.02"},
        {2, "20200102", "2020年01月02日"},
        {2, "2020/01/02", "2020年01月02日"},
        {2, "2020", "2020"},
        {3, "20200102", "Jan. 02 2020"},
        {4, "20200102", "2020 Jan. 02"},
        {5, "20200102", "02 Jan. 2020"},
        {5, "2020-05-31", "31 May 2020"},
        {3, "202001", "Jan.  2020"},
        {3, "2020011", "Jan. 1 2020"},
        {4, "20201", "2020 Jan. "},
        {3, "2020", ""},
        {3, "20201302", ""},
        {3, "202001021", ""},
        {7, "20200102", "2020/01/02"},  // an unknown style reads as the normal one
    };
    for (const auto& c : cases) {
        util::setDateStyle(c.style);
        EXPECT_EQ(util::formatDate(c.text, true), c.want) << c.style << " " << c.text;
    }
}

TEST_F(DateUtilTest, DateFromDisplay)
{
    const StyledCase cases[] = {
        {0, "2020/01/02", "20200102"},
        {0, "2020/1/2", "20200102"},
        {0, "2020.1.2", "20200102"},
        {0, "2020/01", "2020/01"},
        {0, "2020/01/02/03", "2020/01/02/03"},
        {0, "x/y/z", "00000000"},  // parts without digits read as 0
        // The Japanese form has neither separator and stays as it is, whatever
        // the style.
        {2, "2020年01月02日", "2020年01月02日"},
        {3, "2020.01.02", "20200102"},
    };
    for (const auto& c : cases) {
        util::setDateStyle(c.style);
        EXPECT_EQ(util::formatDate(c.text, false), c.want) << c.text;
    }
}

TEST_F(DateUtilTest, TimeToDisplay)
{
    struct Case {
        bool twelve;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {false, "093015", "09:30:15"},
        {false, "093015.123456", "09:30:15"},
        {false, "0930", "09:30:00"},
        {false, "09-30-15", "09:30:15"},
        {false, "09", "09"},
        {false, "", ""},
        {false, "09301", "09301"},
        // Midnight is 12 AM, noon 12 PM.
        {true, "000000", "12:00:00AM"},
        {true, "001500", "12:15:00AM"},
        {true, "093015", "09:30:15AM"},
        {true, "0930", "09:30:00AM"},
        {true, "115959", "11:59:59AM"},
        {true, "120000", "12:00:00PM"},
        {true, "130000", "01:00:00PM"},
        {true, "235959.999", "11:59:59PM"},
        {true, "23:59:59", "11:59:59PM"},
        {true, "13", "01"},  // the hour alone gets no mark
    };
    for (const auto& c : cases) {
        util::setTwelveHourClock(c.twelve);
        EXPECT_EQ(util::formatTime(c.text, true), c.want) << c.twelve << " " << c.text;
    }
}

TEST_F(DateUtilTest, TimeFromDisplay)
{
    EXPECT_EQ(util::formatTime("9:30:15", false), "093015");
    EXPECT_EQ(util::formatTime("09:30", false), "09:30");
    EXPECT_EQ(util::formatTime("093015", false), "093015");
}

TEST_F(DateUtilTest, DateTime)
{
    EXPECT_EQ(util::formatDateTime("2020/01/02 09:30:15", " ", false), "20200102 093015");
    EXPECT_EQ(util::formatDateTime("20200102 093015", " ", true), "2020/01/02 09:30:15");
    EXPECT_EQ(util::formatDateTime("20200102T093015", "T", true), "2020/01/02 09:30:15");
    util::setDateStyle(util::kDateJapan);
    EXPECT_EQ(util::formatDateTime("2020年01月02日 09:30:15", " ", false), "20200102 093015");
    // A separator that is a Japanese character is passed over as one character.
    EXPECT_EQ(util::formatDateTime("20200102　093015", "　", true), "2020年01月02日 09:30:15");
}

TEST_F(DateUtilTest, MonthNames)
{
    EXPECT_EQ(util::monthAbbreviation("1"), "Jan.");
    EXPECT_EQ(util::monthAbbreviation("05"), "May");
    EXPECT_EQ(util::monthAbbreviation("12"), "Dec.");
    EXPECT_EQ(util::monthAbbreviation("0"), "");
    EXPECT_EQ(util::monthAbbreviation("13"), "");
    EXPECT_EQ(util::monthAbbreviation(""), "");
    EXPECT_EQ(util::monthNumber("Jan"), "01");
    EXPECT_EQ(util::monthNumber("Dec"), "12");
    EXPECT_EQ(util::monthNumber("jan"), "");
    EXPECT_EQ(util::monthNumber("Jan."), "");
    EXPECT_EQ(util::formatEnglishDate("2020", "", "02", util::kDateEnglish), "");
    EXPECT_EQ(util::formatEnglishDate("2020", "1", "02", util::kDateNormal), "");
}

TEST_F(DateUtilTest, TwoLines)
{
    struct Case {
        std::int32_t style;
        std::uint32_t date;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {0, 20200102, "2020/", "01/02"},
        {0, 20200100, "2020/", "01"},
        {0, 20200000, "2020", ""},
        {1, 20200102, "2020.", "01.02"},
        {2, 20200102, "2020年", "1月02日"},
        {2, 20201100, "2020年", "11月"},
        {2, 20200000, "2020年", ""},
        {3, 20200102, "Jan. 02", "2020"},
        {3, 20200100, "Jan.", "2020"},
        {4, 20200502, "2020", "May 02"},
        {5, 20200102, "02 Jan.", "2020"},
        {5, 20200100, "Jan.", "2020"},
    };
    for (const auto& c : cases) {
        util::setDateStyle(c.style);
        std::string first = "stale", second = "stale";
        util::formatDateTwoLines(c.date, first, second);
        EXPECT_EQ(first, c.first) << c.style << " " << c.date;
        EXPECT_EQ(second, c.second) << c.style << " " << c.date;
    }
}

TEST_F(DateUtilTest, IsoDateTime)
{
    EXPECT_EQ(util::formatIsoDateTime("2020-01-02 10:00:00"), "2020/01/02 10:00:00");
    EXPECT_EQ(util::formatIsoDateTime(std::string("Saved: 2020-01-02 13:04:05 by x")), "2020/01/02 13:04:05");
    EXPECT_EQ(util::formatIsoDateTime("Saved: 2020-02-30 10:00:00"), "");
    EXPECT_EQ(util::formatIsoDateTime("2020-13-01 10:00:00"), "");
    EXPECT_EQ(util::formatIsoDateTime("2020-01-01 24:00:00"), "");
    EXPECT_EQ(util::formatIsoDateTime("2020-01-01 10:60:00"), "");
    EXPECT_EQ(util::formatIsoDateTime("2020-01-01T10:00:00"), "");
    EXPECT_EQ(util::formatIsoDateTime(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(util::formatIsoDateTime("2024-02-29 00:00:00"), "2024/02/29 00:00:00");
    util::setDateStyle(util::kDateJapan);
    util::setTwelveHourClock(true);
    EXPECT_EQ(util::formatIsoDateTime("2020-01-02 13:04:05"), "2020年01月02日 01:04:05PM");
}

TEST_F(DateUtilTest, ParseDisplayTime)
{
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"09:30 PM", "213000"},
        {"09:30:15PM", "213015"},
        {"01:00:00pm", "130000"},
        {"12:15 PM", "121500"},
        {"12:15 AM", "001500"},
        {"12:00:00am", "000000"},
        {"09:30 AM", "093000"},
        {"9 PM", "210000"},
        {"09:30:15.250", "093015"},
        {"09:30", "093000"},
        {"09", "090000"},
        {"9", "9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::parseDisplayTime(c.text), c.want) << c.text;
}

TEST_F(DateUtilTest, ParseDisplayDateTime)
{
    const StyledCase cases[] = {
        {0, "2020/01/02 09:30:15", "20200102093015"},
        {0, "2020/01/02 09:30:15PM", "20200102213015"},
        {0, "2020/01/02", "20200102"},
        {0, "09:30:15 PM", "213015"},
        {0, "09:30", "093000"},
        {0, "9", "9"},
        {0, "", ""},
        {1, "2020.01.02 12:15:00AM", "20200102001500"},
        {2, "2020年01月02日 09:30:15", "20200102093015"},
        {2, "2020年01月02日 09:30:15PM", "20200102213015"},
        {2, "2020年01月02日", "20200102"},
        {2, "09:30:15 PM", "213015"},
        {3, "Jan. 02 2020 09:30:15", "20200102093015"},
        {3, "Jan. 02 2020", "20200102"},
        {3, "May 31 2020 01:00:00PM", "20200531130000"},
        {4, "2020 Feb. 03 10:00:00", "20200203100000"},
        {5, "03 Dec. 2020", "20201203"},
        {5, "03 Xyz. 2020", "03 Xyz 2020"},  // an unknown month: the text (less its point) as it stands
        {3, "09:30:15", "093015"},
    };
    for (const auto& c : cases) {
        util::setDateStyle(c.style);
        EXPECT_EQ(util::parseDisplayDateTime(c.text), c.want) << c.style << " " << c.text;
    }
}

TEST_F(DateUtilTest, DisplayRoundTrip)
{
    for (std::int32_t style = 0; style <= 5; ++style) {
        for (bool twelve : {false, true}) {
            util::setDateStyle(style);
            util::setTwelveHourClock(twelve);
            for (const char* time : {"000000", "001500", "093015", "120000", "123000", "235959"}) {
                const std::string dicom = std::string("20200531") + time;
                const std::string shown = util::formatDate("20200531", true) + " " + util::formatTime(time, true);
                EXPECT_EQ(util::parseDisplayDateTime(shown), dicom) << style << " " << twelve << " " << shown;
            }
        }
    }
}

TEST_F(DateUtilTest, DicomTimes)
{
    EXPECT_EQ(util::toDicomTime("09:30:15"), "093015.0");
    EXPECT_EQ(util::toDicomTime("09:30"), "0930");
    EXPECT_EQ(util::toDicomTime(""), "");
    EXPECT_EQ(util::normalizeDicomTime("93015.25"), "093015");
    EXPECT_EQ(util::normalizeDicomTime("093015"), "093015");
    EXPECT_EQ(util::normalizeDicomTime("235959.999999"), "235959");
    EXPECT_EQ(util::normalizeDicomTime("0"), "000000");
    EXPECT_EQ(util::normalizeDicomTime(""), "");
    EXPECT_EQ(util::normalizeDicomTime("1e300"), "");
    EXPECT_EQ(util::stripDateSeparators("2020/01.02-03年04月05日"), "202001020304" "05");
}

TEST_F(DateUtilTest, TimeStampPrefix)
{
    const auto before = boost::posix_time::second_clock::local_time();
    const std::string prefix = util::makeTimeStampPrefix();
    const auto after = boost::posix_time::second_clock::local_time();
    ASSERT_EQ(prefix.size(), 8u + 1 + 9 + 1);
    EXPECT_EQ(prefix[8], '_');
    EXPECT_EQ(prefix.back(), '_');
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u})
        EXPECT_TRUE(prefix[i] >= '0' && prefix[i] <= '9') << prefix;
    // The stamp lies between the two readings (to the second).
    const auto stamp = boost::posix_time::from_iso_string(prefix.substr(0, 8) + "T" + prefix.substr(9, 6));
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
}

TEST_F(DateUtilTest, Age)
{
    struct Case {
        const char* reference;
        const char* birth;
        bool year, month, week, day;
        const char* want;
    };
    const Case cases[] = {
        {"2020/05/09", "2019/05/10", true, true, false, true, "011M"},
        {"2020/05/10", "2019/05/10", true, true, false, true, "001Y"},
        {"20220510", "20200511", true, true, false, true, "001Y"},
        {"20200103", "20200101", true, true, false, true, "002D"},
        {"20200120", "20200101", true, true, true, true, "002W"},
        {"20200105", "20200101", true, true, true, true, "004D"},
        {"20200105", "20200101", true, true, true, false, "000W"},
        {"20200201", "20200101", true, true, false, true, "001M"},
        {"20200131", "20200101", true, true, false, true, "030D"},
        {"20200131", "20200101", true, true, false, false, "000M"},
        {"20200131", "20200101", true, false, false, false, "000Y"},
        {"20200131", "20200101", false, false, false, false, ""},
        {"2020-03-01", "2020-02-28", false, false, false, true, "002D"},  // a leap year
        {"20300101", "20200101", false, true, false, true, "120M"},
        {"21300101", "20000101", true, true, false, true, "130Y"},
        {"20200101", "20200101", true, true, false, true, ""},
        {"20200101", "20200102", true, true, false, true, ""},
        {"20200230", "20190101", true, true, false, true, ""},
        {"2020010", "20190101", true, true, false, true, ""},
        {"20200101", "abcdefgh", true, true, false, true, ""},
        {"2020年01月03日", "2020年01月01日", true, true, false, true, "002D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::computeAge(c.reference, c.birth, c.year, c.month, c.week, c.day), c.want)
            << c.reference << " " << c.birth;
}

TEST_F(DateUtilTest, AgeWithConfiguredUnits)
{
    EXPECT_EQ(util::formatAge("20200120", "20200101"), "019D");
    util::setAgeUnits(true, true, true, true);
    EXPECT_EQ(util::formatAge("20200120", "20200101"), "002W");
}
