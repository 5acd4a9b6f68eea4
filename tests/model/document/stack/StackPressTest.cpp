// The thick slab of a stack: which images become slabs, which their
// sources, what the stack list holds and where the focus goes.
#include "StackFixture.h"

#include "model/ImageInfoList.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "waveform/VideoClient.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The instance numbers (0-based positions) of an image's sources.
std::vector<int> sourcesOf(const ImageInfo* image)
{
    std::vector<int> out;
    for (const ImageInfo* source : image->getTiledFrames())
        out.push_back(instanceNumberOf(source) - 1);
    return out;
}

TEST(StackPress, GroupsOfThreeOfSevenImages)
{
    ImageModel model;
    giveImages(model, numberedSeries(7));
    model.setFocusIndex(5);
    ASSERT_TRUE(model.setPress(2, 1, 0, false));
    ASSERT_EQ(model.getImageCount(), 3);
    EXPECT_EQ(instanceNumberOf(model.getImageAt(0)) - 1, 1);
    EXPECT_EQ(instanceNumberOf(model.getImageAt(1)) - 1, 4);
    EXPECT_EQ(instanceNumberOf(model.getImageAt(2)) - 1, 6);
    EXPECT_EQ(sourcesOf(model.getImageAt(0)), (std::vector<int>{0, 2}));
    EXPECT_EQ(sourcesOf(model.getImageAt(1)), (std::vector<int>{3, 5}));
    EXPECT_TRUE(sourcesOf(model.getImageAt(2)).empty());
    // The sources stay the stack's: a slab hands none of them over.
    ImageInfoList taken;
    model.getImageAt(0)->takeTiledFrames(taken);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(model.getImageAt(0)->removeTiledFrame(0), nullptr);
    EXPECT_EQ(model.getImageAt(1)->getTilingMode(), ImageInfo::kCombinedSlab);
    EXPECT_EQ(model.getFocusIndex(), 1);
    EXPECT_TRUE(model.isPressActive());
    // Off again: every image is back in order, the focus on its image.
    ASSERT_TRUE(model.setPress(0, 1, 0, false));
    ASSERT_EQ(model.getImageCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(instanceNumberOf(model.getImageAt(i)), i + 1);
        EXPECT_TRUE(model.getImageAt(i)->getTiledFrames().empty());
    }
    EXPECT_EQ(model.getFocusIndex(), 4);
    EXPECT_FALSE(model.isPressActive());
}

TEST(StackPress, TheShortLastGroupOfEightImages)
{
    ImageModel model;
    giveImages(model, numberedSeries(8));
    ASSERT_TRUE(model.setPress(2, 0, 0, false));
    ASSERT_EQ(model.getImageCount(), 3);
    EXPECT_EQ(instanceNumberOf(model.getImageAt(2)) - 1, 6);
    EXPECT_EQ(sourcesOf(model.getImageAt(2)), (std::vector<int>{7}));
}

TEST(StackPress, ThinMoveKeepsEveryImageAndSharesClonesAsSources)
{
    ImageModel model;
    giveImages(model, numberedSeries(5));
    model.setFocusIndex(2);
    ASSERT_TRUE(model.setPress(2, 2, 0.5, true));
    ASSERT_EQ(model.getImageCount(), 5);
    EXPECT_EQ(sourcesOf(model.getImageAt(0)), (std::vector<int>{1}));
    EXPECT_EQ(sourcesOf(model.getImageAt(2)), (std::vector<int>{1, 3}));
    EXPECT_EQ(sourcesOf(model.getImageAt(4)), (std::vector<int>{3}));
    // One clone per position, shared by the slabs around it.
    EXPECT_EQ(model.getImageAt(2)->getTiledFrames()[1], model.getImageAt(4)->getTiledFrames()[0]);
    EXPECT_NE(model.getImageAt(2)->getTiledFrames()[0], model.getImageAt(1));
    EXPECT_EQ(model.getFocusIndex(), 2);
    // A rebuild starts from the unpressed images; the stack's end frees the
    // clones once (the sanitizer build checks).
    ASSERT_TRUE(model.setPress(2, 2, 0.5, false));
    EXPECT_EQ(model.getImageCount(), 2);
}

TEST(StackPress, SameValuesOrAnEmptyStackDoNothing)
{
    ImageModel empty;
    EXPECT_FALSE(empty.setPress(2, 1, 0, false));
    ImageModel model;
    giveImages(model, numberedSeries(4));
    ASSERT_TRUE(model.setPress(1, 1, 0, false));
    CodeRecorder recorder;
    model.attach(&recorder);
    EXPECT_FALSE(model.setPress(1, 1, 0, false));
    EXPECT_TRUE(recorder.codes.empty());
    model.detach(&recorder);
}

TEST(StackPress, AHugeCountMakesOneSlabOfTheList)
{
    ImageModel model;
    giveImages(model, numberedSeries(6));
    ASSERT_TRUE(model.setPress(INT_MAX, 1, 0, false));
    ASSERT_EQ(model.getImageCount(), 1);
    EXPECT_EQ(model.getPressCount(), 5);
    EXPECT_EQ(model.getImageAt(0)->getTiledFrames().size(), 5u);
    ASSERT_TRUE(model.setPress(INT_MAX - 1, 1, 0, true));
    EXPECT_EQ(model.getImageCount(), 6);
    EXPECT_EQ(model.getImageAt(0)->getTiledFrames().size(), 3u);  // positions -2..3 clipped
    EXPECT_EQ(model.getImageAt(2)->getTiledFrames().size(), 5u);  // the whole list
}

TEST(StackPress, SwitchingOnLeavesAReconstruction)
{
    ImageModel model;
    giveImages(model, numberedSeries(4));
    std::vector<ImageInfo*> recon{makeStackImage({9, 1, 0}).release()};
    model.setReconImages(recon);
    model.setViewModeValue(2);
    CodeRecorder recorder;
    model.attach(&recorder);
    ASSERT_TRUE(model.setPress(1, 0, 0, false));
    EXPECT_EQ(model.getViewMode(), 0);
    EXPECT_EQ(model.getImageCount(), 2);
    EXPECT_NE(std::find(recorder.codes.begin(), recorder.codes.end(), event::ReconstructionDropped),
              recorder.codes.end());
    model.detach(&recorder);
}

class MessageContext : public IAppContext {
public:
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return kAnswerOk;
    }
    std::vector<int> messages;
};

TEST(StackPress, AStackWithAMovieIsRefusedWithMessage2253)
{
    MessageContext context;
    util::setAppContext(&context);
    ASSERT_TRUE(VideoClient::isEnabled());  // on without start-up settings
    ImageModel model;
    auto records = numberedSeries(4);
    records[2]->setMovieFlag(true);
    giveImages(model, std::move(records));
    model.setPress(2, 1, 0, false);
    EXPECT_EQ(model.getImageCount(), 4);
    EXPECT_EQ(model.getPressCount(), 0);
    EXPECT_EQ(context.messages, (std::vector<int>{2253}));
    util::setAppContext(nullptr);
}

} // namespace
