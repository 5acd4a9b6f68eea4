#include "util/CReplacement.h"

#include "CharsetTestSupport.h"
#include "TempDir.h"
#include "util/CManager.h"
#include "util/CharsetTerm.h"

#include <algorithm>

namespace {

const char* kIni =
    "; i18n.ini\n"
    "[other]\n"
    "*=A->B\n"
    "x [repl]\n"          // text before the header: not the section
    "  [repl] trailing\n"  // indented header: the section
    "# comment\n"
    "\n"
    "AE1=ISO 2020->ISO 2022\r\n"
    "AE1=ISO 2020->first wins not\n"
    "AE1=no arrow here\n"
    "AE2=IR100->ISO_IR 100\n"
    "*=ISO-IR ->ISO_IR \n"
    "*=->empty from\n"
    "* = ISO_IR_192->ISO_IR 192\n"
    "[next]\n"
    "*=C->D\n";

struct RuleCase {
    const char* key;
    std::vector<std::pair<std::string, std::string>> rules;  // from, to
};

TEST_F(CharsetTest, ReplacementSectionRules)
{
    watchLog();
    i18n::CReplacement table;
    ASSERT_TRUE(table.loadText(kIni, "repl"));
    const std::vector<RuleCase> cases = {
        {"AE1", {{"ISO 2020", "ISO 2022"}, {"ISO-IR ", "ISO_IR "}, {"ISO_IR_192", "ISO_IR 192"}}},
        {"AE2", {{"IR100", "ISO_IR 100"}, {"ISO-IR ", "ISO_IR "}, {"ISO_IR_192", "ISO_IR 192"}}},
        {nullptr, {{"ISO-IR ", "ISO_IR "}, {"ISO_IR_192", "ISO_IR 192"}}},
        {"", {{"ISO-IR ", "ISO_IR "}, {"ISO_IR_192", "ISO_IR 192"}}},
    };
    for (const RuleCase& c : cases) {
        i18n::RuleMap map;
        EXPECT_TRUE(table.getRules(map, c.key));
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& [from, rule] : map)
            got.emplace_back(from, rule->to);
        auto want = c.rules;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << (c.key ? c.key : "(null)");
    }
    ASSERT_EQ(log.size(), 1u);  // the rule without a from text
}

TEST_F(CharsetTest, SectionHeaderGivenWithBrackets)
{
    i18n::CReplacement table;
    ASSERT_TRUE(table.loadText(kIni, "[next]"));
    i18n::RuleMap map;
    ASSERT_TRUE(table.getRules(map, nullptr));
    EXPECT_EQ(map.begin()->first, "C");
}

TEST_F(CharsetTest, MissingSectionLoadsWithoutRules)
{
    i18n::CReplacement table;
    EXPECT_TRUE(table.loadText(kIni, "absent"));
    EXPECT_TRUE(table.empty());
}

TEST_F(CharsetTest, LoadsAFileOnceAndFailsWithoutOne)
{
    TempDir dir;
    const auto file = dir.write("i18n.ini", kIni);
    i18n::CReplacement table;
    EXPECT_FALSE(table.load(dir / "missing.ini", "repl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
    EXPECT_FALSE(table.load(dir.write("empty.ini", ""), "repl"));
    ASSERT_TRUE(table.load(file, "repl"));
    const std::size_t n = table.size();
    EXPECT_GT(n, 0u);
    std::filesystem::remove(file);
    EXPECT_TRUE(table.load(file, "repl"));  // the same path is not read again
    EXPECT_EQ(table.size(), n);
}

TEST_F(CharsetTest, StartUpRepairsTheInternalCharsetAndControllers)
{
    TempDir dir;
    i18n::EngineSettings settings;
    settings.internalCharset = "ISO 2020 IR 87\\ISO 2020 IR 13";
    settings.i18nIniPath = dir.write("i18n.ini", kIni).string();
    settings.languageIndex = 1;
    EXPECT_EQ(i18n::initEngine(settings), "overSeas : true, i18n : [REPL_SECTION] repl, [REPL_KEY] AE1");
    EXPECT_TRUE(i18n::internalCharset().hasTerm(i18n::kTerm2022Ir87));
    EXPECT_FALSE(i18n::internalCharset().hasUnrecognised());

    i18n::CManager manager;
    manager.init("\\ISO 2020 IR 87");
    EXPECT_EQ(manager.charset().recognisedValue(), "\\ISO 2022 IR 87");
    EXPECT_TRUE(manager.decodeAllowed());
}

TEST_F(CharsetTest, DefaultInternalCharsetNamesEveryTermAndASiteValueNarrowsIt)
{
    i18n::EngineSettings settings;
    i18n::initEngine(settings);
    const auto& internal = i18n::internalCharset();
    EXPECT_FALSE(internal.hasUnrecognised());
    for (std::uint32_t id = 0; id < i18n::termCount(); ++id)
        EXPECT_TRUE(internal.hasTerm(id)) << i18n::termById(id).term;
    EXPECT_FALSE(i18n::overseasMode());

    // With every language, a value in any supported set decodes.
    settings.languageIndex = 1;
    i18n::initEngine(settings);
    for (const char* value : {"ISO_IR 100", "ISO_IR 138", "\\ISO 2022 IR 149", "GB18030", "ISO_IR 126"}) {
        i18n::CManager m;
        m.init(value);
        EXPECT_TRUE(m.decodeAllowed()) << value;
    }

    settings.internalCharset = "ISO_IR 100";
    i18n::initEngine(settings);
    i18n::CManager latin, greek;
    latin.init("ISO_IR 100");
    greek.init("ISO_IR 126");
    EXPECT_TRUE(latin.decodeAllowed());
    EXPECT_FALSE(greek.decodeAllowed());
}

} // namespace
