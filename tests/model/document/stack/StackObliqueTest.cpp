// The oblique plane follows the focus: it moves along the axis of its kind
// by the focus image's change of offset in the volume, the focus image is
// made again with the background threads held, and the document hears of
// the move when asked and a fusion child exists.
#include "StackFixture.h"

#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Slice offsets of 2.5 voxels per instance number.
class SteppedVolume : public VoxelData {
public:
    double getSliceOffset(const ImageInfo* image) const override
    {
        return image ? 2.5 * std::stoi(image->getAttr(ImageAttr::InstanceNumber)) : 0;
    }
};

class MoveNotes : public StackServices {
public:
    void noteObliqueMove(ImageModel& stack) override { moved.push_back(&stack); }
    std::vector<ImageModel*> moved;
};

} // namespace

TEST(StackObliqueTest, PlaneMovesAlongTheAxisOfItsKind)
{
    struct Case {
        int kind;
        dPoint expected;  // origin after focus 0 -> 4 (instance 1 -> 5: 10 voxels)
    } cases[] = {
        {1, dPoint(0, 0, 10)},
        {2, dPoint(10, 0, 0)},
        {3, dPoint(0, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SettingsReset reset;
        ImageModel model;
        SteppedVolume volume;
        std::vector<ImageInfo*> images;  // owned by the stack's reconstructed list
        for (int i = 1; i <= 6; ++i)
            images.push_back(makeStackImage({1, i, 5.0 * i}).release());
        model.setReconImages(images);
        model.setVolume(&volume);
        model.setViewMode(6);
        model.setObliqueKind(c.kind);
        model.setObliqueSlicePosition(2.5);  // instance 1
        EXPECT_TRUE(model.setFocusIndex(4));
        ASSERT_NE(model.getObliquePlane(), nullptr);
        EXPECT_EQ(model.getObliquePlane()->origin, c.expected);
        EXPECT_DOUBLE_EQ(model.getObliqueSlicePosition(), 12.5);
        EXPECT_TRUE(model.setFocusIndex(2));  // back by 5 voxels
        EXPECT_DOUBLE_EQ(model.getObliquePlane()->origin.minus(c.expected).length(), 5);
        model.setVolume(nullptr);
    }
}

TEST(StackObliqueTest, TiltedPlaneMovesOnlyAlongItsNormal)
{
    // A plane tilted by 45 degrees about x, moved along z by 10 voxels: the
    // origin keeps its plane coordinates, so it moves by the normal's part
    // of the step (10 / sqrt 2 along n = (0, -r, r)).
    SettingsReset reset;
    ImageModel model;
    SteppedVolume volume;
    std::vector<ImageInfo*> images;
    for (int i = 1; i <= 6; ++i)
        images.push_back(makeStackImage({1, i, 5.0 * i}).release());
    model.setReconImages(images);
    model.setVolume(&volume);
    model.setViewMode(6);
    model.setObliqueKind(1);
    model.setObliqueSlicePosition(2.5);
    const double r = std::sqrt(0.5);
    model.setObliquePlane(dPain(dPoint(3, 4, 0), dPoint(1, 0, 0), dPoint(0, r, r), dPoint(0, -r, r)));
    EXPECT_TRUE(model.setFocusIndex(4));
    const dPain& plane = *model.getObliquePlane();
    EXPECT_NEAR(plane.origin.x, 3, 1e-9);
    EXPECT_NEAR(plane.origin.y, 4 - 5, 1e-9);
    EXPECT_NEAR(plane.origin.z, 5, 1e-9);
    // The moved plane holds the point the axis step reached.
    double s = 0, t = 0;
    plane.toPlaneCoords(dPoint(3, 4, 10), s, t);
    EXPECT_NEAR(plane.pointAt(s, t).distanceTo(3, 4, 10), 0, 1e-9);
    model.setVolume(nullptr);
}

TEST(StackObliqueTest, FocusImageIsMadeAgainWithTheThreadsHeld)
{
    SettingsReset reset;
    QXImageDoc document;
    MoveNotes notes;
    ImageModel::setServices(&notes);
    {
        ImageModel model(&document, 0, 1);
        ImageModel child;
        std::vector<ImageInfo*> images;
        for (int i = 1; i <= 4; ++i) {
            images.push_back(makeStackImage({1, i, 5.0 * i}).release());
            givePixels(*images.back());
        }
        model.setReconImages(images);
        model.setViewMode(6);
        CodeRecorder recorder;
        model.attach(&recorder);
        EXPECT_TRUE(model.setFocusIndex(2));
        EXPECT_FALSE(images[2]->hasPixelImage());  // made again in the moved plane
        EXPECT_TRUE(images[1]->hasPixelImage());
        EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{event::RedrawVisible, event::FocusChanged}));
        EXPECT_EQ(document.getSuspensionCount(), 0);
        EXPECT_FALSE(model.isHoldingBackground());
        EXPECT_TRUE(notes.moved.empty());  // no fusion child
        // Held before the call: released after it all the same.
        model.holdBackgroundLoading(true);
        EXPECT_EQ(document.getSuspensionCount(), 1);
        model.setFusionChild(&child);
        EXPECT_TRUE(model.setFocusIndex(3, true));
        EXPECT_EQ(document.getSuspensionCount(), 0);
        EXPECT_EQ(notes.moved, std::vector<ImageModel*>{&model});
        model.setFusionChild(nullptr);
        // Outside the oblique mode nothing is made again.
        givePixels(*images[1]);
        model.setViewMode(1);
        model.setFocusIndex(1);
        EXPECT_TRUE(images[1]->hasPixelImage());
        model.detach(&recorder);
    }
    ImageModel::setServices(nullptr);
}
