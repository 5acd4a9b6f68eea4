// The overlay font list: the table read from [OVERLAY] (built-in, sorted,
// equal thresholds, negative and huge sizes, FONT_MAX), the entry found for
// an area by each judge type, the fonts made from the base font, and a
// reload replacing everything.

#include "settings/IniFileMap.h"
#include "view/base/OverlayFontList.h"

#include <QFont>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<const char*, const char*>>;

void loadKeys(OverlayFontList& list, const Keys& keys)
{
    IniFileMap ini;
    for (const auto& [key, value] : keys)
        ini.setValue("OVERLAY", key, value);
    list.load(ini);
}

std::vector<std::pair<int, int>> tableOf(const OverlayFontList& list)
{
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < list.getCount(); ++i)
        rows.emplace_back(list.getAt(i)->getThreshold(), list.getAt(i)->getSize());
    return rows;
}

TEST(OverlayFontList, TablesAsRead)
{
    using Rows = std::vector<std::pair<int, int>>;
    const struct Case {
        const char* name;
        Keys keys;
        Rows table;
        int maxSize;
    } cases[] = {
        {"built-in", {}, {{128, 80}, {256, 100}, {512, 140}, {768, 200}}, 200},
        {"built-in, FONT_MAX set", {{"FONT_MAX", "90"}}, {{128, 80}, {256, 100}, {512, 140}, {768, 200}}, 90},
        {"sorted", {{"FONTLIST", "512,128"}, {"FONT512", "30"}, {"FONT128", "10"}}, {{128, 10}, {512, 30}}, 30},
        {"atoi items", {{"FONTLIST", " 64px,x"}, {"FONT64", "12"}, {"FONT0", "7"}}, {{0, 7}, {64, 12}}, 12},
        {"missing size", {{"FONTLIST", "100"}}, {{100, 0}}, 0},
        {"negative", {{"FONTLIST", "256"}, {"FONT256", "-100"}}, {{256, 100}}, 100},
        {"huge size clamped", {{"FONTLIST", "256"}, {"FONT256", "-2000000000"}}, {{256, 2000}}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayFontList list;
        loadKeys(list, c.keys);
        EXPECT_EQ(tableOf(list), c.table);
        ASSERT_NE(list.getMaxEntry(), nullptr);
        EXPECT_EQ(list.getMaxEntry()->getSize(), c.maxSize);
        EXPECT_EQ(list.getMaxEntry()->getThreshold(), 0);
    }
}

TEST(OverlayFontList, EqualThresholdsKeepTheirOrder)
{
    OverlayFontList list;
    loadKeys(list, {{"FONTLIST", "256,256"}, {"FONT256", "50"}});
    ASSERT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.findBySize(200, 200), list.getAt(0)) << "the first one read is found";
    EXPECT_EQ(list.addEntry(256, 9), 2) << "added after every entry not greater";
    EXPECT_EQ(list.addEntry(100, 9), 0);
}

TEST(OverlayFontList, JudgeTypes)
{
    const struct Case {
        const char* judge;
        int width, height;
        int threshold;  // 0: the FONT_MAX entry
    } cases[] = {
        {"high", 300, 200, 512},  {"high", 1000, 800, 0},  {"width", 300, 900, 512},
        {"height", 900, 300, 512}, {"low", 600, 100, 128}, {"low", 600, 200, 256},
        {"HIGH", 300, 900, 512}, // not a known text: compared by width
        {"", 100, 5000, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.judge) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        OverlayFontList list;
        loadKeys(list, {{"JUDGETYPE", c.judge}});
        const OverlayFontEntry* entry = list.findBySize(c.width, c.height);
        ASSERT_NE(entry, nullptr);
        if (c.threshold == 0)
            EXPECT_EQ(entry, list.getMaxEntry());
        else
            EXPECT_EQ(entry->getThreshold(), c.threshold);
    }
}

TEST(OverlayFontList, FontsAreMadeOnceFromTheBaseFont)
{
    OverlayFontList list;
    EXPECT_EQ(list.findBySize(10, 10), nullptr) << "nothing before the first load";
    loadKeys(list, {{"FONTLIST", "100,200,300"}, {"FONT100", "7"}, {"FONT200", "-80"}, {"FONT300", "0"}});
    // Sizes are tenths of a point at 96 dpi: 80 is an 8-point font of 11
    // pixels, and its large font of 1.5 times (120, 12 points) 16 pixels.
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setBold(true);
    const struct Case {
        int threshold, normal, large;
        bool negative;
    } cases[] = {{100, 1, 1, false}, {200, 11, 16, true}};
    for (const Case& c : cases) {
        OverlayFontEntry* entry = list.findBySize(c.threshold, 1);
        ASSERT_EQ(entry->getThreshold(), c.threshold);
        EXPECT_EQ(entry->isNegative(), c.negative);
        const QFont* normal = list.createFont(entry, base, true);
        const QFont* large = list.createFont(entry, base, false);
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(normal->pixelSize(), c.normal);
        EXPECT_EQ(large->pixelSize(), c.large);
        EXPECT_TRUE(normal->bold()) << "the face comes from the base font";
        EXPECT_EQ(list.createFont(entry, QFont(), true), normal) << "kept in the entry";
    }
    EXPECT_EQ(list.createFont(list.findBySize(300, 1), base, true), nullptr) << "size 0 gives no font";
    EXPECT_EQ(list.createFont(nullptr, base, true), nullptr);
    // The largest size keeps its large font inside int.
    loadKeys(list, {{"FONTLIST", "1"}, {"FONT1", "99999999"}});
    const QFont* huge = list.createFont(list.getAt(0), base, false);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->pixelSize(), 400);
}

TEST(OverlayFontList, ReloadReplacesTheTable)
{
    OverlayFontList list;
    loadKeys(list, {{"FONTLIST", "64,32"}, {"FONT64", "20"}, {"FONT32", "10"}, {"FONT_MAX", "40"}});
    ASSERT_EQ(list.getCount(), 2);
    loadKeys(list, {{"FONTLIST", "500"}, {"FONT500", "60"}});
    EXPECT_EQ(tableOf(list), (std::vector<std::pair<int, int>>{{500, 60}}));
    EXPECT_EQ(list.getMaxEntry()->getSize(), 60);
}

} // namespace

namespace {

TEST(OverlayFontList, LoadsAsTheSettingsTable)
{
    IniFileMap ini;
    ini.setValue("OVERLAY", "FONTLIST", "300");
    ini.setValue("OVERLAY", "FONT300", "33");
    ConfTableFactories::Scope scope(ConfTableId::overlayFonts, nullptr);
    OverlayFontList::registerFactory();
    std::unique_ptr<ConfTable> table = ConfTableFactories::make(ConfTableId::overlayFonts);
    auto* list = dynamic_cast<OverlayFontList*>(table.get());
    ASSERT_NE(list, nullptr);
    list->loadTable(ConfTableContext{});
    EXPECT_EQ(list->getMaxEntry(), nullptr) << "no viewer ini: nothing read";
    ConfTableContext context;
    context.viewerIni = &ini;
    list->loadTable(context);
    ASSERT_EQ(list->getCount(), 1);
    EXPECT_EQ(list->getAt(0)->getSize(), 33);
}

} // namespace
