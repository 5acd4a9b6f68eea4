// The viewing state of a stack: the visible range, tile count and tile size
// for divides, single-image mode and joined monitors; the focus rules; the
// loop range and the selection rectangle; with the codes told each time.
#include "StackFixture.h"

#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

namespace {

struct DivideCase {
    const char* name;
    int kind;  // window kind: 0 main view
    int columns;
    int rows;
    int selected;
    bool single;
    bool joined;
    int monitors;
    int focus;
    int first;
    int last;
    int tiles;       // getTileCount()
    int rawColumns;  // getPanelDivide(true).cx
    int columnsSeen; // getPanelDivide().cx
};

} // namespace

TEST(StackViewTest, VisibleRangeAndTilesByDivide)
{
    const DivideCase cases[] = {
        {"3x2 panel 4 focus 10", 0, 3, 2, 4, false, false, 1, 10, 6, 11, 6, 3, 3},
        {"single image", 0, 3, 2, 4, true, false, 1, 10, 10, 10, 1, 1, 1},
        {"joined monitors main view", 0, 2, 2, 0, false, true, 2, 0, 0, 7, 8, 2, 4},
        {"joined monitors single image", 0, 2, 2, 0, true, true, 2, 3, 3, 4, 2, 1, 2},
        {"joined monitors sub-window", 2, 2, 2, 0, false, true, 2, 0, 0, 3, 4, 2, 2},
        {"zero columns taken as one", 0, 0, 2, 1, false, false, 1, 5, 4, 5, 2, 1, 1},
        {"panel past the tiles clamped", 0, 2, 1, 9, false, false, 1, 5, 4, 5, 2, 2, 2},
        {"divide above 32 clamped", 0, 40, 1, 0, false, false, 1, 0, 0, 31, 32, 32, 32},
    };
    for (const DivideCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        ImageModel::settings().monitorJoin = c.joined;
        ImageModel::settings().monitorCount = c.monitors;
        auto records = twoSeries();  // outlives the stack, whose end reads it
        ImageModel model(nullptr, c.kind, 1);
        model.setImages(pointersOf(records));
        model.setPanelDivide(c.rows, c.columns, c.selected);
        if (c.single)
            model.enterSingleImageMode();
        model.setFocusIndex(c.focus);
        EXPECT_EQ(model.getFirstVisibleIndex(), c.first);
        EXPECT_EQ(model.getLastVisibleIndex(), c.last);
        EXPECT_EQ(model.getTileCount(), c.tiles);
        EXPECT_EQ(model.getPanelDivide(true).cx, c.rawColumns);
        EXPECT_EQ(model.getPanelDivide().cx, c.columnsSeen);
        EXPECT_GE(model.getSelectedPanel(), 0);
        EXPECT_LT(model.getSelectedPanel(), model.getTileCount());
    }
}

TEST(StackViewTest, PanelSizeFollowsTheDivideAndNeverFallsBelowFive)
{
    struct Case {
        const char* name;
        int width, height, columns, rows;
        bool joined, stereo;
        int expectW, expectH;
    } cases[] = {
        {"whole view less the margins", 800, 600, 1, 1, false, false, 796, 596},
        {"2 x 3 tiles", 800, 600, 2, 3, false, false, 396, 196},
        {"joined monitors halve the columns", 800, 600, 1, 1, true, false, 396, 596},
        {"stereo pair halves the width", 800, 600, 1, 1, false, true, 398, 596},
        {"one pixel view", 1, 1, 1, 1, false, false, 5, 5},
        {"zero columns", 800, 600, 0, 1, false, false, 796, 596},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        ImageModel::settings().monitorJoin = c.joined;
        ImageModel::settings().monitorCount = 2;
        ImageModel model(nullptr, 0, 1);
        model.setPanelDivide(c.rows, c.columns, 0);
        model.setPairedImages(c.stereo);
        model.setViewSize(c.width, c.height);
        const SIZE size = model.getPanelSize();
        EXPECT_EQ(size.cx, c.expectW);
        EXPECT_EQ(size.cy, c.expectH);
    }
}

TEST(StackViewTest, PanelSizeUsesTheSelectionWhenAsked)
{
    ImageModel model;
    model.setViewSize(800, 600);
    EXPECT_TRUE(model.setSelectionRect(RECT{10, 20, 110, 70}, false));
    EXPECT_EQ(model.getPanelSize(true), (SIZE{100, 50}));
    EXPECT_EQ(model.getPanelSize(false), (SIZE{796, 596}));
    EXPECT_EQ(model.getSelectionRect(1, 1), (RECT{10, 45, 110, 70}));
    EXPECT_EQ(model.getSelectionRect(2, 1), (RECT{60, 20, 110, 45}));
    EXPECT_EQ(model.getSelectionRect(2, 4), RECT{});
    EXPECT_EQ(model.getSelectionRect(3, 0), RECT{});
}

TEST(StackViewTest, FocusRules)
{
    struct Case {
        const char* name;
        int columns;
        bool rangeOut;
        int selected;
        int index;
        bool accepted;
    } cases[] = {
        {"inside the list", 1, false, 0, 5, true},
        {"unchanged", 1, false, 0, 0, false},
        {"n + 3 on a tiled stack", 2, false, 0, 27, true},
        {"n + 3 on one tile of movie modalities", 1, false, 0, 27, false},
        {"before the selected panel with RANGEOUTCONTROL", 3, true, 2, 1, false},
        {"at the selected panel with RANGEOUTCONTROL", 3, true, 2, 2, true},
        {"before the selected panel without it", 3, false, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        ImageModel::settings().rangeOutControl = c.rangeOut;
        ImageModel model;
        auto records = twoSeries();
        model.setImages(pointersOf(records));
        model.setReady(true);
        model.setPanelDivide(1, c.columns, c.selected);
        CodeRecorder recorder;
        model.attach(&recorder);
        EXPECT_EQ(model.setFocusIndex(c.index), c.accepted);
        EXPECT_EQ(recorder.codes, c.accepted ? std::vector<std::int32_t>{event::FocusChanged}
                                             : std::vector<std::int32_t>{});
        model.detach(&recorder);
    }
}

TEST(StackViewTest, FocusPastTheListShowsTheLastImageButHasNoFocusImage)
{
    ImageModel model;
    auto records = twoSeries();
    model.setImages(pointersOf(records));
    model.setReady(true);
    model.setPanelDivide(2, 2, 0);
    ASSERT_TRUE(model.setFocusIndex(27));
    EXPECT_EQ(model.getFocusImage(), records.back().get());
    EXPECT_FALSE(model.hasFocusImage());
    EXPECT_EQ(model.getFocusIndex(true), 23);
    EXPECT_EQ(model.getFocusIndex(), 27);
}

TEST(StackViewTest, EmptyStackRefusesEveryFocus)
{
    ImageModel model;
    EXPECT_EQ(model.getFocusIndex(), -1);
    EXPECT_FALSE(model.setFocusIndex(0));
    EXPECT_FALSE(model.setFocusIndex(3));
    EXPECT_EQ(model.getFocusImage(), nullptr);
}

TEST(StackViewTest, DivideTellsOnlyChanges)
{
    ImageModel model;
    CodeRecorder recorder;
    model.attach(&recorder);
    model.setPanelDivide(2, 2, 1);
    model.setPanelDivide(2, 2, 1);
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>{event::DivideChanged});
    model.enterSingleImageMode();
    model.enterSingleImageMode();
    model.setPanelDivide(2, 2, 1);  // leaves single-image mode
    EXPECT_FALSE(model.isSingleImageMode());
    EXPECT_EQ(recorder.codes.size(), 3u);
    model.detach(&recorder);
}

TEST(StackViewTest, LoopRange)
{
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int i = 1; i <= 20; ++i)
        records.push_back(makeStackImage({1, i, double(i)}));
    model.setImages(pointersOf(records));
    int start = 0, end = 0;
    model.setLoopRange(15, -1);
    EXPECT_EQ(model.getLoopRange(start, end), 19);
    EXPECT_EQ(start, 15);
    EXPECT_EQ(model.getLoopEnd(), -1);
    model.setLoopRange(15, 5);
    EXPECT_EQ(model.getLoopRange(start, end), 15);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(model.getLoopStart(), 5);
    EXPECT_EQ(model.getLoopEnd(), 15);
}
