// The small measuring and view tools on real panes, driven with mouse
// events: the quick distance, the display measure, the calibration line,
// the magnifier and the wrap window.
#include "ToolPaneScene.h"

#include "annotation/AntMarker.h"
#include "annotation/Annotation.h"
#include "platform/WindowMessageEvent.h"
#include "ui/CEditEx.h"
#include "view/dialogs/GlassDlg.h"
#include "view/dialogs/RescaleDlg.h"
#include "view/tools/MHDispMeasure.h"
#include "view/tools/MHGlass.h"
#include "view/tools/MHRescale.h"
#include "view/tools/MHTinyDistance.h"
#include "view/tools/MHWrapWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using toolpane::ToolScene;

namespace {

constexpr int kNoMode = 99;

// The scene's frame with the magnifier window of the main frame.
struct GlassFrame : toolpane::SceneFrame {
    GlassDlg* getGlassDlg(bool large, bool glass) override
    {
        ++requests;
        if (!window) {
            window = new GlassDlg(nullptr);
            window->create(large, glass);
        }
        return window;
    }
    void closeGlassDlg() override
    {
        ++closes;
        delete window.data();
    }
    bool isMagnifierShown() const override { return window && window->isVisible(); }
    QPointer<GlassDlg> window;
    int requests = 0;
    int closes = 0;
};

// Records the window messages posted to a pane (before the pane's own
// handling).
struct MessageSpy : QObject {
    std::vector<std::uint32_t> messages;
    std::vector<std::intptr_t> params;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            const auto* m = static_cast<const WindowMessageEvent*>(e);
            messages.push_back(m->message());
            params.push_back(m->wParam());
        }
        return false;
    }
};

// Buttons with no tool but the one a test assigns.
void clearButtons(QXImageConf& conf)
{
    conf.currentDrag.fill(kNoMode);
}

class MeasureScene : public ToolScene {
public:
    MeasureScene()
    {
        clearButtons(conf);
        glassFrame.panes = frame.panes;
        ViewContext::setMainFrame(&glassFrame);
    }
    ~MeasureScene()
    {
        for (QXImageWnd* pane : panes)
            pane->cancelAll();
    }
    GlassFrame glassFrame;
};

} // namespace

// Quick distance ------------------------------------------------------------------

TEST(TinyDistance, RightButtonCopiesTheReadoutOnReleaseAndForcedLeftDoesNot)
{
    MeasureScene scene;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    scene.conf.currentDrag[QXImageConf::kRight] = MHTinyDistance::kMouseMode;
    scene.press(0, Qt::RightButton, {40, 40});
    scene.moveTo(0, {40, 40}, {140, 40});
    ASSERT_TRUE(scene.panes[0]->isDistanceShown());
    const std::string readout = scene.panes[0]->getReadoutText();
    ASSERT_FALSE(readout.empty());
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    scene.release(0, Qt::RightButton, {140, 40});
    EXPECT_EQ(clipboard->text().toStdString(), readout);
    EXPECT_FALSE(scene.panes[0]->isDistanceShown());
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());

    // Forced on for every button, the left one measures but copies nothing.
    clearButtons(scene.conf);
    scene.conf.setMouseModeFlag(MHTinyDistance::kMouseMode, true);
    clipboard->setText("before");
    scene.press(0, Qt::LeftButton, {40, 40});
    scene.moveTo(0, {40, 40}, {100, 100});
    EXPECT_TRUE(scene.panes[0]->isDistanceShown());
    scene.release(0, Qt::LeftButton, {100, 100});
    EXPECT_EQ(clipboard->text(), QString("before"));
    EXPECT_FALSE(scene.panes[0]->isDistanceShown());
    scene.conf.setMouseModeFlag(MHTinyDistance::kMouseMode, false);
}

TEST(TinyDistance, NoLineModeShowsNoReadoutAndALeftPressOfAnotherModeIsRefused)
{
    MeasureScene scene;
    scene.conf.setMouseModeFlag(MHTinyDistance::kNoLineMode, true);
    scene.press(0, Qt::LeftButton, {40, 40});
    scene.moveTo(0, {40, 40}, {120, 40});
    EXPECT_TRUE(scene.tool<MHTinyDistance>(0)->hasMoved());
    EXPECT_FALSE(scene.panes[0]->isDistanceShown());
    scene.release(0, Qt::LeftButton, {120, 40});
    scene.conf.setMouseModeFlag(MHTinyDistance::kNoLineMode, false);

    // Mode 14 on the right button only: the left and middle presses are not
    // its own.
    scene.conf.currentDrag[QXImageConf::kRight] = MHTinyDistance::kMouseMode;
    scene.press(0, Qt::LeftButton, {40, 40});
    EXPECT_FALSE(scene.tool<MHTinyDistance>(0)->isDragging());
    scene.release(0, Qt::LeftButton, {40, 40});
    scene.press(0, Qt::MiddleButton, {40, 40});
    EXPECT_FALSE(scene.tool<MHTinyDistance>(0)->isDragging());
    scene.release(0, Qt::MiddleButton, {40, 40});
}

TEST(TinyDistance, FocusLossHidesTheReadoutAndUnlocks)
{
    MeasureScene scene;
    scene.conf.currentDrag[QXImageConf::kCentre] = MHTinyDistance::kMouseMode;
    scene.press(0, Qt::MiddleButton, {40, 40});
    scene.moveTo(0, {40, 40}, {90, 90});
    ASSERT_TRUE(scene.panes[0]->isDistanceShown());
    scene.panes[0]->cancelDrags(true);
    EXPECT_FALSE(scene.panes[0]->isDistanceShown());
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_FALSE(scene.tool<MHTinyDistance>(0)->isDragging());
}

// Calibration line ----------------------------------------------------------------

TEST(Rescale, ADragBelowTheThresholdPostsNothingAndALongerOnePosts1078)
{
    pane_test::PaneSettingsScope keep;
    int asked = 0;
    QXImageWnd::hooks().askLineLength = [&asked](double, double&) {
        ++asked;
        return false;
    };
    MeasureScene scene;
    MessageSpy spy;
    scene.panes[0]->installEventFilter(&spy);
    scene.conf.currentDrag[QXImageConf::kLeft] = MHRescale::kPixelSpacingMode;

    scene.drag(0, Qt::LeftButton, {50, 50}, {55, 56});
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_FALSE(scene.panes[0]->isGuideLineShown());
    EXPECT_EQ(asked, 0);

    scene.press(0, Qt::LeftButton, {50, 50});
    scene.moveTo(0, {50, 50}, {150, 80});
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    scene.release(0, Qt::LeftButton, {150, 80});
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    // Shown until the pane takes the message.
    EXPECT_TRUE(scene.panes[0]->isGuideLineShown());
    EXPECT_EQ(scene.panes[0]->getGuideLineTo(), (POINT{150, 80}));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.messages, std::vector<std::uint32_t>{MHRescale::kRescaleLineMessage});
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(scene.panes[0]->isGuideLineShown());
}

TEST(Rescale, UltrasoundModesPost1097AndTheLastTwoSnapTheLine)
{
    const struct Case {
        int mode;
        POINT to;
    } cases[] = {{31, {150, 80}}, {32, {150, 50}}, {33, {150, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MeasureScene scene;
        MessageSpy spy;
        scene.panes[0]->installEventFilter(&spy);
        scene.conf.currentDrag[QXImageConf::kLeft] = c.mode;
        scene.press(0, Qt::LeftButton, {50, 50});
        scene.moveTo(0, {50, 50}, {150, 80});
        scene.release(0, Qt::LeftButton, {150, 80});
        EXPECT_TRUE(scene.panes[0]->isGuideLineShown());
        EXPECT_EQ(scene.panes[0]->getGuideLineTo(), c.to);
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.messages, std::vector<std::uint32_t>{MHRescale::kUltrasoundLineMessage});
    }
}

TEST(Rescale, ACancelledDragPostsNothingAndTakesTheLineAway)
{
    MeasureScene scene;
    MessageSpy spy;
    scene.panes[0]->installEventFilter(&spy);
    scene.conf.currentDrag[QXImageConf::kLeft] = MHRescale::kPixelSpacingMode;
    scene.press(0, Qt::LeftButton, {50, 50});
    scene.moveTo(0, {50, 50}, {150, 80});
    ASSERT_TRUE(scene.panes[0]->isGuideLineShown());
    scene.panes[0]->cancelDrags(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_FALSE(scene.panes[0]->isGuideLineShown());
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

// Display measure -------------------------------------------------------------------

TEST(DispMeasure, RightTogglesTheShapeFiveLeftClicksComeBackAndMiddlePosts33312)
{
    MeasureScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHDispMeasure::kMouseMode;
    const int shape = scene.conf.dispMeasureShape;
    scene.press(0, Qt::RightButton, {60, 60});
    scene.release(0, Qt::RightButton, {60, 60});
    EXPECT_EQ(scene.conf.dispMeasureShape, 1 - shape);
    scene.press(0, Qt::RightButton, {60, 60});
    scene.release(0, Qt::RightButton, {60, 60});
    EXPECT_EQ(scene.conf.dispMeasureShape, shape);

    scene.conf.dispMeasureIndex = 2;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        scene.press(0, Qt::LeftButton, {60, 60});
        scene.release(0, Qt::LeftButton, {60, 60});
        seen.push_back(scene.conf.dispMeasureIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 0, 1, 2}));
    EXPECT_FALSE(scene.tool<MHDispMeasure>(0)->isDragging());

    scene.press(0, Qt::MiddleButton, {60, 60});
    scene.release(0, Qt::MiddleButton, {60, 60});
    EXPECT_EQ(scene.glassFrame.commands, std::vector<unsigned>{MHDispMeasure::kJumpToMaximumCommand});
}

TEST(DispMeasure, RefusedOutsideItsModeOnAPaneAreaAndAFullScreenLeftDoubleClick)
{
    MeasureScene scene;
    const int shape = scene.conf.dispMeasureShape;
    scene.press(0, Qt::RightButton, {60, 60});
    scene.release(0, Qt::RightButton, {60, 60});
    EXPECT_EQ(scene.conf.dispMeasureShape, shape);

    scene.conf.setMouseModeFlag(MHDispMeasure::kMouseMode, true);
    MHDispMeasure* tool = scene.tool<MHDispMeasure>(0);
    scene.conf.dispMeasureIndex = 0;
    scene.glassFrame.fullScreen = true;
    EXPECT_FALSE(tool->onButtonDblClk(MHandler::kLeft, POINT{60, 60}));
    EXPECT_EQ(scene.conf.dispMeasureIndex, 0);
    scene.glassFrame.fullScreen = false;
    EXPECT_TRUE(tool->onButtonDblClk(MHandler::kLeft, POINT{60, 60}));
    EXPECT_EQ(scene.conf.dispMeasureIndex, 1);
    // An unknown shape is left as it is.
    scene.conf.dispMeasureShape = 7;
    EXPECT_TRUE(tool->onClick(MHandler::kRight, POINT{60, 60}));
    EXPECT_EQ(scene.conf.dispMeasureShape, 7);
    scene.conf.setMouseModeFlag(MHDispMeasure::kMouseMode, false);
}

// Magnifier and wrap window ---------------------------------------------------------------

TEST(Glass, ShiftOpensTheLargeWindowAndItKeepsItsSizeThroughTheDrag)
{
    for (bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        MeasureScene scene;
        scene.conf.currentDrag[QXImageConf::kLeft] = MHGlass::kMouseMode;
        KeyState::current().shift = shift;
        scene.press(0, Qt::LeftButton, {100, 100}, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QPointer<GlassDlg> window = scene.glassFrame.window;
        ASSERT_TRUE(window);
        const int side = shift ? scene.conf.glassLargeSize : scene.conf.glassNormalSize;
        EXPECT_EQ(window->getWindowSize(), side);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(scene.tool<MHGlass>(0)->isShown());
        EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
        KeyState::current().shift = !shift;
        scene.moveTo(0, {100, 100}, {140, 120}, shift ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(window->getWindowSize(), side);
        EXPECT_EQ(window->size(), QSize(side, side));
        // Centred on the mouse.
        const QPoint mouse = scene.panes[0]->mapToGlobal(QPoint(140, 120));
        EXPECT_EQ(window->geometry().topLeft(), mouse - QPoint(side / 2, side / 2));
        EXPECT_EQ(scene.glassFrame.requests, 1);
        scene.release(0, Qt::LeftButton, {140, 120});
        EXPECT_FALSE(window);
        EXPECT_EQ(scene.glassFrame.closes, 1);
        EXPECT_FALSE(scene.tool<MHGlass>(0)->isShown());
        EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
        KeyState::current() = KeyState{};
    }
}

TEST(Glass, TheMarkerCommandAddsADensityMarkerAtTheMagnifiedPointAndTheWindowShowsIt)
{
    MeasureScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHGlass::kMouseMode;
    scene.conf.glassCenterType = GlassDlg::kCentreDensity;
    scene.conf.antColor = makeColorRef(255, 0, 0);
    scene.models[0]->setFocusIndex(3);
    ImageInfo* focus = scene.focusImage(0);
    // No drag: nothing to mark.
    EXPECT_FALSE(scene.panes[0]->getGlassHandler()->placeMarker());

    scene.press(0, Qt::LeftButton, {100, 100});
    scene.moveTo(0, {100, 100}, {110, 90});
    GlassDlg* window = scene.glassFrame.window;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isDensityMode());
    EXPECT_EQ(window->densityText(), "300");
    const QImage before = window->picture().copy();

    // The pane's magnifier tool (its command 33233 calls it).
    ASSERT_EQ(scene.panes[0]->getGlassHandler(), scene.tool<MHGlass>(0));
    ASSERT_TRUE(scene.panes[0]->getGlassHandler()->placeMarker());
    Annotation* annotations = focus->getAnnotation(false);
    ASSERT_NE(annotations, nullptr);
    ASSERT_EQ(annotations->getCount(), 1);
    const auto* marker = dynamic_cast<const AntMarker*>(annotations->getAt(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isDensity());
    EXPECT_EQ(marker->getValueText(), "300");
    // At the image pixel under the mouse.
    POINT expected{110, 90};
    scene.panes[0]->toTilePoint(expected, -1);
    focus->windowToImage(expected, true);
    EXPECT_NEAR(marker->getX(), expected.x, 1.0);
    EXPECT_NEAR(marker->getY(), expected.y, 1.0);

    // The window's copy holds it and draws it in the annotation colour.
    ASSERT_NE(window->getImage(), nullptr);
    ASSERT_NE(window->getImage()->getAnnotation(false), nullptr);
    EXPECT_EQ(window->getImage()->getAnnotation(false)->getCount(), 1);
    const QImage after = window->picture();
    int red = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QColor c = after.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && before.pixelColor(x, y) != c;
        }
    EXPECT_GT(red, 5);
    scene.release(0, Qt::LeftButton, {110, 90});
}

TEST(Glass, ThePointMarkerOutsideDensityModeHasNoValue)
{
    MeasureScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHGlass::kMouseMode;
    scene.conf.glassCenterType = GlassDlg::kCentreMark;
    scene.press(0, Qt::LeftButton, {100, 100});
    ASSERT_TRUE(scene.tool<MHGlass>(0)->placeMarker());
    const auto* marker = dynamic_cast<const AntMarker*>(scene.focusImage(0)->getAnnotation(false)->getAt(0));
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->isDensity());
    scene.release(0, Qt::LeftButton, {100, 100});
    EXPECT_FALSE(scene.tool<MHGlass>(0)->placeMarker());
}

TEST(WrapWindow, FollowsTheActiveStackAtThePanesScale)
{
    MeasureScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = MHWrapWindow::kMouseMode;
    scene.conf.wrapCenterType = GlassDlg::kCentreDensity;
    scene.models[1]->setFocusIndex(4);
    scene.doc.setActiveModel(scene.models[1]);
    scene.press(0, Qt::LeftButton, {100, 100});
    GlassDlg* window = scene.glassFrame.window;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(scene.tool<MHWrapWindow>(0)->isShown());
    EXPECT_EQ(window->getRate(), 1.0);
    EXPECT_TRUE(window->interpolates());
    // The value under the centre is the active stack's (400), not the
    // pane's own (0).
    EXPECT_EQ(window->densityText(), "400");
    scene.doc.setActiveModel(scene.models[2]);
    scene.models[2]->setFocusIndex(2);
    scene.release(0, Qt::LeftButton, {100, 100});
    scene.press(0, Qt::LeftButton, {100, 100});
    ASSERT_NE(scene.glassFrame.window.data(), nullptr);
    EXPECT_EQ(scene.glassFrame.window->densityText(), "200");
    scene.release(0, Qt::LeftButton, {100, 100});
    EXPECT_FALSE(scene.glassFrame.window);
}

TEST(Glass, RefusedWithoutItsModeOrWithoutAWindow)
{
    MeasureScene scene;
    scene.press(0, Qt::LeftButton, {100, 100});
    EXPECT_FALSE(scene.tool<MHGlass>(0)->isDragging());
    scene.release(0, Qt::LeftButton, {100, 100});
    EXPECT_EQ(scene.glassFrame.requests, 0);

    // A frame without a magnifier window.
    scene.conf.currentDrag[QXImageConf::kLeft] = MHGlass::kMouseMode;
    ViewContext::setMainFrame(&scene.frame);
    scene.press(0, Qt::LeftButton, {100, 100});
    EXPECT_FALSE(scene.tool<MHGlass>(0)->isDragging());
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    scene.release(0, Qt::LeftButton, {100, 100});
}

TEST(Rescale, TheDrawnLineIsCalibratedThroughTheLengthDialog)
{
    pane_test::PaneSettingsScope keep;
    int saved = 0;
    QXImageWnd::hooks().savePixelSpacing = [&saved](ImageInfo&) { ++saved; };
    MeasureScene scene;
    // A record with a spacing of its own (1 mm) to calibrate.
    ImageInfo* focus = scene.focusImage(0);
    focus->setAttrString(ImageAttr::PixelSpacingRow, "1");
    focus->setAttrString(ImageAttr::PixelSpacingColumn, "1");
    focus->completeAttributes();
    scene.conf.currentDrag[QXImageConf::kLeft] = MHRescale::kPixelSpacingMode;
    scene.press(0, Qt::LeftButton, {40, 100});
    scene.moveTo(0, {40, 100}, {140, 100});
    scene.release(0, Qt::LeftButton, {140, 100});
    const double pixels = scene.panes[0]->guideLineImagePixels();
    ASSERT_GT(pixels, 0);
    // The dialog opens modal when the pane takes the message: type the
    // length and press OK.
    bool answered = false;
    QTimer::singleShot(0, [&answered] {
        auto* dialog = qobject_cast<RescaleDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->lengthEdit()->setText("20", false);
        if (auto* ok = dialog->findChild<QPushButton*>("c1")) {
            ok->click();
            answered = true;
        }
    });
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !scene.panes[0]->isGuideLineShown(); }, 3000));
    // Without an answer to "all images" only the focus image.
    EXPECT_NEAR(focus->getPixelSpacingX(false), 20 / pixels, 1e-9);
    EXPECT_EQ(saved, 1);
}
