// Further view operations of an image record: visible image rectangles and
// squares, tiles under a point, pane fit scales, sizes in millimetres, the
// centre of another plane projected, and point helpers.

#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoModels.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<ImageInfo> viewRecord(int w, int h, const char* spacing = "0.5")
{
    auto r = std::make_unique<ImageInfo>(nullptr, false, false);
    r->setAttr(ImageAttr::PixelSpacingRow, spacing);
    r->setAttr(ImageAttr::PixelSpacingColumn, spacing);
    r->setPixelImage(VMkImage::create(1, {.size = {w, h}}, PixelCompression::Native, {}).release());
    return r;
}

class FixedVoxels : public ImageInfo::IVoxelData {
public:
    bool getContentSize(int& w, int& h, int rotation) const override
    {
        w = rotation == 90 ? 50 : 100, h = rotation == 90 ? 100 : 50;
        return true;
    }
    bool getViewSize(int&, int&, int) const override { return false; }
};

} // namespace

TEST(ImageInfoViewOps, VisibleImageRectAndSquare)
{
    auto r = viewRecord(200, 100);
    r->setWindowSize(100, 100);
    r->setZoom(0, 1.0, true);  // the pane shows x 50..150, y 0..100
    RECT out;
    EXPECT_EQ(r->getVisibleImageRect(out), (RECT{50, 0, 150, 100}));
    EXPECT_EQ(r->getVisibleImageSquare(out, POINT{50, 50}, 20), (RECT{90, 40, 110, 60}));
    EXPECT_EQ(r->getVisibleImageSquare(out, POINT{50, 50}, 500), (RECT{50, 0, 150, 100})) << "larger than the pane";
    r->setZoom(0, 0.25, true);  // all of it, clipped to the image
    EXPECT_EQ(r->getVisibleImageRect(out), (RECT{0, 0, 200, 100}));
}

TEST(ImageInfoViewOps, TileUnderAPoint)
{
    auto r = viewRecord(100, 100);
    EXPECT_EQ(r->getTileIndexAt(POINT{500, 500}), -1) << "no strip: the record itself";
    r->setTilingMode(ImageInfo::kHorizontalStrip);
    EXPECT_EQ(r->getTileIndexAt(POINT{50, 50}), -1);
    EXPECT_EQ(r->getTileIndexAt(POINT{150, 50}), -2);
    auto tile = viewRecord(60, 80);
    tile->setTileAlongOffset(10);
    tile->setTileCrossOffset(20);
    r->addTiledFrame(tile.release());
    EXPECT_EQ(r->getTileIndexAt(POINT{105, 50}), -2) << "in the gap";
    EXPECT_EQ(r->getTileIndexAt(POINT{110, 20}), 0);
    EXPECT_EQ(r->getTileIndexAt(POINT{169, 99}), 0);
    EXPECT_EQ(r->getTileIndexAt(POINT{170, 50}), -2) << "right edge outside";
    EXPECT_EQ(r->getTileIndexAt(POINT{110, 10}), -2) << "above its cross offset";
}

TEST(ImageInfoViewOps, PaneFitScalesAndMillimetres)
{
    auto r = viewRecord(200, 100);
    r->setWindowSize(400, 300);
    SIZE size;
    EXPECT_EQ(r->getPaneFitScale(0, &size), 2.0);
    EXPECT_EQ(size, (SIZE{400, 200}));
    EXPECT_EQ(r->getPaneFitScale(1, nullptr), 2.0);
    EXPECT_EQ(r->getPaneFitScale(2, nullptr), 3.0);
    EXPECT_EQ(r->getPaneFitScale(3, nullptr), 3.0);
    FixedVoxels voxels;
    r->setVoxelData(&voxels);
    r->setRotation(90, false);
    EXPECT_EQ(r->getPaneFitScale(0, &size), 3.0);
    EXPECT_EQ(size, (SIZE{150, 300}));
    r->setVoxelData(nullptr);
    EXPECT_DOUBLE_EQ(r->getWidthMm(), 100);
    EXPECT_DOUBLE_EQ(r->getHeightMm(), 50);
    r->setAttr(ImageAttr::Magnification, "2");  // magnified spacing 0.25
    EXPECT_DOUBLE_EQ(r->getWidthMm(), 50);
    ImageInfo bare(nullptr, false, false);
    EXPECT_EQ(bare.getWidthMm(), 0);
    EXPECT_EQ(bare.getPaneFitScale(0, nullptr), 1.0) << "nothing to fit";
    r->setFitMode(1);
    EXPECT_DOUBLE_EQ(r->getScaleRatio(2), 1.0 / (0.25 * 2));
}

TEST(ImageInfoViewOps, PointHelpers)
{
    POINT p{7, -7};
    ImageInfo::dividePoint(0, p);
    EXPECT_EQ(p, (POINT{7, -7}));
    ImageInfo::dividePoint(2, p);
    EXPECT_EQ(p, (POINT{4, -4})) << "half away from zero";
    RECT r{1, 3, 5, 7};
    ImageInfo::divideRect(2, r);
    EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
    auto record = viewRecord(100, 100);
    record->setZoom(0, 4.0, true);
    POINT q{10, 6};
    record->unscalePoint(q);
    EXPECT_EQ(q, (POINT{3, 2}));
    RECT s{4, 8, 12, 16};
    record->unscaleRect(s);
    EXPECT_EQ(s, (RECT{1, 2, 3, 4}));
    record->setZoom(0, 0.0, true);
    POINT z{10, 6};
    record->unscalePoint(z);
    EXPECT_EQ(z, (POINT{10, 6})) << "a scale of 0 leaves the point";
}

TEST(ImageInfoViewOps, WindowPointsThroughRotationAndMirror)
{
    auto r = viewRecord(100, 100);
    r->setWindowSize(200, 200);  // fit: scale 2, origin (0, 0)
    r->setRotation(90, true);
    // Image pixel (10, 20) scaled (20, 40), mirrored (180, 40), turned about
    // the pane centre (100, 100) by 90 degrees: (160, 180).
    POINT p{20, 40};
    POINT out;
    int angle = 0;
    ASSERT_TRUE(r->mirrorAndRotateToWindow(p, out, angle, true));
    EXPECT_EQ(out, (POINT{160, 180}));
    POINT back = out;
    ASSERT_TRUE(r->unrotateWindowPoint(back));
    EXPECT_EQ(back, (POINT{20, 40}));
    RECT rect{20, 40, 40, 50};
    RECT moved;
    angle = 30;
    r->mirrorAndRotateRectToWindow(rect, moved, angle, true);
    EXPECT_EQ(moved.width(), 20);
    EXPECT_EQ(angle, -30 + 90);
}

TEST(ImageInfoViewOps, CentreOfAnotherPlaneProjected)
{
    auto axial = viewRecord(100, 100, "1");
    axial->setAttr(ImageAttr::ImagePosition, "0\\0\\0");
    axial->setAttr(ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0");
    auto other = viewRecord(40, 20, "1");
    other->setAttr(ImageAttr::ImagePosition, "10\\30\\5");
    other->setAttr(ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0");
    double x = 0, y = 0;
    axial->projectCentreOf(*other, x, y);
    // The other centre lies at (30, 40): 20 and 10 pixels short of this centre.
    EXPECT_DOUBLE_EQ(x, 50 - 30);
    EXPECT_DOUBLE_EQ(y, 50 - 40);
}
