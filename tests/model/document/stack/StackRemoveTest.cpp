// Taking images out of a stack and bringing them back, the flagged-only
// toggle, the preconditions, erasing one object of a multi-frame file, and
// what clearing a stack tells.
#include "StackFixture.h"

#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

using Codes = std::vector<std::int32_t>;

TEST(StackRemoveTest, RemovingTheFocusImageKeepsItUntilRestored)
{
    ImageModel model;
    giveImages(model, twoSeries());
    ImageInfo* last = model.getImageAt(23);
    model.setFocusIndex(23);
    CodeRecorder recorder;
    model.attach(&recorder);
    model.removeFocusImage();
    EXPECT_EQ(model.getImageCount(), 23);
    EXPECT_EQ(model.getFocusIndex(), 22);  // the new last image
    EXPECT_EQ(model.getRemovedImages(), std::vector<ImageInfo*>{last});
    EXPECT_TRUE(model.hasRemovedImages());
    EXPECT_EQ(recorder.codes, (Codes{event::ReconstructionDropped, event::FocusChanged}));
    model.restoreRemovedImages();
    EXPECT_EQ(model.getImageCount(), 24);
    EXPECT_EQ(model.getImageAt(23), last);
    EXPECT_TRUE(model.getRemovedImages().empty());
    EXPECT_FALSE(model.hasRemovedImages());
    recorder.codes.clear();
    model.restoreRemovedImages();  // nothing removed: nothing told
    EXPECT_TRUE(recorder.codes.empty());
    model.detach(&recorder);
}

TEST(StackRemoveTest, FocusPastTheListRemovesTheLastImage)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.setPanelDivide(2, 2, 0);
    ASSERT_TRUE(model.setFocusIndex(30));
    ImageInfo* last = model.getImageAt(23);
    model.removeFocusImage();
    EXPECT_EQ(model.getRemovedImages(), std::vector<ImageInfo*>{last});
    EXPECT_EQ(model.getFocusIndex(), 22);
}

TEST(StackRemoveTest, RemovingTheOnlyImageLeavesAnEmptyStack)
{
    ImageModel model;
    std::vector<std::unique_ptr<ImageInfo>> one;
    one.push_back(makeStackImage({1, 1, 0}));
    giveImages(model, std::move(one));
    model.removeFocusImage();
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_EQ(model.getFocusIndex(), -1);
}

TEST(StackRemoveTest, FlaggedOnlyToggles)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.getImageAt(3)->setUserFlag(true);
    model.getImageAt(15)->setUserFlag(true);
    model.showFlaggedOnly();
    EXPECT_EQ(model.getImageCount(), 2);
    EXPECT_EQ(model.countFlaggedImages(), 2);
    EXPECT_TRUE(model.isFlaggedOnly());
    model.showFlaggedOnly();  // the second time brings everything back
    EXPECT_EQ(model.getImageCount(), 24);
    EXPECT_FALSE(model.isFlaggedOnly());
    EXPECT_EQ(model.getImageAt(0)->getAttr(ImageAttr::InstanceNumber), "1");
}

TEST(StackRemoveTest, FlaggedOnlyWithoutFlagsEmptiesTheListAndComesBack)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.showFlaggedOnly();
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_EQ(model.getRemovedImages().size(), 24u);
    model.showFlaggedOnly();
    EXPECT_EQ(model.getImageCount(), 24);
    EXPECT_EQ(model.getFocusIndex(), 0);
}

TEST(StackRemoveTest, NothingInAViewModeOrOnAnUnreadableStack)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        ImageModel model;
        giveImages(model, twoSeries());
        if (variant == 0)
            model.setViewModeValue(1);
        else
            model.setAvailability(2);
        model.getImageAt(0, true)->setUserFlag(true);
        model.removeFocusImage();
        model.showFlaggedOnly();
        EXPECT_EQ(model.getImageCount(true), 24);
        EXPECT_TRUE(model.getRemovedImages().empty());
    }
}

TEST(StackRemoveTest, ErasingOneObjectOfAMultiFrameFileTakesAllItsFrames)
{
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int frame = 0; frame < 4; ++frame)
        records.push_back(makeStackImage({1, 1, double(frame), "1.5.5", frame}));
    records.push_back(makeStackImage({1, 2, 10}));
    giveImages(model, std::move(records));
    CodeRecorder recorder;
    model.attach(&recorder);
    model.removeErasedImages("", "", "", "1.5.5");
    EXPECT_EQ(model.getImageCount(), 1);
    EXPECT_EQ(model.getImageAt(0)->getAttr(ImageAttr::InstanceNumber), "2");
    EXPECT_EQ(recorder.codes, (Codes{event::ReconstructionDropped, event::FocusChanged}));
    recorder.codes.clear();
    model.removeErasedImages("", "", "", "9.9");  // no match: nothing
    EXPECT_TRUE(recorder.codes.empty());
    model.removeErasedImages("", "1.2.3.1", "", "");
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_FALSE(model.isReady());  // emptied: cleared
    model.detach(&recorder);
}

TEST(StackRemoveTest, ClearTellsItsSteps)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.setFocusIndex(5);
    model.removeFocusImage();
    CodeRecorder recorder;
    model.attach(&recorder);
    model.clear();
    EXPECT_EQ(recorder.codes, (Codes{event::StackClearing, event::ReconstructionDropped, event::StackCleared,
                                     event::RedrawVisible}));
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_TRUE(model.getRemovedImages().empty());
    EXPECT_EQ(model.getFocusIndex(), -1);
    recorder.codes.clear();
    model.clear();  // not ready: nothing
    EXPECT_TRUE(recorder.codes.empty());
    model.detach(&recorder);
}

TEST(StackRemoveTest, ClearDropsTheFusionChildOnlyOfStacksFusedWithIt)
{
    ImageModel model;
    ImageModel fused;
    ImageModel elsewhere;
    ImageModel other;
    giveImages(model, twoSeries());
    fused.setFusionChild(&model);
    elsewhere.setFusionChild(&other);
    model.addLinkedModel(&fused);
    model.addLinkedModel(&elsewhere);
    model.clear();
    EXPECT_EQ(fused.getFusionChild(), nullptr);
    EXPECT_EQ(elsewhere.getFusionChild(), &other);
}
