#include "StackFixture.h"

#include "image/VMkImage.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A stack of three images of width x height pixels in panes of paneW x paneH.
struct ZoomStack {
    ImageModel model;
    ImageModel linked;
    CodeRecorder events;
    CodeRecorder linkedEvents;

    ZoomStack(int width, int height, int paneW, int paneH)
    {
        std::vector<std::unique_ptr<ImageInfo>> records;
        for (int i = 1; i <= 3; ++i) {
            auto image = makeStackImage({1, i, 5.0 * i});
            image->setPixelImage(VMkImage::create(1, {.size = {width, height}, .bitsStored = 12, .bitsAllocated = 16},
                                                  PixelCompression::Native, {})
                                     .release());
            image->setPaneSize(paneW, paneH);
            records.push_back(std::move(image));
        }
        giveImages(model, std::move(records));
        model.setFocusIndex(0);
        model.addLinkedModel(&linked);
        model.attach(&events);
        linked.attach(&linkedEvents);
    }
    ~ZoomStack()
    {
        model.detach(&events);
        linked.detach(&linkedEvents);
    }
    ImageInfo& focus() { return *model.getFocusImage(); }
};

}  // namespace

TEST(StackZoom, ZoomByStaysWithinItsLimits)
{
    struct Case {
        const char* name;
        double start;
        double amount;
        int additive;
        double expect;
    };
    const Case cases[] = {
        {"20 multiplies by 10", 1, 20, 0, 10},
        {"from 50 it stops at 99.99", 50, 20, 0, 99.99},
        {"a negative amount stops at 0.01", 0.02, -40, 0, 0.01},
        {"additive", 2, 1.5, 1, 3.5},
        {"additive below the floor", 0.5, -3, 1, 0.01},
        {"amount 0 changes nothing", 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomStack s(8, 8, 64, 64);
        s.focus().setZoom(1, c.start, true);
        ImageModel::ZoomByRequest drag;
        drag.amount = c.amount;
        drag.additive = c.additive;
        s.model.zoomBy(drag);
        EXPECT_EQ(s.model.getZoomAnchor(), &s.focus());
        EXPECT_TRUE(s.model.isHoldingBackground());
        EXPECT_NEAR(s.focus().getZoomFactor(), c.expect, 1e-9);
        drag.finish = true;
        s.model.zoomBy(drag);
        EXPECT_EQ(s.model.getZoomAnchor(), nullptr);
        EXPECT_FALSE(s.model.isHoldingBackground());
        EXPECT_NEAR(s.model.getImageAt(2)->getZoomFactor(), c.expect, 1e-9) << "the others follow at the end";
    }
}

TEST(StackZoom, FitModeCorrectsTheScaleForTheRotatedImage)
{
    struct Case {
        int rotation;
        int mode;
        double expect;
    };
    // An image of 4 x 2 in a pane of 100 x 50: turned by 90 degrees it is
    // 2 wide and 4 high, so it fits at half the scale.
    const Case cases[] = {{0, 1, 1.0}, {90, 1, 0.5}, {180, 1, 1.0}, {270, 1, 0.5}, {90, 3, 2.0}, {90, 4, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " degrees, mode " << c.mode);
        ZoomStack s(4, 2, 100, 50);
        s.model.setRotation(c.rotation, false, false, false, nullptr);
        ImageModel::ZoomModeRequest request;
        request.mode = c.mode;
        request.scale = 1.0;
        s.model.setZoomMode(request);
        EXPECT_NEAR(s.focus().getZoomFactor(), c.expect, 1e-12);
        EXPECT_NEAR(s.model.getImageAt(1)->getZoomFactor(), c.expect, 1e-12);
    }
}

TEST(StackZoom, ZoomAboutAPointMovesThePanByTheRoundedScaledPoint)
{
    ZoomStack s(64, 64, 64, 64);
    s.focus().setZoom(1, 0.5, true);
    s.model.zoom(2, true, 10.2, -3.5);
    ASSERT_EQ(s.focus().getDisplayScale(0), 1.0);
    double dx = 0, dy = 0;
    s.focus().getPanOffset(1.0, dx, dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -4);
    s.model.getImageAt(2)->getPanOffset(1.0, dx, dy);
    EXPECT_EQ(dx, 10) << "the other images take the pan state";
    EXPECT_EQ(std::count(s.events.codes.begin(), s.events.codes.end(), event::RedrawVisible), 1);
}

TEST(StackZoom, RotationIsStoredModulo360AndTwoVerticalFlipsRestoreTheImage)
{
    ZoomStack s(8, 8, 64, 64);
    s.model.setRotation(450, false, false, true, nullptr);
    EXPECT_EQ(s.focus().getRotation(), 90);
    EXPECT_EQ(s.model.getImageAt(2)->getRotation(), 90);
    EXPECT_EQ(std::count(s.events.codes.begin(), s.events.codes.end(), event::GeometryChanged), 1);
    EXPECT_EQ(std::count(s.linked.getImageList().begin(), s.linked.getImageList().end(), nullptr), 0);
    EXPECT_EQ(ImageModel::getSignedRotation(&s.focus()), 90);
    s.model.setRotation(270, false, false, false, nullptr);
    EXPECT_EQ(ImageModel::getSignedRotation(&s.focus()), -90);

    s.model.flipVertical(false, false, nullptr);
    EXPECT_EQ(s.focus().getRotation(), 90);
    EXPECT_TRUE(s.focus().isFlipped());
    s.model.flipVertical(false, false, nullptr);
    EXPECT_EQ(s.focus().getRotation(), 270);
    EXPECT_FALSE(s.focus().isFlipped());
    EXPECT_FALSE(s.model.isHoldingBackground()) << "the hold ends with the operation";
}

TEST(StackZoom, ZoomToRectRefusesARectangleWithoutArea)
{
    ZoomStack s(64, 64, 64, 64);
    s.model.setViewSize(64, 64);
    EXPECT_FALSE(s.model.zoomToRect(RECT{10, 10, 10, 40}, false));
    EXPECT_FALSE(s.model.zoomToRect(RECT{10, 10, 40, 10}, false));
    EXPECT_FALSE(s.model.zoomToSelection()) << "an empty selection";
    const double before = s.focus().getDisplayScale(1);
    const SIZE tile = s.model.getPanelSize();
    EXPECT_TRUE(s.model.zoomToRect(RECT{16, 16, 48, 48}, true));
    EXPECT_NEAR(s.focus().getDisplayScale(1), before * std::min(tile.cx, tile.cy) / 32.0, 1e-9);
    EXPECT_NEAR(s.model.getImageAt(2)->getDisplayScale(1), s.focus().getDisplayScale(1), 1e-12);
    EXPECT_EQ(std::count(s.events.codes.begin(), s.events.codes.end(), event::RedrawVisible), 1);
}

TEST(StackZoom, ZoomKindOutsideTheFitKindsLeavesTheLinkedStacksAlone)
{
    ZoomStack s(8, 8, 64, 64);
    ZoomStack other(8, 8, 64, 64);
    s.model.addLinkedModel(&other.model);
    s.model.setZoomKind(3, false, true);
    EXPECT_EQ(s.focus().getFitMode(), 3);
    EXPECT_EQ(s.model.getImageAt(2)->getFitMode(), 3);
    EXPECT_EQ(other.focus().getZoomMode(), 3) << "the linked stack takes the width fit as its zoom mode";
    other.focus().setZoom(1, 2.0, true);
    s.model.setZoomKind(7, false, true);
    EXPECT_EQ(s.model.getImageAt(1)->getFitMode(), 7);
    EXPECT_EQ(other.focus().getZoomMode(), 1);
    EXPECT_EQ(other.focus().getZoomFactor(), 2.0);
}
