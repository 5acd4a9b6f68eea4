// The step of every paging kind against the loop range, the paging
// settings and stop-at-end, with the stack's tile layout; landing on groups.
#include "StackFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>

namespace {

struct PageCase {
    const char* name;
    int images;
    int rows, columns, panel;
    int focus;
    int kind, count;
    bool withinLoop = false;
    bool stopAtEnd = false;
    bool pagingLoop = false;
    bool pageLimit = false;
    int loopStart = -1, loopEnd = -1;
    int viewMode = 0;
    int expected = 0;
};

// Series sizes 5, 4 and 3 give the group starts 0, 5 and 9 of 12 images.
std::vector<std::unique_ptr<ImageInfo>> groupedImages(int n)
{
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int i = 0; i < n; ++i) {
        const int series = n == 12 ? (i < 5 ? 1 : i < 9 ? 2 : 3) : 1;
        out.push_back(makeStackImage({series, i + 1, 5.0 * i}));
    }
    return out;
}

class StackPagingTest : public ::testing::TestWithParam<PageCase> {
protected:
    SettingsReset reset;
};

TEST_P(StackPagingTest, Step)
{
    const PageCase& c = GetParam();
    ImageModel model;
    giveImages(model, groupedImages(c.images));
    model.sortImages(false);
    model.setPanelDivide(c.rows, c.columns, c.panel);
    ASSERT_TRUE(model.setFocusIndex(c.focus) || model.getFocusIndex() == c.focus);
    ASSERT_EQ(model.getFocusIndex(), c.focus);
    model.setLoopRange(c.loopStart, c.loopEnd);
    model.setViewModeValue(c.viewMode);
    if (c.viewMode != 0) {
        std::vector<ImageInfo*> recon;
        for (auto& r : groupedImages(c.images))
            recon.push_back(r.release());
        model.setReconImages(std::move(recon));
    }
    ImageModel::settings().pagingLoop = c.pagingLoop;
    ImageModel::settings().pagePagingLimit = c.pageLimit;
    EXPECT_EQ(model.computePageStep(c.kind, c.count, c.withinLoop, c.stopAtEnd), c.expected) << c.name;
}

using K = ImageModel::PageKind;

// clang-format off
const PageCase kCases[] = {
    // Forward by images: the end reaches the selected panel past the last image.
    {"forward at 9 of 10, panel 3", 10, 2, 2, 3, 9, K::kPageForward, 1, false, false, false, false, -1, -1, 0, 1},
    {"forward past the end wraps", 10, 2, 2, 3, 12, K::kPageForward, 1, false, false, true, false, -1, -1, 0, -12},
    {"forward past the end stays", 10, 2, 2, 3, 12, K::kPageForward, 1, false, false, false, false, -1, -1, 0, 0},
    {"forward shortened to the end", 10, 1, 1, 0, 8, K::kPageForward, 5, false, false, false, false, -1, -1, 0, 1},
    {"forward stop at end", 10, 1, 1, 0, 8, K::kPageForward, 5, false, true, false, false, -1, -1, 0, 0},
    {"forward within loop to its end", 10, 1, 1, 0, 7, K::kPageForward, 3, true, false, true, false, 1, 8, 0, 1},
    {"forward within loop no wrap", 10, 1, 1, 0, 8, K::kPageForward, 1, true, false, true, false, 1, 8, 0, 0},
    // Backward.
    {"backward past the start", 10, 1, 1, 0, 2, K::kPageBackward, 5, false, false, false, false, -1, -1, 0, -2},
    {"backward wraps to the last", 10, 1, 1, 0, 2, K::kPageBackward, 5, false, false, true, false, -1, -1, 0, 7},
    {"backward within loop 1..8", 10, 1, 1, 0, 2, K::kPageBackward, 5, true, false, true, false, 1, 8, 0, -1},
    {"backward stop at end", 10, 1, 1, 0, 2, K::kPageBackward, 5, false, true, true, false, -1, -1, 0, 0},
    {"backward inside", 10, 1, 1, 0, 6, K::kPageBackward, 2, false, false, false, false, -1, -1, 0, -2},
    // Pages.
    {"page of an untiled stack", 100, 1, 1, 0, 0, K::kPageForwardPage, 1, false, false, false, false, -1, -1, 0, 10},
    {"page back of an untiled stack", 100, 1, 1, 0, 50, K::kPageBackwardPage, 1, false, false, false, false, -1, -1, 0, -10},
    {"page of 2 x 3 tiles", 24, 2, 3, 0, 6, K::kPageForwardPage, 1, false, false, false, false, -1, -1, 0, 6},
    {"page limit at the last page", 12, 2, 3, 0, 6, K::kPageForwardPage, 1, false, false, false, true, -1, -1, 0, 0},
    {"page limit before it", 12, 2, 3, 0, 0, K::kPageForwardPage, 1, false, false, false, true, -1, -1, 0, 6},
    {"page back limit at the first page", 12, 2, 3, 0, 0, K::kPageBackwardPage, 1, false, false, false, true, -1, -1, 0, 0},
    {"page back of tiles", 12, 2, 3, 0, 6, K::kPageBackwardPage, 1, false, false, false, true, -1, -1, 0, -6},
    // Group starts of 0, 5, 9.
    {"next group start", 12, 1, 1, 0, 5, K::kPageNextGroupStart, 1, false, false, false, false, -1, -1, 0, 4},
    {"no start after the last", 12, 1, 1, 0, 5, K::kPageNextGroupStart, 2, false, false, false, false, -1, -1, 0, 4},
    {"next group start count 0", 12, 1, 1, 0, 5, K::kPageNextGroupStart, 0, false, false, false, false, -1, -1, 0, 0},
    {"previous group start", 12, 1, 1, 0, 10, K::kPagePreviousGroupStart, 1, false, false, false, false, -1, -1, 0, -1},
    {"two group starts back", 12, 1, 1, 0, 10, K::kPagePreviousGroupStart, 2, false, false, false, false, -1, -1, 0, -5},
    {"back to the first start", 12, 1, 1, 0, 10, K::kPagePreviousGroupStart, 7, false, false, false, false, -1, -1, 0, -10},
    // Groups, landing on the group's first image.
    {"next group", 12, 1, 1, 0, 2, K::kPageNextGroup, 1, false, false, false, false, -1, -1, 0, 3},
    {"two groups on", 12, 1, 1, 0, 2, K::kPageNextGroup, 2, false, false, false, false, -1, -1, 0, 7},
    {"no group after the last", 12, 1, 1, 0, 10, K::kPageNextGroup, 1, false, false, false, false, -1, -1, 0, 0},
    {"previous group", 12, 1, 1, 0, 10, K::kPagePreviousGroup, 1, false, false, false, false, -1, -1, 0, -5},
    {"no group before the first", 12, 1, 1, 0, 3, K::kPagePreviousGroup, 1, false, false, false, false, -1, -1, 0, 0},
    // Ends and absolute positions.
    {"to the start", 10, 1, 1, 0, 6, K::kPageToStart, 0, false, false, false, false, 2, 7, 0, -6},
    {"to the loop start", 10, 1, 1, 0, 6, K::kPageToStart, 0, true, false, false, false, 2, 7, 0, -4},
    {"to the unset loop start", 10, 1, 1, 0, 6, K::kPageToStart, 0, true, false, false, false, -1, -1, 0, -6},
    {"to the end", 10, 1, 1, 0, 6, K::kPageToEnd, 0, false, false, false, false, 2, 7, 0, 3},
    {"to the loop end", 10, 1, 1, 0, 6, K::kPageToEnd, 0, true, false, false, false, 2, 7, 0, 1},
    {"to an index", 10, 1, 1, 0, 6, K::kPageToIndex, 4, false, false, false, false, -1, -1, 0, -2},
    {"to an index past the end", 10, 1, 1, 0, 6, K::kPageToIndex, 20, false, false, false, false, -1, -1, 0, 3},
    {"to a negative index", 10, 1, 1, 0, 6, K::kPageToIndex, -3, false, false, false, false, -1, -1, 0, -6},
    {"by count", 10, 1, 1, 0, 6, K::kPageBy, -40, false, false, false, false, -1, -1, 0, -40},
    {"unknown kind", 10, 1, 1, 0, 6, 14, 1, false, false, false, false, -1, -1, 0, 0},
    // Oblique mode: only image steps.
    {"oblique forward", 10, 1, 1, 0, 0, K::kPageForward, 3, false, false, false, false, -1, -1, 6, 3},
    {"oblique backward", 10, 1, 1, 0, 0, K::kPageBackward, 3, false, false, false, false, -1, -1, 6, -3},
    {"oblique page", 10, 1, 1, 0, 0, K::kPageForwardPage, 1, false, false, false, false, -1, -1, 6, 0},
    // Steps that overflow 32 bits stay inside the list.
    {"huge forward", 10, 1, 1, 0, 5, K::kPageForward, INT_MAX, false, false, false, false, -1, -1, 0, 4},
    {"huge backward", 10, 1, 1, 0, 5, K::kPageBackward, INT_MAX, false, false, false, false, -1, -1, 0, -5},
    {"huge backward wraps", 10, 1, 1, 0, 5, K::kPageBackward, INT_MAX, false, false, true, false, -1, -1, 0, 4},
    {"negative backward count", 10, 1, 1, 0, 5, K::kPageBackward, INT_MIN + 1, false, false, false, false, -1, -1, 0, 4},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Kinds, StackPagingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(StackPagingExtra, FlaggedImagesForwardAndBackward)
{
    SettingsReset reset;
    ImageModel model;
    giveImages(model, groupedImages(10));
    model.getImageAt(3)->setUserFlag(true);
    model.getImageAt(7)->setUserFlag(true);
    model.setFocusIndex(0);
    EXPECT_EQ(model.computePageStep(K::kPageNextFlagged, 1, false, false), 3);
    EXPECT_EQ(model.computePageStep(K::kPageNextFlagged, 2, false, false), 7);
    EXPECT_EQ(model.computePageStep(K::kPageNextFlagged, 3, false, false), 0);
    model.setFocusIndex(9);
    EXPECT_EQ(model.computePageStep(K::kPagePreviousFlagged, 1, false, false), -2);
    EXPECT_EQ(model.computePageStep(K::kPagePreviousFlagged, 2, false, false), -6);
    model.setFocusIndex(7);  // the focus itself is not counted
    EXPECT_EQ(model.computePageStep(K::kPageNextFlagged, 1, false, false), 0);
}

TEST(StackPagingExtra, NothingOnAStackThatIsNotReady)
{
    SettingsReset reset;
    ImageModel empty;
    EXPECT_EQ(empty.computePageStep(K::kPageForward, 1, false, false), 0);
    ImageModel model;
    giveImages(model, groupedImages(10));
    model.setReady(false);
    EXPECT_EQ(model.computePageStep(K::kPageToEnd, 0, false, false), 0);
}

TEST(StackPagingExtra, HugeFocusOfATiledStackStaysInside)
{
    SettingsReset reset;
    ImageModel model;
    giveImages(model, groupedImages(10));
    model.setPanelDivide(2, 2, 3);
    ASSERT_TRUE(model.setFocusIndex(INT_MAX - 1));
    const int step = model.computePageStep(K::kPageForward, 10, false, false);
    EXPECT_EQ(static_cast<long long>(INT_MAX - 1) + step, 12);  // the last image in the first tile
    EXPECT_EQ(model.computePageStep(K::kPageToIndex, 2, false, false), 2 - (INT_MAX - 1));
}

TEST(StackPagingExtra, LandingOnTheNearestImageOfTheNextGroup)
{
    SettingsReset reset;
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    // Series 1 at 0, 5, 10, 15; series 2 at 2, 7, 12.
    for (int i = 0; i < 4; ++i)
        records.push_back(makeStackImage({1, i + 1, 5.0 * i}));
    for (int i = 0; i < 3; ++i)
        records.push_back(makeStackImage({2, i + 1, 2.0 + 5.0 * i}));
    giveImages(model, std::move(records));
    ImageModel::settings().syncKey = 1;  // slice location
    EXPECT_EQ(model.findNextGroupImage(2, 1, false), 4);
    EXPECT_EQ(model.findNextGroupImage(1, 1, true), 5);  // 7 is nearest to 5
    EXPECT_EQ(model.findNextGroupImage(2, 1, true), 6);  // 12 to 10
    EXPECT_EQ(model.findPreviousGroupImage(6, 1, false), 0);
    EXPECT_EQ(model.findPreviousGroupImage(5, 1, true), 1);  // 5 to 7
    ImageModel::settings().syncKey = 0;  // no key: the group's first image
    EXPECT_EQ(model.findNextGroupImage(3, 1, true), 4);
    EXPECT_EQ(model.findNextGroupImage(6, 1, false), -1);
    model.setViewModeValue(1);
    EXPECT_EQ(model.findNextGroupImage(0, 1, false), -1);
}

TEST(StackPagingExtra, PageByMovesTheFocus)
{
    SettingsReset reset;
    ImageModel model;
    giveImages(model, groupedImages(10));
    model.setFocusIndex(4);
    model.pageBy(model.computePageStep(K::kPageForward, 3, false, false));
    EXPECT_EQ(model.getFocusIndex(), 7);
    model.pageBy(model.computePageStep(K::kPageBackward, 30, false, false));
    EXPECT_EQ(model.getFocusIndex(), 0);
}

TEST(StackPagingExtra, NearestSameOrientation)
{
    SettingsReset reset;
    ImageModel model;
    giveImages(model, groupedImages(10));
    model.setFocusIndex(4);
    const ImageInfo* probe = model.getImageAt(8);
    EXPECT_EQ(model.findNearestSameOrientation(probe, false), 4);
    EXPECT_EQ(model.findNearestSameOrientation(nullptr, false), -1);
}

} // namespace
