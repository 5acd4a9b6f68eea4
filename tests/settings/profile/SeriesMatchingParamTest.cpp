#include "settings/profile/KeywordGroup.h"
#include "settings/profile/PatternGroup.h"
#include "settings/profile/SeriesMatchingParam.h"

#include "settings/IniFileManager.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

void fill(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), static_cast<int>(text.size()));
}

TEST(SeriesMatchingParam, WithoutSettingsEveryItemWeighsFive)
{
    const IniFileManager empty;
    SeriesMatchingParam p;
    p.read(empty);
    const SeriesMatchingParam::Item& set = p.find("CT");
    EXPECT_EQ(&set, &p.defaultSet());
    EXPECT_DOUBLE_EQ(set.threshold, 0.5);
    EXPECT_TRUE(set.sameModality);
    EXPECT_FALSE(set.sameBodypart);
    for (int i = 0; i < SeriesMatchingParam::kItemCount; ++i) {
        const auto& s = set.getSubitem(i);
        EXPECT_EQ(s.mode, SeriesMatchingParam::kWeighted);
        EXPECT_DOUBLE_EQ(s.getWeight(), 5.0);
        EXPECT_EQ(s.getPriorityText(), "5.0");
        EXPECT_EQ(s.method, SeriesMatchingParam::defaultMethod(i));
        EXPECT_FALSE(s.caseSensitive);
    }
    EXPECT_EQ(set.getSubitem(3).method, 512);
    EXPECT_THROW(set.getSubitem(9), std::out_of_range);
}

TEST(SeriesMatchingParam, PrioritiesThresholdsAndWeightRanges)
{
    util::initMessageTable("en");
    IniFileManager ini;
    fill(ini, "[SERIES_MATCHING]\nLIST=ct, mr,,ct\n"
              "[SERIES_MATCHING:CT]\nTHRESHOLD=1.5\nWEIGHT_MIN=8\nWEIGHT_MAX=2\nSAME_BODYPART=true\n"
              "SERIES_NUMBER_PRIORITY=0.8\nSUBSERIES_NUMBER_PRIORITY=1.7\nMODALITY_PRIORITY=critical\n"
              "BODYPART_PRIORITY= 0 critical \nPROTOCOL_NAME_PRIORITY=off\nPANE_METHOD=2\n"
              "WWWL_CASESENSITIVE=true\n"
              "[SERIES_MATCHING: MR]\nTHRESHOLD=abc\nWEIGHT_MIN=-3\n");
    SeriesMatchingParam p;
    p.read(ini);
    const auto& ct = p.find("CT");
    ASSERT_NE(&ct, &p.defaultSet());
    EXPECT_DOUBLE_EQ(ct.threshold, 1.0);
    EXPECT_TRUE(ct.sameBodypart);
    EXPECT_DOUBLE_EQ(ct.getSubitem(0).priority, 0.8);
    EXPECT_EQ(ct.getSubitem(0).mode, SeriesMatchingParam::kWeighted);
    EXPECT_DOUBLE_EQ(ct.getSubitem(1).priority, 1.0);
    EXPECT_EQ(ct.getSubitem(2).mode, SeriesMatchingParam::kMandatory);
    EXPECT_EQ(ct.getSubitem(2).getPriorityText(), "Mandatory");
    EXPECT_EQ(ct.getSubitem(3).mode, SeriesMatchingParam::kMandatory);
    EXPECT_EQ(ct.getSubitem(4).mode, SeriesMatchingParam::kIgnore);
    EXPECT_EQ(ct.getSubitem(6).method, 2);
    EXPECT_TRUE(ct.getSubitem(8).caseSensitive);
    // Listed twice: read twice; the range 2 to 8 stays.
    EXPECT_DOUBLE_EQ(ct.getSubitem(5).weightLower, 2);
    EXPECT_DOUBLE_EQ(ct.getSubitem(5).weightUpper, 8);
    // " MR" keeps its blank, so MR finds the default set.
    EXPECT_EQ(&p.find("MR"), &p.defaultSet());
    const auto& mr = p.find(" MR");
    EXPECT_DOUBLE_EQ(mr.threshold, 0.5);
    EXPECT_DOUBLE_EQ(mr.getSubitem(0).weightLower, 0);
    EXPECT_DOUBLE_EQ(mr.getSubitem(0).weightUpper, 10);
    SeriesMatchingParam::Subitem odd;
    odd.mode = 7;
    EXPECT_EQ(odd.getPriorityText(), "Unknown");
    SeriesMatchingParam::Subitem ignored;
    ignored.mode = SeriesMatchingParam::kIgnore;
    EXPECT_EQ(ignored.getPriorityText(), "Ignore");
}

TEST(PatternGroups, BodypartWholeAndKeywordAnywhere)
{
    IniFileManager ini;
    fill(ini, "[BODYPART_GROUP:CT:001]\nNAME=chest\nMEMBER001=CHEST*\nMEMBER002=THORAX\n"
              "[BODYPART_GROUP:CT:002]\nNAME=only a name\n"
              "[BODYPART_GROUP:CT:003]\nMEMBER001=~*\n"
              "[BODYPART_GROUP:CT:005]\nNAME=not reached\nMEMBER001=X\n"
              "[KEYWORD_GROUP:CT:001]\nNAME=t2\nMEMBER001=T2\n");
    PatternGroupSet body;
    body.read(ini, "BODYPART_GROUP", "CT");
    ASSERT_EQ(body.groups.size(), 3u);
    const PatternGroup& chest = body.groups[0];
    for (const char* text : {"CHEST", "CHEST PA", "chest pa"})
        EXPECT_TRUE(chest.matchWhole(text, false)) << text;
    EXPECT_FALSE(chest.matchWhole("A CHEST", false));
    EXPECT_FALSE(chest.matchWhole("chest", true));
    EXPECT_FALSE(body.groups[1].matchWhole("", false));  // no members never matches
    EXPECT_TRUE(body.groups[2].matchWhole("*", false));
    EXPECT_FALSE(body.groups[2].matchWhole("ab", false));

    PatternGroupSet keywords;
    keywords.read(ini, "KEYWORD_GROUP", "CT");
    ASSERT_EQ(keywords.groups.size(), 1u);
    EXPECT_TRUE(keywords.groups[0].matchAnywhere("AX T2 FLAIR", false));
    EXPECT_TRUE(keywords.groups[0].matchAnywhere("FT2X", false));
    EXPECT_FALSE(keywords.groups[0].matchWhole("FT2X", false));
    std::vector<const PatternGroup*> found;
    body.findWholeMatches("thorax", false, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &chest);
}

void checkKeywordKeys();

TEST(KeywordGroup, KeysByNameAndKind)
{
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        util::initMessageTable(language);
        checkKeywordKeys();
    }
}

void checkKeywordKeys()
{
    const std::string protocol = KeywordGroup::kindLabel(KeywordGroup::kProtocolName);
    ASSERT_FALSE(protocol.empty());
    EXPECT_EQ(KeywordGroup::Key("mr:" + protocol + ":extra").kind, KeywordGroup::kProtocolName);
    EXPECT_EQ(KeywordGroup::Key("mr:" + protocol).name, "MR");
    EXPECT_EQ(KeywordGroup::Key("mr:" + protocol).baseName(), "MR:" + protocol);
    EXPECT_EQ(KeywordGroup::Key("mr:other").kind, KeywordGroup::kNoItem);
    EXPECT_EQ(KeywordGroup::Key("").name, "");

    // The LIST entries are upper-cased before their key is made, so a label
    // that upper-casing changes ("Protocol") reads as no item.
    IniFileManager ini;
    fill(ini, "[KEYWORD_GROUP]\nLIST=ct:" + protocol + "\n[KEYWORD_GROUP:CT:" + protocol +
                  ":001]\nNAME=a\nMEMBER001=T1\n[KEYWORD_GROUP:CT:001]\nNAME=b\nMEMBER001=T2\n");
    KeywordGroup groups;
    groups.read(ini);
    const bool labelKept = util::upperAscii(protocol) == protocol;
    const PatternGroupSet& byProtocol = groups.find(KeywordGroup::Key("CT", KeywordGroup::kProtocolName));
    const PatternGroupSet& plain = groups.find(KeywordGroup::Key("CT", KeywordGroup::kNoItem));
    const PatternGroupSet& found = labelKept ? byProtocol : plain;
    ASSERT_NE(&found, &groups.defaultSet());
    ASSERT_EQ(found.groups.size(), 1u);
    EXPECT_EQ(found.groups[0].name, labelKept ? "a" : "b");
    EXPECT_EQ(&(labelKept ? plain : byProtocol), &groups.defaultSet());
    EXPECT_EQ(&groups.find(KeywordGroup::Key("CT", KeywordGroup::kSeriesDescription)), &groups.defaultSet());
}

} // namespace
