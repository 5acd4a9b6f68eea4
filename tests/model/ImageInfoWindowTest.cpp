#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Window {
    double width, centre;
};

void expectWindow(const ImageInfo& r, Window w, const std::string& what)
{
    EXPECT_DOUBLE_EQ(r.getWindowWidth(), w.width) << what;
    EXPECT_DOUBLE_EQ(r.getWindowCenter(), w.centre) << what;
}

// A record with an explicit window (400, 40), tiles at (400, 40) and
// (200, 50) and a paired record at (10, 5).
struct Group {
    ImageInfo record{nullptr, false, false};
    ImageInfo paired{nullptr, false, false};
    ImageInfo* tiles[2] = {new ImageInfo(nullptr, false, false), new ImageInfo(nullptr, false, false)};

    Group()
    {
        record.setWindow(400, 40);
        tiles[0]->setWindow(400, 40);
        tiles[1]->setWindow(200, 50);
        paired.setWindow(10, 5);
        record.addTiledFrame(tiles[0]);
        record.addTiledFrame(tiles[1]);
        record.setPairedImage(&paired, false);
    }
    ~Group() { record.setPairedImage(nullptr, false); }
};

TEST(ImageInfoWindow, GroupAndSingleWindows)
{
    struct Case {
        const char* name;
        Window given;
        bool single;
        bool changed;
        Window record, tile0, tile1, paired;
    };
    const Case cases[] = {
        {"group: tiles scale and shift, the pair takes it as given", {800, 100}, false, true,
         {800, 100}, {800, 100}, {400, 110}, {800, 100}},
        {"single: only the record", {800, 100}, true, true, {800, 100}, {400, 40}, {200, 50}, {10, 5}},
        {"single: width 0 is taken as 1", {0, 7}, true, true, {1, 7}, {400, 40}, {200, 50}, {10, 5}},
        {"single: the same window changes nothing", {400, 40}, true, false, {400, 40}, {400, 40}, {200, 50}, {10, 5}},
        {"group: the same window moves only what differs", {400, 40}, false, true,
         {400, 40}, {400, 40}, {200, 50}, {400, 40}},
        {"group: width 0 is 1 and the tiles follow by factor 0", {0, 40}, false, true,
         {1, 40}, {1, 40}, {1, 50}, {1, 40}},
    };
    for (const Case& c : cases) {
        Group g;
        EXPECT_EQ(g.record.setWindow(c.given.width, c.given.centre, c.single), c.changed) << c.name;
        expectWindow(g.record, c.record, std::string(c.name) + " / record");
        expectWindow(*g.tiles[0], c.tile0, std::string(c.name) + " / tile 0");
        expectWindow(*g.tiles[1], c.tile1, std::string(c.name) + " / tile 1");
        expectWindow(g.paired, c.paired, std::string(c.name) + " / paired");
        EXPECT_EQ(g.record.getWindowKind(), ImageInfo::kWindowExplicit) << c.name;
    }
}

TEST(ImageInfoWindow, GetWindowByKindAndParameterRecord)
{
    double w = 0, c = 0;
    ImageInfo bare(nullptr, false, false);
    bare.getWindow(w, c);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(c, 0);
    EXPECT_FALSE(bare.setDefaultWindow(10, 5)) << "no parameter record";
    EXPECT_EQ(bare.setDefaultWindowValues(10, 5), nullptr);
    EXPECT_FALSE(bare.resetToDefaultWindow());

    ImageInfo r(nullptr, false, false);
    r.setAttr(ImageAttr::WindowWidth, "400");
    r.setAttr(ImageAttr::WindowCenter, "40");
    ASSERT_NE(r.getImageParam(), nullptr);
    r.getWindow(w, c);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(c, 40);
    r.setWindow(90, 30);
    r.getWindow(w, c);
    EXPECT_EQ(w, 90) << "explicit window wins over the default";
    r.getDefaultWindow(w, c);
    EXPECT_EQ(w, 400);

    // Values only: the flag stays as it was.
    r.getImageParam()->hasDefaultWindow = false;
    EXPECT_EQ(r.setDefaultWindowValues(70, 20), r.getImageParam());
    EXPECT_FALSE(r.getImageParam()->hasDefaultWindow);
    EXPECT_FALSE(r.resetToDefaultWindow()) << "no default window";

    EXPECT_TRUE(r.setDefaultWindow(300, 30));
    EXPECT_TRUE(r.getImageParam()->hasDefaultWindow);
    expectWindow(r, {300, 30}, "setDefaultWindow makes it current");
}

TEST(ImageInfoWindow, ResetToDefaultWalksTheGroup)
{
    Group g;
    for (ImageInfo* r : {&g.record, g.tiles[0], g.tiles[1], &g.paired}) {
        r->setAttr(ImageAttr::WindowWidth, "1000");
        r->setAttr(ImageAttr::WindowCenter, "500");
    }
    g.tiles[1]->setAttr(ImageAttr::WindowWidth, "600");
    EXPECT_TRUE(g.record.resetToDefaultWindow());
    expectWindow(g.record, {1000, 500}, "record");
    expectWindow(*g.tiles[0], {1000, 500}, "tile 0");
    expectWindow(*g.tiles[1], {600, 500}, "tile 1 has its own default");
    expectWindow(g.paired, {1000, 500}, "paired");
    EXPECT_EQ(g.record.getWindowKind(), ImageInfo::kWindowDefault);
    EXPECT_EQ(g.paired.getWindowKind(), ImageInfo::kWindowDefault);
}

TEST(ImageInfoWindow, PercentWindows)
{
    struct Case {
        const char* name;
        bool byDefault;
        double a, b;
        Window expected;
    };
    // Value range 0..1000; default window (400, 100).
    const Case cases[] = {
        {"range 10..30 %", false, 10, 30, {200, 200}},
        {"range 0..100 %", false, 0, 100, {1000, 500}},
        {"range of zero width takes width 1", false, 50, 50, {1, 500}},
        {"default 100 % / 50 %", true, 100, 50, {400, 100}},
        {"default 50 % / 0 %", true, 50, 0, {200, -100}},
        {"default 200 % / 100 %", true, 200, 100, {800, 300}},
    };
    for (const Case& c : cases) {
        ImageInfo r(nullptr, false, false);
        r.setAttr(ImageAttr::WindowWidth, "400");
        r.setAttr(ImageAttr::WindowCenter, "100");
        r.setValueRange(0, 1000);
        EXPECT_TRUE(c.byDefault ? r.setWindowByDefaultPercent(c.a, c.b, true)
                                : r.setWindowByRangePercent(c.a, c.b, true))
            << c.name;
        expectWindow(r, c.expected, c.name);
    }
    ImageInfo bare(nullptr, false, false);
    bare.setWindowByDefaultPercent(100, 50, true);
    expectWindow(bare, {2, 0}, "without a parameter record the default is (2, 0)");
}

TEST(ImageInfoWindow, FullRangeDefaultWindow)
{
    struct Case {
        const char* name;
        int bits, allocated;
        bool isSigned;
        double slope, offset;
        Window expected;
    };
    const Case cases[] = {
        {"8-bit unsigned", 8, 8, false, 1, 0, {256, 127}},
        {"12-bit signed, intercept -1024", 12, 16, true, 1, 1024, {3072, -1025}},
        {"16-bit unsigned, slope 2", 16, 16, false, 2, 0, {131072, 65535}},
    };
    for (const Case& c : cases) {
        ImageInfo r(nullptr, false, false);
        ImageParam param;
        param.rescaleSlope = c.slope;
        param.rescaleOffset = c.offset;
        EXPECT_FALSE(r.setFullRangeDefaultWindow(param)) << "no pixel image: " << c.name;
        PixelFormat format{.size = {2, 2}, .bitsStored = c.bits, .bitsAllocated = c.allocated, .isSigned = c.isSigned};
        r.setPixelImage(VMkImage::create(1, format, PixelCompression::Native, {}).release());
        ASSERT_NE(r.getPixelImage(), nullptr) << c.name;
        ASSERT_TRUE(r.setFullRangeDefaultWindow(param)) << c.name;
        EXPECT_TRUE(param.hasDefaultWindow) << c.name;
        EXPECT_DOUBLE_EQ(param.defaultWindowWidth, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(param.defaultWindowCenter, c.expected.centre) << c.name;
    }
}

TEST(ImageInfoWindow, VoiLutSelectionWithoutLuts)
{
    ImageInfo r(nullptr, false, false);
    EXPECT_EQ(r.getSelectedVoiLut(), nullptr);
    EXPECT_FALSE(r.selectVoiLut(0));
    EXPECT_EQ(r.getVoiLutIndex(), -1);
}

} // namespace
