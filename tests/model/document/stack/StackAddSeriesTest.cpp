// Adding a series to a stack with its display profile: the automatic divide
// table, study windows keeping one tile, the sort of a series that keeps its
// order, the projection methods, the focus at the thumbnail, the cache
// size, the base offsets and the images attached to the stack.
#include "StackFixture.h"

#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackProfileSettings.h"
#include "model/document/StackServices.h"
#include "model/studylist/StudyPool.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileScaling.h"

#include <gtest/gtest.h>

namespace {

class ValueCheck : public StackServices {
public:
    bool isStudyValueUnlisted(const std::string& value) override
    {
        asked.push_back(value);
        return value != "LISTED";
    }
    std::vector<std::string> asked;
};

class StackAddSeriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageModel::profileSettings() = StackProfileSettings{};
        ImageModel::profileSettings().seriesProfile = [this](SeriesInfo&, bool) { return &profile; };
        study->setValueString(12, "1.2.840.99.1");
    }
    void TearDown() override
    {
        ImageModel::profileSettings() = StackProfileSettings{};
        ImageModel::setServices(nullptr);
    }

    // A series of n images under the study; the series owns them.
    SeriesInfo* makeSeries(int n, bool keepOrder = false)
    {
        auto* series = new SeriesInfo(study.get(), keepOrder);
        series->setValueString(0, "1.2.3.7");
        series->setValueString(1, "7");
        for (int i = 1; i <= n; ++i) {
            auto image = makeStackImage({7, i, 5.0 * (i - 1)});
            image->setStudy(study.get());
            givePixels(*image);
            series->addImage(image.release());
        }
        study->addChild(series);
        return series;
    }

    SettingsReset reset;
    ProfileData profile;
    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
};

} // namespace

TEST(StackAutoDivide, FollowsTheViewShapeTheMaximumAndTheMonitors)
{
    struct Case {
        std::uint64_t images;
        int width, height, maxTiles, monitors;
        SIZE expected;
    };
    const Case cases[] = {
        {10, 1000, 500, 0, 1, {5, 2}},  // 2x1, 3x1, 3x2, 4x2, 5x2
        {10, 1000, 500, 6, 1, {3, 2}},  // 4x2 passes the maximum
        {4, 500, 500, 0, 1, {2, 2}},
        {5, 0, 0, 0, 1, {1, 5}},        // no view yet: rows only
        {10, 1000, 500, 0, 2, {3, 2}},  // each capacity doubled
        {0, 1000, 500, 0, 1, {1, 1}},
        {1, 1000, 500, 0, 1, {1, 1}},
        {3, 500, 1000, 0, 1, {1, 3}},   // a tall view grows rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageModel::computeAutoDivide(c.images, c.width, c.height, c.maxTiles, c.monitors), c.expected)
            << c.images << " on " << c.width << "x" << c.height << " max " << c.maxTiles << " x" << c.monitors;
    // A count past 32 bits ends, and without a NaN on a flat view.
    const SIZE huge = ImageModel::computeAutoDivide(1ull << 40, 1000, 500, 0, 1 << 20);
    EXPECT_GE(huge.cx, 1);
    EXPECT_GE(huge.cy, 1);
    const SIZE flat = ImageModel::computeAutoDivide(6, 1000, 0, 0, 1);
    EXPECT_GE(flat.cx * flat.cy, 1);
}

TEST(StackAutoDivide, ProjectionMethodsMapOntoTheStacksCodes)
{
    const std::pair<int, int> mpvr[] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}, {7, 0}};
    for (const auto& [profileMethod, stackMethod] : mpvr)
        EXPECT_EQ(ImageModel::mpvrMethodOfProfile(profileMethod), stackMethod) << profileMethod;
    const std::pair<int, int> vrm[] = {{1, 2}, {2, 1}, {3, 3}, {0, 2}, {9, 2}};
    for (const auto& [profileMethod, stackMethod] : vrm)
        EXPECT_EQ(ImageModel::vrmMethodOfProfile(profileMethod), stackMethod) << profileMethod;
}

TEST_F(StackAddSeriesTest, TheProfileGivesTheInitialViewingState)
{
    ValueCheck check;
    ImageModel::setServices(&check);
    study->setValueString(39, "LISTED");
    profile.layout->panelDivideType = ProfileLayout::divideAuto;
    profile.layout->sortKey = ProfileLayout::sortPosition;
    profile.layout->sortOrder = false;
    profile.layout->secondKey = ProfileLayout::sortInstance;
    profile.layout->secondOrder = true;
    profile.layout->sortNoSeries = true;
    profile.layout->baseOffsetLocation = 1.5;
    profile.layout->baseOffsetZ = -2;
    profile.layout->dbClickTileMoniSize = true;
    profile.scaling->cacheImageBytes = 4096;
    profile.recon->method = ProfileRecon::methodMinip;
    profile.recon->vrmMethod = 0;
    profile.recon->slab = 5;
    profile.recon->slabPixel = true;
    profile.recon->distance = 2;
    profile.recon->feetFirstFlip = true;
    profile.recon->degree = 30;
    profile.wwwlEdit->barRangeFixed = true;
    profile.wwwlEdit->barMinimum = -100;
    profile.wwwlEdit->barMaximum = 300;
    SeriesInfo* series = makeSeries(10);
    ImageModel model;
    model.setViewSize(1000, 500);
    model.addSeries(series, false, true, 10);
    ASSERT_EQ(model.getImageCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(model.getImageAt(i), series->getImage(i));
        EXPECT_EQ(model.getImageAt(i)->getImageModel(), &model);
        EXPECT_FALSE(model.getImageAt(i)->hasPixelImage());  // released
    }
    EXPECT_EQ(model.getPanelDivide(true), (SIZE{5, 2}));
    EXPECT_EQ(model.getSortKey(), 2u);
    EXPECT_FALSE(model.isSortAscending());
    EXPECT_EQ(model.getSecondSortKey(), 4);
    EXPECT_TRUE(model.isSecondSortAscending());
    EXPECT_TRUE(model.getIgnoreSeriesOrder());
    EXPECT_EQ(model.getProfileOffsets().location, 1.5);
    EXPECT_EQ(model.getProfileOffsets().z, -2);
    EXPECT_TRUE(model.getDbClickTileMonitorSize());
    EXPECT_EQ(model.getImageCacheSize(), 4096);
    EXPECT_EQ(model.getReconSettings().mpvrMethod, 1);
    EXPECT_EQ(model.getReconSettings().vrmMethod, 2);
    EXPECT_EQ(model.getReconSettings().slab, 5);
    EXPECT_TRUE(model.getReconSettings().slabInPixels);
    EXPECT_EQ(model.getReconSettings().distance, 2);
    EXPECT_TRUE(model.getReconSettings().feetFirstFlip);
    EXPECT_EQ(model.getReconSettings().vrmDegree, 30);
    EXPECT_TRUE(model.getWindowingOperation().fixed);
    EXPECT_EQ(model.getWindowingOperation().maximum, 300);
    EXPECT_EQ(model.getFocusIndex(), 0);
    EXPECT_EQ(check.asked, std::vector<std::string>{"LISTED"});
    EXPECT_FALSE(model.isStudyValueUnlisted());
    // The records stay the series'.
    model.clear();
    EXPECT_EQ(series->getImageCount(), 10);
}

TEST_F(StackAddSeriesTest, MonitorsDividesAndKeptDividesAsThePartSays)
{
    profile.layout->panelDivideType = ProfileLayout::divideAuto;
    {
        // Joined monitors double the capacity of a main-view stack.
        ImageModel::settings().monitorJoin = true;
        ImageModel::settings().monitorCount = 2;
        ImageModel model(nullptr, ImageModel::kMainViewStack, 0);
        model.setViewSize(1000, 500);
        model.addSeries(makeSeries(10), false, true, 10);
        EXPECT_EQ(model.getPanelDivide(true), (SIZE{3, 2}));
        ImageModel::settings() = ImageModelSettings{};
    }
    {
        // A study window keeps one tile, also with a fixed divide.
        profile.layout->panelDivideType = ProfileLayout::divideFix;
        profile.layout->panelDivide = POINT{3, 4};
        ImageModel model(nullptr, ImageModel::kStudyWindowStack, 0);
        model.setPanelDivide(2, 2, 0);
        model.addSeries(makeSeries(10), false, true, 10);
        EXPECT_EQ(model.getPanelDivide(true), (SIZE{1, 1}));
        // The main view takes the fixed divide, across as columns.
        ImageModel main;
        main.addSeries(makeSeries(10), false, true, 10);
        EXPECT_EQ(main.getPanelDivide(true), (SIZE{3, 4}));
        // Kept when asked to.
        ImageModel kept;
        kept.setPanelDivide(2, 2, 0);
        kept.addSeries(makeSeries(10), true, true, 10);
        EXPECT_EQ(kept.getPanelDivide(true), (SIZE{2, 2}));
    }
    {
        // Without the profile steps the images join and nothing else moves.
        profile.layout->sortKey = ProfileLayout::sortTime;
        ImageModel model;
        model.addSeries(makeSeries(3), false, false, 3);
        EXPECT_EQ(model.getImageCount(), 3);
        EXPECT_EQ(model.getSortKey(), 0u);
        EXPECT_EQ(model.getPanelDivide(true), (SIZE{1, 1}));
    }
}

TEST_F(StackAddSeriesTest, ASeriesThatKeepsItsOrderIsNotSorted)
{
    profile.layout->sortKey = ProfileLayout::sortLocate;
    profile.layout->sortOrder = false;
    profile.layout->secondKey = ProfileLayout::sortTime;
    profile.layout->sortNoSeries = true;
    ImageModel model;
    model.addSeries(makeSeries(4, true), false, true, 4);
    EXPECT_EQ(model.getSortKey(), 0u);
    EXPECT_TRUE(model.isSortAscending());
    EXPECT_EQ(model.getSecondSortKey(), 0);
    EXPECT_TRUE(model.isSecondSortAscending());
    EXPECT_TRUE(model.getIgnoreSeriesOrder());
}

TEST_F(StackAddSeriesTest, TheFocusStartsAtTheThumbnailAndTheStudyGetsAMark)
{
    SeriesInfo* series = makeSeries(9);
    auto own = std::make_unique<ProfileData>();
    own->layout->thumbImageType = ProfileLayout::imageCenter;
    own->layout->topImageType = ProfileLayout::imageCenter;
    series->setProfile(own.release());
    ImageModel::profileSettings().seriesProfile = nullptr;  // the series' own profile
    const int thumbnail = series->getThumbnailIndex();
    ASSERT_GT(thumbnail, 0);
    ImageModel model;
    model.addSeries(series, false, true, 9);
    EXPECT_EQ(model.getFocusIndex(), thumbnail);
    EXPECT_NE(StudyPool::instance().getMark("1.2.840.99.1"), 0);
    // An anonymous stack leaves the pool alone.
    study->setValueString(12, "1.2.840.99.2");
    ImageModel anonymous;
    anonymous.setAnonymous(true);
    anonymous.addSeries(makeSeries(2), false, true, 2);
    EXPECT_EQ(StudyPool::instance().getMark("1.2.840.99.2"), 0);
}
