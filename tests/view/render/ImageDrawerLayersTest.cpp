// The annotation and graphic layers: the author filter, spine label sizes,
// the inset rectangle and its picture, the presentation states drawn again
// over the perfusion ROIs, and the check mark of a checked image.

#include "RenderFixtures.h"

#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "util/TextUtil.h"

using namespace render_test;

namespace {

TEST(ImageDrawerLayers, AuthorFilter)
{
    using Filter = std::vector<std::string>;
    const struct Case {
        const char* setting;
        const char* login;
        bool drawing;
        Filter filter;
    } cases[] = {
        {"ALL", "u1", true, {}},
        {"MINE", "u1", false, {"u1"}},
        {"MINE", "", true, {}},
        {"sel", "u1", true, {"u1", "sel"}},
        {"sel", "u1", false, {"sel"}},
        {"sel", "", true, {"sel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.login + (c.drawing ? " drawing" : ""));
        EXPECT_EQ(ImageDrawer::authorFilter(c.setting, c.login, c.drawing, "sel"), c.filter);
    }
}

class AuthorHost : public ImageDrawerHost {
public:
    std::string annotationAuthorSetting(ImageModel&) override { return setting; }
    std::string setting = "ALL";
};

TEST(ImageDrawerLayers, AnnotationsPassTheFilter)
{
    SettingsScope keep;
    AuthorHost host;
    HostScope scope(host);
    Scene scene;
    auto* mine = new LineObject("u1", qRgb(255, 0, 0), 10);
    auto* theirs = new LineObject("u2", qRgb(0, 0, 255), 30);
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(mine));
    scene.image()->getAnnotation(true)->add(std::unique_ptr<AntObject>(theirs));
    const struct Case {
        const char* setting;
        const char* login;
        int mine, theirs;
    } cases[] = {{"ALL", "u1", 1, 1}, {"MINE", "u1", 1, 0}, {"MINE", "", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.login);
        host.setting = c.setting;
        ImageDrawer::settings().loginUserId = c.login;
        *mine->drawn = *theirs->drawn = 0;
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(true, false, false);
        QImage out = target(100, 100);
        ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
        EXPECT_EQ(*mine->drawn, c.mine);
        EXPECT_EQ(*theirs->drawn, c.theirs);
    }
    // Without the annotation switch the image's objects stay away.
    *mine->drawn = 0;
    ImageDrawer plain(nullptr, ImageDrawer::kCopy);
    QImage out = target(100, 100);
    ASSERT_TRUE(drawInto(plain, out, scene.model, nullptr));
    EXPECT_EQ(*mine->drawn, 0);
}

TEST(ImageDrawerLayers, SpineLabelSizes)
{
    const struct Case {
        int size;
        double scale, recorded, magnification, recordedMagnification;
        int pixels;
    } cases[] = {
        {-12, 3.0, 1.0, 1.0, 0.0, 12}, {-12, 0.25, 2.0, 1.0, 0.0, 12}, {0, 2.0, 1.0, 1.0, 0.0, 1},
        {10, 2.0, 1.0, 1.0, 0.0, 20},  {10, 2.0, 0.0, 1.0, 0.0, 10},   // a recorded scale of 0: pixels
        {10, 1.0, 1.0, 1.5, 3.0, 5},   {3, 0.1, 1.0, 1.0, 0.0, 1},     {5, 1.5, 2.0, 1.0, 0.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(ImageDrawer::spineLabelPixels(c.size, c.scale, c.recorded, c.magnification, c.recordedMagnification),
                  c.pixels);
    }
}

TEST(ImageDrawerLayers, InsetRectangles)
{
    const RECT target{0, 0, 512, 512};
    const RECT sub{10, 10, 110, 90};
    const struct Case {
        const char* where;
        RECT subRect;
        RECT inset;
    } cases[] = {
        {"rightbottom", sub, {402, 422, 502, 502}}, {"lefttop", sub, {10, 10, 110, 90}},
        {"righttop", sub, {402, 10, 502, 90}},      {"leftbottom", sub, {10, 422, 110, 502}},
        {"none", sub, {}},                           {"together", sub, {}},
        {"bogus", sub, {}},                          {"lefttop", {0, 0, 1000000000, 1000000000}, {0, 0, 512, 512}},
        {"lefttop", {600, 600, 700, 700}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(ImageDrawer::insetRect(c.where, c.subRect, target), c.inset);
    }
    EXPECT_EQ(ImageDrawer::insetRect("lefttop", sub, RECT{100, 50, 612, 562}), (RECT{110, 60, 210, 140}));
}

TEST(ImageDrawerLayers, InsetShowsTheSubWindowFocusImage)
{
    SettingsScope keep;
    ImageDrawer::settings().subWindow = "rightbottom";
    ImageDrawer::settings().subImageRect = RECT{10, 10, 110, 90};
    Scene dark({recordOf(uniform16(64, 64, 0))});
    Scene bright({recordOf(uniform16(64, 64, 4000))});
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    QImage none = target(512, 512);
    ASSERT_TRUE(drawInto(drawer, none, dark.model, nullptr));
    EXPECT_LT(qGray(none.pixel(452, 462)), 10) << "no sub-window stack: no inset";
    drawer.setSubWindowModel(&bright.model);
    QImage out = target(512, 512);
    ASSERT_TRUE(drawInto(drawer, out, dark.model, nullptr));
    EXPECT_NEAR(qGray(out.pixel(452, 462)), referenceGrey(*bright.image()), 1);
    EXPECT_LT(qGray(out.pixel(300, 300)), 10);
    EXPECT_LT(qGray(out.pixel(452, 415)), 10) << "above the inset";
    drawer.setSubWindowModel(&dark.model);
    QImage self = target(512, 512);
    ASSERT_TRUE(drawInto(drawer, self, dark.model, nullptr));
    EXPECT_LT(qGray(self.pixel(452, 462)), 10) << "the drawn stack itself is not inset";
}

class LayerHost : public ImageDrawerHost {
public:
    void drawPresentationStates(QPainter*, ImageModel&, ImageInfo&) override { order.push_back("gsps"); }
    void drawPerfusionRois(QPainter*, ImageInfo&, bool, const std::vector<std::string>&) override
    {
        order.push_back("rois");
    }
    bool checkedImage(QXImageDoc&, const ImageInfo&, std::vector<std::string>& out) override
    {
        out = labels;
        return checked;
    }
    std::vector<std::string> order;
    std::vector<std::string> labels;
    bool checked = false;
};

TEST(ImageDrawerLayers, PresentationStatesLieOverThePerfusionRois)
{
    SettingsScope keep;
    ImageDrawer::settings().perfusionAnalysis = true;
    LayerHost host;
    HostScope scope(host);
    Scene scene;
    scene.image()->getPerfusionROI(true);
    using Order = std::vector<std::string>;
    const struct Case {
        bool rois, gsps;
        Order order;
    } cases[] = {
        {true, true, {"gsps", "rois", "gsps"}}, {false, true, {"gsps"}}, {true, false, {"rois"}}, {false, false, {}}};
    for (const Case& c : cases) {
        host.order.clear();
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(false, c.gsps, false);
        drawer.setShowPerfusionROIs(c.rois);
        QImage out = target(64, 64);
        ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
        EXPECT_EQ(host.order, c.order);
    }
    // Without perfusion analysis only the annotation layer's pass.
    ImageDrawer::settings().perfusionAnalysis = false;
    host.order.clear();
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    drawer.setLayerSwitches(false, true, false);
    drawer.setShowPerfusionROIs(true);
    QImage out = target(64, 64);
    ASSERT_TRUE(drawInto(drawer, out, scene.model, nullptr));
    EXPECT_EQ(host.order, Order{"gsps"});
}

TEST(ImageDrawerLayers, CheckMarkNeedsAnOwnerDocument)
{
    SettingsScope keep;
    ImageDrawer::settings().perfusionAnalysis = true;
    LayerHost host;
    host.checked = true;
    HostScope scope(host);
    Scene scene({recordOf(uniform16(64, 64, 0))});
    const auto greenNear = [](const QImage& out, QRgb colour) {
        // The mark lies around (right - 41, top + 11).
        for (int y = 5; y < 18; ++y)
            for (int x = 150 - 48; x < 150 - 34; ++x)
                if (out.pixel(x, y) == colour)
                    return true;
        return false;
    };
    ImageDrawer orphan(nullptr, ImageDrawer::kCopy);
    QImage none = target(150, 100);
    ASSERT_TRUE(drawInto(orphan, none, scene.model, nullptr));
    EXPECT_FALSE(greenNear(none, qRgb(0, 255, 0)));
    QXImageDoc document;
    ImageDrawer drawer(&document, ImageDrawer::kCopy);
    drawer.setShowPatientText(false);
    QImage star = target(150, 100);
    ASSERT_TRUE(drawInto(drawer, star, scene.model, nullptr));
    EXPECT_TRUE(greenNear(star, qRgb(0, 255, 0)));
    host.labels = {"first look"};
    QImage labelled = target(150, 100);
    ASSERT_TRUE(drawInto(drawer, labelled, scene.model, nullptr));
    EXPECT_TRUE(greenNear(labelled, qRgb(255, 255, 0)));
    EXPECT_FALSE(greenNear(labelled, qRgb(0, 255, 0)));
    host.checked = false;
    QImage unchecked = target(150, 100);
    ASSERT_TRUE(drawInto(drawer, unchecked, scene.model, nullptr));
    EXPECT_FALSE(greenNear(unchecked, qRgb(0, 255, 0)));
}

// A dark record on a plane: position and row and column directions (mm).
ImageInfo* planeRecord(const char* position, const char* directions, int side)
{
    ImageInfo* record = recordOf(uniform16(side, side, 0));
    record->setAttrString(ImageAttr::PixelSpacingRow, "1");
    record->setAttrString(ImageAttr::PixelSpacingColumn, "1");
    record->setAttrString(21, position);
    record->setAttrString(20, directions);
    record->completeAttributes();
    return record;
}

TEST(ImageDrawerLayers, ReferenceLineOfTheMarkedImage)
{
    // An axial image and a sagittal plane at x = 10 mm: the line at column
    // 10 + 128 of the axial image, drawn 1:1.
    Scene axial({planeRecord("-128\\-128\\0", "1\\0\\0\\0\\1\\0", 256)});
    std::unique_ptr<ImageInfo> sagittal(planeRecord("10\\-128\\128", "0\\1\\0\\0\\0\\-1", 256));
    const auto redAt = [](const QImage& out, int x) { return qRed(out.pixel(x, 128)); };
    const QRgb red = qRgb(255, 0, 0);
    const struct Case {
        int width;
        int centre, beside;  // red at the line; at a column beside it
    } cases[] = {{3, 255, 255}, {0, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        drawer.setHighlightImage(sagittal.get());
        drawer.setHighlight(COLORREF(0x0000FF), c.width);
        QImage out = target(256, 256);
        ASSERT_TRUE(drawInto(drawer, out, axial.model, nullptr));
        EXPECT_EQ(redAt(out, 138), qRed(red));
        EXPECT_EQ(redAt(out, 137), c.beside);
        EXPECT_EQ(redAt(out, 134), 0);
    }
    // A marked image of another study draws no mark.
    StudyInfo other(0);
    other.setValue(12, "1.2.3.other");
    sagittal->setStudy(&other);
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    drawer.setHighlightImage(sagittal.get());
    drawer.setHighlight(COLORREF(0x0000FF), 3);
    QImage out = target(256, 256);
    ASSERT_TRUE(drawInto(drawer, out, axial.model, nullptr));
    EXPECT_EQ(redAt(out, 138), 0);
    sagittal->setStudy(nullptr);
}

} // namespace
