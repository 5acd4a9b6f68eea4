#include "QXImageConfTestHost.h"
#include "ViewerIniStretches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string colorText(COLORREF c)
{
    return std::to_string(colorRed(c)) + "," + std::to_string(colorGreen(c)) + "," + std::to_string(colorBlue(c));
}

// The viewer settings of an ini text, read by the viewer settings' load.
void loadText(QXImageConf& conf, const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
}

using FC = const QXImageConf&;

struct FrameCase {
    const char* key;
    const char* value;
    std::string (*get)(FC);
    const char* defaultText;
};

// [ZURUROZUVOREV] in the order of reading.
const std::vector<FrameCase>& frameCases()
{
#define FRAME_COLOR(member) [](FC c) { return colorText(c.member); }
#define FRAME_INT(member) [](FC c) { return std::to_string(c.member); }
    static const std::vector<FrameCase> cases = {
        {"BGCOLOR", "1,2,3", FRAME_COLOR(bgColor), "0,0,0"},
        {"INVCOLOR", "4,5,6", FRAME_COLOR(invColor), "0,0,0"},
        {"CHARTISTCOLOR", "7,8,9", FRAME_COLOR(chartistColor), "180,180,180"},
        {"CHARTISTWIDTH", "3", FRAME_INT(chartistWidth), "1"},
        {"FOCUS_FRAMECOLOR", "10,11,12", FRAME_COLOR(focusFrameColor), "200,200,200"},
        {"FOCUS_FRAMEWIDTH", "6", FRAME_INT(focusFrameWidth), "4"},
        {"FOCUS_REFLINECOLOR", "13,14,15", FRAME_COLOR(focusRefLineColor), "200,200,200"},
        {"FOCUS_REFLINEWIDTH", "2", FRAME_INT(focusRefLineWidth), "1"},
        {"LIMIT_REFLINECOLOR", "16,17,18", FRAME_COLOR(limitRefLineColor), "100,100,100"},
        {"LIMIT_REFLINEWIDTH", "5", FRAME_INT(limitRefLineWidth), "1"},
        {"SELECT_FRAMECOLOR", "19,20,21", FRAME_COLOR(selectFrameColor), "200,200,200"},
        {"SELECT_FRAMEWIDTH", "7", FRAME_INT(selectFrameWidth), "2"},
        {"SELECT_REFLINECOLOR", "22,23,24", FRAME_COLOR(selectRefLineColor), "200,200,200"},
        {"SELECT_REFLINEWIDTH", "8", FRAME_INT(selectRefLineWidth), "1"},
        {"SELIMIT_REFLINECOLOR", "25,26,27", FRAME_COLOR(selimitRefLineColor), "100,100,100"},
        {"SELIMIT_REFLINEWIDTH", "9", FRAME_INT(selimitRefLineWidth), "1"},
        {"FUSION_FRAMECOLOR", "28,29,30", FRAME_COLOR(fusionFrameColor), "200,200,200"},
        {"FUSION_REFLINECOLOR", "31,32,33", FRAME_COLOR(fusionRefLineColor), "200,200,200"},
        {"FUSION_REFLINEWIDTH", "4", FRAME_INT(fusionRefLineWidth), "1"},
        {"DRAW_FLAGRECT", "true", [](FC c) { return std::string(c.drawFlagRect ? "true" : "false"); }, "false"},
        {"FLAGRECT_COLOR", "34,35,36", FRAME_COLOR(flagRectColor), "255,255,0"},
        {"FLAGRECT_WIDTH", "11", FRAME_INT(flagRectWidth), "1"},
        {"DRAWMARGIN", "12", FRAME_INT(drawMargin), "2"},
    };
#undef FRAME_COLOR
#undef FRAME_INT
    return cases;
}

// The save writes DRAWMARGIN right after the chart line width.
const std::vector<std::string>& frameSaveOrder()
{
    static const std::vector<std::string> order = {
        "BGCOLOR", "INVCOLOR", "CHARTISTCOLOR", "CHARTISTWIDTH", "DRAWMARGIN", "FOCUS_FRAMECOLOR",
        "FOCUS_FRAMEWIDTH", "FOCUS_REFLINECOLOR", "FOCUS_REFLINEWIDTH", "LIMIT_REFLINECOLOR", "LIMIT_REFLINEWIDTH",
        "SELECT_FRAMECOLOR", "SELECT_FRAMEWIDTH", "SELECT_REFLINECOLOR", "SELECT_REFLINEWIDTH",
        "SELIMIT_REFLINECOLOR", "SELIMIT_REFLINEWIDTH", "FUSION_FRAMECOLOR", "FUSION_REFLINECOLOR",
        "FUSION_REFLINEWIDTH", "DRAW_FLAGRECT", "FLAGRECT_COLOR", "FLAGRECT_WIDTH"};
    return order;
}

TEST(QXImageConfFrames, DefaultsAndNonDefaultValuesFromTheTable)
{
    const std::vector<FrameCase>& cases = frameCases();
    {
        QXImageConf conf;
        loadText(conf, "");
        for (const FrameCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultText) << c.key;
        EXPECT_EQ(conf.defaultDivide.x, 2);
        EXPECT_EQ(conf.defaultDivide.y, 2);
    }
    for (const FrameCase& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[ZURUROZUVOREV]\n") + c.key + "=" + c.value + "\n");
        EXPECT_EQ(c.get(conf), c.value) << c.key;
    }
}

TEST(QXImageConfFrames, DefaultsFromTheValuesReadBefore)
{
    struct Case {
        const char* text;
        const char* limit;
        const char* selimit;
        int limitWidth, selimitWidth, margin;
    };
    const Case cases[] = {
        {"FOCUS_REFLINECOLOR=255,255,255\n", "127,127,127", "100,100,100", 1, 1, 2},
        {"FOCUS_REFLINECOLOR=201,3,0\nSELECT_REFLINECOLOR=9,9,9\n", "100,1,0", "4,4,4", 1, 1, 2},
        {"FOCUS_REFLINEWIDTH=3\nSELECT_REFLINEWIDTH=6\nSELECT_FRAMEWIDTH=5\n", "100,100,100", "100,100,100", 3, 6, 5},
        {"SELECT_FRAMEWIDTH=5\nDRAWMARGIN=0\n", "100,100,100", "100,100,100", 1, 1, 0},
    };
    for (const Case& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[ZURUROZUVOREV]\n") + c.text);
        EXPECT_EQ(colorText(conf.limitRefLineColor), c.limit) << c.text;
        EXPECT_EQ(colorText(conf.selimitRefLineColor), c.selimit) << c.text;
        EXPECT_EQ(conf.limitRefLineWidth, c.limitWidth) << c.text;
        EXPECT_EQ(conf.selimitRefLineWidth, c.selimitWidth) << c.text;
        EXPECT_EQ(conf.drawMargin, c.margin) << c.text;
    }
}

TEST(QXImageConfFrames, DefaultDivisionAndBrushes)
{
    const struct {
        const char* text;
        int x, y;
    } divisions[] = {{"0,5", 1, 5}, {"-3,-3", 1, 1}, {"3,4", 3, 4}, {"x,3", 2, 2}};
    for (const auto& d : divisions) {
        QXImageConf conf;
        loadText(conf, std::string("[OPTION]\nDEFAULTDIVIDE=") + d.text + "\n");
        EXPECT_EQ(conf.defaultDivide.x, d.x) << d.text;
        EXPECT_EQ(conf.defaultDivide.y, d.y) << d.text;
    }
    QXImageConf conf;
    loadText(conf, "[ZURUROZUVOREV]\nBGCOLOR=1,1,1\nINVCOLOR=2,2,2\n");
    loadText(conf, "[ZURUROZUVOREV]\nBGCOLOR=3,3,3\n");
    EXPECT_TRUE(conf.bgBrush.made);
    EXPECT_EQ(conf.bgBrush.color, makeColorRef(3, 3, 3));
    EXPECT_EQ(conf.invBrush.color, makeColorRef(0, 0, 0));
    // The save leaves the brushes alone.
    conf.bgColor = makeColorRef(9, 9, 9);
    conf.saveViewerSettings();
    EXPECT_EQ(conf.bgBrush.color, makeColorRef(3, 3, 3));
}

TEST(QXImageConfFrames, TheSaveWritesTheSectionInItsOrderAndNoDivision)
{
    QXImageConf conf;
    loadText(conf, "[OPTION]\nDEFAULTDIVIDE=3,3\n");
    conf.defaultDivide = POINT{5, 5};
    auto fresh = std::make_unique<IniFileManager>();
    IniFileManager* ini = fresh.get();
    conf.adoptIniFile(std::move(fresh));
    conf.saveViewerSettings();
    std::vector<std::string> keys;
    ini->getKeyNames(keys, "ZURUROZUVOREV", "");
    EXPECT_EQ(keys, frameSaveOrder());
    EXPECT_FALSE(ini->hasKey("OPTION", "DEFAULTDIVIDE"));
    EXPECT_EQ(ini->getValue("ZURUROZUVOREV", "FOCUS_FRAMECOLOR", ""), "200,200,200");
    EXPECT_EQ(ini->getValue("ZURUROZUVOREV", "DRAW_FLAGRECT", ""), "false");
    // The saved ini is the first key group of the file.
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.front(), "ZURUROZUVOREV");
}

} // namespace

namespace mtm {

std::string framesStretchFixture()
{
    std::string text = "[OPTION]\nDEFAULTDIVIDE=3,4\n[ZURUROZUVOREV]\n";
    for (const FrameCase& c : frameCases())
        text += std::string(c.key) + "=" + c.value + "\n";
    return text;
}

KeyOrder framesSaveOrder()
{
    KeyOrder order;
    for (const std::string& key : frameSaveOrder())
        order.emplace_back("ZURUROZUVOREV", key);
    return order;
}

} // namespace mtm
