// Organising a study's series into subseries: the direction decision, the
// profile splits (direction walk, grouping, SOP instances, leading images,
// UID root), mammography combination, undo, frame expansion and merging.

#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"

#include "model/ImageInfoKey.h"
#include "model/StudyInfoList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

std::vector<std::string> seriesNumbers(const StudyInfo& study)
{
    std::vector<std::string> out;
    for (int i = 0; i < study.getChildCount(); ++i)
        out.push_back(study.getSeries(i)->getValue(1, 0));
    return out;
}

} // namespace

TEST(SplitSubseries, DirectionDecisions)
{
    StudyInfo study(3);
    struct Case {
        int a;
        double b;
        int c;
        double d;
        bool split;
    } cases[] = {
        {2, 1.0, 2, -1.0, true},   // reversal
        {2, -1.0, 2, 1.0, true},   // reversal
        {2, 1.0, 2, 0.0, false},   // a stop
        {2, 1.0, 2, 2.0, false},   // same sign
        {2, 0.0, 2, -1.0, false},  // no direction yet
        {2, 1.0, 3, 0.0, false},   // change of axis with a zero step
        {2, 1.0, 3, 1.0, true},    // change of axis
    };
    for (const Case& c : cases)
        EXPECT_EQ(study.splitSubseries(c.a, c.b, c.c, c.d, nullptr, nullptr, nullptr), c.split)
            << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_EQ(StudyInfo::getAxisLetter(2), "z");
    EXPECT_EQ(StudyInfo::getAxisLetter(4), "x");
    EXPECT_EQ(StudyInfo::getAxisLetter(1), "");
}

TEST(OrganizeSeries, ReversalGivesTwoSubseriesTheSecondReversed)
{
    StudyInfo study(3);
    study.setValueString(12, "1.2.3");
    addSeries(study, alongZ({0, 1, 2, 3, 2, 1, 0}));
    SplittingSettings s;
    study.organizeSeries(true, &s.options, false, false);
    EXPECT_EQ(study.getSubseriesState(), 2);
    ASSERT_EQ(seriesNumbers(study), (std::vector<std::string>{"5-1", "5-2"}));
    EXPECT_EQ(zOf(*study.getSeries(0)), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(zOf(*study.getSeries(1)), (std::vector<double>{0, 1, 2}));
    for (const ImageInfo* image : study.getSeries(1)->getImageList())
        EXPECT_EQ(image->getSubseriesNo(), 2);
    EXPECT_EQ(study.getSeries(1)->getReplacedSeriesNumber(), "5");
    EXPECT_EQ(study.getSeries(1)->getNumberKey(), "5-2");
    EXPECT_EQ(study.findSeriesIndexByNumberKey("1.2.9.1", "5-2"), 1);

    // Organising again undoes first: the same two subseries, not four.
    study.organizeSeries(true, &s.options, false, false);
    EXPECT_EQ(seriesNumbers(study), (std::vector<std::string>{"5-1", "5-2"}));
}

TEST(OrganizeSeries, StepsThatDoNotSplit)
{
    struct Case {
        const char* name;
        std::vector<ImageSpec> specs;
    };
    std::vector<Case> cases;
    cases.push_back({"+1 then 0", alongZ({0, 1, 2, 2, 2})});
    {
        // z steps, then a move along x too small to be a step.
        auto specs = alongZ({0, 1, 2, 2});
        specs[3].x = 0.0005;
        cases.push_back({"axis change with zero step", specs});
    }
    {
        // Three localizers without instance numbers, then two images.
        auto specs = alongZ({0, 0, 0, 1, 0});
        for (int i = 0; i < 3; ++i)
            specs[std::size_t(i)].instance = 0;
        cases.push_back({"leading run and two images", specs});
    }
    for (const Case& c : cases) {
        StudyInfo study(3);
        addSeries(study, c.specs);
        SplittingSettings s;
        study.organizeSeries(true, &s.options, false, false);
        EXPECT_EQ(study.getChildCount(), 1) << c.name;
        EXPECT_EQ(study.getSubseriesState(), 1) << c.name;
        EXPECT_EQ(study.undoSubseries(), false) << c.name;
    }
}

TEST(OrganizeSeries, LeadingImagesMovedApartWhenAsked)
{
    StudyInfo study(3);
    auto specs = alongZ({50, 0, 1, 2, 1, 0});
    specs[0].instance = 0;
    addSeries(study, specs);
    SplittingSettings s;
    s.section().subseriesSplitScout = true;
    study.organizeSeries(true, &s.options, false, false);
    ASSERT_EQ(study.getChildCount(), 3);
    EXPECT_EQ(zOf(*study.getSeries(0)), (std::vector<double>{50}));
    EXPECT_EQ(zOf(*study.getSeries(1)), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(zOf(*study.getSeries(2)), (std::vector<double>{0, 1}));
}

TEST(OrganizeSeries, GroupingBySliceLocation)
{
    StudyInfo study(3);
    std::vector<ImageSpec> specs;
    for (int i = 0; i < 6; ++i) {
        ImageSpec spec;
        spec.sop = "1.2.9.2." + std::to_string(i + 1);
        spec.instance = i + 1;
        spec.location = 10.0 * (i % 3);
        spec.hasLocation = true;
        spec.position = false;
        specs.push_back(spec);
    }
    addSeries(study, specs);
    SplittingSettings s;
    s.section().subseriesKey = 0;
    s.section().dynamicSplit = true;
    study.organizeSeries(true, &s.options, false, false);
    ASSERT_EQ(study.getChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const SeriesInfo* series = study.getSeries(i);
        ASSERT_EQ(series->getImageCount(), 2);
        EXPECT_EQ(series->getImage(0)->getAttr(ImageAttr::SliceLocation),
                  series->getImage(1)->getAttr(ImageAttr::SliceLocation));
        EXPECT_EQ(series->getValue(1, 0), "5-" + std::to_string(i + 1));
    }
}

TEST(OrganizeSeries, SplitBySopInstanceAndUidRoot)
{
    const auto build = [](StudyInfo& study) {
        std::vector<ImageSpec> specs = alongZ({0, 1, 2, 0, 1, 2});
        for (std::size_t i = 0; i < specs.size(); ++i)
            specs[i].sop = i < 3 ? "1.2.9.7" : "1.2.9.8";
        addSeries(study, specs);
    };
    {
        StudyInfo study(3);
        build(study);
        SplittingSettings s;
        s.section().subseriesKey = 3;
        study.organizeSeries(true, &s.options, false, false);
        ASSERT_EQ(seriesNumbers(study), (std::vector<std::string>{"5-1", "5-2"}));
        EXPECT_EQ(study.getSeries(1)->getFirstImage()->getAttr(ImageAttr::SopInstanceUid), "1.2.9.8");
        EXPECT_EQ(study.getSeries(1)->getFirstImage()->getSubseriesNo(), 2);
    }
    // A study of the manufacturer's UID root is left alone when the section
    // says so; another root splits.
    for (const char* uid : {"1.2.392.200036.9116.2.5", "1.2.840.1"}) {
        StudyInfo study(3);
        study.setValueString(12, uid);
        addSeries(study, alongZ({0, 1, 2, 1, 0}));
        SplittingSettings s;
        s.section().toshiba = true;
        study.organizeSeries(true, &s.options, false, false);
        EXPECT_EQ(study.getChildCount(), std::string(uid).rfind("1.2.392", 0) == 0 ? 1 : 2) << uid;
    }
}

TEST(OrganizeSeries, WithoutProfileNothingSplits)
{
    StudyInfo study(3);
    addSeries(study, alongZ({0, 1, 0, 1}));
    study.organizeSeries(false, nullptr, false, false);
    EXPECT_EQ(study.getChildCount(), 1);
    EXPECT_EQ(study.getSubseriesState(), 1);
    EXPECT_EQ(study.getSeries(0)->getValue(15, 0), "4");

    StudyInfo standIn(4);
    addSeries(standIn, alongZ({0, 1, 0, 1}));
    SplittingSettings s;
    standIn.organizeSeries(true, &s.options, false, false);
    EXPECT_EQ(standIn.getChildCount(), 1);
    EXPECT_EQ(standIn.getSubseriesState(), 0);
}

TEST(OrganizeSeries, MammographyCombinationPairsViewsAndSides)
{
    StudyInfo study(3);
    study.setHasMammography(true);
    std::vector<ImageSpec> specs = alongZ({0, 0, 0, 0});
    SeriesInfo* series = addSeries(study, specs);
    // View index (CC 0, MLO 1) and side (0 right, 1 left) per image, given
    // out of order.
    const int views[4][2] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ImageSeriesMarks& m = series->getImage(i)->seriesMarks();
        m.mammoViewIndex = views[i][0];
        m.mammoSideIndex = views[i][1];
    }
    ImageSpec other;
    other.sop = "1.2.9.9";
    other.instance = 9;
    series->addImage(makeImage(&study, other));  // no view: stays
    SplittingSettings s;
    s.settings.mammoCombine = true;
    s.settings.mammoSortViewPosition = true;
    study.organizeSeries(true, &s.options, false, false);
    EXPECT_EQ(study.getSubseriesState(), 2);
    ASSERT_EQ(seriesNumbers(study), (std::vector<std::string>{"5-1", "5-2", "5"}));
    for (int i = 0; i < 2; ++i) {
        const SeriesInfo* pair = study.getSeries(i);
        ASSERT_EQ(pair->getImageCount(), 1);
        const ImageInfo* carrier = pair->getFirstImage();
        EXPECT_EQ(carrier->seriesMarks().mammoViewIndex, i);
        EXPECT_EQ(carrier->seriesMarks().mammoSideIndex, 0);
        EXPECT_TRUE(carrier->seriesMarks().combined);
        ASSERT_NE(carrier->getPairedImage(), nullptr);
        EXPECT_EQ(carrier->getPairedImage()->seriesMarks().mammoViewIndex, i);
        EXPECT_EQ(carrier->getPairedImage()->seriesMarks().mammoSideIndex, 1);
        EXPECT_EQ(pair->getValue(3, 0), "MG");
    }
    EXPECT_EQ(study.getSeries(2)->getImageCount(), 1);

    // Undo puts the four views back into their series.
    EXPECT_TRUE(study.undoSubseries());
    ASSERT_EQ(study.getChildCount(), 1);
    EXPECT_EQ(study.getSeries(0)->getImageCount(), 5);
}

// Random series of up to 200 images: the first organisation walks them in
// the order they were read, so the check is on sets.
struct RandomStudy {
    StudyInfo study{3};
    std::map<std::string, std::multiset<const ImageInfo*>> original;
    int seriesCount = 0;

    RandomStudy(std::mt19937& random, int round, bool related)
    {
        study.setValueString(12, "1.2.3." + std::to_string(round));
        seriesCount = 1 + int(random() % 3);
        int sop = 0;
        for (int s = 0; s < seriesCount; ++s) {
            const int n = 1 + int(random() % 200);
            std::vector<ImageSpec> specs;
            for (int i = 0; i < n; ++i) {
                ImageSpec spec;
                spec.sop = "1.2.9." + std::to_string(100000 + ++sop);
                spec.instance = related ? 1 + int(random() % 50) : i + 1;
                spec.z = double(random() % 6);
                spec.x = random() % 10 == 0 ? 1.0 : 0.0;
                spec.seriesUid = "1.2.9.100." + std::to_string(s);
                spec.seriesNumber = std::to_string(s + 1);
                specs.push_back(spec);
            }
            SeriesInfo* series = addSeries(study, specs);
            const std::string& uid = specs.front().seriesUid;
            for (ImageInfo* image : series->getImageList()) {
                original[uid].insert(image);
                if (related && random() % 8 == 0) {
                    ImageInfo* frame = image->createFrameRecord(1);
                    image->addTiledFrame(frame);
                    original[uid].insert(frame);
                }
                if (related && random() % 10 == 0) {
                    ImageSpec pairedSpec;
                    pairedSpec.sop = "1.2.9.p" + std::to_string(++sop);
                    pairedSpec.seriesUid = uid;
                    pairedSpec.seriesNumber = specs.front().seriesNumber;
                    ImageInfo* paired = makeImage(&study, pairedSpec);
                    image->setPairedImage(paired, true);
                    original[uid].insert(paired);
                }
            }
        }
    }

    std::map<std::string, std::multiset<const ImageInfo*>> current() const
    {
        std::map<std::string, std::multiset<const ImageInfo*>> after;
        for (int i = 0; i < study.getChildCount(); ++i)
            study.getSeries(i)->forEachImage(
                [&](ImageInfo* image) { after[image->getAttr(ImageAttr::SeriesInstanceUid)].insert(image); });
        return after;
    }
};

TEST(OrganizeSeries, UndoGivesBackTheOriginalSeries)
{
    std::mt19937 random(29);
    for (int round = 0; round < 60; ++round) {
        RandomStudy r(random, round, true);
        SplittingSettings s;
        s.section().dynamicSplit = random() % 2 == 0;
        s.section().subseriesKey = int(random() % 2);
        r.study.organizeSeries(true, &s.options, false, false);
        const bool split = r.study.getSubseriesState() == 2;
        EXPECT_EQ(r.study.undoSubseries(), split);
        EXPECT_EQ(r.study.getChildCount(), r.seriesCount) << round;
        EXPECT_EQ(r.current(), r.original) << round;
        for (int i = 0; i < r.study.getChildCount(); ++i)
            r.study.getSeries(i)->forEachImage([&](ImageInfo* image) { EXPECT_EQ(image->getSubseriesNo(), 0); });
    }
}

TEST(OrganizeSeries, OrganisingTwiceDoesNotSplitTwice)
{
    std::mt19937 random(2929);
    for (int round = 0; round < 60; ++round) {
        RandomStudy r(random, round, false);
        SplittingSettings s;
        s.section().dynamicSplit = random() % 2 == 0;
        r.study.organizeSeries(true, &s.options, false, false);
        std::vector<std::pair<std::string, int>> once;
        for (int i = 0; i < r.study.getChildCount(); ++i)
            once.emplace_back(r.study.getSeries(i)->getValue(1, 0), r.study.getSeries(i)->getImageCount());
        r.study.organizeSeries(true, &s.options, false, false);
        std::vector<std::pair<std::string, int>> twice;
        for (int i = 0; i < r.study.getChildCount(); ++i)
            twice.emplace_back(r.study.getSeries(i)->getValue(1, 0), r.study.getSeries(i)->getImageCount());
        EXPECT_EQ(twice, once) << round;
        EXPECT_EQ(r.current(), r.original) << round;
    }
}

TEST(ExpandMultiFrames, FiveFramesOnceAndHostileCounts)
{
    StudyInfo study(3);
    SeriesInfo* series = addSeries(study, alongZ({0}));
    ImageInfo* object = series->getFirstImage();
    object->setFrameCount(5);
    study.expandMultiFrames(*series);
    ASSERT_EQ(series->getImageCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(series->getImage(i)->getPositionNo(), i);
        EXPECT_TRUE(series->getImage(i)->seriesMarks().frameMark);
    }
    EXPECT_EQ(series->getImage(3)->getAttr(ImageAttr::PositionNo), "3");
    EXPECT_EQ(series->getImage(0)->getAttr(ImageAttr::PositionNo), "");
    EXPECT_EQ(object->findFrame(3, true), series->getImage(3));
    EXPECT_EQ(object->findFrame(3, false), series->getImage(3));
    EXPECT_EQ(object->findFrame(9, true), nullptr);
    ImageInfoList frames;
    series->getImage(2)->collectFrames(frames);
    EXPECT_EQ(frames.size(), 5u);
    study.expandMultiFrames(*series);
    EXPECT_EQ(series->getImageCount(), 5);
}

TEST(PairImages, SecondImageBecomesThePairedRecord)
{
    StudyInfo study(3);
    addSeries(study, alongZ({0, 1}));
    auto b = alongZ({0}, "1.2.9.3.");
    b[0].seriesUid = "1.2.9.2";
    addSeries(study, b);
    EXPECT_FALSE(study.pairImages(ImageInfoKey("1.2.9.1.1", "0"), ImageInfoKey("missing", "0")));
    EXPECT_FALSE(study.pairImages(ImageInfoKey("missing", "0"), ImageInfoKey("1.2.9.3.1", "0")));
    EXPECT_FALSE(study.pairImages(ImageInfoKey("1.2.9.1.1", "0"), ImageInfoKey("1.2.9.1.1", "0")));
    ASSERT_TRUE(study.pairImages(ImageInfoKey("1.2.9.1.1", "0"), ImageInfoKey("1.2.9.3.1", "0")));
    EXPECT_EQ(study.getChildCount(), 1);  // the emptied series went
    EXPECT_EQ(study.getFirstImage()->getPairedImage()->getAttr(ImageAttr::SopInstanceUid), "1.2.9.3.1");
    SeriesInfo* found = nullptr;
    EXPECT_NE(study.findImage(ImageInfoKey("1.2.9.3.1", "0"), &found), nullptr);
    EXPECT_EQ(found, study.getSeries(0));
}

TEST(MergeSeriesFrom, NoDuplicatesAndNumberOrder)
{
    StudyInfo mine(3);
    mine.setValueString(12, "1.2.3");
    auto two = alongZ({0, 1}, "1.2.2.");
    for (auto& spec : two)
        spec.seriesUid = "1.2.s2", spec.seriesNumber = "2";
    auto four = alongZ({0}, "1.2.4.");
    four[0].seriesUid = "1.2.s4", four[0].seriesNumber = "4";
    addSeries(mine, two);
    addSeries(mine, four);

    StudyInfo other(3);
    other.setValueString(12, "1.2.3");
    auto twoAgain = alongZ({0, 1, 2}, "1.2.2.");  // repeats two images, adds one
    for (auto& spec : twoAgain)
        spec.seriesUid = "1.2.s2", spec.seriesNumber = "2";
    auto three = alongZ({0, 1}, "1.2.3.");
    for (auto& spec : three)
        spec.seriesUid = "1.2.s3", spec.seriesNumber = "3";
    addSeries(other, twoAgain);
    addSeries(other, three);

    StudyInfo stranger(3);
    stranger.setValueString(12, "9.9");
    EXPECT_FALSE(mine.mergeSeriesFrom(stranger));

    ASSERT_TRUE(mine.mergeSeriesFrom(other));
    EXPECT_EQ(seriesNumbers(mine), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(mine.getSeries(0)->getImageCount(), 3);
    EXPECT_EQ(mine.getSeries(1)->getImageCount(), 2);
    EXPECT_NE(mine.getSeries(1)->getFirstImage(), other.getSeries(1)->getFirstImage());  // copies
    EXPECT_EQ(mine.getSeries(1)->getFirstImage()->getStudy(), &mine);
    EXPECT_EQ(mine.getValue(47, 0), "6");
}

TEST(SeriesList, SummaryKeywordsAndMovingToTheEnd)
{
    StudyInfo study(5);
    SeriesInfo* a = addSeries(study, alongZ({0, 1}, "1.2.a."));
    a->setValueString(4, "T1_AX POST");
    a->setValueString(3, "PT");
    auto bSpecs = alongZ({0}, "1.2.b.");
    bSpecs[0].seriesUid = "1.2.b";
    SeriesInfo* b = addSeries(study, bSpecs);
    b->setValueString(4, "SCOUT AX");
    b->setValueString(3, "CT");
    EXPECT_EQ(study.updateSeriesSummary(), 3);
    EXPECT_EQ(study.getKeywords(), (std::vector<std::string>{"T1", "AX", "POST", "SCOUT"}));
    EXPECT_TRUE(study.isPetCt());
    EXPECT_EQ(study.getValue(46, 0), "2");
    EXPECT_EQ(a->getDisplayIndex(), 1);
    EXPECT_EQ(b->getDisplayIndex(), 2);

    study.selectKeyword("POST");
    study.selectKeyword("POST");
    EXPECT_TRUE(study.matchesSelectedKeywords(*a));
    EXPECT_FALSE(study.matchesSelectedKeywords(*b));
    study.unselectKeyword("POST");
    EXPECT_FALSE(study.hasSelectedKeywords());

    EXPECT_FALSE(study.moveSeriesToEnd(0, {}, 0));
    EXPECT_FALSE(study.moveSeriesToEnd(2, {"X"}, 0));
    ASSERT_TRUE(study.moveSeriesToEnd(0, {" SCOUT "}, 1));  // every series without SCOUT
    EXPECT_EQ(study.getSeries(0), b);
    EXPECT_EQ(study.getSeries(1), a);
    EXPECT_TRUE(a->getFirstImage()->isSortsLast());
    EXPECT_FALSE(b->getFirstImage()->isSortsLast());

    study.removeSeries("1.2.b", "5");
    EXPECT_EQ(study.getChildCount(), 1);
    EXPECT_EQ(study.getValue(47, 0), "2");
    ImageInfoList images;
    a->getImages(images);
    study.resetSeriesImages();
    EXPECT_EQ(a->getImageCount(), 0);
    for (ImageInfo* image : images)
        delete image;
}
