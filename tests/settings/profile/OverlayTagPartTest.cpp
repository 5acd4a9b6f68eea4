#include "settings/profile/OverlayTagPart.h"

#include "TempDir.h"
#include "dicom/CTagDic.h"
#include "settings/IniFileManager.h"
#include "settings/profile/OverlayItemDef.h"
#include "util/Language.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

struct PartView {
    int kind;
    int group;
    int element;
    std::string rawText;
    friend bool operator==(const PartView&, const PartView&) = default;
};

std::ostream& operator<<(std::ostream& out, const PartView& p)
{
    return out << "{" << p.kind << "," << std::hex << p.group << "," << p.element << std::dec << "," << p.rawText
               << "}";
}

std::vector<PartView> partsOf(const OverlayTagPart& line)
{
    std::vector<PartView> parts;
    for (const OverlayTagPart* p = &line; p; p = p->getNext())
        parts.push_back({p->kind, p->group, p->element, p->rawText});
    return parts;
}

class OverlayTagPartTest : public ::testing::Test {
protected:
    void SetUp() override { util::selectMessageTable("en"); }
    void TearDown() override { util::selectMessageTable("ja"); }
};

TEST_F(OverlayTagPartTest, LinesParseIntoItemsAndStoreBack)
{
    struct Case {
        const char* line;
        std::vector<PartView> parts;
        const char* stored;
    };
    const int patientId = findOverlayItem("PATIENTID");
    const int studyDate = findOverlayItem("STUDYDATE");
    const Case cases[] = {
        {"*00100010", {{-2, 0x10, 0x10, ""}}, "*00100010"},
        {"*0010abcd", {{-2, 0x10, 0xabcd, ""}}, "*0010ABCD"},
        {"*0010001", {{-1, 0, 0, ""}}, ""},
        {"00100010", {{-1, 0, 0, ""}}, ""},
        {"*0010zz10", {{-2, 0x10, 0, ""}}, "*00100000"},
        {"*00g01234", {{-2, 0, 0x1234, ""}}, "*00001234"},
        {"PATIENTID,STUDYDATE", {{patientId, 0, 0, ""}, {studyDate, 0, 0, ""}}, "PATIENTID,STUDYDATE"},
        {"PATIENTID,", {{patientId, 0, 0, ""}, {-1, 0, 0, ""}}, "PATIENTID,"},
        {"patientid", {{-1, 0, 0, ""}}, ""},
        {"PATIENTID,,STUDYDATE", {{patientId, 0, 0, ""}, {-1, 0, 0, ""}, {studyDate, 0, 0, ""}},
         "PATIENTID,,STUDYDATE"},
        {",PATIENTID", {{-1, 0, 0, ""}, {patientId, 0, 0, ""}}, ",PATIENTID"},
        {"*00540016>00181072", {{-2, 0x18, 0x1072, "*00540016>00181072"}}, "*00540016>00181072"},
        {"*00540016>00181072:LInjection",
         {{-2, 0x18, 0x1072, "*00540016>00181072:LInjection"}},
         "*00540016>00181072:LInjection"},
        {"x>", {{-2, 0, 0, "x>"}}, "x>"},
        {"", {{-1, 0, 0, ""}}, ""},
    };
    for (const Case& c : cases) {
        OverlayTagPart line(c.line);
        EXPECT_EQ(partsOf(line), c.parts) << c.line;
        EXPECT_EQ(line.formatValue(true), c.stored) << c.line;
        EXPECT_TRUE(line.displayName.empty()) << c.line;
    }
    EXPECT_EQ(OverlayTagPart("PATIENTID,STUDYDATE").formatValue(false), "PATIENTID");
}

TEST_F(OverlayTagPartTest, AVeryLongLineParsesAndDestroysWithoutDeepRecursion)
{
    std::string line;
    for (int i = 0; i < 200000; ++i)
        line += "SEX,";
    auto part = std::make_unique<OverlayTagPart>(line);
    EXPECT_EQ(part->formatValue(true), line);
    auto copy = part->clone(true, false);
    part.reset();
    EXPECT_EQ(copy->formatValue(true), line.substr(0, line.size() - 1));  // the empty last item is not cloned
}

TEST_F(OverlayTagPartTest, EditorTextsAndDisplayNames)
{
    CTagDic dic;
    dic.loadText(CTagDic::builtInText());
    const CTagDicItem* startTime = dic.findTag(0x0018, 0x1072);
    ASSERT_NE(startTime, nullptr);
    const CTagDicItem* patientName = dic.findTag(0x0010, 0x0010);
    ASSERT_NE(patientName, nullptr);

    struct Case {
        const char* line;
        std::string withDictionary;
        std::string without;
    };
    const Case cases[] = {
        {"*00100010", patientName->name, "0010,0010"},
        {"*00540016>00181072", ">" + startTime->name, "0018,1072"},
        {"*00540016>00181072:LInjection", ">Injection", "0018,1072"},
        {"*00540016>00181072:L", ">" + startTime->name, "0018,1072"},
        {"*00540016>0018:LX", "0018,0000", "0018,0000"},  // the label leaves no element
        {"*00540016>*00400260>00181072", ">>" + startTime->name, "0018,1072"},
        {"*00540016>0099ffff", ">0099,ffff", "0099,FFFF"},
        {"*00100000", "0010,0000", "0010,0000"},
        {"PATIENTNAME", "Patient name (ideogram)", "Patient name (ideogram)"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        OverlayTagPart withDic(c.line);
        withDic.resolveTag(&dic);
        OverlayTagPart without(c.line);
        without.resolveTag(nullptr);
        EXPECT_EQ(withDic.getText(), c.withDictionary) << c.line;
        EXPECT_EQ(without.getText(), c.without) << c.line;
    }
    // The value representation comes with the lookup; a named part keeps its name.
    OverlayTagPart tag("*00100010,*00181072");
    tag.resolveTag(&dic);
    EXPECT_EQ(tag.valueRepresentation, ('P' << 8) | 'N');
    EXPECT_EQ(tag.getNext()->valueRepresentation, ('T' << 8) | 'M');
    tag.displayName = "mine";
    tag.resolveTag(&dic);
    EXPECT_EQ(tag.getText(), "mine");
}

TEST_F(OverlayTagPartTest, CloneAssignAndSwap)
{
    CTagDic dic;
    dic.loadText(CTagDic::builtInText());
    OverlayTagPart line("*00100010,SEX,");
    line.resolveTag(&dic);
    line.format = "%s";
    line.argument = "\"x\"";
    auto copy = line.clone(true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->formatValue(true), "*00100010,SEX");
    EXPECT_EQ(copy->displayName, line.displayName);
    EXPECT_EQ(copy->argument, "\"x\"");
    EXPECT_EQ(line.clone(true, true)->getNext(), nullptr);

    OverlayTagPart empty("");
    EXPECT_EQ(empty.clone(false, false), nullptr);
    EXPECT_NE(empty.clone(true, false), nullptr);
    OverlayTagPart emptyThenItem(",SEX");
    auto kept = emptyThenItem.clone(false, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->formatValue(true), ",SEX");

    OverlayTagPart part("SEX");
    part.assign(OverlayTagPart::kTag, 0x0010, 0x0010, &dic, "", "", "");
    EXPECT_EQ(part.getText(), dic.findTag(0x10, 0x10)->name);
    part.assign(OverlayTagPart::kEmpty, 0, 0, nullptr, "", "", "");
    EXPECT_EQ(part.getText(), "");
    EXPECT_EQ(part.valueRepresentation, 0);

    OverlayTagPart a("SEX,AGE");
    OverlayTagPart b("*00100010");
    a.swapContents(b);
    EXPECT_EQ(a.formatValue(true), "*00100010,AGE");
    EXPECT_EQ(b.formatValue(true), "SEX");

    auto rest = a.setNext(nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->formatValue(true), "AGE");
    EXPECT_EQ(a.formatValue(true), "*00100010");

    OverlayTagPart built(OverlayTagPart::kTag, 0x0018, 0x1072, &dic, std::make_unique<OverlayTagPart>("SEX"), "f",
                         "\"a\"", "*00540016>00181072");
    EXPECT_EQ(built.getText(), ">" + dic.findTag(0x18, 0x1072)->name);
    EXPECT_EQ(built.formatValue(true), "*00540016>00181072,SEX");
}

TEST_F(OverlayTagPartTest, ItemTableTitlesFollowTheLanguage)
{
    const std::pair<int, const char*> titles[] = {
        {0, "EXAM ID"},        {23, "Study comment 2"}, {24, "Study comment 3"}, {31, "Study comment 10"},
        {32, "Report"},        {58, "Create date"},     {59, "Series number"},   {77, "Image position"},
        {78, "Image Angle"},   {79, "Image comments"},  {101, "Spine label"},
    };
    for (const auto& [index, title] : titles)
        EXPECT_EQ(getOverlayItem(index)->title, title) << index;
    EXPECT_STREQ(getOverlayItem(101)->name, "SPINELABEL");
    EXPECT_EQ(getOverlayItem(findOverlayItem("SCALING"))->defaultPrefix, "Magnification X");
    EXPECT_EQ(getOverlayItem(findOverlayItem("ACTUAL"))->defaultPrefix, "Actual size X");
    EXPECT_STREQ(getOverlayItem(findOverlayItem("WEIGHT"))->defaultSuffix, " kg");
    EXPECT_EQ(findOverlayItem("Sex"), -1);

    util::selectMessageTable("ja");
    EXPECT_EQ(getOverlayItem(0)->title, util::getMessage(734));
    EXPECT_NE(getOverlayItem(0)->title, "EXAM ID");
    util::selectMessageTable("en");
    EXPECT_EQ(getOverlayItem(0)->title, "EXAM ID");
}

TEST_F(OverlayTagPartTest, PerItemSettingsWriteOnlyWhatDiffersFromTheDefault)
{
    IniFileManager ini;
    OverlayItemTexts suffixes;
    readOverlayItemSuffixes(ini, suffixes, "OVERLAY_SUFFIX");
    EXPECT_EQ(suffixes[static_cast<std::size_t>(findOverlayItem("HEIGHT"))], " m");
    ini.setString("OVERLAY_SUFFIX", "stale", "1");
    writeOverlayItemSuffixes(ini, suffixes, "OVERLAY_SUFFIX");
    EXPECT_FALSE(ini.hasSection("OVERLAY_SUFFIX"));

    suffixes[static_cast<std::size_t>(findOverlayItem("HEIGHT"))] = " cm";
    writeOverlayItemSuffixes(ini, suffixes, "OVERLAY_SUFFIX");
    std::vector<std::string> keys;
    ini.getKeyNames(keys, "OVERLAY_SUFFIX", "");
    EXPECT_EQ(keys, (std::vector<std::string>{"HEIGHT"}));
    EXPECT_EQ(ini.getValue("OVERLAY_SUFFIX", "HEIGHT", ""), " cm");

    OverlayItemTexts prefixes;
    readOverlayItemPrefixes(ini, prefixes, "OVERLAY_PREFIX");
    EXPECT_EQ(prefixes[static_cast<std::size_t>(findOverlayItem("SCALING"))], "Magnification X");
    prefixes[0] = "ID:";
    writeOverlayItemPrefixes(ini, prefixes, "OVERLAY_PREFIX");
    OverlayItemTexts back;
    readOverlayItemPrefixes(ini, back, "OVERLAY_PREFIX");
    EXPECT_EQ(back, prefixes);
    keys.clear();
    ini.getKeyNames(keys, "OVERLAY_PREFIX", "");
    EXPECT_EQ(keys, (std::vector<std::string>{"EXAM_ID"}));

    OverlayItemInts decimals;
    readOverlayItemInts(ini, decimals, "OVERLAY_BEAM");
    for (int d : decimals)
        EXPECT_EQ(d, -1);
    decimals[static_cast<std::size_t>(findOverlayItem("FOV"))] = 2;
    decimals[1] = -3;
    writeOverlayItemInts(ini, decimals, "OVERLAY_BEAM");
    EXPECT_EQ(ini.getValue("OVERLAY_BEAM", "FOV", ""), "2");
    EXPECT_EQ(ini.getValue("OVERLAY_BEAM", "STUDY_IUID", ""), "-3");
    OverlayItemInts readBack;
    readOverlayItemInts(ini, readBack, "OVERLAY_BEAM");
    EXPECT_EQ(readBack, decimals);
}

TEST_F(OverlayTagPartTest, TheEditorBoxIsMeasuredFilledAndFramed)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    OverlayTagPart tag("*00100010");
    OverlayTagPart item("SEX");
    const RECT box = tag.measure(font);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, QFontMetrics(font).horizontalAdvance("0010,0010") + 8);
    EXPECT_EQ(box.bottom, QFontMetrics(font).height() + 8);

    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        tag.draw(painter, font, RECT{10, 5, 10 + box.right, 5 + box.bottom});
        item.draw(painter, font, RECT{120, 5, 150, 30});
    }
    EXPECT_EQ(image.pixelColor(12, 7), QColor(230, 230, 255));       // inside the tag box
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::black));           // its frame
    EXPECT_EQ(image.pixelColor(9 + box.right, 4 + box.bottom), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10 + box.right, 5 + box.bottom), QColor(Qt::gray));  // outside
    EXPECT_EQ(image.pixelColor(122, 7), QColor(Qt::white));          // an item box
    bool hasText = false;
    for (int x = 14; x < 6 + box.right; ++x)
        for (int y = 8; y < 2 + box.bottom; ++y)
            hasText = hasText || image.pixelColor(x, y).red() < 100;
    EXPECT_TRUE(hasText);
}

} // namespace
