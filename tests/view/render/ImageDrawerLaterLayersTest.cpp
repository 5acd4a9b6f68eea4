// The annotation layer's steps whose data come from later subsystems, with
// test shapes behind the host: the shared shutters per tile, the spherical
// VOIs of other images, the document's spine labels, the screening
// findings, the structured-report items and the clinical-trial targets.

#include "RenderFixtures.h"

#include "annotation/Annotation.h"
#include "image/ColorMapData.h"
#include "model/ImageAttr.h"
#include "model/ImageParam.h"
#include "model/document/QXImageDoc.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <set>

using namespace render_test;

namespace {

// A sphere placed on an image, cutting the others with a given factor; it
// draws a short vertical line at x.
class TestVoi : public ImageDrawerHost::SphericalVoi {
public:
    TestVoi(ImageInfo* on, std::string author, double factor, int x, std::vector<int>* drawn)
        : on_(on), author_(std::move(author)), factor_(factor), x_(x), drawn_(drawn)
    {
    }
    ImageInfo* image() const override { return on_; }
    std::string author() const override { return author_; }
    double section(ImageModel&, ImageInfo&) override { return factor_; }
    void drawSection(const AntDrawContext& context) override
    {
        drawn_->push_back(x_);
        context.dc->fillRect(QRect(x_, 0, 2, 10), Qt::white);
    }

private:
    ImageInfo* on_;
    std::string author_;
    double factor_;
    int x_;
    std::vector<int>* drawn_;
};

// A structured-report item that records where it was drawn.
class TestSrItem : public ImageDrawerHost::SrGraphic {
public:
    TestSrItem(int kind, std::string type, std::vector<std::string>* log) : kind_(kind), type_(std::move(type)), log_(log)
    {
    }
    int kind() const override { return kind_; }
    std::string typeName() const override { return type_; }
    void draw(const AntDrawContext&, COLORREF colour, POINT offset) override
    {
        log_->push_back(type_ + "@" + std::to_string(offset.x) + "," + std::to_string(offset.y) + "#" +
                        std::to_string(colour));
    }

private:
    int kind_;
    std::string type_;
    std::vector<std::string>* log_;
};

class LaterHost : public ImageDrawerHost {
public:
    std::string annotationAuthorSetting(ImageModel&) override { return authors; }
    void drawDocumentShutter(QPainter*, QXImageDoc&, ImageInfo&) override { log.push_back("document shutter"); }
    void drawRectShutter(QPainter*, ImageInfo&, POINT offset) override
    {
        log.push_back("rect shutter " + std::to_string(offset.x) + "," + std::to_string(offset.y));
    }
    std::vector<SphericalVoi*> sphericalVois(ImageModel&) override { return vois; }
    bool spineLabels(QXImageDoc&, ImageInfo&, SpineLabelSet& out) override
    {
        out = spine;
        return hasSpine;
    }
    void drawFindings(QPainter*, QXImageDoc&, ImageInfo&, bool any) override
    {
        log.push_back(std::string("findings") + (any ? " any" : ""));
    }
    void drawEditedObject(QPainter*, ImageModel&, ImageInfo&) override { log.push_back("edited"); }
    SRDoc* currentSrDocument(QXImageDoc&) override { return current; }
    std::vector<SRDoc*> srDocuments(ImageModel&) override { return reports; }
    std::vector<SrGraphic*> srGraphics(SRDoc& report, const ImageInfo&) override
    {
        log.push_back("report " + std::to_string(reinterpret_cast<std::uintptr_t>(&report) & 0xF));
        return items;
    }
    void drawTrialTargets(QPainter*, QXImageDoc&, ImageModel&, ImageInfo&, bool drawing) override
    {
        log.push_back(std::string("targets") + (drawing ? " drawing" : ""));
    }
    std::vector<std::string> log;
    std::string authors = "ALL";
    std::vector<SphericalVoi*> vois;
    SpineLabelSet spine;
    bool hasSpine = false;
    SRDoc* current = nullptr;
    std::vector<SRDoc*> reports;
    std::vector<SrGraphic*> items;
};

// Two fake report addresses (never dereferenced) with distinct low bits.
SRDoc* fakeReport(int n)
{
    static std::array<std::uint64_t, 4> storage{};
    return reinterpret_cast<SRDoc*>(reinterpret_cast<std::uintptr_t>(&storage[0]) + std::uintptr_t(n));
}

TEST(ImageDrawerLaterLayers, SharedShuttersOnTheImageAndEachTile)
{
    SettingsScope keep;
    LaterHost host;
    HostScope scope(host);
    Scene scene({recordOf(uniform16(40, 30, 100))});
    QXImageDoc document;
    const struct Case {
        bool showShutter;
        int tiling;
        bool owner;
        std::vector<std::string> log;
    } cases[] = {
        {false, 1, true, {}},
        {true, 0, false, {"rect shutter 0,0"}},
        {true, 0, true, {"document shutter", "rect shutter 0,0"}},
        {true, 1, false, {"rect shutter 0,0", "rect shutter 40,0", "rect shutter 80,0"}},
        {true, 2, false, {"rect shutter 0,0", "rect shutter 0,30", "rect shutter 0,60"}},
        {true, 3, false, {"rect shutter 0,0"}},
    };
    // The image owns its tile images.
    scene.image()->addTiledFrame(recordOf(uniform16(40, 30, 100)));
    scene.image()->addTiledFrame(recordOf(uniform16(40, 30, 100)));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tiling) + (c.showShutter ? " shown" : "") + (c.owner ? " owner" : ""));
        ImageDrawer::settings().showShutter = c.showShutter;
        scene.image()->setTilingMode(c.tiling);
        host.log.clear();
        ImageDrawer drawer(c.owner ? &document : nullptr, ImageDrawer::kCopy);
        drawer.setShowPatientText(false);
        QImage out = target(64, 64);
        QPainter painter(&out);
        drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, scene.image(), false);
        std::vector<std::string> shutters;
        for (const std::string& entry : host.log)
            if (entry.find("shutter") != std::string::npos)
                shutters.push_back(entry);
        EXPECT_EQ(shutters, c.log);
    }
}

TEST(ImageDrawerLaterLayers, SphericalVoisOfOtherImagesThatCutThisOne)
{
    SettingsScope keep;
    ImageDrawer::settings().loginUserId = "u1";
    LaterHost host;
    HostScope scope(host);
    ImageInfo* drawnImage = recordOf(uniform16(64, 64, 0));
    ImageInfo* other = recordOf(uniform16(64, 64, 0));
    ImageInfo* twin = recordOf(uniform16(64, 64, 0));  // another record of the drawn image's object
    for (ImageInfo* r : {drawnImage, twin}) {
        r->setAttrString(ImageAttr::SopInstanceUid, "1.2.3");
        r->setAttrString(ImageAttr::PositionNo, "1");
    }
    other->setAttrString(ImageAttr::SopInstanceUid, "1.2.4");
    Scene scene({drawnImage, other, twin});
    std::unique_ptr<ImageInfo> stranger(recordOf(uniform16(64, 64, 0)));
    std::vector<int> drawn;
    TestVoi own(drawnImage, "u1", 1, 1, &drawn), missed(other, "u1", 0, 2, &drawn), cut(other, "u1", 0.5, 3, &drawn),
        foreign(other, "u2", 0.5, 4, &drawn), outside(stranger.get(), "u1", 1, 5, &drawn),
        sameObject(twin, "u1", 1, 6, &drawn);
    host.vois = {&own, &missed, &cut, &foreign, &outside, &sameObject};
    const struct Case {
        const char* authors;
        int viewMode;
        std::vector<int> drawn;
    } cases[] = {
        {"ALL", 0, {3, 4}},
        {"MINE", 0, {3}},
        {"ALL", 1, {3, 4, 6}},  // a reconstructed view draws the twin's too
        {"ALL", 6, {}},         // never in the oblique view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.authors) + " " + std::to_string(c.viewMode));
        host.authors = c.authors;
        scene.model.setViewModeValue(c.viewMode);
        drawn.clear();
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(true, false, false);
        QImage out = target(64, 64);
        QPainter painter(&out);
        drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, drawnImage, false);
        EXPECT_EQ(drawn, c.drawn);
    }
    scene.model.setViewModeValue(0);
    // Without the annotation switch nothing is drawn.
    drawn.clear();
    ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
    drawer.setLayerSwitches(false, false, false);
    QImage out = target(64, 64);
    QPainter painter(&out);
    drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, drawnImage, false);
    EXPECT_TRUE(drawn.empty());
}

// A sphere whose section paints every pixel of the image it cuts red.
class PaintingVoi : public TestVoi {
public:
    PaintingVoi(ImageInfo* on, double factor, std::vector<int>* drawn) : TestVoi(on, "u1", factor, 0, drawn) {}
    bool fillColorMapEntry(ImageModel&, ImageInfo&, ColorMapRange& entry, bool&) override
    {
        entry.enabled = true;
        entry.color1 = entry.color2 = 0x0000FF;
        entry.value1 = -100000;
        entry.value2 = 100000;
        return fills;
    }
    bool fills = true;
};

TEST(ImageDrawerLaterLayers, SphericalVoisColourTheImagesTheyCut)
{
    SettingsScope keep;
    LaterHost host;
    HostScope scope(host);
    ImageInfo* drawnImage = recordOf(uniform16(64, 64, 4000));
    ImageInfo* other = recordOf(uniform16(64, 64, 0));
    Scene scene({drawnImage, other});
    std::vector<int> drawn;
    PaintingVoi voi(other, 1, &drawn), missing(other, 0, &drawn);
    const auto centre = [&](bool annotations) {
        ImageDrawer drawer(nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(annotations, false, false);
        QImage out = target(64, 64);
        EXPECT_TRUE(drawInto(drawer, out, scene.model, drawnImage));
        return out.pixel(32, 32) & 0xFFFFFF;
    };
    const QRgb grey = centre(true);  // no VOIs yet
    EXPECT_NE(grey, 0xFF0000u);
    host.vois = {&missing};
    EXPECT_EQ(centre(true), grey);  // a sphere the image does not cut
    host.vois = {&voi};
    EXPECT_EQ(centre(true), 0xFF0000u);
    voi.fills = false;
    EXPECT_EQ(centre(true), grey);  // the section does not lie on the image: the map is emptied
}

int countColour(const QImage& out, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            n += (out.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(ImageDrawerLaterLayers, SpineLabelsOnSagittalAndCoronalImages)
{
    SettingsScope keep;
    LaterHost host;
    HostScope scope(host);
    host.hasSpine = true;
    host.spine.labels = {{"L1", POINT{10, 10}, POINT{50, 40}, -8, 30}, {"L2", POINT{20, 50}, POINT{20, 50}, 5, 5}};
    Scene scene({recordOf(uniform16(64, 64, 0))});
    ImageInfo& image = *scene.image();
    image.setAttrString(ImageAttr::Modality, "MR");  // makes the parameter record
    ASSERT_NE(image.getPrimaryParam(), nullptr);
    class Spine2 : public AntObject {
    public:
        Spine2() : AntObject("spine2") {}
        std::unique_ptr<AntObject> clone() const override { return std::make_unique<Spine2>(*this); }
        void draw(const AntDrawContext&) const override {}
    };
    QXImageDoc document;
    const QRgb line = qRgb(0xC8, 0xC8, 0xC8);
    const struct Case {
        int plane;
        bool labelImage;   // the labels were set on this image
        bool ownSpine;     // the image carries its own "spine2" annotation
        int viewMode;
        bool owner;
        bool drawn;
    } cases[] = {
        {2, false, false, 0, true, true},  {3, false, false, 0, true, true},   {1, false, false, 0, true, false},
        {2, false, true, 0, true, true},   // forced on: not the labels' own image
        {2, true, true, 0, true, false},   {2, true, false, 0, true, true},    {2, false, false, 1, true, false},
        {2, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plane) + (c.labelImage ? " label image" : "") + (c.ownSpine ? " own" : "") +
                     " mode " + std::to_string(c.viewMode) + (c.owner ? "" : " no owner"));
        image.getPrimaryParam()->planeCode = c.plane;
        host.spine.labelImage = c.labelImage;
        if (Annotation* a = image.getAnnotation(false))
            while (a->removeByType("spine2")) {
            }
        if (c.ownSpine)
            image.getAnnotation(true)->add(std::make_unique<Spine2>());
        scene.model.setViewModeValue(c.viewMode);
        ImageDrawer drawer(c.owner ? &document : nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(true, false, false);
        QImage out = target(64, 64);
        {
            QPainter painter(&out);
            drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, &image, false);
        }
        if (c.drawn)
            EXPECT_GT(countColour(out, line), 20);
        else
            EXPECT_EQ(countColour(out, line), 0);
    }
    scene.model.setViewModeValue(0);
}

TEST(ImageDrawerLaterLayers, FindingsTargetsAndTheEditedObject)
{
    SettingsScope keep;
    LaterHost host;
    HostScope scope(host);
    Scene scene;
    QXImageDoc document;
    const struct Case {
        bool owner, active, anyJudge, trialMode;
        std::vector<std::string> log;
    } cases[] = {
        {false, true, false, true, {}},
        {true, false, false, true, {"findings", "targets"}},
        {true, true, true, false, {"findings any", "edited", "targets"}},
        {true, true, false, true, {"findings", "edited", "targets drawing"}},
    };
    for (const Case& c : cases) {
        ImageDrawer::settings().showAnyJudge = c.anyJudge;
        ImageDrawer::settings().mouseModes = c.trialMode ? std::set<int>{26} : std::set<int>{};
        host.log.clear();
        ImageDrawer drawer(c.owner ? &document : nullptr, ImageDrawer::kCopy);
        drawer.setLayerSwitches(true, false, false);
        QImage out = target(64, 64);
        QPainter painter(&out);
        drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, scene.image(), c.active);
        EXPECT_EQ(host.log, c.log);
    }
}

TEST(ImageDrawerLaterLayers, StructuredReportItems)
{
    SettingsScope keep;
    ImageDrawerSettings& s = ImageDrawer::settings();
    s.srShowTypes = "arrow, ellipse";
    s.srColour = 0x123456;
    LaterHost host;
    HostScope scope(host);
    std::vector<std::string> drawn;
    TestSrItem arrow(5, "arrow", &drawn), text(5, "text", &drawn), otherKind(4, "ellipse", &drawn);
    host.items = {&arrow, &text, &otherKind};
    Scene scene;
    QXImageDoc document;
    const std::string colour = "#" + std::to_string(0x123456);
    const struct Case {
        bool showSr, useAuto, current;
        std::vector<SRDoc*> reports;
        int drawn;  // how many reports drew their arrow
    } cases[] = {
        {true, false, true, {fakeReport(1)}, 1},  // the document's current report only
        {true, true, true, {}, 0},                // automatic, but none on the stack
        {true, true, false, {fakeReport(1), fakeReport(2)}, 2},
        {false, false, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.useAuto ? "auto " : "") + std::to_string(c.reports.size()));
        s.srUseAuto = c.useAuto;
        host.current = c.current ? fakeReport(3) : nullptr;
        host.reports = c.reports;
        drawn.clear();
        ImageDrawer drawer(&document, ImageDrawer::kCopy);
        drawer.setLayerSwitches(true, false, c.showSr);
        QImage out = target(64, 64);
        QPainter painter(&out);
        drawer.drawAnnotations(&painter, RECT{0, 0, 64, 64}, &scene.model, scene.image(), false);
        EXPECT_EQ(drawn, std::vector<std::string>(std::size_t(c.drawn), "arrow@0,0" + colour));
    }
    // On a tiled image every tile draws its items at its offset.
    scene.image()->addTiledFrame(recordOf(uniform16(100, 100, 0)));
    scene.image()->setTilingMode(2);
    drawn.clear();
    ImageDrawer drawer(&document, ImageDrawer::kCopy);
    QImage out = target(64, 64);
    QPainter painter(&out);
    drawer.drawSrAnnotations(&painter, fakeReport(1), scene.image());
    EXPECT_EQ(drawn, (std::vector<std::string>{"arrow@0,0" + colour, "arrow@0,100" + colour}));
    drawn.clear();
    drawer.drawSrAnnotations(&painter, nullptr, scene.image());
    EXPECT_TRUE(drawn.empty());
}

}  // namespace
