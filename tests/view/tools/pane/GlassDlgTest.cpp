// The magnifier window on its own: its settings read from a viewer ini, its
// shape, the magnification text, the value under the centre and the sizes
// kept within bounds, checked on the window and its rendered picture.
#include "ToolPaneScene.h"

#include "annotation/Annotation.h"
#include "model/FusionParameter.h"
#include "view/render/ImageDrawerHost.h"
#include "settings/IniFileManager.h"
#include "view/dialogs/GlassDlg.h"

using toolpane::ToolScene;

namespace {

// The viewer settings of an ini text, as the start-up load reads them.
void loadText(QXImageConf& conf, const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
}

struct Window {
    explicit Window(bool large = false, bool glass = true) : dlg(nullptr) { dlg.create(large, glass); }
    GlassDlg dlg;
};

// The source at one screen pixel per image pixel.
ImageInfo* atScaleOne(ToolScene& scene)
{
    ImageInfo* focus = scene.focusImage(0);
    focus->setZoom(0, 1.0, false);
    return focus;
}

int whitePixels(const QImage& picture, QRect area)
{
    int n = 0;
    area &= picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += picture.pixelColor(x, y) == QColor(Qt::white);
    return n;
}

} // namespace

TEST(GlassDlg, OnlyRectGivesASquareWindowEveryOtherShapeACircle)
{
    ToolScene scene;
    const struct Case {
        const char* shape;
        bool round;
    } cases[] = {{"rect", false}, {"RECT", true}, {"circle", true}, {"", true}, {"box", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        loadText(scene.conf, std::string("[GLASSWND]\nSHAPE=") + c.shape + "\nNORMALSIZE=100\n");
        Window w;
        ASSERT_EQ(w.dlg.getWindowSize(), 100);
        EXPECT_EQ(w.dlg.getShape(), c.round ? GlassDlg::kShapeRound : GlassDlg::kShapeRect);
        const QRegion mask = w.dlg.mask();
        if (c.round) {
            EXPECT_TRUE(mask.contains(QPoint(50, 50)));
            EXPECT_TRUE(mask.contains(QPoint(50, 1)));
            EXPECT_FALSE(mask.contains(QPoint(2, 2)));
            EXPECT_FALSE(mask.contains(QPoint(97, 97)));
        } else {
            EXPECT_TRUE(mask.isEmpty());
        }
        w.dlg.showAt(&scene.doc, scene.models[0], scene.focusImage(0), scene.panes[0], POINT{100, 100},
                     POINT{300, 300});
        const QImage grabbed = w.dlg.grab().toImage();
        EXPECT_EQ(grabbed.size(), QSize(100, 100));
    }
}

TEST(GlassDlg, Rate150ShowsX150AtScaleOne)
{
    ToolScene scene;
    loadText(scene.conf, "[GLASSWND]\nRATE=150\nSHOW_RATE=true\nCENTERTYPE=none\n");
    Window w;
    EXPECT_DOUBLE_EQ(w.dlg.getRate(), 1.5);
    ImageInfo* source = atScaleOne(scene);
    w.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{32, 32}, POINT{300, 300});
    EXPECT_EQ(w.dlg.rateText(), "x 1.50");
    ASSERT_NE(w.dlg.getImage(), nullptr);
    EXPECT_DOUBLE_EQ(w.dlg.getImage()->getDisplayScale(1), 1.5);
    // The text is white at the bottom centre of the picture.
    const int side = w.dlg.getWindowSize();
    EXPECT_GT(whitePixels(w.dlg.grab().toImage(), QRect(side / 4, side - 30, side / 2, 26)), 5);

    // Without SHOW_RATE nothing is written there.
    loadText(scene.conf, "[GLASSWND]\nRATE=150\nCENTERTYPE=none\n");
    Window plain;
    plain.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{32, 32}, POINT{300, 300});
    EXPECT_EQ(plain.dlg.rateText(), "");
    EXPECT_EQ(whitePixels(plain.dlg.grab().toImage(), QRect(side / 4, side - 30, side / 2, 26)), 0);
}

TEST(GlassDlg, DensityWritesThePixelValueBesideItsLeaderAndNothingOutsideTheImage)
{
    ToolScene scene;
    loadText(scene.conf, "[GLASSWND]\nCENTERTYPE=density\nNORMALSIZE=120\n");
    scene.models[0]->setFocusIndex(7);
    ImageInfo* source = atScaleOne(scene);
    Window w;
    ASSERT_TRUE(w.dlg.isDensityMode());
    const int c = w.dlg.getWindowSize() / 2;
    const QRect leader(c + 5, c + 10, 21, 1);
    w.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{10, 20}, POINT{300, 300});
    EXPECT_EQ(w.dlg.densityText(), "700");
    EXPECT_GT(whitePixels(w.dlg.picture(), leader), 15);
    // Right of the leader: the value's text.
    EXPECT_GT(whitePixels(w.dlg.picture(), QRect(c + 28, c, 40, 20)), 5);

    for (POINT outside : {POINT{-3, 10}, POINT{64, 10}, POINT{10, 70}}) {
        SCOPED_TRACE(outside.x * 1000 + outside.y);
        w.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], outside, POINT{300, 300});
        EXPECT_EQ(w.dlg.densityText(), "");
        EXPECT_EQ(whitePixels(w.dlg.picture(), leader), 0);
    }

    // The wrap window takes any text but "none" and "mark" as density.
    loadText(scene.conf, "[WRAPWND]\nCENTERTYPE=value\n");
    Window wrap(false, false);
    EXPECT_TRUE(wrap.dlg.isDensityMode());
    loadText(scene.conf, "[GLASSWND]\nCENTERTYPE=value\n");
    Window glass;
    EXPECT_EQ(glass.dlg.getCenterType(), GlassDlg::kCentreMark);
}

TEST(GlassDlg, AnnotationsShowWhenEitherSettingAsksAndTheWrapWindowFollowsTheStateOnly)
{
    ToolScene scene;
    const struct Case {
        const char* ini;
        bool glass;
        bool shown;
    } cases[] = {
        {"[GLASSWND]\nSHOW_ANT=false\n[STATE]\nSHOW_ANNOTATION=true\n", true, true},
        {"[GLASSWND]\nSHOW_ANT=false\n[STATE]\nSHOW_ANNOTATION=false\n", true, false},
        {"[GLASSWND]\nSHOW_ANT=true\n[STATE]\nSHOW_ANNOTATION=false\n", true, true},
        {"[GLASSWND]\nSHOW_ANT=true\n[STATE]\nSHOW_ANNOTATION=false\n", false, false},
        {"[STATE]\nSHOW_ANNOTATION=true\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        loadText(scene.conf, c.ini);
        Window w(false, c.glass);
        EXPECT_EQ(w.dlg.showsAnnotations(), c.shown);
    }

    // Shown: a marker of the source is drawn in the copy.
    loadText(scene.conf, "[GLASSWND]\nSHOW_ANT=false\nCENTERTYPE=none\n[STATE]\nSHOW_ANNOTATION=true\n");
    ImageInfo* source = atScaleOne(scene);
    source->getAnnotation(true)->addMarker(20, 20, false, "", makeColorRef(0, 255, 0), 0, 120);
    Window w;
    w.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{20, 20}, POINT{300, 300});
    const int c = w.dlg.getWindowSize() / 2;
    EXPECT_EQ(w.dlg.picture().pixelColor(c, c - 3), QColor(0, 255, 0));
}

TEST(GlassDlg, SizesAndRateFromAMediumAreKeptInBounds)
{
    ToolScene scene;
    const struct Case {
        const char* ini;
        bool large;
        int side;
        double rate;
    } cases[] = {
        {"[GLASSWND]\nLARGESIZE=100000\n", true, GlassDlg::kMaxSize, 3.0},
        {"[GLASSWND]\nLARGESIZE=-5\n", true, GlassDlg::kMinSize, 3.0},
        {"[GLASSWND]\nNORMALSIZE=0\nRATE=0\n", false, GlassDlg::kMinSize, 1.0},
        {"[GLASSWND]\nNORMALSIZE=300\nRATE=-20\n", false, 300, 1.0},
        {"[GLASSWND]\n", true, 400, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        loadText(scene.conf, c.ini);
        Window w(c.large);
        EXPECT_EQ(w.dlg.getWindowSize(), c.side);
        EXPECT_DOUBLE_EQ(w.dlg.getRate(), c.rate);
        w.dlg.showAt(&scene.doc, scene.models[0], scene.focusImage(0), scene.panes[0], POINT{10, 10},
                     POINT{300, 300});
        EXPECT_EQ(w.dlg.picture().size(), QSize(c.side, c.side));
    }
}

TEST(GlassDlg, NothingWithoutADocumentOrASourceAndTheButtonFaceBeforeTheFirstRendering)
{
    ToolScene scene;
    Window w;
    w.dlg.showAt(nullptr, scene.models[0], scene.focusImage(0), scene.panes[0], POINT{10, 10}, POINT{300, 300});
    w.dlg.showAt(&scene.doc, scene.models[0], nullptr, scene.panes[0], POINT{10, 10}, POINT{300, 300});
    EXPECT_EQ(w.dlg.getImage(), nullptr);
    EXPECT_TRUE(w.dlg.picture().isNull());
    EXPECT_FALSE(w.dlg.isVisible());
    const QImage grabbed = w.dlg.grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(grabbed.width() / 2, grabbed.height() / 2), w.dlg.palette().color(QPalette::Button));
}

namespace {

// Gives the stack a fusion parameter and a partner image.
class FusionHost : public ImageDrawerHost {
public:
    FusionParameter* fusionParameter(ImageModel&) override { return fusion; }
    ImageInfo* fusionImage(ImageModel&, ImageInfo&) override { return partner; }
    FusionParameter* fusion = nullptr;
    ImageInfo* partner = nullptr;
};

} // namespace

TEST(GlassDlg, AFusedStackIsShownFusedInTheWindow)
{
    ToolScene scene;
    loadText(scene.conf, "[GLASSWND]\nCENTERTYPE=none\nNORMALSIZE=100\n");
    ImageInfo* source = atScaleOne(scene);
    Window alone;
    alone.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{32, 32}, POINT{300, 300});
    ASSERT_EQ(alone.dlg.getFusionImage(), nullptr);

    FusionHost host;
    render_test::HostScope scope(host);
    FusionParameter parameter;
    parameter.rate = 50;
    host.fusion = &parameter;
    std::unique_ptr<ImageInfo> partner(render_test::recordOf(render_test::uniform16(64, 64, 4000)));
    partner->setProfile(scene.profile.get());
    partner->setWindow(4000, 2000);
    host.partner = partner.get();
    Window fused;
    fused.dlg.showAt(&scene.doc, scene.models[0], source, scene.panes[0], POINT{32, 32}, POINT{300, 300});
    ASSERT_NE(fused.dlg.getFusionImage(), nullptr);
    const int c = fused.dlg.getWindowSize() / 2;
    // The partner is white: the fused centre is brighter than the image alone.
    EXPECT_GT(qGray(fused.dlg.picture().pixel(c, c)), qGray(alone.dlg.picture().pixel(c, c)) + 40);
}

TEST(GlassDlg, NearTheScreenEdgeTheWindowStaysCentredOnThePoint)
{
    ToolScene scene;
    loadText(scene.conf, "[GLASSWND]\nNORMALSIZE=100\n");
    Window w;
    for (POINT at : {POINT{0, 0}, POINT{5, 30}}) {
        w.dlg.showAt(&scene.doc, scene.models[0], scene.focusImage(0), scene.panes[0], POINT{10, 10}, at);
        EXPECT_EQ(w.dlg.geometry(), QRect(at.x - 50, at.y - 50, 100, 100));
    }
}
