// ImageDrawer::draw: the refusals, the image area that keeps the source's
// proportions, the background and flag rules, the layer order, the fusion
// and subtraction partners, the video client and local printing.

#include "RenderFixtures.h"

#include "model/FusionParameter.h"
#include "model/document/QXImageDoc.h"
#include "output/CLocalPrintHelper.h"
#include "settings/profile/OverlayTagPart.h"

using namespace render_test;

namespace {

TEST(ImageDrawerDraw, SmallTargetsAndUndrawableImagesAreRefused)
{
    const struct Case {
        int width, height;
        bool drawn;
    } cases[] = {{10, 200, false}, {200, 10, false}, {10, 10, false}, {11, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Scene scene;
        scene.image()->setOutputQuality(true);
        scene.image()->setLimitToFit(false);
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        QImage out = target(c.width, c.height, qRgb(1, 2, 3));
        EXPECT_EQ(drawInto(drawer, out, scene.model, nullptr), c.drawn);
        if (c.drawn) {
            EXPECT_NEAR(qGray(out.pixel(5, 5)), referenceGrey(*scene.image()), 1);
        }
        EXPECT_FALSE(scene.image()->getOutputQuality());
        EXPECT_TRUE(scene.image()->getLimitToFit());
    }
    Scene failed;
    failed.image()->setImageError(true, "not supported palette color.");
    failed.image()->setOutputQuality(true);
    failed.image()->setLimitToFit(false);
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    QImage out = target(50, 50, qRgb(1, 2, 3));
    EXPECT_FALSE(drawInto(drawer, out, failed.model, nullptr));
    EXPECT_EQ(out.pixel(25, 25), qRgb(1, 2, 3)) << "no background either";
    EXPECT_FALSE(failed.image()->getOutputQuality());
    EXPECT_TRUE(failed.image()->getLimitToFit());
    QImage none = target(50, 50);
    QPainter painter(&none);
    EXPECT_FALSE(drawer.draw(&painter, nullptr, failed.image(), 8, 0, 0, SIZE{50, 50}, RECT{}, RECT{}, false, false));
}

// The bright columns and rows of an image drawn so large that it covers
// the target: the image area.
RECT brightArea(const QImage& out)
{
    RECT r{out.width(), out.height(), 0, 0};
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qGray(out.pixel(x, y)) > 128) {
                r.left = std::min(r.left, x), r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

TEST(ImageDrawerDraw, ImageAreaKeepsTheSourceProportions)
{
    const struct Case {
        RECT source;
        int width, height;
        RECT area;
    } cases[] = {
        {{0, 0, 100, 50}, 300, 100, {50, 0, 250, 100}},
        {{0, 0, 100, 50}, 150, 100, {0, 12, 150, 87}},
        {{0, 0, 110, 100}, 500, 400, {30, 0, 470, 400}},
        {{}, 120, 80, {0, 0, 120, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const RECT computed = ImageDrawer::imageArea(SIZE{c.width, c.height}, c.source);
        EXPECT_EQ(computed, c.area);
        Scene scene({recordOf(uniform16(64, 64, 4000))});
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        QImage out = target(c.width, c.height);
        ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr, 40.0, c.source));
        EXPECT_EQ(brightArea(out), c.area);
        const int grey = referenceGrey(*scene.image());
        EXPECT_NEAR(qGray(out.pixel((c.area.left + c.area.right) / 2, (c.area.top + c.area.bottom) / 2)), grey, 1);
    }
}

TEST(ImageDrawerDraw, BackgroundRules)
{
    SettingsScope keep;
    ImageDrawer::settings().backgroundColour = 0x00FF00;  // green
    const QRgb pattern = qRgb(9, 99, 199);
    const struct Case {
        const char* name;
        bool outputQuality, whiteBackground, transparent;
        QRgb corner;
    } cases[] = {
        {"output on black", true, false, false, qRgb(0, 0, 0)},
        {"output on white", true, true, false, qRgb(255, 255, 255)},
        {"frame colour", false, false, false, qRgb(0, 255, 0)},
        {"paper", false, true, false, qRgb(255, 255, 255)},
        {"transparent keeps the pattern", false, false, true, pattern},
        {"output quality wins over transparency", true, false, true, qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene({recordOf(uniform16(20, 100, 4000))});
        scene.image()->setOutputQuality(c.outputQuality);
        scene.image()->setTransparentDrawing(c.transparent);
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        QImage out = target(200, 100, pattern);
        ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr, 0, {}, c.whiteBackground));
        EXPECT_EQ(out.pixel(2, 50), c.corner);
        EXPECT_NEAR(qGray(out.pixel(100, 50)), referenceGrey(*scene.image()), 1);
        EXPECT_FALSE(scene.image()->getOutputQuality());
    }
}

// Records the order of the text layers.
class OrderHost : public ImageDrawerHost {
public:
    explicit OrderHost(std::vector<std::string>& order) : order_(order) {}
    std::vector<Patient> patients(QXImageDoc&) override
    {
        order_.push_back("patient");
        return {};
    }
    bool isReferenceStudy(QXImageDoc&, const StudyInfo&) override { return true; }

private:
    std::vector<std::string>& order_;
};

TEST(ImageDrawerDraw, LayersComeInOrder)
{
    util::initMessageTable("en");
    SettingsScope keep;
    std::vector<std::string> order;
    OrderHost host(order);
    HostScope scope(host);
    Scene scene;
    auto* line = new LineObject("", qRgb(255, 0, 0), 50, &order);
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(line));
    ImageDrawer::setOverlayValueFunction([&order](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart&) {
        order.push_back("overlay");
        return std::string("X");
    });
    QXImageDoc document;
    ImageDrawer drawer(&document, ImageDrawer::kScreen);
    drawer.setLayerSwitches(true, false, false);
    drawer.setShowOverlayText(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    drawer.setOverlayFont(&font, &font);
    QImage out = target(200, 200);
    ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
    ImageDrawer::setOverlayValueFunction(nullptr);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), "annotation");
    EXPECT_EQ(order.back(), "patient");
    EXPECT_NE(std::find(order.begin(), order.end(), "overlay"), order.end());
    // The line lies over the image: red where the image is bright.
    const QRgb onLine = out.pixel(100, 50);
    EXPECT_GT(qRed(onLine), 200);
    EXPECT_LT(qGreen(onLine), 60);
}

// Gives the stack a fusion or a DSA parameter and a partner.
class PartnerHost : public ImageDrawerHost {
public:
    FusionParameter* fusionParameter(ImageModel&) override { return fusion; }
    ImageInfo* fusionImage(ImageModel&, ImageInfo&) override { return fusionPartner; }
    FusionParameter* dsaParameter(ImageModel&) override { return dsa; }
    ImageInfo* dsaMaskImage(ImageModel&, ImageInfo&) override { return mask; }
    POINT dsaShift(ImageModel&) override { return shift; }
    FusionParameter* fusion = nullptr;
    FusionParameter* dsa = nullptr;
    ImageInfo* fusionPartner = nullptr;
    ImageInfo* mask = nullptr;
    POINT shift{};
};

QImage drawPlain(Scene& scene, int size)
{
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    QImage out = target(size, size);
    EXPECT_TRUE(drawInto(drawer, out, scene.model, nullptr));
    return out;
}

TEST(ImageDrawerDraw, FusionPartner)
{
    const auto ramp = [](int x, int) { return x * 40; };
    Scene scene({recordOf(image16(100, 100, ramp))});
    const QImage alone = drawPlain(scene, 200);
    PartnerHost host;
    HostScope scope(host);
    FusionParameter parameter;
    parameter.rate = 50;
    host.fusion = &parameter;
    EXPECT_EQ(drawPlain(scene, 200), alone) << "a fusion parameter without a partner";

    std::unique_ptr<ImageInfo> partner(recordOf(image16(100, 100, [](int x, int) { return 4000 - x * 40; })));
    host.fusionPartner = partner.get();
    const QImage fused = drawPlain(scene, 200);
    // The record's own composite of the same two images.
    ImageInfo base(*scene.image(), true, false), over(*partner, true, false);
    base.rescaleForWindow(200, 200, false, nullptr, true);
    over.rescaleForWindow(200, 200, false, nullptr, true);
    FusionParameter own(&parameter);
    ASSERT_EQ(base.renderForFusion(own, true), 1);
    ASSERT_EQ(over.drawFused(base, own, true), 1);
    QImage expected = target(200, 200);
    {
        QPainter painter(&expected);
        ASSERT_EQ(base.drawDib(&painter, &own), 1);
    }
    int worst = 0;
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            worst = std::max(worst, std::abs(qGray(fused.pixel(x, y)) - qGray(expected.pixel(x, y))));
    EXPECT_LE(worst, 1);
    EXPECT_NE(fused, alone);
}

// The column where a composite of a dark base and a mask bright on its left
// half turns dark along the middle row.
int maskEdge(const QImage& out)
{
    for (int x = out.width() - 1; x > 0; --x)
        if (qGray(out.pixel(x, out.height() / 2)) > 40)
            return x;
    return -1;
}

TEST(ImageDrawerDraw, DsaMaskShiftFollowsTheDisplayScale)
{
    Scene scene({recordOf(uniform16(100, 100, 0))});
    std::unique_ptr<ImageInfo> mask(recordOf(image16(100, 100, [](int x, int) { return x < 50 ? 4000 : 0; })));
    PartnerHost host;
    HostScope scope(host);
    FusionParameter dsa;
    dsa.rate = 50;
    host.dsa = &dsa;
    EXPECT_EQ(drawPlain(scene, 200), target(200, 200)) << "no mask: the image alone";
    host.mask = mask.get();
    const int unshifted = maskEdge(drawPlain(scene, 200));
    host.shift = POINT{10, 0};
    const int shifted = maskEdge(drawPlain(scene, 200));
    ASSERT_GT(unshifted, 0);
    // 10 image pixels at the copy's display scale of 2.
    EXPECT_EQ(std::abs(shifted - unshifted), 20);
}

// A showing video client that paints its snapshot.
class VideoHost : public ImageDrawerHost {
public:
    bool videoShowing(ImageModel&, const ImageInfo&) override { return true; }
    bool takeSnapshot(QPainter* dc, int width, int height, ImageInfo&, ImageDrawer& drawer) override
    {
        curvesDuringSnapshot = drawer.getShowCurves();
        dc->fillRect(0, 0, width, height, QColor(0, 0, 255));
        return snapshotOk;
    }
    void notifyDocument(QXImageDoc&, int event) override { events.push_back(event); }
    bool snapshotOk = true;
    bool curvesDuringSnapshot = true;
    std::vector<int> events;
};

TEST(ImageDrawerDraw, ShowingVideoClientDrawsOnlyItsSnapshot)
{
    VideoHost host;
    HostScope scope(host);
    Scene scene;
    auto* line = new LineObject("", qRgb(255, 0, 0), 50);
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(line));
    QXImageDoc document;
    ImageDrawer drawer(&document, ImageDrawer::kScreen);
    drawer.setLayerSwitches(true, false, false);
    drawer.setShowCurves(true);
    QImage out = target(100, 100);
    ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
    EXPECT_EQ(out.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(*line->drawn, 0);
    EXPECT_FALSE(host.curvesDuringSnapshot);
    EXPECT_TRUE(drawer.getShowCurves());
    EXPECT_EQ(host.events, std::vector<int>{ImageDrawer::kVideoSnapshotEvent});
    host.snapshotOk = false;
    EXPECT_FALSE(drawInto(drawer, out, scene.model, nullptr));
}

TEST(ImageDrawerDraw, LocalPrintPlacesForRealSizeOnlyInItsMode)
{
    CLocalPrintHelper& helper = CLocalPrintHelper::current();
    const CLocalPrintHelper saved = helper;
    helper.printType = 5;
    helper.resolutionX = helper.resolutionY = 25.4;  // one printer pixel per mm
    Scene scene({recordOf(uniform16(50, 50, 4000))});
    scene.image()->prepareCompressedImage();
    ASSERT_NE(scene.image()->getImageParam(), nullptr);
    scene.image()->getImageParam()->spacingX = scene.image()->getImageParam()->spacingY = 1.0;
    for (const int mode : {0, 1, 2}) {
        const long before = CLocalPrintHelper::reads().load();
        ImageDrawer drawer(nullptr, mode);
        QImage out = target(200, 200);
        ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
        EXPECT_EQ(CLocalPrintHelper::reads().load(), before) << "mode " << mode;
        EXPECT_EQ(brightArea(out), (RECT{0, 0, 200, 200})) << "fitted";
    }
    ImageDrawer printer(nullptr, ImageDrawer::kLocalPrint);
    QImage out = target(200, 200);
    ASSERT_TRUE(drawInto(printer, out, scene.model, nullptr));
    EXPECT_EQ(brightArea(out), (RECT{75, 75, 125, 125})) << "50 mm at one pixel per mm";
    helper = saved;
}

} // namespace
