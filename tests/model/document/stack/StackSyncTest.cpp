// Position lookup and synchronisation between stacks: the nearest image to
// a point or a location with the tie rule towards the focus, inverted axes,
// and the corresponding index under sync keys 0 to 5 with references.
#include "StackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Two stacks of 12 axial images 5 mm apart (series 1 here, 2 there); the
// records are given to the stacks by show().
struct SyncStacks {
    SyncStacks()
    {
        for (int i = 0; i < 12; ++i) {
            mine.push_back(makeStackImage({1, i + 1, 5.0 * i}));
            theirs.push_back(makeStackImage({2, i + 1, 5.0 * i}));
        }
    }
    void show()
    {
        own.setImages(pointersOf(mine));
        other.setImages(pointersOf(theirs));
    }
    std::vector<std::unique_ptr<ImageInfo>> mine;
    std::vector<std::unique_ptr<ImageInfo>> theirs;
    ImageModel own;
    ImageModel other;
};

} // namespace

TEST(StackSyncTest, NearestPositionPrefersTheImageNearerToTheFocus)
{
    SettingsReset reset;
    // The records outlive the stack, whose end still reads them.
    auto records = twoSeries();  // z 0, 5, ... 55 twice
    ImageModel model;
    model.setImages(pointersOf(records));
    model.setFocusIndex(2);
    // 7.5 lies between 5 (index 1) and 10 (index 2): the focus side wins.
    EXPECT_EQ(model.findImageAtPosition(0, 0, 7.5, false), 2);
    model.setFocusIndex(20);
    // Equal z in both series: the second series is nearer to the focus.
    EXPECT_EQ(model.findImageAtPosition(0, 0, 10, false), 14);
    EXPECT_EQ(model.findImageAtLocation(10), 14);
    model.setFocusIndex(0);
    EXPECT_EQ(model.findImageAtPosition(0, 0, 10, false), 2);
    model.setFocusIndex(8);  // exactly between 2 and 14: the first one
    EXPECT_EQ(model.findImageAtPosition(0, 0, 10, false), 2);
}

TEST(StackSyncTest, InvertedZFindsTheMirroredImage)
{
    SettingsReset reset;
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int i = 0; i < 5; ++i)
        records.push_back(makeStackImage({1, i + 1, -100.0 + 50 * i}));
    model.setImages(pointersOf(records));
    ImageModel::SyncOffsets offsets;
    offsets.invertZ = true;
    model.setBaseOffsets(offsets);
    EXPECT_EQ(model.findImageAtPosition(0, 0, 100, false), 0);  // z = -100
}

TEST(StackSyncTest, CorrespondingIndexBySyncKey)
{
    struct Case {
        const char* name;
        int key;
        int ownReferenceIndex;
        double ownReferenceLocation;
        double ownReferenceZ;
        int otherImage;  // index of the given image in the other stack, -1: its focus
        int expected;
    } cases[] = {
        {"key 0 by index", 0, 0, 0, 0, 7, 7},
        {"key 0 with reference offset", 0, 3, 0, 0, 7, 10},
        {"key 0 past the list", 0, 20, 0, 0, 7, -1},
        {"key 0 from the focus, untested against the list", 0, 20, 0, 0, -1, 22},
        {"key 1 by location", 1, 0, 0, 0, 2, 2},
        {"key 1 with reference location 5", 1, 0, 5, 0, 2, 3},
        {"key 2 by position", 2, 0, 0, 0, 4, 4},
        {"key 2 with reference z 10", 2, 0, 0, 10, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        ImageModel::settings().syncKey = c.key;
        SyncStacks stacks;
        stacks.show();
        ImageModel& own = stacks.own;
        ImageModel& other = stacks.other;
        other.setFocusIndex(2);
        ImageModel::SyncReference reference;
        reference.index = c.ownReferenceIndex;
        reference.location = c.ownReferenceLocation;
        reference.z = c.ownReferenceZ;
        own.setSyncReference(reference);
        const ImageInfo* image =
            c.otherImage >= 0 ? stacks.theirs[static_cast<std::size_t>(c.otherImage)].get() : nullptr;
        EXPECT_EQ(own.findCorrespondingIndex(&other, image), c.expected);
    }
}

TEST(StackSyncTest, CorrespondingIndexByScanPositionAndRecognizedZ)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int key;
        double ownValue0, otherValue0;  // scan z (keys 3, 4) or recognised z (5) of image 0, 5 mm steps; NaN none
        double referenceValue;          // this stack's scan z or recognised z reference
        double referenceZ;              // this stack's position reference
        bool otherInvertZ;
        int otherImage;
        int expected;
    } cases[] = {
        {"key 3 by scan position", 3, 200, 100, 100, 0, false, 4, 4},
        {"key 3 scan without reference: nearest scan", 3, 200, 100, 0, 0, false, 4, 0},
        {"key 4 like key 3", 4, 200, 100, 100, 0, false, 6, 6},
        {"key 3 with the other's inversion", 3, -155, 100, 0, 0, true, 2, 9},
        {"key 3 without a scan position here: raw position", 3, none, 100, 0, 0, false, 4, 4},
        {"key 4 raw position with reference z", 4, none, none, 0, 10, false, 4, 6},
        {"key 5 by recognised z", 5, 0, 50, -50, 0, false, 3, 3},
        {"key 5 recognised z ignores the position reference", 5, 0, 50, -50, 20, false, 3, 3},
        {"key 5 without recognised z: raw position", 5, none, 50, 0, 20, false, 3, 7},
        {"key 5 ignores scan positions", 5, none, none, 0, 0, false, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        ImageModel::settings().syncKey = c.key;
        SyncStacks stacks;
        auto give = [&c](ImageInfo& image, double value0, int i) {
            if (std::isnan(value0))
                return;
            if (c.key == 5)
                image.setRecognizedZ(value0 + 5.0 * i);
            else
                image.setScanPosition(dPoint(0, 0, value0 + 5.0 * i));
        };
        for (int i = 0; i < 12; ++i) {
            give(*stacks.mine[static_cast<std::size_t>(i)], c.ownValue0, i);
            give(*stacks.theirs[static_cast<std::size_t>(i)], c.otherValue0, i);
        }
        if (c.key == 5 && !std::isnan(c.ownValue0))
            stacks.mine[1]->setScanPosition(dPoint(0, 0, 1000));  // never read by key 5
        stacks.show();
        ImageModel& own = stacks.own;
        ImageModel& other = stacks.other;
        auto& theirs = stacks.theirs;
        ImageModel::SyncOffsets inverted;
        inverted.invertZ = c.otherInvertZ;
        other.setBaseOffsets(inverted);
        ImageModel::SyncReference reference;
        reference.z = c.referenceZ;
        (c.key == 5 ? reference.recognizedZ : reference.scanZ) = c.referenceValue;
        own.setSyncReference(reference);
        EXPECT_EQ(own.findCorrespondingIndex(&other, theirs[static_cast<std::size_t>(c.otherImage)].get()), c.expected);
    }
}

TEST(StackSyncTest, ScanAndRecognizedLookupsUseTheSecondPointWithoutTheValue)
{
    SettingsReset reset;
    // The records outlive the stack, whose end still reads them.
    std::vector<std::unique_ptr<ImageInfo>> records;
    ImageModel model;
    for (int i = 0; i < 4; ++i)
        records.push_back(makeStackImage({1, i + 1, 10.0 * i}));  // z 0, 10, 20, 30
    records[3]->setScanPosition(dPoint(0, 0, 500));
    records[0]->setRecognizedZ(-7);
    model.setImages(pointersOf(records));
    // Image 3 is found by its scan position, the others by their position.
    EXPECT_EQ(model.findImageAtScanPosition(0, 0, 499.5, 0, 0, 21, false), 3);
    EXPECT_EQ(model.findImageAtScanPosition(0, 0, 0, 0, 0, 21, false), 2);
    // Only the recognised z counts for image 0, whatever x and y.
    EXPECT_EQ(model.findImageAtRecognizedPosition(900, 900, -7, 0, 0, 50, false), 0);
    EXPECT_EQ(model.findImageAtRecognizedPosition(0, 0, 100, 0, 0, 11, false), 1);
    // The stack's own offsets do not apply, its inversion does.
    ImageModel::SyncOffsets offsets;
    offsets.z = 1000;
    offsets.invertZ = true;
    model.setBaseOffsets(offsets);
    EXPECT_EQ(model.findImageAtScanPosition(0, 0, 0, 0, 0, -19, false), 2);
    EXPECT_EQ(model.findImageAtRecognizedPosition(0, 0, 7, 0, 0, 900, false), 0);
    ImageModel empty;
    EXPECT_EQ(empty.findImageAtScanPosition(0, 0, 0, 0, 0, 0, false), -1);
    EXPECT_EQ(empty.findImageAtRecognizedPosition(0, 0, 0, 0, 0, 0, false), -1);
}

TEST(StackSyncTest, CorrespondingIndexNeedsBothStacks)
{
    ImageModel own;
    ImageModel other;
    EXPECT_EQ(own.findCorrespondingIndex(nullptr), -1);
    EXPECT_EQ(own.findCorrespondingIndex(&other), -1);
}

namespace {

std::unique_ptr<ImageInfo> planeImage(double z)
{
    auto image = makeStackImage({1, 1, z});
    ImageParam* p = image->getPrimaryParam();
    p->hasImageOrientation = true;
    p->rowCosines[0] = 1, p->rowCosines[1] = 0, p->rowCosines[2] = 0;
    p->columnCosines[0] = 0, p->columnCosines[1] = 1, p->columnCosines[2] = 0;
    p->normal[0] = 0, p->normal[1] = 0, p->normal[2] = 1;
    p->spacingX = p->spacingY = 1;
    return image;
}

} // namespace

TEST(StackSyncTest, SphereSectionsAcrossSlices)
{
    ImageModel model;
    auto near = planeImage(0);
    auto far = planeImage(-6);
    RECT outer{}, inner{};
    double distance = -1;
    bool inViewMode = true;
    const dPoint centre(10, 10, 3);
    const RECT source{0, 0, 20, 20};  // radius 20 / 2 / 2 = 5 mm at scale 2
    ASSERT_TRUE(model.getSphereSection(1, near.get(), outer, inner, distance, inViewMode, centre, source, 2.0));
    EXPECT_FALSE(inViewMode);
    EXPECT_DOUBLE_EQ(distance, 3);
    EXPECT_EQ(outer, (RECT{10, 10, 30, 30}));
    EXPECT_EQ(inner, (RECT{12, 12, 28, 28}));  // sqrt(25 - 9) = 4 mm
    ASSERT_NE(model.findSphere(1), nullptr);
    EXPECT_EQ(model.findSphere(1)->image, near.get());
    // Farther than the radius: the outline is empty, still answered.
    ASSERT_TRUE(model.getSphereSection(1, far.get(), outer, inner, distance, inViewMode, centre, source, 2.0));
    EXPECT_EQ(outer, RECT{});
    EXPECT_DOUBLE_EQ(distance, 9);
    // A scale of 0 cannot place a sphere.
    EXPECT_FALSE(model.getSphereSection(2, near.get(), outer, inner, distance, inViewMode, centre, source, 0.0));
    EXPECT_EQ(model.findSphere(2), nullptr);
    model.removeSphere(1);
    EXPECT_EQ(model.findSphere(1), nullptr);
}
