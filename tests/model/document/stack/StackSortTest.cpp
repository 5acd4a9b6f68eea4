// The image order of a stack: numeric instance order in both directions,
// movie images last, stable for equal keys, the focus following its image,
// groups rebuilt only without a view mode, and the whole order against a
// plain transcription of the insertion on shuffled stacks.
#include "StackFixture.h"

#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::vector<std::string> instances(const ImageModel& model)
{
    std::vector<std::string> out;
    for (const ImageInfo* image : model.getImageList())
        out.push_back(image->getAttr(ImageAttr::SeriesNumber) + ":" + image->getAttr(ImageAttr::InstanceNumber));
    return out;
}

// The insertion as the order is defined, on the image records' own
// comparisons.
std::vector<ImageInfo*> transcribed(const std::vector<ImageInfo*>& list, int key1, bool ascending, int key2,
                                    bool secondAscending, bool ignoreSeries)
{
    const auto compare = [&](const ImageInfo& a, const ImageInfo& b) {
        if (int c = a.compareStudyOrder(b))
            return ascending ? c : -c;
        if (!ignoreSeries)
            if (int c = a.compareOrder(b))
                return c;
        if (int c = a.compareImageOrder(b))
            return c;
        if (int c = a.compareByKey(key1, b, false, false, false))
            return ascending ? c : -c;
        if (key2)
            if (int c = a.compareByKey(key2, b, false, false, false))
                return secondAscending ? c : -c;
        return 0;
    };
    std::vector<ImageInfo*> out;
    std::vector<ImageInfo*> movies;
    for (ImageInfo* b : list) {
        if (b->getMovieFlag()) {
            movies.push_back(b);
            continue;
        }
        auto at = std::find_if(out.begin(), out.end(), [&](ImageInfo* a) { return compare(*a, *b) > 0; });
        out.insert(at, b);
    }
    out.insert(out.end(), movies.begin(), movies.end());
    return out;
}

} // namespace

TEST(StackSortTest, InstanceNumbersSortAsNumbersInBothDirections)
{
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int n : {10, 1, 2})
        records.push_back(makeStackImage({1, n, 0}));
    model.setImages(pointersOf(records));
    model.sortImages(false);
    EXPECT_EQ(instances(model), (std::vector<std::string>{"1:1", "1:2", "1:10"}));
    CodeRecorder recorder;
    model.attach(&recorder);
    model.setSortAscending(false);
    EXPECT_EQ(instances(model), (std::vector<std::string>{"1:10", "1:2", "1:1"}));
    model.setSortAscending(false);
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>{event::SortChanged});
    model.detach(&recorder);
}

TEST(StackSortTest, MovieImagesLastAndEqualKeysKeepTheirOrder)
{
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    records.push_back(makeStackImage({1, 5, 0, nullptr, 0, true}));
    records.push_back(makeStackImage({1, 3, 0}));
    records.push_back(makeStackImage({1, 4, 0, nullptr, 0, true}));
    records.push_back(makeStackImage({1, 1, 0}));
    // Equal image times: key 3 takes no second key, so the order stays.
    model.setImages(pointersOf(records));
    model.setSortKeys(3, true, 0, true);
    EXPECT_EQ(instances(model), (std::vector<std::string>{"1:3", "1:1", "1:5", "1:4"}));
    model.setSortKeys(0, true, 0, true);
    EXPECT_EQ(instances(model), (std::vector<std::string>{"1:1", "1:3", "1:5", "1:4"}));
}

TEST(StackSortTest, SeriesComeFirstThenTheKey)
{
    // The records outlive the stack, whose end still reads them.
    auto records = twoSeries();
    ImageModel model;
    std::reverse(records.begin(), records.end());
    model.setImages(pointersOf(records));
    model.sortImages(false);
    const auto order = instances(model);
    EXPECT_EQ(order.front(), "1:1");
    EXPECT_EQ(order[11], "1:12");
    EXPECT_EQ(order[12], "2:1");
    EXPECT_EQ(model.getGroupStarts(), (std::vector<int>{0, 12}));
}

TEST(StackSortTest, KeepFocusFollowsTheImage)
{
    // The records outlive the stack, whose end still reads them.
    auto records = twoSeries();
    ImageModel model;
    std::reverse(records.begin(), records.end());
    model.setImages(pointersOf(records));
    model.setFocusIndex(0);  // 2:12
    ImageInfo* focus = model.getFocusImage();
    model.sortImages(true);
    EXPECT_EQ(model.getFocusImage(), focus);
    EXPECT_EQ(model.getFocusIndex(), 23);
    std::reverse(records.begin(), records.end());
    model.setImages(pointersOf(records));
    model.setFocusIndex(3);
    model.sortImages(false);  // the index stays, the image may change
    EXPECT_EQ(model.getFocusIndex(), 3);
}

TEST(StackSortTest, GroupsAreRebuiltOnlyWithoutAViewMode)
{
    // The records outlive the stack, whose end still reads them.
    auto records = twoSeries();
    ImageModel model;
    model.setImages(pointersOf(records));
    model.sortImages(false);
    ASSERT_EQ(model.getGroupCount(), 2);
    auto recon = twoSeries();
    std::vector<ImageInfo*> reconImages;
    for (int i = 0; i < 3; ++i)
        reconImages.push_back(recon[static_cast<std::size_t>(i)].release());
    model.setReconImages(reconImages);
    model.setViewModeValue(1);
    model.setIgnoreSeriesOrder(true);
    EXPECT_EQ(model.getGroupCount(), 2);
    model.setViewModeValue(0);
    model.sortImages(false);
    EXPECT_EQ(model.getGroupCount(), 1);  // one study: one group
}

TEST(StackSortTest, OrderMatchesTheInsertionOnShuffledStacks)
{
    std::mt19937 random(73);
    struct Keys {
        int key1;
        bool ascending;
        int key2;
        bool secondAscending;
        bool ignoreSeries;
    } keys[] = {{0, true, 0, true, false}, {1, false, 0, true, false}, {2, true, 4, false, false},
                {1, true, 3, false, true}, {3, false, 0, true, false}, {7, true, 0, true, false}};
    for (const Keys& k : keys) {
        std::vector<std::unique_ptr<ImageInfo>> records;
        for (int i = 0; i < 120; ++i) {
            StackImage s{int(random() % 3), int(random() % 9), double(random() % 7), nullptr, int(random() % 3),
                         random() % 11 == 0};
            if (random() % 5 == 0)
                s.sop = "1.9.9";  // frames of one object
            auto image = makeStackImage(s);
            if (random() % 4 == 0)
                image->getPrimaryParam()->planeCode = 2;  // other planes compare equal by position
            image->setAttrString(ImageAttr::ImageTime, std::to_string(random() % 5));
            records.push_back(std::move(image));
        }
        ImageModel model;
        model.setIgnoreSeriesOrder(k.ignoreSeries);
        model.setSortKeys(static_cast<unsigned>(k.key1), k.ascending, k.key2, k.secondAscending);
        model.setImages(pointersOf(records));
        model.sortImages(false);
        const int key2 = (k.key1 == 1 || k.key1 == 2) ? k.key2 : 0;
        EXPECT_EQ(model.getImageList(), transcribed(pointersOf(records), k.key1, k.ascending, key2,
                                                    k.secondAscending, k.ignoreSeries));
    }
}
