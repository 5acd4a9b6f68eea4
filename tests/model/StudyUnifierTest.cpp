#include "StudyTestSupport.h"

#include "model/StudyInfoList.h"
#include "model/StudyUnifier.h"
#include "settings/IniFileMap.h"

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

StudyUnifier unifierFrom(const std::string& settings)
{
    IniFileMap ini;
    std::istringstream in("[STUDY_UNIFY]\n" + settings);
    EXPECT_TRUE(ini.parseFile(in));
    StudyUnifier unifier;
    unifier.load(ini);
    return unifier;
}

StudyInfo* addStudy(StudyInfoList& list, const char* uid, const char* date, const char* accession, const char* ae,
                    const char* server = "S1")
{
    auto s = makeStudy(1, {{0, uid}, {12, uid}, {1, "P1"}, {13, date}, {2, accession}, {39, ae}, {40, server},
                           {46, "1"}, {47, "10"}, {73, "0"}});
    StudyInfo* raw = s.release();
    list.add(raw);
    return raw;
}

} // namespace

TEST(StudyUnifier, LoadsSettingsAndTheLegacyIncludeList)
{
    struct Case {
        const char* settings;
        bool enabled;
        int key;
        bool filterOn;
        int filterType;
    };
    const Case cases[] = {
        {"", false, 0, false, 0},
        {"USE=true\nSTUDY_UNIFY_KEY=1\nAE_FILTER=true\nAE_FILTER_TYPE=1\n", true, 1, true, 1},
        // Written before the filter switch: the AE list with key 0 includes.
        {"USE=true\nAE=A1\n", true, 0, true, 0},
        {"USE=true\nSTUDY_UNIFY_KEY=1\nAE=A1\n", true, 1, false, 0},
        {"USE=true\nAE=A1\nAE_FILTER_TYPE=0\n", true, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const StudyUnifier u = unifierFrom(c.settings);
        EXPECT_EQ(u.enabled, c.enabled);
        EXPECT_EQ(u.unifyKey, c.key);
        EXPECT_EQ(u.aeFilterOn, c.filterOn);
        EXPECT_EQ(u.aeFilterType, c.filterType);
    }
}

TEST(StudyUnifier, AcceptsAeTitlesByTheListInUse)
{
    struct Case {
        const char* settings;
        const char* title;
        bool accepted;
    };
    const Case cases[] = {
        {"USE=false\n", "A1", false},
        {"USE=true\n", "ANY", true},
        {"USE=true\nAE=A1\n", "A1", true},
        {"USE=true\nAE=A1\n", "A2", false},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=0\nAE=//A1 / B 2 //C3/\n", "B 2", true},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=0\nAE=//A1 / B 2 //C3/\n", " B 2", false},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=0\nAE=A1\n", "a1", false},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=1\nAE_EXCLUDE=X1/X2\nAE=A1\n", "X2", false},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=1\nAE_EXCLUDE=X1/X2\nAE=A1\n", "A2", true},
        {"USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=1\n", "X1", true},
        {"USE=true\nAE_FILTER=false\nAE_FILTER_TYPE=0\nAE=A1\n", "A2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + "|" + c.title);
        const StudyUnifier u = unifierFrom(c.settings);
        EXPECT_EQ(u.isAeAccepted(c.title), c.accepted);
    }
    const StudyUnifier u = unifierFrom("USE=true\nAE_FILTER=true\nAE_FILTER_TYPE=0\nAE=//A1 / B 2 //C3/\n");
    u.isAeAccepted("A1");
    EXPECT_EQ(u.aeSet, (std::set<std::string>{"A1", "B 2", "C3"}));
    EXPECT_EQ(u.aeSetCount, 3);
}

TEST(StudyUnifier, UnifiesByTheConfiguredKey)
{
    struct Case {
        const char* name;
        const char* settings;
        const char* accessionB;
        const char* aeB;
        bool result;
        std::vector<std::string> uids;
    };
    // The accession key sorts by accession number (empty first).
    const Case cases[] = {
        {"off", "USE=false\nSTUDY_UNIFY_KEY=0\n", "", "A1", false, {"1.1", "1.2", "1.3"}},
        {"unknown key", "USE=true\nSTUDY_UNIFY_KEY=2\n", "", "A1", false, {"1.1", "1.2", "1.3"}},
        {"by date", "USE=true\nSTUDY_UNIFY_KEY=0\n", "", "A1", true, {"1.1", "1.3"}},
        {"by accession, equal numbers", "USE=true\nSTUDY_UNIFY_KEY=1\n", "ACC", "A1", true, {"1.3", "1.1"}},
        {"by accession, other number", "USE=true\nSTUDY_UNIFY_KEY=1\n", "OTHER", "A1", true, {"1.3", "1.1", "1.2"}},
        // Two studies without accession numbers are never merged by it.
        {"by accession, both empty", "USE=true\nSTUDY_UNIFY_KEY=1\n", "", "A1", true, {"1.2", "1.3", "1.1"}},
        {"refused title", "USE=true\nAE=A1\n", "", "R9", true, {"1.1", "1.2", "1.3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyUnifier u = unifierFrom(c.settings);
        StudyInfoList list(true);
        addStudy(list, "1.1", "20240101", "ACC", "A1");
        addStudy(list, "1.2", "20240101", c.accessionB, c.aeB);
        addStudy(list, "1.3", "20240202", "", "A1");
        EXPECT_EQ(u.unify(list), c.result);
        EXPECT_EQ(studyUids(list), c.uids);
    }
}

TEST(StudyUnifier, RefusedStudyIsNoMergeTarget)
{
    StudyUnifier u = unifierFrom("USE=true\nAE=A1\n");
    StudyInfoList list(true);
    addStudy(list, "1.1", "20240101", "", "R9");
    addStudy(list, "1.2", "20240101", "", "A1");
    addStudy(list, "1.3", "20240101", "", "A1");
    EXPECT_TRUE(u.unify(list));
    ASSERT_EQ(studyUids(list), (std::vector<std::string>{"1.1", "1.2"}));
    EXPECT_EQ(list.at(0)->getMergedStudies(), nullptr);
    ASSERT_NE(list.at(1)->getMergedStudies(), nullptr);
    EXPECT_EQ(list.at(1)->getValue(47, 0), "20");
}

TEST(StudyUnifier, MergeReportText)
{
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    StudyUnifier u = unifierFrom("USE=true\n");
    StudyInfoList list(true);
    EXPECT_EQ(StudyUnifier::mergeReport(list, 0), "");
    addStudy(list, "1.1", "20240101", "ACC", "A1");
    addStudy(list, "1.2", "20240101", "ACC2", "A2");
    addStudy(list, "1.3", "20240202", "", "A1");
    ASSERT_TRUE(u.unify(list));
    const std::time_t when = 1718454896;  // 2024-06-15 12:34:56 UTC
    EXPECT_EQ(StudyUnifier::mergeReport(list, when),
              "Merge studies [2024/06/15 12:34:56]\n"
              "\n"
              "*\t1\tS1\tP1\tA1\t20240101\tACC\t1.1\n"
              "+\t1\tS1\tP1\tA2\t20240101\tACC2\t1.2\n");
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
