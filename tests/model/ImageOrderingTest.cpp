#include "StudyTestSupport.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoComparer.h"
#include "model/ImageInfoList.h"
#include "model/ImageParam.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One image of an ordering case; study 0 is older than study 1.
struct OrderRec {
    int study = 0;
    const char* seriesNo = "1";
    const char* sop = "1.1";
    const char* instance = "1";
    int position = 0;
    const char* slice = "";
    double z = NAN;  // axial position; NaN for none
    bool excluded = false;
    bool sortsLast = false;
    int mammoView = -1;
};

struct OrderCase {
    const char* name;
    OrderRec a;
    OrderRec b;
    int primaryKey;
    int secondaryKey;
    bool groupBySeries;
    bool descendingZ;
    int expected;  // sign of compare(a, b)
};

int signOf(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

class ImageOrderingTest : public EnglishTest {
protected:
    std::unique_ptr<StudyInfo> older = makeStudy(3, {{12, "2.9"}, {13, "20230101"}, {14, "120000"}});
    std::unique_ptr<StudyInfo> newer = makeStudy(3, {{12, "2.1"}, {13, "20240101"}, {14, "080000"}});

    std::unique_ptr<ImageInfo> make(const OrderRec& r)
    {
        auto image = std::make_unique<ImageInfo>(r.study ? newer.get() : older.get(), false, false);
        image->setAttr(ImageAttr::SeriesNumber, r.seriesNo);
        image->setAttr(ImageAttr::SeriesInstanceUid, (std::string("3.") + r.seriesNo).c_str());
        image->setAttr(ImageAttr::SopInstanceUid, r.sop);
        image->setAttr(ImageAttr::InstanceNumber, r.instance);
        image->setAttr(ImageAttr::PositionNo, std::to_string(r.position).c_str());
        image->setAttr(ImageAttr::SliceLocation, r.slice);
        ImageParam* p = image->getPrimaryParam();
        EXPECT_NE(p, nullptr);
        if (p && !std::isnan(r.z)) {
            p->hasImagePosition = true;
            p->imagePosition[0] = p->imagePosition[1] = 0;
            p->imagePosition[2] = r.z;
            p->planeCode = 1;
        }
        image->setPositionExcluded(r.excluded);
        image->setSortsLast(r.sortsLast);
        image->seriesMarks().mammoViewIndex = r.mammoView;
        return image;
    }
};

} // namespace

TEST_F(ImageOrderingTest, CompareTable)
{
    const OrderCase cases[] = {
        {"study date before instance number", {0, "1", "1.1", "10"}, {1, "1", "1.2", "1"}, 0, 0, true, false, -1},
        {"instance numbers are numeric", {0, "1", "1.1", "9"}, {0, "1", "1.2", "10"}, 0, 0, true, false, -1},
        {"frames by position before the key", {0, "1", "1.1", "1", 2, "1"}, {0, "1", "1.1", "1", 1, "5"}, 1, 1, true,
         false, 1},
        {"descending key reverses slice locations", {0, "1", "1.1", "1", 0, "1"}, {0, "1", "1.2", "1", 0, "5"}, -1, -1,
         true, false, 1},
        {"descending key lists newest study first", {0, "1", "1.1", "1"}, {1, "1", "1.2", "1"}, -1, -1, true, false, 1},
        {"no positions fall through to the secondary key", {0, "1", "1.1", "1"}, {0, "1", "1.2", "2"}, 2, 0, true,
         false, -1},
        {"descending secondary key", {0, "1", "1.1", "1", 0, "1"}, {0, "1", "1.2", "2", 0, "5"}, 2, -1, true, false, 1},
        {"same instance number compares equal", {0, "1", "1.1", "4"}, {0, "1", "1.2", "4"}, 0, 0, true, false, 0},
        {"axial position ascending", {0, "1", "1.1", "1", 0, "", 5.0}, {0, "1", "1.2", "2", 0, "", 1.0}, 2, 0, true,
         false, 1},
        {"axial position descending", {0, "1", "1.1", "1", 0, "", 5.0}, {0, "1", "1.2", "2", 0, "", 1.0}, 2, 0, true,
         true, -1},
        {"excluded position (this) falls through", {0, "1", "1.1", "1", 0, "", 5.0, true},
         {0, "1", "1.2", "2", 0, "", 1.0}, 2, 0, true, false, -1},
        {"excluded position (other) falls through", {0, "1", "1.1", "1", 0, "", 5.0},
         {0, "1", "1.2", "2", 0, "", 1.0, true}, 2, 0, true, false, -1},
        {"series numbers numeric", {0, "2", "1.1", "9"}, {0, "10", "1.2", "1"}, 0, 0, true, false, -1},
        {"without series grouping the key decides", {0, "2", "1.1", "9"}, {0, "10", "1.2", "1"}, 0, 0, false, false, 1},
        {"sorts-last record after the others", {0, "1", "1.1", "1", 0, "", NAN, false, true}, {0, "9", "1.2", "9"}, 0,
         0, true, false, 1},
        {"mammography view before none", {0, "1", "1.1", "9", 0, "", NAN, false, false, 3}, {0, "1", "1.2", "1"}, 0, 0,
         true, false, -1},
        {"mammography views by code", {0, "1", "1.1", "1", 0, "", NAN, false, false, 4},
         {0, "1", "1.2", "9", 0, "", NAN, false, false, 2}, 0, 0, true, false, 1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = make(c.a);
        auto b = make(c.b);
        ImageInfoComparer comparer;
        comparer.primaryKey = c.primaryKey;
        comparer.secondaryKey = c.secondaryKey;
        comparer.groupBySeries = c.groupBySeries;
        comparer.descendingZ = c.descendingZ;
        EXPECT_EQ(signOf(comparer.compare(*a, *b)), c.expected);
        EXPECT_EQ(signOf(comparer.compare(*b, *a)), -c.expected);
    }
}

TEST_F(ImageOrderingTest, ReseriesNumberOnlyWhenBothHaveOne)
{
    auto a = make({0, "5", "1.1", "1"});
    auto b = make({0, "2", "1.2", "1"});
    a->setAttr(ImageAttr::ReseriesNo, "1");
    EXPECT_GT(a->compareOrder(*b), 0);  // b has none: the series numbers decide
    b->setAttr(ImageAttr::ReseriesNo, "3");
    EXPECT_LT(a->compareOrder(*b), 0);
    b->setAttr(ImageAttr::ReseriesNo, "1");
    EXPECT_GT(a->compareOrder(*b), 0);
    b->setSubseriesNo(0);
    a->setAttr(ImageAttr::SeriesNumber, "2");
    a->setSubseriesNo(1);
    EXPECT_GT(a->compareOrder(*b), 0);
}

TEST_F(ImageOrderingTest, SortByGivesTheChainedOrder)
{
    ImageInfoList list(false);
    std::vector<std::unique_ptr<ImageInfo>> keep;
    const OrderRec recs[] = {
        {1, "1", "1.5", "1"}, {0, "2", "1.4", "1"}, {0, "1", "1.3", "10"}, {0, "1", "1.2", "9"}, {0, "1", "1.1", "9", 1},
        {0, "1", "1.1", "9", 0},
    };
    for (const OrderRec& r : recs) {
        keep.push_back(make(r));
        list.add(keep.back().get());
    }
    ImageInfoComparer comparer;
    list.sortBy(comparer);
    std::vector<std::string> order;
    for (const ImageInfo* r : list)
        order.push_back(r->getAttr(ImageAttr::SopInstanceUid) + "/" + r->getAttr(ImageAttr::PositionNo));
    // 1.2 ties with the frames of 1.1 on instance 9 and stays first; the
    // frames go by position.
    EXPECT_EQ(order, (std::vector<std::string>{"1.2/0", "1.1/0", "1.1/1", "1.3/0", "1.4/0", "1.5/0"}));
}

// Random lists with excluded positions, mixed planes, missing parameters and
// studies, and equal keys: every pair is antisymmetric, and sorting is
// repeatable. Run under the address and undefined-behaviour sanitizers too.
TEST_F(ImageOrderingTest, RandomListsSortRepeatably)
{
    std::mt19937 rng(40);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Values beyond the integer range and the largest doubles too.
    const char* numbers[] = {"", "1", "2", "10", "x", "99999999999", "-99999999999", "1e308", "-1e308"};
    const double coordinates[] = {0, 1, 2, NAN, INFINITY, -1e308};
    for (int round = 0; round < 10000; ++round) {
        std::vector<std::unique_ptr<ImageInfo>> keep;
        ImageInfoList list(false);
        const int n = 1 + pick(40);
        for (int i = 0; i < n; ++i) {
            StudyInfo* const studies[] = {older.get(), newer.get(), nullptr};
            auto r = std::make_unique<ImageInfo>(studies[pick(8) == 0 ? 2 : pick(2)], false, false);
            if (pick(8) == 0) {
                // A bare record: no attributes and no parameter record.
                ASSERT_EQ(r->getImageParam(), nullptr);
                keep.push_back(std::move(r));
                list.add(keep.back().get());
                continue;
            }
            r->setAttr(ImageAttr::SeriesNumber, numbers[pick(9)]);
            r->setAttr(ImageAttr::SopInstanceUid, ("1." + std::to_string(pick(4))).c_str());
            r->setAttr(ImageAttr::InstanceNumber, numbers[pick(9)]);
            r->setAttr(ImageAttr::SliceLocation, numbers[pick(9)]);
            r->setAttr(ImageAttr::ImageTime, numbers[pick(9)]);
            r->setAttr(ImageAttr::CreationDateTime, numbers[pick(9)]);
            if (pick(4) == 0)
                r->setAttr(ImageAttr::ReseriesNo, numbers[pick(9)]);
            if (pick(4))
                r->setAttr(ImageAttr::PositionNo, std::to_string(pick(3)).c_str());
            if (ImageParam* p = r->getPrimaryParam(); p && pick(2)) {
                p->hasImagePosition = true;
                for (double& v : p->imagePosition)
                    v = pick(4) ? pick(3) : coordinates[pick(6)];
                p->hasFrameOffset = pick(2);
                for (double& v : p->frameOffset)
                    v = coordinates[pick(6)];
                p->planeCode = pick(5);
            }
            r->setPositionExcluded(pick(4) == 0);
            r->setSortsLast(pick(8) == 0);
            if (pick(5) == 0) {
                r->seriesMarks().mammoViewIndex = pick(3);
                r->seriesMarks().mammoViewText = pick(2) ? "CC" : "MLO";
                r->seriesMarks().mammoSideIndex = pick(2);
            }
            keep.push_back(std::move(r));
            list.add(keep.back().get());
        }
        ImageInfoComparer comparer;
        comparer.primaryKey = pick(11) - 5;
        comparer.secondaryKey = pick(11) - 5;
        comparer.groupBySeries = pick(2);
        comparer.descendingZ = pick(2);
        comparer.descendingX = pick(2);
        comparer.descendingY = pick(2);
        for (const ImageInfo* a : list)
            for (const ImageInfo* b : list)
                ASSERT_EQ(signOf(comparer.compare(*a, *b)), -signOf(comparer.compare(*b, *a))) << "round " << round;
        ImageInfoList again(false);
        for (ImageInfo* r : list)
            again.push_back(r);
        list.sortBy(comparer);
        again.sortBy(comparer);
        ASSERT_TRUE(std::equal(list.begin(), list.end(), again.begin())) << "round " << round;
        ASSERT_EQ(list.size(), static_cast<std::size_t>(n));
    }
}
