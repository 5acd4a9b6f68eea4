#include "settings/config/SettingsSection.h"

#include "settings/IniFileManager.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const SettingWord kModeWords[] = {{0, "scroll"}, {6, "wwwl"}, {23, "zoom"}};

struct Owner {
    bool flag = false;
    bool kept = false;  // stored negated
    std::int32_t count = 7;
    double ratio = 1.5;
    std::string label = "none";
    COLORREF color = makeColorRef(1, 2, 3);
    COLORREF shade = 0;
    POINT origin{4, 5};
    RECT box{1, 2, 3, 4};
    std::int32_t mode = 0;
    std::int32_t command = 0;
    std::vector<std::string> order;  // the hooks that ran
};

struct Logged {
    std::vector<std::pair<int, std::string>> lines;
    void attach(SettingsIo& io)
    {
        io.setLogSink([this](int level, const std::string& line) { lines.emplace_back(level, line); });
    }
};

using Section = SettingsSection<Owner>;

Section makeSection()
{
    Section s("test");
    s.add(Section::value("A", "FLAG", &Owner::flag, true))
        .add(Section::negated("A", "KEPT", &Owner::kept, true))
        .add(Section::value("A", "COUNT", &Owner::count, 10).range(1, 64))
        .add(Section::value("A", "RATIO", &Owner::ratio, 2.5))
        .add(Section::value("A", "LABEL", &Owner::label, std::string("dflt")))
        .add(Section::value("B", "COLOR", &Owner::color, makeColorRef(255, 0, 0)))
        .add(Section::value("B", "SHADE", &Owner::shade, COLORREF(0)).defaultFrom(&Owner::color))
        .add(Section::value("B", "ORIGIN", &Owner::origin, POINT{0, 0}).defaultCurrent())
        .add(Section::value("B", "BOX", &Owner::box, RECT{0, 0, 10, 10}).notSaved())
        .add(Section::word("C", "MODE", &Owner::mode, kModeWords, 6))
        .add(Section::word("C", "COMMAND", &Owner::command, kModeWords, 0, "zoom"));
    return s;
}

TEST(SettingsSection, MissingKeysTakeTheirDefaultsWithADebugLineEach)
{
    IniFileManager ini;
    SettingsIo io(&ini);
    Logged log;
    log.attach(io);
    Owner o;
    makeSection().load(o, io);
    EXPECT_TRUE(o.flag);
    EXPECT_FALSE(o.kept);  // stored default true, kept negated
    EXPECT_EQ(o.count, 10);
    EXPECT_EQ(o.ratio, 2.5);
    EXPECT_EQ(o.label, "dflt");
    EXPECT_EQ(o.color, makeColorRef(255, 0, 0));
    EXPECT_EQ(o.shade, makeColorRef(255, 0, 0));  // the value read just before
    EXPECT_EQ(o.origin, (POINT{4, 5}));            // the member's own value
    EXPECT_EQ(o.box, (RECT{0, 0, 10, 10}));
    EXPECT_EQ(o.mode, 6);
    EXPECT_EQ(o.command, 23);  // the default text applies to a missing key
    ASSERT_EQ(log.lines.size(), 11u);
    for (const auto& [level, line] : log.lines)
        EXPECT_EQ(level, Logger::kDebug) << line;
    EXPECT_EQ(log.lines[2].second, "[A] COUNT missing: default \"10\"");
}

TEST(SettingsSection, GoodTextsParseInTheCLocale)
{
    IniFileManager ini;
    const std::string text = "[A]\nFLAG=false\nKEPT=false\nCOUNT=-3\nRATIO=0.25\nLABEL=\n"
                             "[B]\nCOLOR= 10 , 20 ,30\nORIGIN=-1,2\nBOX=1,2,3,4,5\n[C]\nMODE=zoom\nCOMMAND=\n";
    ini.parseText(text.data(), static_cast<int>(text.size()));
    SettingsIo io(&ini);
    Logged log;
    log.attach(io);
    Owner o;
    makeSection().load(o, io);
    EXPECT_FALSE(o.flag);
    EXPECT_TRUE(o.kept);
    EXPECT_EQ(o.count, 1);  // brought into its range
    EXPECT_EQ(o.ratio, 0.25);
    EXPECT_EQ(o.label, "");  // an empty text is a value
    EXPECT_EQ(o.color, makeColorRef(10, 20, 30));
    EXPECT_EQ(o.shade, makeColorRef(10, 20, 30));
    EXPECT_EQ(o.origin, (POINT{-1, 2}));
    EXPECT_EQ(o.box, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(o.mode, 23);
    EXPECT_EQ(o.command, 0);  // present but empty: the fallback, not the default text
    // SHADE missing, COMMAND empty: two quiet lines, nothing worse.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, Logger::kDebug);
    EXPECT_EQ(log.lines[1].first, Logger::kDebug);
}

TEST(SettingsSection, BadTextsGiveTheDefaultAndOneWarningEach)
{
    struct Case {
        const char* section;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"B", "COLOR", "256,0,0"}, {"B", "COLOR", "1,2"},        {"B", "ORIGIN", "x,3"},
        {"A", "COUNT", "12abc"},   {"A", "COUNT", "99999999999"}, {"A", "RATIO", "nan"},
        {"A", "RATIO", "1e999"},   {"C", "MODE", "Wwwl"},         {"C", "MODE", " wwwl"},
        {"A", "FLAG", "FALSE"},    {"B", "BOX", "1,2,3"},
    };
    const Section section = makeSection();
    for (const Case& c : cases) {
        IniFileManager ini;
        ini.setValue(c.section, c.key, c.text);
        SettingsIo io(&ini);
        Logged log;
        log.attach(io);
        Owner loaded;
        section.load(loaded, io);
        Owner fresh;
        IniFileManager empty;
        SettingsIo emptyIo(&empty);
        section.load(fresh, emptyIo);
        EXPECT_EQ(loaded.color, fresh.color) << c.text;
        EXPECT_EQ(loaded.origin, fresh.origin) << c.text;
        EXPECT_EQ(loaded.count, fresh.count) << c.text;
        EXPECT_EQ(loaded.ratio, fresh.ratio) << c.text;
        EXPECT_EQ(loaded.mode, fresh.mode) << c.text;
        EXPECT_EQ(loaded.flag, fresh.flag) << c.text;
        EXPECT_EQ(loaded.box, fresh.box) << c.text;
        int warnings = 0;
        for (const auto& [level, line] : log.lines) {
            if (level == Logger::kWarning) {
                ++warnings;
                const std::string expected =
                    std::string("[") + c.section + "] " + c.key + " malformed \"" + c.text + "\"";
                EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
            }
        }
        EXPECT_EQ(warnings, 1) << c.text;
    }
}

TEST(SettingsSection, StepsRunInTheirOrderAndSavingFollowsTheSaveList)
{
    Section s = makeSection();
    s.loadHook("before", [](Owner& o, SettingsIo&) { o.order.push_back("before"); })
        .loadRow("A", "COUNT")
        .loadHook("after", [](Owner& o, SettingsIo& io) {
            // A conditional key read with the same rules as the table's.
            if (o.count > 5)
                o.label = io.readText(0, "A", "LABEL", "big");
            o.order.push_back("after");
        });
    s.saveRow("C", "MODE").saveHook("extra", [](Owner&, SettingsIo& io) { io.writeText(0, "Z", "X", "1"); });
    s.saveRows();

    IniFileManager in;
    in.setValue("A", "COUNT", "40");
    SettingsIo io(&in);
    Owner o;
    s.load(o, io);
    EXPECT_EQ(o.order, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(o.count, 40);
    EXPECT_EQ(o.label, "big");
    EXPECT_FALSE(o.flag);  // not a step of the load list

    IniFileManager out;
    SettingsIo outIo(&out);
    o.mode = 10;  // no word: saved as the empty text
    s.save(o, outIo);
    EXPECT_EQ(out.toText(), "[C]\nMODE=\nCOMMAND=scroll\n[Z]\nX=1\n[A]\nFLAG=false\nKEPT=true\nCOUNT=40\n"
                            "RATIO=1.5\nLABEL=big\n[B]\nCOLOR=1,2,3\nSHADE=0,0,0\nORIGIN=4,5\n");
}

TEST(SettingsSection, SavedValuesLoadBackToTheSameMembers)
{
    const Section s = makeSection();
    Owner a;
    a.flag = false;
    a.kept = true;
    a.count = 33;
    a.ratio = 0.1;
    a.label = "x y";
    a.color = makeColorRef(9, 8, 7);
    a.shade = makeColorRef(1, 1, 1);
    a.origin = POINT{-5, 6};
    a.mode = 23;
    a.command = 6;
    IniFileManager ini;
    SettingsIo io(&ini);
    s.save(a, io);
    Owner b;
    s.load(b, io);
    EXPECT_EQ(b.flag, a.flag);
    EXPECT_EQ(b.kept, a.kept);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.ratio, a.ratio);
    EXPECT_EQ(b.label, a.label);
    EXPECT_EQ(b.color, a.color);
    EXPECT_EQ(b.shade, a.shade);
    EXPECT_EQ(b.origin, a.origin);
    EXPECT_EQ(b.mode, a.mode);
    EXPECT_EQ(b.command, a.command);
    EXPECT_FALSE(ini.hasKey("B", "BOX"));  // not saved
}

TEST(SettingsSection, AStepNamingNoRowIsRefused)
{
    Section s = makeSection();
    EXPECT_THROW(s.loadRow("A", "NOPE"), std::logic_error);
    EXPECT_THROW(s.saveRow("a", "COUNT"), std::logic_error);  // names compare exactly
}

TEST(SettingsSection, ReadsFromTheirSourceAndSourcesWithoutIniReadAsMissing)
{
    IniFileManager common;
    common.setValue("A", "COUNT", "20");
    Section s("sources");
    s.add(Section::value("A", "COUNT", &Owner::count, 3).from(1));
    SettingsIo io;
    io.setIni(1, &common);
    Owner o;
    s.load(o, io);
    EXPECT_EQ(o.count, 20);
    SettingsIo none;
    s.load(o, none);
    EXPECT_EQ(o.count, 3);
    EXPECT_EQ(none.ini(SettingsIo::kMaxSources), nullptr);
    EXPECT_EQ(none.ini(-1), nullptr);
}

} // namespace
