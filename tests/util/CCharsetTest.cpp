#include "util/CCharset.h"

#include "util/CReplacement.h"
#include "util/CharsetTerm.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* value;
    std::vector<std::pair<std::string, int>> items;  // text, term id (-1: unrecognised)
    bool unrecognised;
};

TEST(CCharset, ParsesValuesIntoItems)
{
    const std::vector<ParseCase> cases = {
        {"", {{"", 0}}, false},
        {"  ", {{"", 0}}, false},
        {"\\ISO 2022 IR 87", {{"\\", 0}, {"ISO 2022 IR 87", 8}}, false},
        {"ISO 2022 IR 6/ISO 2022 IR 87", {{"ISO 2022 IR 6", 5}, {"ISO 2022 IR 87", 8}}, false},
        {"ISO 2022 IR 6/X\\ISO 2022 IR 87", {{"ISO 2022 IR 6/X", -1}, {"ISO 2022 IR 87", 8}}, true},
        {"iso_ir 100", {{"iso_ir 100", -1}}, true},
        {"ISO 2022 IR 13 \\ ISO 2022 IR 87 ", {{"ISO 2022 IR 13", 6}, {"ISO 2022 IR 87", 8}}, false},
        {"ISO_IR 203", {{"ISO_IR 203", 29}}, false},
        {"GB18030", {{"GB18030", 30}}, false},
        {"GBK", {{"GBK", 31}}, false},
        {"ISO_IR 148", {{"ISO_IR 148", 28}}, false},
    };
    for (const ParseCase& c : cases) {
        i18n::CCharset cs;
        ASSERT_TRUE(cs.parse(c.value));
        ASSERT_EQ(cs.count(), c.items.size()) << c.value;
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            EXPECT_EQ(cs.items()[k].text, c.items[k].first) << c.value;
            const auto* term = cs.items()[k].term;
            EXPECT_EQ(term ? static_cast<int>(term->id) : -1, c.items[k].second) << c.value;
        }
        EXPECT_EQ(cs.hasUnrecognised(), c.unrecognised) << c.value;
        if (c.unrecognised) {
            EXPECT_TRUE(cs.hasTerm(0)) << c.value;
        }
    }
}

TEST(CCharset, NullValueLeavesItEmpty)
{
    i18n::CCharset cs;
    cs.parse("ISO_IR 100");
    cs.parse(static_cast<const char*>(nullptr));
    EXPECT_EQ(cs.count(), 0u);
    EXPECT_EQ(cs.termSet(), 0u);
}

TEST(CCharset, CodeExtensionsAndPlainAscii)
{
    struct Case {
        const char* value;
        bool extensions;
        bool plain;
    };
    for (const Case& c : std::vector<Case>{{"ISO_IR 100", false, false},
                                           {"ISO 2022 IR 6", true, true},
                                           {"\\ISO 2022 IR 6", true, true},
                                           {"\\ISO 2022 IR 87", true, false},
                                           {"ISO_IR 6", false, true},
                                           {"ISO_IR 13", true, false}}) {
        i18n::CCharset cs;
        cs.parse(c.value);
        EXPECT_EQ(cs.hasCodeExtensions(), c.extensions) << c.value;
        EXPECT_EQ(cs.isPlainAscii(), c.plain) << c.value;
    }
}

TEST(CCharset, ReplacementRulesRepairUnrecognisedValues)
{
    const i18n::ReplacementRule r2020{"*", "2020", "2022"};
    const i18n::ReplacementRule rIr{"*", "ISO-IR", "ISO_IR"};
    const i18n::ReplacementRule rIso{"*", "ISO-", "XXX"};  // same place as "ISO-IR", earlier in map order
    const i18n::ReplacementRule rDrop{"*", "_X", ""};
    i18n::RuleMap rules{{r2020.from, &r2020}, {rIr.from, &rIr}, {rIso.from, &rIso}, {rDrop.from, &rDrop}};

    struct Case {
        const char* value;
        std::vector<int> ids;
        bool repaired;
    };
    for (const Case& c : std::vector<Case>{{"ISO 2020 IR 87\\ISO 2020 IR 13", {8, 6}, true},
                                           {"ISO-IR 100", {2}, true},
                                           {"ISO_IR 100_X", {2}, true},
                                           {"ISO 2020 IR 99", {-1}, false}}) {
        i18n::CCharset cs;
        cs.parse(c.value);
        EXPECT_EQ(cs.applyReplacements(rules), c.repaired) << c.value;
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            const auto* term = cs.items()[k].term;
            EXPECT_EQ(term ? static_cast<int>(term->id) : -1, c.ids[k]) << c.value;
        }
        EXPECT_EQ(cs.hasTerm(0), !c.repaired) << c.value;
    }
    // The item keeps its text; the value built from it shows the defined term.
    i18n::CCharset cs;
    cs.parse("ISO 2020 IR 87");
    cs.applyReplacements(rules);
    EXPECT_EQ(cs.items()[0].text, "ISO 2020 IR 87");
    EXPECT_EQ(cs.recognisedValue(), "ISO 2022 IR 87");
}

TEST(ReplaceAll, Cases)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        std::size_t count;
    };
    for (const Case& c : std::vector<Case>{{"aaa", "a", "b", "bbb", 3},
                                           {"abab", "ab", "", "", 2},
                                           {"aaaa", "aa", "a", "aa", 2},
                                           {"text", "", "x", "text", 0},
                                           {"text", "q", "x", "text", 0}}) {
        std::string s = c.text;
        EXPECT_EQ(util::replaceAll(s, c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
    }
}

TEST(FormatBuffer, WritesOrFails)
{
    char buffer[1024];
    EXPECT_EQ(util::formatBuffer(buffer, "[%s]", "repl"), 6);
    EXPECT_STREQ(buffer, "[repl]");
    std::string longText(2000, 'x');
    EXPECT_EQ(util::formatBuffer(buffer, "%s", longText.c_str()), -1);
}

} // namespace
