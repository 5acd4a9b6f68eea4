// The stack's synchronisation reference under a jump of the focus, and the
// anchoring of the oblique view to its stored screen position.
#include "DocumentStacks.h"

#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

namespace {

// A record with an optional slice location and an optional position.
std::unique_ptr<ImageInfo> probeImage(bool location, double at, bool position, const dPoint& p)
{
    auto r = std::make_unique<ImageInfo>(nullptr, false, false);
    r->setAttrString(ImageAttr::Modality, "CT");  // makes the parameter record
    if (ImageParam* param = r->getPrimaryParam()) {
        param->hasSliceLocation = location;
        param->sliceLocation = at;
        param->hasImagePosition = position;
        param->imagePosition[0] = p.x;
        param->imagePosition[1] = p.y;
        param->imagePosition[2] = p.z;
    }
    return r;
}

} // namespace

TEST(StackSyncReference, ShiftKeepsTheSynchronisedOffset)
{
    struct Case {
        const char* name;
        bool locations, positions;
        bool invertLocation, invertX, invertZ;
        int focus, target;
        ImageModel::SyncReference expected;  // from a reference of index 5, all values 1
    };
    // Image 0: location 10, position (1, 2, 3); image 1: 12.5, (4, 0, 5);
    // image 2: 20, (1, 2, 3).
    const Case cases[] = {
        {"to the focus itself adds nothing", true, true, false, false, false, 1, 1, {5, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"10 to 12.5 raises the location by 2.5", true, false, false, false, false, 0, 1,
         {6, 3.5, 1, 1, 1, 1, 1, 1, 1}},
        {"with the location direction set it lowers it", true, false, true, false, false, 0, 1,
         {6, -1.5, 1, 1, 1, 1, 1, 1, 1}},
        {"positions move x, y, z and the further values", false, true, false, false, false, 0, 1,
         {6, 1, 4, -1, 3, 3, 4, -1, 3}},
        {"directions turn the moves round", true, true, false, true, true, 0, 1,
         {6, 3.5, -2, -1, -1, -1, -2, -1, -1}},
        {"backwards", true, true, false, false, false, 2, 0, {3, -9, 1, 1, 1, 1, 1, 1, 1}},
        {"a target past the list changes nothing", true, true, false, false, false, 0, 3,
         {5, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"a negative target changes nothing", true, true, false, false, false, 0, -1,
         {5, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<ImageInfo>> records;
        records.push_back(probeImage(c.locations, 10, c.positions, {1, 2, 3}));
        records.push_back(probeImage(c.locations, 12.5, c.positions, {4, 0, 5}));
        records.push_back(probeImage(c.locations, 20, c.positions, {1, 2, 3}));
        ImageModel model;
        fill(model, std::move(records));
        ImageModel::SyncOffsets directions;
        directions.invertLocation = c.invertLocation;
        directions.invertX = c.invertX;
        directions.invertZ = c.invertZ;
        model.setBaseOffsets(directions);
        model.setFocusIndex(c.focus);
        model.setSyncReference({5, 1, 1, 1, 1, 1, 1, 1, 1});
        model.shiftSyncReference(c.target);
        const ImageModel::SyncReference& r = model.getSyncReference();
        const ImageModel::SyncReference& e = c.expected;
        EXPECT_EQ(r.index, e.index);
        EXPECT_DOUBLE_EQ(r.location, e.location);
        EXPECT_DOUBLE_EQ(r.x, e.x);
        EXPECT_DOUBLE_EQ(r.y, e.y);
        EXPECT_DOUBLE_EQ(r.z, e.z);
        EXPECT_DOUBLE_EQ(r.recognizedZ, e.recognizedZ);
        EXPECT_DOUBLE_EQ(r.scanX, e.scanX);
        EXPECT_DOUBLE_EQ(r.scanY, e.scanY);
        EXPECT_DOUBLE_EQ(r.scanZ, e.scanZ);
    }
}

TEST(StackSyncReference, CaptureAndResetFollowTheFusionChain)
{
    StudyInfo study(1);
    ImageModel parent, child;
    fill(parent, axialSeries(5, 0, 5, "1", &study));
    fill(child, axialSeries(5, 100, 5, "2", &study));
    parent.setFusionChild(&child);
    parent.setFocusIndex(2);
    child.setFocusIndex(3);
    ImageModel::SyncReference stored;
    stored.index = 1;
    stored.location = 0.5;
    parent.setStoredSyncOffset(stored);
    parent.captureSyncReference();
    EXPECT_EQ(parent.getSyncReference().index, 3);
    EXPECT_DOUBLE_EQ(parent.getSyncReference().location, 10.5);
    EXPECT_DOUBLE_EQ(parent.getSyncReference().z, 10);
    EXPECT_EQ(child.getSyncReference().index, 3);
    EXPECT_DOUBLE_EQ(child.getSyncReference().location, 115);
    parent.resetSyncReference();
    EXPECT_EQ(parent.getSyncReference().index, 1);
    EXPECT_DOUBLE_EQ(parent.getSyncReference().location, 0.5);
    EXPECT_EQ(child.getSyncReference().index, 0);
    EXPECT_DOUBLE_EQ(child.getSyncReference().location, 0);
    // A chain that loops back ends.
    child.setFusionChild(&parent);
    parent.captureSyncReference();
    parent.resetSyncReference();
    child.setFusionChild(nullptr);
    parent.setFusionChild(nullptr);
}

TEST(StackSyncReference, AnchorObliqueView)
{
    struct Case {
        const char* name;
        std::array<double, 5> anchor;
        dPoint centre;  // in the plane's coordinates of a 200 x 100 reslice
        int rotation;
        bool result;
        double panX, panY;
    };
    const Case cases[] = {
        {"centre in the middle", {100, 50, 300, 250, 2}, {100, 50, 0}, 0, true, 200, 150},
        {"centre moved right", {100, 50, 300, 250, 2}, {150, 50, 0}, 0, true, 150, 150},
        {"centre moved right, turned a quarter", {100, 50, 300, 250, 2}, {150, 50, 0}, 90, true, 200, 100},
        {"rounded half away from zero", {100, 50, 300, 250, 3}, {100.5, 50, 0}, 0, true, 133, 100},
        {"negative values round away from zero", {-100, -50, -300, -251, 2}, {100, 50, 0}, 0, true, -200, -151},
        {"a4 of zero leaves the stack alone", {100, 50, 300, 250, 0}, {100, 50, 0}, 0, false, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyInfo study(1);
        ImageModel linked, model;
        fill(model, axialSeries(3, 0, 5, "1", &study));
        model.addLinkedModel(&linked);
        VoxelData volume(200, 100);
        model.setVolume(&volume);
        model.setViewModeValue(6);
        model.setObliquePlane(dPain(dPoint(0, 0, 0), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1)));
        model.setObliqueCentre(c.centre);
        model.setObliqueAnchor(c.anchor);
        // The displayed list in oblique mode is the reconstructed one.
        std::vector<ImageInfo*> reconImages;
        for (auto& r : axialSeries(3, 0, 5, "9", &study))
            reconImages.push_back(r.release());
        model.setReconImages(reconImages);  // the stack owns them
        for (ImageInfo* image : reconImages) {
            image->setZoom(0, 1.0, true);
            image->setRotation(c.rotation, false);
            image->setPanOffset(7, 9, 1, false);
        }
        model.setFocusIndex(1);
        EventProbe probe;
        model.attach(&probe);
        linked.attach(&probe);
        EXPECT_EQ(model.anchorObliqueView(), c.result);
        for (ImageInfo* image : reconImages) {
            double x = 0, y = 0, scale = 0;
            image->getStoredPan(x, y, scale);
            EXPECT_DOUBLE_EQ(x, c.panX);
            EXPECT_DOUBLE_EQ(y, c.panY);
        }
        if (c.result)
            EXPECT_EQ(probe.events, (std::vector<std::pair<Subject*, std::int32_t>>{
                                        {&model, event::RedrawVisible}, {&linked, event::ImagesChanged}}));
        else
            EXPECT_TRUE(probe.events.empty());
        model.detach(&probe);
        linked.detach(&probe);
        model.setVolume(nullptr);
    }
}

TEST(StackSyncReference, AnchorNeedsAnAnchorAndAVolume)
{
    StudyInfo study(1);
    ImageModel model;
    fill(model, axialSeries(3, 0, 5, "1", &study));
    EXPECT_FALSE(model.anchorObliqueView());
    model.setObliqueAnchor({100, 50, 300, 250, 2});
    model.setVolume(nullptr);
    EXPECT_FALSE(model.anchorObliqueView());
}
