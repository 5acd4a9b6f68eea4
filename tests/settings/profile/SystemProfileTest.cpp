#include "settings/profile/SystemProfile.h"

#include "ProfileTestSupport.h"
#include "util/Language.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemProfileKey, TheGrammarTakesWholeTextsOnly)
{
    struct Case {
        const char* text;
        bool valid;
        const char* name;
        const char* values;
    } const cases[] = {
        {"US", true, "US", ""},
        {"US:ECHO_ROOM1", true, "US", "ECHO_ROOM1"},
        {"US:ECHO_ROOM1|ECHO_ROOM2", true, "US", "ECHO_ROOM1|ECHO_ROOM2"},
        {"NM PET_2", true, "NM PET_2", ""},
        {"US:a:b", true, "US", "a:b"},                     // ":" may be part of a value
        {"US: ", true, "US", " "},
        {"XA:\xE5\xBF\x83\xE8\x87\x93|R2", true, "XA", "\xE5\xBF\x83\xE8\x87\x93|R2"}, // UTF-8 values
        {"US:\xC3\xA9", true, "US", "\xC3\xA9"},
        {"us", false, "", ""},
        {"Us:R1", false, "", ""},
        {"US:", false, "", ""},
        {"US:A||B", false, "", ""},
        {"US:A|", false, "", ""},
        {"US:|A", false, "", ""},
        {":US", false, "", ""},
        {"U-S", false, "", ""},
        {"US,SR", false, "", ""},
        {"\xC3\x89S", false, "", ""},                      // a non-ASCII letter is no name letter
        {"US:\xFF\xFE", false, "", ""},                    // not UTF-8
        {"US:\xE5\xBF", false, "", ""},                    // a cut sequence
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SystemProfile::Key key("OLD", "KEPT");
        EXPECT_EQ(key.parse(c.text), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(key.name, c.name) << c.text;
            EXPECT_EQ(key.values, c.values) << c.text;
            EXPECT_EQ(key.toString(), c.text);
        } else {
            EXPECT_EQ(key.name, "OLD") << c.text;
            EXPECT_EQ(key.values, "KEPT") << c.text;
        }
    }
    SystemProfile::Key key;
    EXPECT_FALSE(key.parse(nullptr));
}

TEST(SystemProfileKey, KeysCompareByteForByte)
{
    EXPECT_EQ(SystemProfile::Key("US", "R1"), SystemProfile::Key("US", "R1"));
    EXPECT_FALSE(SystemProfile::Key("US", "R1") == SystemProfile::Key("US", "r1"));
    EXPECT_FALSE(SystemProfile::Key("US", "") == SystemProfile::Key("US", "R1"));
    EXPECT_EQ(SystemProfile::Key("US", "").toString(), "US");
}

int methodOf(SystemProfile& profiles, const char* name, const char* values)
{
    return profiles.findProfile(SystemProfile::Key(name, values)).subseries.splitMovieMethod;
}

TEST(SystemProfile, TheLookupFallsBackToTheNameAndThenToTheDefault)
{
    util::selectMessageTable("en");
    auto ini = iniOf("[PROFILE]\nLIST=US,US:ECHO1,XA\n"
                     "[PROFILE:US:SUBSERIES]\nSPLITMOVIEMETHOD=20\n"
                     "[PROFILE:US:ECHO1:SUBSERIES]\nSPLITMOVIEMETHOD=11\n"
                     "[PROFILE:XA:SUBSERIES]\nSPLITMOVIEMETHOD=1\n"
                     "[PROFILE:DEFAULT:SUBSERIES]\nSPLITMOVIEMETHOD=22\n");
    SystemProfile profiles;
    profiles.readProfiles(*ini);
    EXPECT_EQ(profiles.entries().size(), 3u);
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("US", "ECHO1")).name, "US:ECHO1");
    EXPECT_EQ(methodOf(profiles, "US", "ECHO1"), 11);
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("US", "ECHO2")).name, "US");
    EXPECT_EQ(methodOf(profiles, "US", "ECHO2"), 20);
    EXPECT_EQ(methodOf(profiles, "US", ""), 20);
    EXPECT_EQ(methodOf(profiles, "XA", "ANY"), 1);
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("CT", "ECHO1")).name, "<Default>");
    EXPECT_EQ(methodOf(profiles, "CT", ""), 22);
    // Two modalities never match an entry: a name holds no ",".
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("US,SR", "ECHO1")).name, "<Default>");
    EXPECT_EQ(methodOf(profiles, "us", "ECHO1"), 22);
}

TEST(SystemProfile, ListItemsOutsideTheGrammarGiveNoEntry)
{
    auto ini = iniOf("[PROFILE]\nLIST=us,US:,,US:A||B, CT ,Head CT,MR\n"
                     "[PROFILE: CT :SUBSERIES]\nSPLITMOVIEMETHOD=10\n"
                     "[PROFILE:CT:SUBSERIES]\nSPLITMOVIEMETHOD=21\n");
    SystemProfile profiles;
    profiles.readProfiles(*ini);
    ASSERT_EQ(profiles.entries().size(), 2u);
    EXPECT_EQ(methodOf(profiles, " CT ", ""), 10) << "blanks around an item belong to it";
    EXPECT_EQ(methodOf(profiles, "MR", ""), 0);
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("US", "")).name, profiles.defaultEntry().name);
}

TEST(SystemProfile, AValueListIsOneWholeTextReadFromItsOwnSection)
{
    auto ini = iniOf("[PROFILE]\nLIST=US:A|B,US\n"
                     "[PROFILE:US:A|B:SUBSERIES]\nSPLITMOVIEMETHOD=10\n"
                     "[PROFILE:US:SUBSERIES]\nSPLITMOVIEMETHOD=21\n");
    SystemProfile profiles;
    profiles.readProfiles(*ini);
    ASSERT_EQ(profiles.entries().size(), 2u);
    EXPECT_EQ(methodOf(profiles, "US", "A|B"), 10);
    EXPECT_EQ(profiles.findProfile(SystemProfile::Key("US", "A|B")).name, "US:A|B");
    EXPECT_EQ(methodOf(profiles, "US", "A"), 21);
    EXPECT_EQ(methodOf(profiles, "US", "B"), 21);
}

TEST(SystemProfile, AnEmptyListLeavesTheDefaultEntryAndARereadReplacesTheEntries)
{
    auto first = iniOf("[PROFILE]\nLIST=US,US\n[PROFILE:US:SUBSERIES]\nSPLITMOVIEMETHOD=abc\n"
                       "[PROFILE:DEFAULT:SUBSERIES]\nSPLITMOVIEMETHOD=-5\n");
    SystemProfile profiles;
    profiles.readProfiles(*first);
    ASSERT_EQ(profiles.entries().size(), 1u) << "a repeated key reuses its entry";
    EXPECT_EQ(methodOf(profiles, "US", ""), 0);
    EXPECT_EQ(profiles.defaultEntry().subseries.splitMovieMethod, -5) << "no clamping";
    auto second = iniOf("[PROFILE]\nLIST=\n[PROFILE:DEFAULT:SUBSERIES]\nSPLITMOVIEMETHOD=20\n");
    profiles.readProfiles(*second);
    EXPECT_TRUE(profiles.entries().empty());
    EXPECT_EQ(methodOf(profiles, "US", ""), 20);
    auto none = iniOf("");
    profiles.readProfiles(*none);
    EXPECT_EQ(methodOf(profiles, "US", ""), 0);
}

TEST(SystemProfile, EveryMethodCodeHasItsLabel)
{
    const int codes[] = {0, 1, 10, 11, 20, 21, 22};
    int message = 3043;
    for (int code : codes)
        EXPECT_EQ(SystemProfile::splitMovieMethodMessage(code), message++) << code;
    for (int code : {2, 12, 23, -1})
        EXPECT_EQ(SystemProfile::splitMovieMethodMessage(code), 0) << code;
}

} // namespace
