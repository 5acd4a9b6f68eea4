// The pane as the holder of its tools: the chain it builds, the tile
// geometry and hit codes, the bar mappings, the load bar and the messages
// delivered through the window registry.

#include "PaneFixtures.h"

#include "platform/WindowRegistry.h"
#include "ui/DragDrop.h"
#include "view/tools/MHFullDivide.h"
#include "view/tools/MHGlass.h"
#include "view/tools/MHNextSeries.h"
#include "view/tools/MHPerfAnalysROI.h"
#include "view/tools/MHSlidingVoxelDegree.h"
#include "view/tools/MHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>

#include <typeinfo>

using namespace pane_test;

namespace {

TEST(PaneHost, CreateBuildsTheWholeToolChain)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const auto& tools = scene.pane->getHandlers();
    ASSERT_EQ(tools.size(), 32u);
    ASSERT_EQ(scene.pane->getPassiveHandlers().size(), 1u);
    EXPECT_NE(dynamic_cast<MHSlidingVoxelDegree*>(scene.pane->getPassiveHandlers()[0]), nullptr);
    EXPECT_NE(dynamic_cast<MHNextSeries*>(tools[0]), nullptr);
    EXPECT_EQ(tools[16], scene.pane->getGlassHandler());
    EXPECT_NE(dynamic_cast<MHFullDivide*>(tools[30]), nullptr);
    EXPECT_NE(dynamic_cast<MHPerfAnalysROI*>(tools[31]), nullptr);
    for (MHandler* tool : tools)
        EXPECT_EQ(tool->getHolder(), scene.pane);
    // The pane is its stack's window.
    EXPECT_EQ(scene.model.getWindowId(), scene.pane->windowId());
    EXPECT_NE(scene.pane->windowId(), 0);
}

TEST(PaneHost, TileGeometry)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const struct Case {
        POINT point;
        int tile;
    } cases[] = {
        {{250, 160}, 3}, {{0, 0}, 0}, {{199, 149}, 0}, {{200, 0}, 1}, {{0, 150}, 2},
        {{400, 10}, -1}, {{10, 300}, -1}, {{-1, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.pane->getImageIndexAt(c.point), c.tile) << c.point.x << "," << c.point.y;
    RECT r;
    EXPECT_EQ(scene.pane->getTileRect(r, 3), (RECT{200, 150, 400, 300}));
    EXPECT_EQ(scene.pane->getTileRect(r, -1), (RECT{0, 0, 200, 150}));
    // A point becomes tile-relative, less the margin.
    POINT p{250, 160};
    scene.pane->toTilePoint(p, 3);
    const int margin = ImageModel::settings().drawMargin;
    EXPECT_EQ(p, (POINT{50 - margin, 10 - margin}));
}

TEST(PaneHost, HitCodes)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().zoomGripSize = 16;
    {
        // The grip answers before the stack is ready; nothing else does.
        PaneScene scene(PaneScene::fourValues(), 2, 2, 400, 300, false);
        const RECT grip = scene.pane->getGripRect(0);
        ASSERT_FALSE(grip.right <= grip.left);
        EXPECT_EQ(scene.pane->hitTestArea(POINT{grip.left + 1, grip.top + 1}), 1);
        const RECT zoom = scene.pane->getGripRect(3);
        EXPECT_EQ(scene.pane->hitTestArea(POINT{zoom.left + 1, zoom.top + 1}), 0);
        EXPECT_EQ(scene.pane->getImageIndexAt(POINT{10, 10}), -1);
    }
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const RECT move = scene.pane->getGripRect(2);
    const RECT zoom = scene.pane->getGripRect(3);
    const RECT bar = scene.pane->getPagingBarRect();
    ASSERT_LT(bar.left, bar.right);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{move.left, move.top}), 3);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{zoom.right - 1, zoom.bottom - 1}), 4);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{bar.left, (bar.top + bar.bottom) / 2}), 5);
    // The bar's margin counts, up to SCROLLBAR_MARGIN outside.
    EXPECT_EQ(scene.pane->hitTestArea(POINT{bar.right + 9, (bar.top + bar.bottom) / 2}), 5);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{100, 75}), 0);
    // The bar maps its height onto the images.
    EXPECT_EQ(scene.pane->pagingScaleIndexAt(POINT{bar.left, bar.top}), 0);
    EXPECT_EQ(scene.pane->pagingScaleIndexAt(POINT{bar.left, bar.bottom - 1}), 3);
    render_test::SettingsScope keepRenderer;
    ImageDrawer::settings().pane.scrollBar = "none";
    EXPECT_EQ(scene.pane->pagingScaleIndexAt(POINT{bar.left, bar.top}), -1);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{bar.left, (bar.top + bar.bottom) / 2}), 0);
}

TEST(PaneHost, OneImageNeverGivesTheScrollBar)
{
    PaneSettingsScope keep;
    // A hidden bar keeps its place, so that there is a rectangle to hit.
    QXImageWnd::settings().hideScrollBar = true;
    PaneScene scene({constantRecord(1000)}, 1, 1);
    const RECT bar = scene.pane->getPagingBarRect();
    ASSERT_LT(bar.left, bar.right);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{bar.left, (bar.top + bar.bottom) / 2}), 0);
}

TEST(PaneHost, ZoomGripNoneIsEmpty)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().zoomGripSize = PaneSettings::gripSizeOf("none", 0);
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const RECT zoom = scene.pane->getGripRect(3);
    EXPECT_TRUE(zoom.right <= zoom.left);
    EXPECT_EQ(scene.pane->hitTestArea(POINT{195, 145}), 0);
}

TEST(PaneHost, SettingTexts)
{
    EXPECT_EQ(PaneSettings::scrollBarSideOf("left"), 1);
    EXPECT_EQ(PaneSettings::scrollBarSideOf("right"), 2);
    EXPECT_EQ(PaneSettings::scrollBarSideOf("none"), 0);
    EXPECT_EQ(PaneSettings::scrollBarSideOf("middle"), 0);
    EXPECT_EQ(PaneSettings::gripSizeOf("extra", 16), 40);
    EXPECT_EQ(PaneSettings::gripSizeOf("odd", 16), 16);
    EXPECT_EQ(PaneSettings::loopModeOf("stop"), 0);
    EXPECT_EQ(PaneSettings::loopModeOf("turn"), 2);
    EXPECT_EQ(PaneSettings::loopModeOf("loop"), 1);
    EXPECT_EQ(PaneSettings::drawTypeOf("invert"), 1);
}

// Loads the records one by one, as the loader threads would, and tells the
// pane each time; the loaded counts at which the bar was refreshed.
std::vector<int> refreshCounts(int count)
{
    std::vector<ImageInfo*> records{constantRecord(1000)};
    for (int i = 1; i < count; ++i)
        records.push_back(emptyRecord());
    PaneScene scene(records, 1, 1);
    EXPECT_LT(scene.pane->getPagingBarRect().left, scene.pane->getPagingBarRect().right);
    std::vector<int> refreshed;
    for (int i = 1; i < count; ++i) {
        auto pixels = render_test::uniform16(8, 8, 100);
        scene.model.getImageAt(i)->setPixelImage(pixels.release());
        scene.pane->onImageLoaded(i);
        if (scene.pane->lastLoadRefreshedBar())
            refreshed.push_back(scene.model.countLoadedImages());
    }
    return refreshed;
}

TEST(PaneHost, LoadBarRefreshesInSteps)
{
    PaneSettingsScope keep;
    EXPECT_EQ(refreshCounts(25), (std::vector<int>{11, 12, 21, 25}));
    EXPECT_EQ(refreshCounts(9), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

// The load bar of a pane drawn over a white picture.
QImage loadBar(PaneScene& scene)
{
    QImage out(400, 300, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    scene.pane->drawLoadProgress(painter);
    return out;
}

TEST(PaneHost, LoadBarPatternsAndStyles)
{
    PaneSettingsScope keep;
    std::vector<ImageInfo*> records{constantRecord(1000), emptyRecord(), emptyRecord(), emptyRecord()};
    PaneScene scene(records, 1, 1);
    const RECT bar = scene.pane->getPagingBarRect();
    const int cx = (bar.left + bar.right) / 2;
    const int midY = (bar.top + bar.bottom) / 2;
    // Pattern 0: the part not loaded yet (the lower three quarters).
    QImage picture = loadBar(scene);
    EXPECT_EQ(picture.pixel(cx, bar.bottom - 1), qRgb(210, 210, 210));
    EXPECT_EQ(picture.pixel(cx, bar.top), qRgb(255, 255, 255));
    // Inverted: the progress area but its two centre columns.
    QXImageWnd::settings().drawType = 1;
    picture = loadBar(scene);
    EXPECT_EQ(picture.pixel(cx - 2, bar.bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(cx + 1, bar.bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(cx - 1, bar.bottom - 1), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(cx, bar.bottom - 1), qRgb(255, 255, 255));
    // Once every image is loaded, pattern 0 draws nothing more.
    QXImageWnd::settings().drawType = 0;
    for (int i = 1; i < 4; ++i)
        scene.model.getImageAt(i)->setPixelImage(render_test::uniform16(8, 8, 100).release());
    picture = loadBar(scene);
    for (int y = bar.top; y < bar.bottom; ++y)
        ASSERT_EQ(picture.pixel(cx, y), qRgb(255, 255, 255)) << y;
    // Another pattern covers the loaded part: all of it now.
    QXImageWnd::settings().readStatusPattern = 1;
    picture = loadBar(scene);
    EXPECT_EQ(picture.pixel(cx, bar.top), qRgb(210, 210, 210));
    EXPECT_EQ(picture.pixel(cx, midY), qRgb(210, 210, 210));
}

TEST(PaneHost, ImageLoadedMessageReachesThePaneThroughTheRegistry)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    (void)scene.pane->grab();
    const int renders = scene.pane->renderCount();
    ASSERT_TRUE(WindowRegistry::post(scene.pane->windowId(), QXImageWnd::kImageLoadedMessage, 0, 2));
    QCoreApplication::sendPostedEvents(scene.pane);
    (void)scene.pane->getFrameRect();
    EXPECT_EQ(scene.pane->renderCount(), renders + 1);
    EXPECT_TRUE(scene.pane->isPaintPending());
}

TEST(PaneHost, ImageLoadedAfterThePaneIsGoneDoesNothing)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const int id = scene.pane->windowId();
    ASSERT_TRUE(WindowRegistry::post(id, QXImageWnd::kImageLoadedMessage, 0, 1));
    delete scene.pane;
    scene.pane = nullptr;
    EXPECT_EQ(scene.model.getWindowId(), 0);
    EXPECT_FALSE(WindowRegistry::post(id, QXImageWnd::kImageLoadedMessage, 0, 1));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(PaneHost, PostedEventOfAGoneSubjectIsDropped)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    (void)scene.pane->grab();
    ImageModel other;
    // A stack is named by its number.
    ASSERT_TRUE(WindowRegistry::post(scene.pane->windowId(), QXImageWnd::kPostedEventMessage, other.getStackId(),
                                     124));
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_FALSE(scene.pane->hasPendingRender());
    ASSERT_TRUE(WindowRegistry::post(scene.pane->windowId(), QXImageWnd::kPostedEventMessage,
                                     reinterpret_cast<std::intptr_t>(&other), 124));
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_FALSE(scene.pane->hasPendingRender());
    ASSERT_TRUE(WindowRegistry::post(scene.pane->windowId(), QXImageWnd::kPostedEventMessage,
                                     scene.model.getStackId(), 124));
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_TRUE(scene.pane->hasPendingRender());
}

TEST(PaneHost, FocusLossCancelsTheTools)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.pane->lockLoader();
    scene.pane->setLoaderLocked(true);
    scene.pane->onKillFocus();
    EXPECT_FALSE(scene.pane->isLoaderLocked());
    scene.pane->unlockLoader();
    EXPECT_EQ(scene.doc.getSuspensionCount(), 0);
}

TEST(PaneHost, EnsureAllImagesLoaded)
{
    {
        PaneScene scene(PaneScene::fourValues(), 2, 2);
        EXPECT_TRUE(scene.pane->ensureAllImagesLoaded(false));
        EXPECT_FALSE(scene.model.exchangeBusyFlag(false));
    }
    // An image that cannot be loaded (it has no file) fails the run, and
    // the busy flag is restored all the same.
    PaneScene scene({constantRecord(0), emptyRecord(), constantRecord(0)}, 1, 1);
    scene.model.exchangeBusyFlag(true);
    EXPECT_FALSE(scene.pane->ensureAllImagesLoaded(false));
    EXPECT_TRUE(scene.model.exchangeBusyFlag(false));
    EXPECT_TRUE(QXImageWnd::areAllImagesLoaded(nullptr, nullptr) == false);
}

TEST(PaneHost, HoverFlagsFollowTheMouseAndTheLockKeepsThem)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().zoomGripSize = 16;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    const RECT zoom = scene.pane->getGripRect(3);
    scene.pane->onMouseMove(POINT{zoom.left + 2, zoom.top + 2});
    EXPECT_TRUE(scene.pane->isHovered(3));
    EXPECT_FALSE(scene.pane->isHovered(2));
    EXPECT_TRUE(scene.pane->isPaintPending());
    scene.pane->onMouseMove(POINT{100, 75});
    EXPECT_FALSE(scene.pane->isHovered(3));
    const RECT bar = scene.pane->getPagingBarRect();
    scene.pane->onMouseMove(POINT{bar.right + 5, bar.top});
    EXPECT_TRUE(scene.pane->isHovered(4));
    scene.pane->setHoverLock(true);
    scene.pane->onMouseLeave();
    EXPECT_TRUE(scene.pane->isHovered(4));
    scene.pane->setHoverLock(false);
    scene.pane->onMouseLeave();
    EXPECT_FALSE(scene.pane->isHovered(4));
}

TEST(PaneHost, TextEditorMessagesNameTheEditorByItsId)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    (void)scene.pane->getFrameRect();
    auto* editor = new QObject;
    const int editorId = WindowRegistry::add(editor);
    const int pane = scene.pane->windowId();
    WindowRegistry::post(pane, QXImageWnd::kTextEditMessage, 0, editorId);
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_TRUE(scene.pane->hasTextEditor());
    // The new text: the stack redraws its annotations.
    WindowRegistry::post(pane, QXImageWnd::kTextEditMessage, 3, editorId);
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_FALSE(scene.pane->hasTextEditor());
    EXPECT_TRUE(scene.pane->hasPendingRender());
    (void)scene.pane->getFrameRect();
    // An editor that is gone by the time its message arrives is nobody.
    WindowRegistry::post(pane, QXImageWnd::kTextEditMessage, 0, editorId);
    WindowRegistry::remove(editorId);
    delete editor;
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_FALSE(scene.pane->hasTextEditor());
    WindowRegistry::post(pane, QXImageWnd::kTextEditMessage, 4, editorId);
    QCoreApplication::sendPostedEvents(scene.pane);
    EXPECT_FALSE(scene.pane->hasPendingRender());
}

TEST(PaneHost, AltTellsTheMainFrameUnlessEmbedded)
{
    PaneSettingsScope keep;
    std::vector<bool> told;
    QXImageWnd::hooks().altKey = [&told](bool down) {
        told.push_back(down);
        return !down;  // a tool used Alt meanwhile
    };
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(scene.pane, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.pane, &up);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_TRUE(up.isAccepted());
    // An embedded pane keeps Alt to itself.
    told.clear();
    QWidget parent;
    auto* embedded = new QXImageWnd(nullptr, true);
    embedded->create(&parent, &scene.doc, nullptr, 1);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(embedded, &again);
    EXPECT_TRUE(told.empty());
}

// The pane's drop holder, recording what a drop hands it.
class DropPane : public QXImageWnd {
public:
    DropPane() : QXImageWnd(nullptr, false) {}
    bool onImageDrop(POINT point, const std::string& payload, int effect) override
    {
        drops.push_back({point, payload, effect});
        return true;
    }
    struct Drop {
        POINT point;
        std::string payload;
        int effect;
    };
    std::vector<Drop> drops;
};

TEST(PaneHost, DropsOfThePaneFormatsReachTheDropHolder)
{
    QXImageDoc doc;
    ImageModel model(&doc, 0, 0);
    QWidget parent;
    auto* pane = new DropPane;
    pane->create(&parent, &doc, &model, 0);
    pane->setGeometry(0, 0, 200, 100);
    QMimeData other;
    other.setText("plain text");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QMimeData grip;
    ASSERT_TRUE(MFCUtil::fillDragPayload(grip, "JRV_QXIMAGE_DND_GRIP", {{"STACK", "3"}}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &grip, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(12, 34), Qt::MoveAction, &grip, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &drop);
    ASSERT_EQ(pane->drops.size(), 1u);
    EXPECT_EQ(pane->drops[0].point, (POINT{12, 34}));
    EXPECT_EQ(MFCUtil::parseDragPayload(pane->drops[0].payload), (MFCUtil::DragPayloadMap{{"STACK", "3"}}));
    EXPECT_EQ(pane->drops[0].effect, 2);
}

// A tool that takes every press and runs the action then.
class PressTool : public MHandler {
public:
    PressTool(MHandlerHolder* holder, std::function<void()> action) : MHandler(holder), action_(std::move(action)) {}
    bool onButtonDown(int, POINT) override
    {
        ++presses;
        action_();
        return true;
    }
    int presses = 0;

private:
    std::function<void()> action_;
};

TEST(PaneHost, MouseMessagesGoToTheToolsFirst)
{
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    QPointer<QXImageWnd> pane(scene.pane);
    auto* tool = new PressTool(scene.pane, [] {});
    scene.pane->addPassiveHandler(tool);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(30, 40), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(scene.pane, &press);
    EXPECT_EQ(tool->presses, 1);
    EXPECT_TRUE(scene.pane->isLeftDown());
    // A tool that destroys the pane ends the event there.
    scene.pane->addPassiveHandler(new PressTool(scene.pane, [&scene] {
        delete scene.pane;
        scene.pane = nullptr;
    }));
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(30, 40), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pane.data(), &again);
    EXPECT_TRUE(pane.isNull());
    EXPECT_EQ(scene.model.getWindowId(), 0);
}

} // namespace
