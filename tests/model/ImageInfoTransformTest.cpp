// The display transform of an image record: scale, zoom, pan, resizing,
// origin, window and image coordinates, rotation, tiles and the combined
// slab, all as arithmetic on the record without a window.

#include "image/VMkImage.h"
#include "image/draw/DrawUtil.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ViewPosDef.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace {

VMkImage* pixelsOf(int w, int h)
{
    return VMkImage::create(1, {.size = {w, h}}, PixelCompression::Native, {}).release();
}

std::unique_ptr<ImageInfo> imageRecord(int w, int h, const char* spacing = nullptr)
{
    auto r = std::make_unique<ImageInfo>(nullptr, false, false);
    if (spacing) {
        r->setAttr(ImageAttr::PixelSpacingRow, spacing);
        r->setAttr(ImageAttr::PixelSpacingColumn, spacing);
    }
    if (w > 0 && h > 0)
        r->setPixelImage(pixelsOf(w, h));
    return r;
}

// A strip of the record and count tiles of w x h.
void addTiles(ImageInfo& r, int mode, int count, int w, int h)
{
    r.setTilingMode(mode);
    for (int i = 0; i < count; ++i) {
        auto tile = imageRecord(w, h);
        r.addTiledFrame(tile.release());
    }
}

// Image pixels to window coordinates through the double operations.
void imageToWindow(const ImageInfo& r, double& x, double& y)
{
    const double s = r.getDisplayScale(0);
    x *= s, y *= s;
    r.mirrorAndRescale(s, x, y);  // the mirror alone at the current scale
    double ox = 0, oy = 0;
    r.getDisplayOrigin(ox, oy, -1);
    x += ox, y += oy;
    double cx = 0, cy = 0;
    r.getCenterD(cx, cy, -1);
    r.rotateByImageAngle(x, y, cx, cy, false);
}

void windowToImage(const ImageInfo& r, double& x, double& y)
{
    double cx = 0, cy = 0;
    r.getCenterD(cx, cy, -1);
    r.rotateByImageAngle(x, y, cx, cy, true);
    r.windowToImageD(x, y, true);
}

} // namespace

TEST(ImageInfoTransform, RoundTripsOverRandomStates)
{
    std::mt19937 random(42);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const int rotations[] = {0, 90, 180, 270, 33, 301};
    for (int n = 0; n < 3000; ++n) {
        const bool pixels = pick(0, 9) != 0;
        const int iw = pick(1, 700), ih = pick(1, 700);
        auto r = imageRecord(pixels ? iw : 0, pixels ? ih : 0, pick(0, 1) ? "0.7" : nullptr);
        const int tiling = pick(0, 2);
        if (tiling && pixels)
            addTiles(*r, tiling, 3, pick(1, 400), pick(1, 400));
        r->setWindowSize(pick(0, 3) == 0 ? 0 : pick(1, 1400), pick(0, 3) == 0 ? 0 : pick(1, 1000));
        r->setZoom(pick(0, 5), real(0.05, 8), false);
        r->setCentreMode(pick(-1, 2));
        if (pick(0, 1))
            r->setPanOffset(real(-300, 300), real(-300, 300), real(0, 4), pick(0, 1) != 0);
        r->setRotation(rotations[pick(0, 5)] + 360 * pick(-2, 2), pick(0, 1) != 0);
        if (pick(0, 4) == 0)
            r->setFitMode(pick(1, 5));
        SCOPED_TRACE(testing::Message() << "case " << n << " pixels " << pixels << " tiling " << tiling << " pane "
                                        << r->getPaneWidth() << "x" << r->getPaneHeight() << " zoom "
                                        << r->getZoomMode() << " fit " << r->getFitMode() << " rotation "
                                        << r->getRotation() << " flipped " << r->isFlipped());
        const double s = r->getDisplayScale(0);
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_TRUE(std::isfinite(r->getDisplayScale(1)));
        double ox = 0, oy = 0, cx = 0, cy = 0;
        r->getDisplayOrigin(ox, oy, -1);
        r->getCenterD(cx, cy, -1);
        ASSERT_TRUE(std::isfinite(ox) && std::isfinite(oy) && std::isfinite(cx) && std::isfinite(cy));
        for (int frame = 0; frame < int(r->getTiledFrames().size()); ++frame) {
            r->getDisplayOrigin(ox, oy, frame);
            ASSERT_TRUE(std::isfinite(ox) && std::isfinite(oy));
        }
        const RECT bounds = r->getRotatedBounds();
        EXPECT_LE(bounds.left, bounds.right);
        if (!pixels || s <= 0)
            continue;
        for (int k = 0; k < 4; ++k) {
            const double wx = real(-200, 1600), wy = real(-200, 1200);
            double x = wx, y = wy;
            windowToImage(*r, x, y);
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
            imageToWindow(*r, x, y);
            EXPECT_NEAR(x, wx, 1e-6);
            EXPECT_NEAR(y, wy, 1e-6);

            // The rounded forms stay within a pixel of the exact ones.
            double ix = wx, iy = wy;
            r->windowToImageD(ix, iy, true);
            POINT p{util::roundToInt(wx), util::roundToInt(wy)};
            double px = p.x, py = p.y;
            r->windowToImageD(px, py, true);
            r->windowToImage(p, true);
            EXPECT_LE(std::fabs(p.x - px), 0.5 + 1e-9);
            EXPECT_LE(std::fabs(p.y - py), 0.5 + 1e-9);
            POINT q{util::roundToInt(wx), util::roundToInt(wy)};
            double qx = q.x, qy = q.y;
            r->rotateByImageAngle(qx, qy, cx, cy, true);
            r->windowToScaled(qx, qy, true);
            r->unrotateWindowPoint(q);
            EXPECT_LE(std::fabs(q.x - qx), 0.5 + 1e-9);
            EXPECT_LE(std::fabs(q.y - qy), 0.5 + 1e-9);
        }
        const POINT centre = r->getCenter(-1);
        EXPECT_LE(std::fabs(centre.x - cx), 0.5);
        EXPECT_LE(std::fabs(centre.y - cy), 0.5);
    }
}

TEST(ImageInfoTransform, ScaleOfAnEightHundredPaneAndSnapping)
{
    auto r = imageRecord(512, 512);
    r->setWindowSize(800, 600);
    EXPECT_DOUBLE_EQ(r->getDisplayScale(0), 1.171875);
    r->multiplyZoom(0.86);
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 1.171875 * 0.86);
    EXPECT_EQ(r->getDisplayScale(0), 1.0);
    // Zoom mode 0 returns its factor unchanged, snapped or not.
    auto m = imageRecord(512, 512);
    EXPECT_FALSE(m->setZoom(1, 1.0, true)) << "nothing to change: no pan to reset";
    m->setPan(3, 0, 1);
    EXPECT_TRUE(m->setZoom(1, 1.0, true));
    EXPECT_FALSE(m->setZoom(1, 1.0, false));

    auto z = imageRecord(512, 512);
    z->setWindowSize(800, 600);
    ASSERT_TRUE(z->setZoom(0, 2.0, true));
    EXPECT_EQ(z->getZoomMode(), 1);
    EXPECT_DOUBLE_EQ(z->getZoomFactor(), 2.0 / 1.171875);
    EXPECT_DOUBLE_EQ(z->getDisplayScale(0), 2.0);

    // True size: the factor is screen pixels per millimetre.
    auto t = imageRecord(512, 512, "0.5");
    t->setWindowSize(800, 600);
    t->setZoom(2, 4.0, true);
    EXPECT_DOUBLE_EQ(t->getDisplayScale(0), 2.0);
}

TEST(ImageInfoTransform, RecordsWithoutPixelsNeverScaleToInfinity)
{
    ImageInfo r(nullptr, false, false);
    EXPECT_TRUE(r.setZoom(0, 2.0, false));
    EXPECT_EQ(r.getZoomMode(), 0);
    EXPECT_EQ(r.getZoomFactor(), 2.0);
    r.setWindowSize(800, 600);
    for (int zoom = 1; zoom <= 5; ++zoom) {
        r.setZoom(zoom, 1.5, false);
        EXPECT_DOUBLE_EQ(r.getDisplayScale(1), 1.5) << "zoom mode " << zoom;
    }
    for (int fit = 2; fit <= 5; ++fit) {
        r.setFitMode(fit);
        EXPECT_EQ(r.getDisplayScale(1), 1.0) << "fit mode " << fit;
    }
    // A first resize from a pane of no size keeps the zoom mode.
    ImageInfo fresh(nullptr, false, false);
    fresh.setFixedScaleOnResize(false);
    fresh.setZoom(3, 1.0, false);
    fresh.rescaleForWindow(640, 480, false, nullptr, false);
    EXPECT_EQ(fresh.getZoomMode(), 3);
    EXPECT_EQ(fresh.getPaneWidth(), 640);
    EXPECT_TRUE(std::isfinite(fresh.getDisplayScale(1)));
}

TEST(ImageInfoTransform, FitChosenBeforeThePixelsFitsThePaneTheyArriveIn)
{
    // The stack lays its tiles out, then the frame takes its size, all
    // before the pixels are read: the fit of the display profile must
    // still fit the image into the last pane, whatever the image's size.
    struct Case {
        int w, h;
        double scale;
    };
    for (const Case& c : {Case{512, 512, 424.0 / 512}, Case{256, 256, 424.0 / 256}, Case{200, 600, 499.0 / 600}}) {
        ProfileData profile;
        ASSERT_NE(profile.scaling, nullptr);
        ASSERT_EQ(profile.scaling->scalingType, ProfileScaling::scaleFit);
        ImageInfo r(nullptr, false, false);
        r.setProfile(&profile);
        r.rescaleForWindow(640, 480, false, nullptr, false);
        r.rescaleForWindow(300, 200, false, nullptr, false);
        r.rescaleForWindow(424, 499, false, nullptr, false);
        r.setPixelImage(pixelsOf(c.w, c.h));
        r.makeZoomFitRelative();
        EXPECT_DOUBLE_EQ(r.getDisplayScale(1), c.scale) << c.w << " x " << c.h;
        // A resize with the pixels known keeps the image fitted.
        r.rescaleForWindow(848, 998, false, nullptr, false);
        EXPECT_NEAR(r.getDisplayScale(1), 2 * c.scale, 1e-9) << c.w << " x " << c.h;
        r.setProfile(nullptr);
    }
}

TEST(ImageInfoTransform, ZoomSteps)
{
    auto r = imageRecord(100, 100);
    r->zoomStep(false, 6, 0.1, 10);
    EXPECT_NEAR(r->getZoomFactor(), 1.9953, 1e-4);
    r->zoomStep(false, 60, 0.1, 10);
    EXPECT_EQ(r->getZoomFactor(), 10);
    r->zoomStep(false, -200, 0.1, 10);
    EXPECT_EQ(r->getZoomFactor(), 0.1);
    r->zoomStep(true, 0.5, 0.1, 0.4);
    EXPECT_EQ(r->getZoomFactor(), 0.4);
    r->zoomStep(false, 0, 0.1, 10);
    EXPECT_EQ(r->getZoomFactor(), 0.4);
}

TEST(ImageInfoTransform, ForcedFitIgnoresThePanUntilResolved)
{
    auto r = imageRecord(200, 100);
    r->setWindowSize(400, 400);
    r->setPanOffset(30, 40, 1.0, false);
    double x = 0, y = 0;
    r->getDisplayOrigin(x, y, -1);
    EXPECT_DOUBLE_EQ(x, (400 - 200 * 2.0) / 2 + 30 * 2.0);
    r->setFitMode(2);
    r->getDisplayOrigin(x, y, -1);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, (400 - 100 * 2.0) / 2);
    POINT pan = r->getPanOffsetPoint(0);
    EXPECT_EQ(pan, (POINT{0, 0}));
    EXPECT_TRUE(r->resolveFitMode());
    EXPECT_EQ(r->getFitMode(), 0);
    EXPECT_EQ(r->getZoomMode(), 1);
    r->getDisplayOrigin(x, y, -1);
    EXPECT_DOUBLE_EQ(y, 100);
}

TEST(ImageInfoTransform, ResizeAxisChoice)
{
    struct Case {
        const char* name;
        int iw, ih, oldW, oldH, w, h;
        double expected;
    };
    const Case cases[] = {
        // New pane wide, old wide: the height decides, no fill (I < O).
        {"wide to wide, height", 512, 512, 800, 600, 1000, 500, 500 * (600.0 / 512) / 600},
        // A wide image: the width decides (I > N), no fill (O < I).
        {"wide to wide, width", 1000, 200, 800, 600, 1000, 500, 1000 * 0.8 / 800},
        // Height decides, I >= O: the scale taken is the fill scale.
        {"wide to wide, fill", 600, 500, 600, 600, 1300, 1000, 1000 * 1.2 / 600},
        {"tall to wide, width never fills", 1000, 200, 400, 600, 1000, 500, 1000 * 0.4 / 400},
        {"tall to tall, height", 200, 1000, 400, 600, 500, 1000, 1000 * 0.6 / 600},
        {"wide to tall, height never fills", 200, 1000, 800, 600, 500, 1000, 1000 * 0.6 / 600},
        // Width decides and O >= I: filled.
        {"tall to tall, width fills", 500, 600, 400, 700, 600, 1000, 600 * (400.0 / 500) / 400 * 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = imageRecord(c.iw, c.ih);
        r->setWindowSize(c.oldW, c.oldH);
        r->setFixedScaleOnResize(false);
        r->rescaleForWindow(c.w, c.h, false, nullptr, false);
        EXPECT_EQ(r->getZoomMode(), 0);
        EXPECT_NEAR(r->getZoomFactor(), c.expected, 1e-12);
        EXPECT_EQ(r->getPaneWidth(), c.w);
        EXPECT_EQ(r->getPaneHeight(), c.h);
    }
    // A fixed scale keeps the smaller ratio; policy 3 turns the choice off.
    auto fixed = imageRecord(512, 512);
    fixed->setWindowSize(800, 600);
    fixed->rescaleForWindow(1000, 500, false, nullptr, false);
    EXPECT_NEAR(fixed->getZoomFactor(), std::min(500.0 / 600, 1000.0 / 800) * 600 / 512, 1e-12);
    // At least fit: raised to the fit of the new pane.
    auto least = imageRecord(512, 512);
    least->setWindowSize(800, 600);
    least->rescaleForWindow(2000, 2000, false, nullptr, true);
    EXPECT_NEAR(least->getZoomFactor(), 2000.0 / 512, 1e-12);
}

TEST(ImageInfoTransform, ResizeToAFocusRectangle)
{
    auto r = imageRecord(400, 400);
    r->setWindowSize(400, 400);
    const RECT focus{100, 100, 200, 150};
    r->rescaleForWindow(400, 400, false, &focus, false);
    double fw = 0, fh = 0;
    r->getFocusSize(fw, fh);
    EXPECT_EQ(fw, 100);
    EXPECT_EQ(fh, 100);
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 4.0);
    // The focus centre (150, 125) lies at the pane centre now.
    double x = 150, y = 125;
    r->windowToImageD(x, y, false);
    double wx = 150, wy = 125;
    imageToWindow(*r, wx, wy);
    EXPECT_NEAR(wx, 200, 1e-9);
    EXPECT_NEAR(wy, 200, 1e-9);
}

TEST(ImageInfoTransform, PanOperations)
{
    auto r = imageRecord(100, 100);
    r->setWindowSize(200, 200);  // fit: scale 2
    r->setRotation(90, false);
    r->setPanOffset(10, 0, 0, true);
    double x = 0, y = 0, scale = 0;
    r->getStoredPan(x, y, scale);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, -10, 1e-12) << "turned back by the rotation";
    EXPECT_EQ(scale, 2.0);
    r->getPanOffset(4.0, x, y);
    EXPECT_NEAR(y, -20, 1e-12);
    EXPECT_FALSE(r->movePan(0, 0, false));
    r->setPanRotationMode(1);
    EXPECT_TRUE(r->movePan(5, 0, true));
    r->getStoredPan(x, y, scale);
    EXPECT_NEAR(x, 5, 1e-12) << "pan rotation mode 1 keeps window axes";
    r->centreOn(POINT{50, 60}, false);
    r->getStoredPan(x, y, scale);
    EXPECT_EQ(x, 100 - 50);
    EXPECT_EQ(y, 100 - 60);

    // setViewOrigin places the image corner at (x, y).
    auto v = imageRecord(100, 50);
    v->setViewOrigin(100, 50, 300, 300, 1.5, 20, 30);
    double ox = 0, oy = 0;
    v->getDisplayOrigin(ox, oy, -1);
    EXPECT_NEAR(ox, 20, 1e-9);
    EXPECT_NEAR(oy, 30, 1e-9);
    EXPECT_DOUBLE_EQ(v->getDisplayScale(1), 1.5);
}

TEST(ImageInfoTransform, PanToATileOfAVerticalStripUsesHeights)
{
    auto r = imageRecord(100, 300);
    addTiles(*r, ImageInfo::kVerticalStrip, 2, 100, 300);
    r->panToTiledFrame(-1);  // no laterality: the record itself matches
    double x = 0, y = 0, scale = 0;
    r->getStoredPan(x, y, scale);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 150 - 450);
    EXPECT_EQ(scale, 1.0);
    r->panToTiledFrame(1);  // no tile is left: nothing changes
    r->getStoredPan(x, y, scale);
    EXPECT_EQ(y, -300);
}

TEST(ImageInfoTransform, StripOriginsAndMirroring)
{
    auto r = imageRecord(100, 100);
    addTiles(*r, ImageInfo::kHorizontalStrip, 2, 100, 100);
    r->setWindowSize(300, 100);
    r->setFitMode(1);
    double x = 0, y = 0;
    r->getDisplayOrigin(x, y, 1);
    EXPECT_EQ(x, 200);
    r->setRotation(0, true);
    // Mirrored: window x 10 (after the origin) is scaled x 290.
    POINT p{10, 5};
    r->windowToScaledPoint(p, false);
    EXPECT_EQ(p, (POINT{290, 5}));
    r->getDisplayOrigin(x, y, 1);
    EXPECT_EQ(x, 0) << "the strip runs from right to left";
    r->getDisplayOrigin(x, y, -1);
    EXPECT_EQ(x, 200);
    const RECT bounds = r->getTiledBounds();
    EXPECT_EQ(bounds, (RECT{0, 0, 300, 100}));

    // A point of the strip in a tile's own pixels.
    r->getTiledFrames()[1]->setTileCrossOffset(4.6);
    POINT q{250, 20};
    r->toFramePoint(1, q);
    EXPECT_EQ(q, (POINT{50, 15}));
    POINT own{30, 30};
    r->toFramePoint(-1, own);
    EXPECT_EQ(own, (POINT{30, 30}));
    EXPECT_EQ(r->getTileIndexAt(POINT{250, 50}), 1);
    EXPECT_EQ(r->getTileIndexAt(POINT{50, 50}), -1);
    EXPECT_EQ(r->getTileIndexAt(POINT{350, 50}), -2);
    std::unique_ptr<ImageInfo> removed(r->removeTiledFrame(0));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->getTileParent(), nullptr);
    EXPECT_EQ(r->removeTiledFrame(5), nullptr);
}

TEST(ImageInfoTransform, RotationSetters)
{
    auto r = imageRecord(10, 10);
    r->setRotation(270, false);
    EXPECT_TRUE(r->rotateBy(100));
    EXPECT_EQ(r->getRotation(), 10);
    r->setRotation(270, true);
    r->rotateBy(100);
    EXPECT_EQ(r->getRotation(), 170);
    EXPECT_EQ(r->getRotation(), 170);
    EXPECT_FALSE(r->setRotation(170 + 720, true));
    r->setPan(12, 3, 1);
    EXPECT_TRUE(r->setRotation(170, false)) << "the mirror alone is a change";
    double x = 0, y = 0, s = 0;
    r->getStoredPan(x, y, s);
    EXPECT_EQ(x, -12);
    EXPECT_EQ(y, 3);
    EXPECT_TRUE(r->toggleFlip());
    EXPECT_TRUE(r->isFlipped());
    EXPECT_TRUE(r->flipVertically());
    EXPECT_EQ(r->getRotation(), 350);
    EXPECT_FALSE(r->isFlipped());
    // Tiles and the paired record follow.
    auto tiled = imageRecord(10, 10);
    addTiles(*tiled, ImageInfo::kHorizontalStrip, 1, 10, 10);
    tiled->setPairedImage(imageRecord(10, 10).release(), true);
    tiled->setRotation(-90, true);
    EXPECT_EQ(tiled->getTiledFrames()[0]->getRotation(), 270);
    EXPECT_TRUE(tiled->getPairedImage()->isFlipped());
    EXPECT_EQ(DrawUtil::rotatePointDegrees(POINT{10, 0}, POINT{0, 0}, 450), (POINT{0, 10}));
    EXPECT_EQ(DrawUtil::rotatePointDegrees(POINT{10, 0}, POINT{0, 0}, -270), (POINT{0, 10}));
}

TEST(ImageInfoTransform, MirrorAndRescale)
{
    auto r = imageRecord(100, 50);
    r->setZoom(0, 2.005, false);
    r->setRotation(0, true);
    double x = 10, y = 20;
    r->mirrorAndRescale(2.0, x, y);
    EXPECT_DOUBLE_EQ(x, 200 - 10) << "mirrored at scale 2, not rescaled";
    EXPECT_DOUBLE_EQ(y, 20);
    r->setZoom(0, 3.0, false);
    x = 10, y = 20;
    r->mirrorAndRescale(2.0, x, y);
    EXPECT_DOUBLE_EQ(x, 190 * 1.5);
    EXPECT_DOUBLE_EQ(y, 30);
    RECT rect{10, 10, 30, 20};
    r->mirrorRect(2.0, rect);
    EXPECT_EQ(rect, (RECT{255, 15, 285, 30}));
    POINT p{10, 4};
    r->rescalePointFrom(1.5, p);
    EXPECT_EQ(p, (POINT{-20, 8}));
}

TEST(ImageInfoTransform, RectanglesTurnByTheirCentre)
{
    auto r = imageRecord(100, 100);
    r->setWindowSize(100, 100);
    r->setRotation(90, false);
    RECT rect{10, 10, 30, 20};
    POINT out;
    int angle = 5;
    r->rotateRectToWindow(rect, out, angle, false);
    EXPECT_EQ(rect.width(), 20);
    EXPECT_EQ(rect.height(), 10);
    EXPECT_EQ(out, (POINT{85, 20}));
    EXPECT_EQ((POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}), out);
    EXPECT_EQ(angle, 95);
    r->setRotation(270, false);
    angle = 0;
    r->rotateRectToWindow(rect, out, angle, false);
    EXPECT_EQ(angle, -90);
}

TEST(ImageInfoTransform, RotatedBounds)
{
    auto r = imageRecord(100, 50);
    r->setWindowSize(200, 200);
    r->setFitMode(1);
    EXPECT_EQ(r->getRotatedBounds(), (RECT{50, 75, 150, 125}));
    r->setRotation(90, false);
    const RECT b = r->getRotatedBounds();
    EXPECT_NEAR(b.left, 50, 1);
    EXPECT_NEAR(b.right, 150, 1);
    EXPECT_NEAR(b.top, 50, 1);
    EXPECT_NEAR(b.bottom, 150, 1);
    r->setRotation(45, false);
    const RECT d = r->getRotatedBounds();
    // The turned corners reach 100 +- 53.03 from the centre: cut to whole
    // pixels and raised.
    EXPECT_EQ(d.left, 47);
    EXPECT_EQ(d.right, 154);
    EXPECT_EQ(d.top, 47);
    EXPECT_EQ(d.bottom, 154);
}

TEST(ImageInfoTransform, EdgeCodesFollowRotationAndMirror)
{
    auto r = imageRecord(10, 10, "1");
    ImageParam* p = r->getPrimaryParam();
    p->hasEdges = true;
    p->topEdge = 5, p->bottomEdge = 6, p->leftEdge = 3, p->rightEdge = 4;
    struct Case {
        int rotation;
        bool flipped;
        int side;
        bool sidesOnly;
        int code;
    };
    const Case cases[] = {
        {0, false, 0, false, 5},  {0, false, 3, false, 4},  {90, false, 0, false, 3},
        {90, false, 2, false, 6}, {180, false, 0, false, 6}, {270, false, 0, false, 4},
        {90, true, 0, false, 4},  {0, true, 2, false, 4},   {90, false, 3, true, 0},
        {0, false, 2, true, 3},   {44, false, 0, false, 5},  {315, false, 0, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.flipped << " side " << c.side);
        r->setRotation(c.rotation, c.flipped);
        EXPECT_EQ(r->getEdgeCode(c.side, c.sidesOnly), c.code);
    }
    p->hasEdges = false;
    EXPECT_EQ(r->getEdgeCode(0, false), 0);
}

TEST(ImageInfoTransform, ViewStateBetweenRecordsOfDifferentSpacing)
{
    auto a = imageRecord(100, 100, "0.5");
    a->setPan(10, 20, 2.0);
    auto b = imageRecord(100, 100, "1");
    b->matchPanZoom(*a, 0, 0);
    double x = 0, y = 0, s = 0;
    b->getStoredPan(x, y, s);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(s, 4.0) << "the same millimetres of shift";
    b->matchPanZoom(*a, 5, -3);
    b->getStoredPan(x, y, s);
    EXPECT_EQ(x, 2.5 + 5);
    EXPECT_EQ(y, 5 - 3);
    EXPECT_EQ(s, 1.0);
    // Without pixels the state is taken unchanged.
    ImageInfo bare(nullptr, false, false);
    bare.setAttr(ImageAttr::PixelSpacingRow, "1");
    bare.setAttr(ImageAttr::PixelSpacingColumn, "1");
    ImageInfo::ViewState state;
    state.panX = 7, state.panY = 8, state.scale = 3, state.referenceSpacing = 0.5;
    bare.setViewState(state);
    bare.getStoredPan(x, y, s);
    EXPECT_EQ(s, 3);
}

TEST(ImageInfoTransform, ComposeSlabOnce)
{
    struct Call {
        int count, kind, offset;
    };
    std::vector<Call> calls;
    int accept = 0;  // bit i rejects call i
    ImageInfo::setSlabOperation([&](VMkImage&, const VMkImage&, int count, int kind, int offset) {
        const bool ok = !(accept & (1 << calls.size()));
        calls.push_back({count, kind, offset});
        return ok;
    });
    auto r = imageRecord(8, 8);
    addTiles(*r, ImageInfo::kCombinedSlab, 3, 8, 8);
    r->setSlab(7, 1.5);
    EXPECT_EQ(r->composeSlab(1), 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(std::vector<int>({calls[0].offset, calls[1].offset, calls[2].offset}), std::vector<int>({0, 2, 3}));
    for (const Call& c : calls) {
        EXPECT_EQ(c.count, 3);
        EXPECT_EQ(c.kind, 7);
    }
    EXPECT_EQ(r->composeSlab(1), 0) << "built once";
    EXPECT_EQ(calls.size(), 3u);
    r->releaseImage(true);
    r->setPixelImage(pixelsOf(8, 8));
    calls.clear();
    accept = 1 << 1;  // the second tile is refused: k does not advance
    EXPECT_EQ(r->composeSlab(0), 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(std::vector<int>({calls[0].count, calls[1].count, calls[2].count}), std::vector<int>({1, 2, 2}));
    EXPECT_EQ(std::vector<int>({calls[0].offset, calls[1].offset, calls[2].offset}), std::vector<int>({2, 5, 8}));
    // Other tiling modes do nothing.
    auto strip = imageRecord(8, 8);
    addTiles(*strip, ImageInfo::kHorizontalStrip, 1, 8, 8);
    EXPECT_EQ(strip->composeSlab(1), 0);
    ImageInfo::setSlabOperation(nullptr);
}

TEST(ImageInfoTransform, WindowingAreaReachesTilesInTheirOwnPixels)
{
    auto r = imageRecord(100, 80);
    addTiles(*r, ImageInfo::kHorizontalStrip, 2, 50, 80);
    r->getTiledFrames()[1]->setTileCrossOffset(10);
    r->setPairedImage(imageRecord(100, 80).release(), true);
    const RECT area{120, 20, 180, 40};
    r->setWindowingArea(true, area);
    EXPECT_TRUE(r->isWindowingAreaOn());
    EXPECT_TRUE(r->getPairedImage()->isWindowingAreaOn());
    EXPECT_EQ(r->getTiledFrames()[0]->getPixelImage()->getWindowingArea(), (RECT{20, 20, 80, 40}));
    EXPECT_EQ(r->getTiledFrames()[1]->getPixelImage()->getWindowingArea(), (RECT{-30, 10, 30, 30}));
    ImageInfo bare(nullptr, false, false);
    EXPECT_FALSE(bare.isWindowingAreaOn());
}

TEST(ImageInfoTransform, ViewAreaOfAMoreMagnifiedView)
{
    auto overview = imageRecord(200, 200);
    overview->setAttr(ImageAttr::SopInstanceUid, "1.2.3");
    overview->setWindowSize(200, 200);  // scale 1
    auto detail = imageRecord(200, 200);
    detail->setAttr(ImageAttr::SopInstanceUid, "1.2.3");
    detail->setWindowSize(100, 100);
    detail->setZoom(0, 2.0, true);  // shows image pixels 75..125
    RECT area;
    int angle = 0;
    ASSERT_TRUE(overview->getViewAreaOf(detail.get(), area, angle));
    EXPECT_EQ(area, (RECT{75, 75, 125, 125}));
    EXPECT_EQ(angle, 0);
    EXPECT_FALSE(detail->getViewAreaOf(overview.get(), area, angle)) << "only onto a less magnified view";
    detail->setAttr(ImageAttr::SopInstanceUid, "9");
    EXPECT_FALSE(overview->getViewAreaOf(detail.get(), area, angle));
}

TEST(ImageInfoTransform, FusedImageAlignment)
{
    auto base = imageRecord(100, 100, "1");
    base->setWindowSize(200, 200);  // scale 2
    base->setPanOffset(10, 0, 2.0, false);
    auto fused = imageRecord(50, 50, "2");
    fused->setPanOffset(4, 6, 1.0, false);
    FusionParameter parameter;
    EXPECT_EQ(parameter.alignTo(base.get(), fused.get(), 3, 7), 7 + 24);
    EXPECT_EQ(parameter.scale, 2.0);
    EXPECT_EQ(parameter.offsetX, 3 + (16 - 10));  // fused pan at scale 4 less the base pan
}

TEST(ImageInfoTransform, MammographyOrientationOncePerRecord)
{
    struct Case {
        const char* name;
        int kind, laterality;
        bool requestH, requestV;
        int row, column;          // codes before
        int rowAfter, columnAfter;
        bool flipH, flipV;
    };
    const Case cases[] = {
        {"MLO left", 0, 1, false, false, 2, 5, 1, 6, true, true},
        {"MLO right, row already anterior", 0, 0, false, false, 2, 6, 2, 6, false, false},
        {"CC left", 2, 1, false, false, 2, 4, 1, 3, true, true},
        {"CC right with a horizontal request", 2, 0, true, false, 1, 3, 1, 4, false, true},
        {"kind 5 left, vertical request sets", 5, 1, false, true, 2, 3, 1, 3, true, true},
        {"kind 11 swaps only", 11, 1, true, true, 2, 4, 1, 3, false, false},
        {"higher kinds change nothing", 12, 1, true, true, 2, 4, 2, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewPosDef definition("V", c.kind, c.laterality, c.requestH, c.requestV);
        auto r = std::make_unique<ImageInfo>(nullptr, false, false);
        r->setAttr(ImageAttr::PixelSpacingRow, "0.1");
        r->setPixelImage(VMkImage::create(1, {.size = {4, 2}}, PixelCompression::Native, {}).release());
        r->setMammoParam(new MammoParam(0, "V", "", c.laterality, nullptr, &definition));
        ImageParam* p = r->getPrimaryParam();
        p->rowDirection = c.row;
        p->columnDirection = c.column;
        r->applyMammoOrientation();
        EXPECT_EQ(p->rowDirection, c.rowAfter);
        EXPECT_EQ(p->columnDirection, c.columnAfter);
        EXPECT_EQ(p->flippedHorizontally, c.flipH);
        EXPECT_EQ(p->flippedVertically, c.flipV);
        EXPECT_EQ(r->getPixelImage()->getMirroredHorizontally(), c.flipH);
        EXPECT_EQ(r->getPixelImage()->getMirroredVertically(), c.flipV);
        EXPECT_TRUE(r->isMammoOrientationApplied());
        r->applyMammoOrientation();
        EXPECT_EQ(p->rowDirection, c.rowAfter) << "applied once";
        EXPECT_EQ(r->getPixelImage()->getMirroredHorizontally(), c.flipH);
        r->setMammoParam<MammoParam>(nullptr);
    }
}

TEST(ImageInfoTransform, ProfileZoomAndFitRelativeZoom)
{
    ProfileData profile;
    ASSERT_NE(profile.scaling, nullptr);
    auto r = imageRecord(512, 512, "0.5");
    r->setProfile(&profile);
    r->setWindowSize(800, 600);
    profile.scaling->scalingType = ProfileScaling::scaleMag;
    r->applyProfileZoom();
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 1.0) << "one to one";
    // As large as in a reference pane of 400 x 400.
    r->setProfileZoomSize(400, 400);
    r->applyProfileZoom();
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 1.171875 / 0.78125);
    r->applyProfileZoom();
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 1.0) << "the reference size is used once";
    profile.scaling->scalingType = ProfileScaling::scaleReal;
    profile.scaling->scalingRate = 200;
    r->applyProfileZoom();
    EXPECT_DOUBLE_EQ(r->getDisplayScale(1), 0.5 * 2.0) << "true size at 200 percent";
    profile.scaling->scalingType = ProfileScaling::scaleFit;
    r->setZoom(1, 1.5, false);
    r->applyProfileZoom();
    EXPECT_EQ(r->getZoomFactor(), 1.5) << "other types change nothing";
    r->setProfile(nullptr);

    // A magnification chosen before the pixels were known keeps its look.
    ImageInfo early(nullptr, false, false);
    early.setWindowSize(400, 300);  // also the initial pane size
    early.setWindowSize(800, 600);
    early.setZoom(0, 2.0, false);
    early.setPixelImage(pixelsOf(100, 100));
    early.makeZoomFitRelative();
    EXPECT_EQ(early.getZoomMode(), 1);
    EXPECT_DOUBLE_EQ(early.getZoomFactor(), 2.0 / 3);
    EXPECT_DOUBLE_EQ(early.getDisplayScale(1), 4.0) << "relative to the pane it was chosen in";
    early.setZoom(0, 2.0, false);
    early.makeZoomFitRelative();
    EXPECT_DOUBLE_EQ(early.getDisplayScale(1), 2.0) << "with pixels a magnification is fit-relative at once";
}

TEST(ImageInfoTransform, ZoomToMatchAndCopyZoom)
{
    auto coarse = imageRecord(100, 100, "1");
    coarse->setWindowSize(200, 200);  // scale 2: 2 pixels per millimetre
    auto fine = imageRecord(400, 400, "0.25");
    fine->setWindowSize(200, 200);
    EXPECT_DOUBLE_EQ(fine->zoomToMatch(*coarse), 0.5);
    EXPECT_DOUBLE_EQ(fine->getDisplayScale(1), 0.5);
    auto copy = imageRecord(50, 50);
    copy->setFitMode(3);
    EXPECT_FALSE(copy->copyZoom(nullptr));
    EXPECT_TRUE(copy->copyZoom(fine.get()));
    EXPECT_EQ(copy->getFitMode(), fine->getFitMode());
    EXPECT_EQ(copy->getZoomMode(), fine->getZoomMode());
    EXPECT_EQ(copy->getZoomFactor(), fine->getZoomFactor());
}

TEST(ImageInfoTransform, CentreModesAndVisiblePart)
{
    auto r = imageRecord(100, 100);
    r->setWindowSize(300, 200);
    r->setZoom(0, 1.0, true);
    r->setPanOffset(80, 0, 1.0, false);  // image at x 180..280
    double l = 0, t = 0, rr = 0, b = 0;
    POINT offset;
    ASSERT_TRUE(r->getVisibleRect(l, t, rr, b, offset, -1));
    EXPECT_EQ(l, 180);
    EXPECT_EQ(rr, 280);
    EXPECT_EQ(offset, (POINT{0, 0}));
    double x = 0, y = 0;
    r->getCenterD(x, y, 0);
    EXPECT_EQ(x, 150);
    r->getCenterD(x, y, 1);
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 100);
    r->setPanOffset(150, 0, 1.0, false);  // image at 250..350: half outside
    r->getCenterD(x, y, 2);
    EXPECT_EQ(x, 275);
    r->getCenterD(x, y, 1);
    EXPECT_EQ(x, 300) << "the image's own centre, also outside the visible part";
    r->setCentreMode(-1);
    r->getCenterD(x, y, -1);
    EXPECT_EQ(x, 300) << "automatic: the image centre unless the pane is covered";
    r->setZoom(0, 10.0, true);
    r->getCenterD(x, y, -1);
    EXPECT_EQ(x, 150) << "covered: the pane centre";
    r->setPanOffset(5000, 0, 10.0, false);
    EXPECT_FALSE(r->getVisibleRect(l, t, rr, b, offset, -1));
    r->getCenterD(x, y, -1);
    EXPECT_EQ(x, 0);
}
