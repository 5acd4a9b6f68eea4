// Removing overlapping slices: two overlapping series lose the slices on
// the wrong side of the one cut (an image on the cut is dropped) and
// become one new secondary-capture series; a band without a cut, too few
// series, a refused merge and a declined b-value question change nothing;
// a stack without overlap is sorted by position and answers 2.

#include "StackFixture.h"

#include "dicom/UIDCreator.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class Answers : public IAppContext {
public:
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(messageId);
        return messageId == msg::MultipleBValuesExistDelete_3754 ? answer : kAnswerOk;
    }
    int answer = kAnswerYes;
    std::vector<int> shown;
};

// Images of series s at z = from, from + 5, ... to.
void addSlices(std::vector<std::unique_ptr<ImageInfo>>& out, int series, int from, int to)
{
    for (int z = from, n = 1; z <= to; z += 5, ++n)
        out.push_back(makeStackImage({series, n, double(z)}));
}

std::set<std::string> slicesOf(const std::vector<ImageInfo*>& images)
{
    std::set<std::string> out;
    for (const ImageInfo* image : images)
        out.insert(image->getAttr(ImageAttr::SeriesNumber) + "@" +
                   std::to_string(int(image->getPositionZ(true))));
    return out;
}

class StackDuplicates : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UIDCreator::instance().initialize(UIDCreator::kDefaultHospitalCode, UIDCreator::kDefaultTerminalId,
                                          UIDCreator::kDefaultProductNumber, {});
    }
    void SetUp() override { util::setAppContext(&answers); }
    void TearDown() override { util::setAppContext(nullptr); }

    // The stack of the images, sorted by instance as it was filled.
    void fill(std::vector<std::unique_ptr<ImageInfo>> images)
    {
        for (auto& image : images)
            image->setStudy(&study);
        giveImages(model, std::move(images));
        model.sortImages(false);
    }

    SettingsReset reset;
    Answers answers;
    StudyInfo study{2};
    ImageModel model;
};

TEST_F(StackDuplicates, TwoOverlappingSeriesBecomeOneNewSeries)
{
    std::vector<std::unique_ptr<ImageInfo>> images;
    addSlices(images, 1, 0, 50);
    addSlices(images, 2, 40, 90);
    fill(std::move(images));
    ASSERT_EQ(model.getGroupCount(), 2);
    ASSERT_EQ(model.getImageCount(), 22);

    EXPECT_TRUE(model.onDeleteDuplicates());
    EXPECT_EQ(answers.shown, std::vector<int>{msg::SuccessfullyDeletedDuplicates_3755});
    EXPECT_TRUE(model.isDuplicatesRemoved());
    // One cut at 45, the middle of 50 and 40: series 2 keeps what lies above
    // it, series 1 what lies below; both slices at 45 are dropped.
    std::set<std::string> expected;
    for (int z = 0; z <= 40; z += 5)
        expected.insert("1@" + std::to_string(z));
    for (int z = 50; z <= 90; z += 5)
        expected.insert("2@" + std::to_string(z));
    // Re-identified: the series number is the first image's.
    std::set<std::string> seriesUids;
    const std::vector<ImageInfo*>& list = model.getImageList();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const ImageInfo* image = list[k];
        seriesUids.insert(image->getAttr(ImageAttr::SeriesInstanceUid));
        EXPECT_EQ(image->getAttr(ImageAttr::InstanceNumber), std::to_string(k + 1));
        EXPECT_EQ(image->getAttr(ImageAttr::SopClassUid), "1.2.840.10008.5.1.4.1.1.7");
        EXPECT_EQ(image->getAttr(ImageAttr::SeriesNumber), list[0]->getAttr(ImageAttr::SeriesNumber));
    }
    ASSERT_EQ(list.size(), expected.size());
    ASSERT_EQ(seriesUids.size(), 1u);
    EXPECT_NE(*seriesUids.begin(), "1.2.3.1");
    EXPECT_NE(*seriesUids.begin(), "1.2.3.2");
    std::set<std::string> placed;
    for (const ImageInfo* image : list)
        placed.insert((image->getAttr(ImageAttr::ComputedImageKey) == "1.2.3.1" ? "1@" : "2@") +
                      std::to_string(int(image->getPositionZ(true))));
    EXPECT_EQ(placed, expected);
    // The dropped slices are the stack's removed images.
    EXPECT_EQ(slicesOf(model.getRemovedImages()), (std::set<std::string>{"1@45", "1@50", "2@40", "2@45"}));
    EXPECT_TRUE(model.hasRemovedImages());
    EXPECT_EQ(model.getImageCount(), 18);
}

TEST_F(StackDuplicates, ABandWithoutACutLeavesTheStackAsItWas)
{
    // A single slice above two overlapping series: one cut is found for
    // three series.
    std::vector<std::unique_ptr<ImageInfo>> images;
    addSlices(images, 1, 0, 50);
    addSlices(images, 2, 40, 90);
    addSlices(images, 3, 200, 200);
    fill(std::move(images));
    model.setSortKeys(0, false, 1, false);
    const std::vector<ImageInfo*> before = model.getImageList();
    const std::vector<int> groups = model.getGroupStarts();
    const bool ignore = model.getIgnoreSeriesOrder();

    EXPECT_EQ(model.deleteDuplicates(), 2);
    EXPECT_EQ(model.getImageList(), before);
    EXPECT_EQ(model.getGroupStarts(), groups);
    EXPECT_EQ(model.getSortKey(), 0u);
    EXPECT_FALSE(model.isSortAscending());
    EXPECT_EQ(model.getSecondSortKey(), 1);
    EXPECT_FALSE(model.isSecondSortAscending());
    EXPECT_EQ(model.getIgnoreSeriesOrder(), ignore);
    EXPECT_FALSE(model.isDuplicatesRemoved());
    EXPECT_TRUE(model.getRemovedImages().empty());
    for (const ImageInfo* image : before)
        EXPECT_NE(image->getAttr(ImageAttr::SopClassUid), "1.2.840.10008.5.1.4.1.1.7");
    answers.shown.clear();
    EXPECT_FALSE(model.onDeleteDuplicates());
    EXPECT_EQ(answers.shown, std::vector<int>{msg::CancelledDeletingDuplicates_3757});
}

TEST_F(StackDuplicates, OneSeriesAndNoOverlap)
{
    std::vector<std::unique_ptr<ImageInfo>> one;
    addSlices(one, 1, 0, 20);
    fill(std::move(one));
    EXPECT_FALSE(model.onDeleteDuplicates());
    EXPECT_EQ(answers.shown, std::vector<int>{msg::InsufficientNumberOfSeriesFailedTo_3756});

    // Two series one after the other: nothing to remove; sorted by position.
    model.setImages({});
    std::vector<std::unique_ptr<ImageInfo>> apart;
    addSlices(apart, 2, 100, 120);
    addSlices(apart, 1, 0, 20);
    fill(std::move(apart));
    EXPECT_EQ(model.deleteDuplicates(), 2);
    EXPECT_EQ(model.getImageCount(), 10);
    EXPECT_EQ(model.getSortKey(), 2u);
    EXPECT_TRUE(model.getIgnoreSeriesOrder());
    const std::vector<ImageInfo*>& list = model.getImageList();
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1]->getPositionZ(true), list[i]->getPositionZ(true));
}

TEST_F(StackDuplicates, DecliningTheBValueQuestionChangesNothing)
{
    std::vector<std::unique_ptr<ImageInfo>> images;
    addSlices(images, 1, 0, 50);
    addSlices(images, 2, 40, 90);
    for (std::size_t i = 0; i < images.size(); ++i)
        images[i]->setAttrString(ImageAttr::DiffusionBValue, i % 2 ? "1000" : "0");
    fill(std::move(images));
    const std::vector<ImageInfo*> before = model.getImageList();
    answers.answer = IAppContext::kAnswerNo;
    EXPECT_FALSE(model.onDeleteDuplicates());
    EXPECT_EQ(answers.shown,
              (std::vector<int>{msg::MultipleBValuesExistDelete_3754, msg::CancelledDeletingDuplicates_3757}));
    EXPECT_EQ(model.getImageList(), before);
    EXPECT_EQ(model.getSortKey(), 0u);
}

TEST_F(StackDuplicates, RecordsOfOneReadingAreNotMerged)
{
    // Two records of the stack whose series both come from the first
    // reading of their study.
    StudyInfo first(2), second(2);
    auto* a = new SeriesInfo(&first, false);
    auto* b = new SeriesInfo(&second, false);
    first.addChild(a);
    second.addChild(b);
    for (int i = 0; i < 3; ++i) {
        auto image = makeStackImage({1, i + 1, 5.0 * i});
        image->setStudy(&first);
        a->addImage(image.release());
        auto other = makeStackImage({2, i + 1, 5.0 * i + 2});
        other->setStudy(&second);
        b->addImage(other.release());
    }
    ASSERT_TRUE(model.setSeries(a, true));
    ASSERT_TRUE(model.setSeries(b, false));
    if (model.getSeriesCount() < 2)
        GTEST_SKIP() << "the stack keeps one record";
    EXPECT_FALSE(model.mergeSeriesRecords());
    EXPECT_EQ(model.deleteDuplicates(), 2);
    // A series merged in from a later reading has a part of its own.
    model.getSeriesAt(1)->getSeries(0)->setPartNumber(1);
    const int before = model.getSeriesAt(0)->getSeries(0)->getImageCount();
    EXPECT_TRUE(model.mergeSeriesRecords());
    EXPECT_EQ(model.getSeriesAt(0)->getSeries(0)->getImageCount(), before + 3);
    EXPECT_TRUE(model.mergeSeriesRecords());
    EXPECT_EQ(model.getSeriesAt(0)->getSeries(0)->getImageCount(), before + 3) << "no image twice";
    model.clear();
}

} // namespace
