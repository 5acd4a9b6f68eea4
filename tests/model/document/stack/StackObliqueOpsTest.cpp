// The oblique view's anchor, plane placement and fusion offset, the point
// maps between reconstructed and source images, companion images, computed
// images, the loading of one image's pixels and the decoration hook.
#include "RecordingStackDrawer.h"
#include "StackFixture.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "model/document/CompartmentResult.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A volume of 10 x 20 x 40 voxels of 2 mm, whose extent on any plane is
// (-5, -6) .. (40, 50); a reconstructed image maps to source 1 at (x + 1,
// y + 2). Slice offsets come from the instance number.
class TestVolume : public VoxelData {
public:
    double getSizeX() const override { return 10; }
    double getSizeY() const override { return 20; }
    double getSizeZ() const override { return 40; }
    bool voxelToPatient(const dPoint& voxel, dPoint& patient) const override
    {
        patient = dPoint(voxel.x * 2, voxel.y * 2, voxel.z * 2);
        return true;
    }
    bool patientToVoxel(const dPoint& patient, dPoint& voxel) const override
    {
        voxel = dPoint(patient.x / 2, patient.y / 2, patient.z / 2);
        return true;
    }
    bool getPlaneBounds(const dPain&, double& u0, double& v0, double& u1, double& v1) const override
    {
        if (!hasBounds)
            return false;
        u0 = -5, v0 = -6, u1 = 40, v1 = 50;
        return true;
    }
    bool mapToSource(const ImageInfo*, double& x, double& y, int& source) override
    {
        x += 1, y += 2, source = 1;
        return true;
    }
    double getSliceOffset(const ImageInfo* image) const override
    {
        return image ? offsets.at(std::stoul(image->getAttr(ImageAttr::InstanceNumber))) : 0;
    }
    bool hasBounds = true;
    // Source instances 1..3, reconstructed instances 10..15.
    std::vector<double> offsets{0, 0, 9, 23, 0, 0, 0, 0, 0, 0, 4, 8, 12, 16, 20, 24};
};

const dPain kAxial(dPoint(0, 0, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));

// An oblique stack of three reconstructed images at scale 1, pan (7, 9).
void makeOblique(ImageModel& model, TestVolume& volume, int rotation)
{
    std::vector<ImageInfo*> recon;
    for (int i = 1; i <= 3; ++i)
        recon.push_back(makeStackImage({1, i, 5.0 * i}).release());
    model.setReconImages(recon);
    for (ImageInfo* image : recon) {
        image->setZoom(0, 1.0, true);
        image->setRotation(rotation, false);
        image->setPanOffset(7, 9, 1, false);
    }
    model.setVolume(&volume);
    model.setViewModeValue(6);
    model.setObliquePlane(kAxial);
    model.setObliqueCentre(dPoint(4, 6, 0));
    model.setFocusIndex(1);
}

}  // namespace

TEST(StackObliqueOps, AnchorKeepsTheImageWhereItWasWhileTheCentreMoves)
{
    struct Case {
        int rotation;
        dPoint moved;          // the centre after the move
        double panX, panY;     // the focus image's pan after the anchor is applied
    } cases[] = {
        {0, dPoint(4, 6, 0), 7, 9},
        {90, dPoint(4, 6, 0), 7, 9},
        {0, dPoint(7, 6, 0), 4, 9},   // 3 voxels along u at scale 1
        {90, dPoint(7, 6, 0), 7, 6},  // turned by 90 degrees: u runs down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        TestVolume volume;
        ImageModel model;
        makeOblique(model, volume, c.rotation);
        ASSERT_TRUE(model.updateObliqueAnchor());
        EXPECT_TRUE(model.hasObliqueAnchor());
        model.setObliqueCentre(c.moved);
        model.applyAndDropObliqueAnchor();
        EXPECT_FALSE(model.hasObliqueAnchor());
        double x = 0, y = 0, scale = 0;
        model.getFocusImage()->getStoredPan(x, y, scale);
        EXPECT_NEAR(x, c.panX, 1e-9);
        EXPECT_NEAR(y, c.panY, 1e-9);
        model.setVolume(nullptr);
    }
}

TEST(StackObliqueOps, AnchorNeedsTheObliqueModeAVolumeAndAFocusImage)
{
    TestVolume volume;
    ImageModel model;
    EXPECT_FALSE(model.updateObliqueAnchor());  // empty
    makeOblique(model, volume, 0);
    model.setViewModeValue(1);
    EXPECT_FALSE(model.updateObliqueAnchor());
    model.setViewModeValue(6);
    model.setVolume(nullptr);
    EXPECT_FALSE(model.updateObliqueAnchor());
    model.setVolume(&volume);
    ASSERT_TRUE(model.updateObliqueAnchor());
    // A refusal drops an anchor stored before.
    model.setViewModeValue(1);
    EXPECT_FALSE(model.updateObliqueAnchor());
    EXPECT_FALSE(model.hasObliqueAnchor());
    model.setVolume(nullptr);
}

TEST(StackObliqueOps, PlaneOriginMovesToTheFirstCornerOfTheVolumesExtent)
{
    TestVolume volume;
    ImageModel model;
    makeOblique(model, volume, 0);
    model.setObliquePlane(dPain(dPoint(1, 1, 3), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)));
    EXPECT_TRUE(model.centreObliquePlane());
    EXPECT_EQ(model.getObliquePlane()->origin, dPoint(-4, -5, 3));
    volume.hasBounds = false;
    EXPECT_TRUE(model.centreObliquePlane());  // a volume without an extent keeps the origin
    EXPECT_EQ(model.getObliquePlane()->origin, dPoint(-4, -5, 3));
    model.setVolume(nullptr);
    EXPECT_FALSE(model.centreObliquePlane());
}

TEST(StackObliqueOps, FusionOffsetMovesIntoBothCentres)
{
    TestVolume volume, childVolume;
    ImageModel model, child;
    makeOblique(model, volume, 0);
    model.setObliqueCentre(dPoint(5, 5, 5));
    child.setVolume(&childVolume);
    child.setObliqueCentre(dPoint(5, 5, 5));
    model.setFusionPlaneOffset(dPoint(2, 4, 6));
    EXPECT_FALSE(model.clearObliqueFusionOffset());  // no fusion child
    model.setFusionChild(&child);
    CodeRecorder codes;
    child.attach(&codes);
    ASSERT_TRUE(model.clearObliqueFusionOffset());
    child.detach(&codes);
    EXPECT_EQ(model.getObliqueCentre(), dPoint(6, 7, 8));
    EXPECT_EQ(model.getObliquePlane()->origin, dPoint(6, 7, 8));
    EXPECT_EQ(child.getObliqueCentre(), dPoint(4, 3, 2));
    EXPECT_EQ(model.getFusionPlaneOffset(), dPoint(0, 0, 0));
    EXPECT_EQ(codes.codes, std::vector<std::int32_t>{event::ImagesChanged});
    model.setViewModeValue(1);
    EXPECT_FALSE(model.clearObliqueFusionOffset());
    model.setFusionChild(nullptr);
    model.setVolume(nullptr);
}

TEST(StackObliqueOps, InitialPlanesOfTheThreeKinds)
{
    struct Case {
        int kind;
        dPoint origin, u, v, n;
    } cases[] = {
        {1, dPoint(-15, -10, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)},
        {2, dPoint(0, -10, 0), dPoint(0, 1, 0), dPoint(0, 0, 1), dPoint(1, 0, 0)},
        {3, dPoint(-15, 0, 0), dPoint(1, 0, 0), dPoint(0, 0, 1), dPoint(0, 1, 0)},
        {7, dPoint(-15, -10, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)},
    };
    TestVolume volume;
    ImageModel model;
    model.setVolume(&volume);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const dPain plane = model.makeInitialPlane(c.kind);
        EXPECT_EQ(plane.origin, c.origin);
        EXPECT_EQ(plane.u, c.u);
        EXPECT_EQ(plane.v, c.v);
        EXPECT_EQ(plane.n, c.n);
        EXPECT_EQ(model.getObliqueStartPoint(), c.origin);
    }
    model.setVolume(nullptr);
}

TEST(StackObliqueOps, PointMapsBetweenReconstructedAndSourceImages)
{
    TestVolume volume;
    ImageModel model;
    std::vector<std::unique_ptr<ImageInfo>> sources;
    for (int i = 1; i <= 3; ++i)
        sources.push_back(makeStackImage({1, i, 5.0 * i}));
    giveImages(model, std::move(sources));
    std::vector<ImageInfo*> recon;
    for (int i = 10; i <= 15; ++i)
        recon.push_back(makeStackImage({2, i, 0}).release());
    model.setReconImages(recon);
    model.setVolume(&volume);

    double x = 3, y = 4;
    int index = 2;
    EXPECT_TRUE(model.mapReconPointToSource(x, y, index));  // no view mode: unchanged
    EXPECT_EQ(index, 2);
    EXPECT_DOUBLE_EQ(x, 3);

    model.setViewModeValue(2);
    EXPECT_FALSE(model.mapReconPointToSource(x, y, index));
    EXPECT_FALSE(model.mapSourcePointToRecon(x, y, index));

    model.setViewModeValue(1);
    ASSERT_TRUE(model.mapReconPointToSource(x, y, index));
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 6);

    // Reconstructed offsets 4, 8, 12, 16, 20, 24.
    struct Case {
        int source;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 5}};
    for (const Case& c : cases) {
        index = c.source;
        ASSERT_TRUE(model.mapSourcePointToRecon(x, y, index));
        EXPECT_EQ(index, c.expected) << c.source;
    }
    // The walk stops at the first image farther than its predecessor, even
    // when a nearer one follows.
    volume.offsets[13] = 8, volume.offsets[14] = 4, volume.offsets[15] = 0;
    index = 0;
    ASSERT_TRUE(model.mapSourcePointToRecon(x, y, index));
    EXPECT_EQ(index, 0);
    model.setViewModeValue(0);
    model.setVolume(nullptr);
}

TEST(StackObliqueOps, CompanionImagesAreTheEntriesAtTheImagesIndex)
{
    ImageModel model;
    giveImages(model, twoSeries());
    ImageInfo a0(nullptr, false, false), a1(nullptr, false, false), b0(nullptr, false, false);
    model.setCompanionImages({&a0, &a1}, {&b0});
    EXPECT_EQ(model.findCompanionImageA(model.getImageAt(1)), &a1);
    EXPECT_EQ(model.findCompanionImageB(model.getImageAt(0)), &b0);
    EXPECT_EQ(model.findCompanionImageB(model.getImageAt(1)), nullptr);  // list too short
    auto stranger = makeStackImage({1, 1, 0});                           // equal texts, another record
    EXPECT_EQ(model.findCompanionImageA(stranger.get()), nullptr);
    EXPECT_EQ(model.findCompanionImageA(nullptr), nullptr);
}

namespace {

class TestResult : public CompartmentResult {
public:
    bool hasComputingModule() const override { return module; }
    bool computeImage(ImageInfo& image, int kind) override
    {
        kinds.push_back(kind);
        givePixels(image);
        return true;
    }
    bool module = true;
    std::vector<int> kinds;
};

}  // namespace

TEST(StackObliqueOps, ComputedImagesComeFromTheAttachedResult)
{
    ImageModel model;
    giveImages(model, twoSeries());
    ImageInfo& image = *model.getImageAt(0);
    TestResult result;
    result.module = false;
    EXPECT_FALSE(model.applyComputedImage(image, &result, 2));
    EXPECT_FALSE(model.applyComputedImage(image, nullptr, 2));
    model.setCompartmentResult(&result);
    EXPECT_TRUE(model.hasCompartmentResult());
    EXPECT_FALSE(model.refreshPressImage(image, false, true));  // no module: no pixels
    result.module = true;
    CodeRecorder codes;
    model.attach(&codes);
    EXPECT_TRUE(model.refreshPressImage(image, false, true));
    EXPECT_TRUE(image.hasPixelImage());
    EXPECT_EQ(result.kinds, std::vector<int>{0});
    EXPECT_TRUE(model.refreshPressImage(image, false, false));  // has pixels: nothing computed again
    model.detach(&codes);
    EXPECT_EQ(result.kinds.size(), 1u);
    EXPECT_EQ(codes.codes, std::vector<std::int32_t>{event::ReconstructionDropped});
}

TEST(StackObliqueOps, RefreshWithoutAResultReadsTheFileAndMarksAFailure)
{
    ImageModel model;
    giveImages(model, twoSeries());
    ImageInfo& image = *model.getImageAt(0);
    image.setDicomPath("/nonexistent/image.dcm");
    EXPECT_FALSE(model.refreshPressImage(image, false, true));
    EXPECT_TRUE(image.hasImageError());
    EXPECT_FALSE(model.isPressActive());
    model.setPressDisplay(true, 0);
    EXPECT_FALSE(model.isPressActive());
    model.setPressDisplay(true, 3);
    EXPECT_TRUE(model.isPressActive());
}

TEST(StackObliqueOps, DecorationHookDrawsOnCodeFortyOnly)
{
    RecordingDrawerScope drawers;
    ImageModel model;
    giveImages(model, twoSeries());
    QImage target(100, 100, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_EQ(model.decorationHook(39, &painter, RECT{0, 0, 100, 100}, nullptr, 0), 0);
    EXPECT_TRUE(drawers.calls.empty());
    EXPECT_EQ(model.decorationHook(ImageModel::kDecorationHookCode, &painter, RECT{0, 0, 100, 100}, nullptr, 0), 1);
    EXPECT_EQ(drawers.callsNamed("drawOverlayText").size(), 1u);
}

TEST(StackObliqueOps, FocusQueries)
{
    ImageModel model;
    EXPECT_FALSE(model.hasFocusPerfusionRoi());
    EXPECT_EQ(model.findRecordImageOfFocus(false), nullptr);
    giveImages(model, twoSeries());
    EXPECT_FALSE(model.hasFocusPerfusionRoi());
    model.getFocusImage()->getPerfusionROI(true);
    EXPECT_FALSE(model.hasFocusPerfusionRoi());  // a container without ROIs
    model.getFocusImage()->getPerfusionROI(true)->add({{"ROITYPE", "circle"}});
    EXPECT_TRUE(model.hasFocusPerfusionRoi());
}
