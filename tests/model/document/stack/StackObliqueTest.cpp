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
        model.setViewModeValue(6);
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
    model.setViewModeValue(6);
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
        model.setViewModeValue(6);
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
        model.setViewModeValue(1);
        model.setFocusIndex(1);
        EXPECT_TRUE(images[1]->hasPixelImage());
        model.detach(&recorder);
    }
    ImageModel::setServices(nullptr);
}

namespace {

// A 64 x 64 x 40 volume of 0.5 mm voxels.
class BoxVolume : public SteppedVolume {
public:
    double getSizeX() const override { return 64; }
    double getSizeY() const override { return 64; }
    double getSizeZ() const override { return 40; }
    double getVoxelSpacing() const override { return 0.5; }
};

// An oblique stack of four reconstructed images with pixels, its plane
// axial through centre.
void showOblique(ImageModel& model, VoxelData& volume, const dPoint& centre)
{
    std::vector<ImageInfo*> images;
    for (int i = 1; i <= 4; ++i) {
        images.push_back(makeStackImage({1, i, 5.0 * i}).release());
        givePixels(*images.back());
    }
    model.setReconImages(images);
    model.setVolume(&volume);
    model.setViewModeValue(6);
    model.setReady(true);
    model.setObliqueCentre(centre);
    model.setObliquePlane(dPain(centre, dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)));
    model.setFocusIndex(1);
}

} // namespace

TEST(StackObliqueTest, PagingMovesThePlaneByTheIntervalAndStopsAtTheVolumesEnd)
{
    SettingsReset reset;
    BoxVolume volume;
    ImageModel model;
    showOblique(model, volume, dPoint(32, 32, 10));
    CodeRecorder recorder;
    model.attach(&recorder);
    // 2 steps of the 3 mm interval are 12 voxels of 0.5 mm along the normal.
    EXPECT_TRUE(model.pageBy(2));
    EXPECT_EQ(model.getFocusIndex(), 1);
    EXPECT_EQ(model.getObliqueCentre(), dPoint(32, 32, 22));
    EXPECT_EQ(model.getObliquePlane()->origin, dPoint(32, 32, 22));
    EXPECT_FALSE(model.getFocusImage()->hasPixelImage());  // made again in the moved plane
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>{event::RedrawVisible});
    EXPECT_FALSE(model.isHoldingBackground());
    // Far past the end: the centre stays on the volume's boundary, unless
    // the move may leave it.
    EXPECT_TRUE(model.pageBy(-100));
    EXPECT_EQ(model.getObliqueCentre(), dPoint(32, 32, 0));
    model.moveObliquePlane(-1, 3, false, false, true);
    EXPECT_EQ(model.getObliqueCentre(), dPoint(32, 32, -6));
    EXPECT_EQ(model.stepObliquePlane(1), 1);
    EXPECT_EQ(model.getObliqueCentre(), dPoint(32, 32, 0));
    // With redrawAll every image is marked and the reconstruction changed.
    recorder.codes.clear();
    model.moveObliquePlane(1, 3, true, false, false);
    EXPECT_EQ(recorder.codes, std::vector<std::int32_t>{event::ReconstructionChanged});
    model.detach(&recorder);
    model.setVolume(nullptr);
}

TEST(StackObliqueTest, PagingMovesTheOtherObliqueTargetsAndASharedFusionChildOnce)
{
    SettingsReset reset;
    BoxVolume volume;
    QXImageDoc document;
    ImageModel* active = document.getModelAt(0, true);
    ImageModel* first = document.getModelAt(1, true);
    ImageModel* second = document.getModelAt(2, true);
    ImageModel* axialTarget = document.getModelAt(3, true);
    ImageModel child;
    showOblique(*active, volume, dPoint(32, 32, 10));
    showOblique(*first, volume, dPoint(20, 20, 10));
    showOblique(*second, volume, dPoint(20, 20, 10));
    showOblique(child, volume, dPoint(10, 10, 10));
    showOblique(*axialTarget, volume, dPoint(10, 10, 10));
    axialTarget->setViewModeValue(1);
    const double r = std::sqrt(0.5);
    active->setObliquePlane(dPain(dPoint(32, 32, 10), dPoint(1, 0, 0), dPoint(0, r, r), dPoint(0, -r, r)));
    first->setFusionChild(&child);
    second->setFusionChild(&child);
    document.setActiveModel(active);
    document.selectModels({active, first, second, axialTarget});

    EXPECT_TRUE(active->pageBy(1));  // 6 voxels along the tilted normal
    const dPoint step(0, -6 * r, 6 * r);
    const dPoint moved(32, 32 + step.y, 10 + step.z);
    EXPECT_NEAR(active->getObliqueCentre().distanceTo(moved), 0, 1e-9);
    for (ImageModel* target : {first, second}) {
        EXPECT_NEAR(target->getObliquePlane()->n.distanceTo(dPoint(0, -r, r)), 0, 1e-12);
        EXPECT_NEAR(target->getObliqueCentre().distanceTo(20, 20 + step.y, 10 + step.z), 0, 1e-9);
        // The plane passes through the centre.
        double s = 0, t = 0;
        target->getObliquePlane()->toPlaneCoords(target->getObliqueCentre(), s, t);
        EXPECT_NEAR(target->getObliquePlane()->pointAt(s, t).distanceTo(target->getObliqueCentre()), 0, 1e-9);
    }
    // The child shared by both moved with the first of them only.
    EXPECT_NEAR(child.getObliqueCentre().distanceTo(10, 10 + step.y, 10 + step.z), 0, 1e-9);
    EXPECT_EQ(axialTarget->getObliqueCentre(), dPoint(10, 10, 10));  // not oblique
    first->setFusionChild(nullptr);
    second->setFusionChild(nullptr);
    for (ImageModel* m : {active, first, second, axialTarget, &child})
        m->setVolume(nullptr);
}
