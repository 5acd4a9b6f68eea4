// The pane's shortcut keys: mouse modes by key, the tool integration, a key
// zoom handed on to the other stacks once on release, the commands sent on
// to the main frame, and the keys an open text editor keeps.

#include "PaneFixtures.h"

#include "annotation/Annotation.h"

#include "ui/base/CommandId.h"
#include "view/base/KeyConfigCtrl.h"
#include "platform/WindowRegistry.h"

#include <QLineEdit>
#include <QTest>

using namespace pane_test;

namespace {

constexpr unsigned kKeyA = 'A';

unsigned id(CommandId command)
{
    return static_cast<unsigned>(toInt(command));
}

// The key table of a test, bound to A (no modifier).
struct KeyScope {
    explicit KeyScope(unsigned command)
    {
        keys.getMap(false, false, false).setCommand(kKeyA, command, false);
        ViewContext::setKeyConfig(&keys);
    }
    ~KeyScope() { ViewContext::setKeyConfig(nullptr); }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;
    void rebind(unsigned command) { keys.getMap(false, false, false).setCommand(kKeyA, command, false); }
    KeyConfigCtrl keys;
};

// The main frame's synchronous commands, with the key flag seen by each.
struct CommandFrame : FakeFrame {
    void sendCommand(unsigned command) override { sent.emplace_back(command, QXImageWnd::keyCommandActive()); }
    void redrawImageWindows() override { ++redraws; }
    std::vector<std::pair<unsigned, bool>> sent;
    int redraws = 0;
};

TEST(PaneKeys, ModeKeysSwitchTheModeAndEndOnRelease)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    EventSpy spy;
    scene.doc.attach(&spy);
    const struct Case {
        unsigned command;
        int mode;
    } cases[] = {
        {id(CommandId::SCROLL), 0},   {34257, 1},  {34253, 2},
        {id(CommandId::WWWL), 6},     {id(CommandId::AREA), 9},
        {id(CommandId::ZOOM), 23},    {id(CommandId::GESTURE), 27},
        {id(CommandId::FUSIONRATE), 25},
    };
    KeyScope keys(0);
    for (const Case& c : cases) {
        keys.rebind(c.command);
        spy.events.clear();
        EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA)) << c.command;
        EXPECT_TRUE(view.conf.getMouseModeFlag(c.mode)) << c.command;
        EXPECT_EQ(spy.count(113), 1) << c.command;
        // Pressed again while held: nothing changes, nothing is told.
        EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
        EXPECT_EQ(spy.count(113), 1) << c.command;
        scene.pane->onShortcutKeyUp();
        EXPECT_FALSE(view.conf.getMouseModeFlag(c.mode)) << c.command;
        EXPECT_EQ(spy.count(113), 2) << c.command;
    }
    scene.doc.detach(&spy);
}

TEST(PaneKeys, UnboundDisabledAndObliqueKeys)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    // No key table, then an unbound key: left to the normal flow.
    EXPECT_FALSE(scene.pane->onShortcutKey(kKeyA));
    KeyScope keys(id(CommandId::WWWL));
    EXPECT_FALSE(scene.pane->onShortcutKey('B'));
    // A command the user may not run.
    QXImageWnd::hooks().isCommandDisabled = [](unsigned command) { return command == 34854; };
    EXPECT_FALSE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_FALSE(view.conf.getMouseModeFlag(6));
    QXImageWnd::hooks().isCommandDisabled = nullptr;
    // The oblique drag on a stack that is not oblique is swallowed.
    keys.rebind(id(CommandId::DRAG_OBLIQUE_DEGREE));
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_FALSE(view.conf.getMouseModeFlag(39));
    scene.model.setViewModeValue(6);
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_TRUE(view.conf.getMouseModeFlag(39));
    scene.pane->onShortcutKeyUp();
    scene.model.setViewModeValue(0);
}

TEST(PaneKeys, CommandsAreSentOnWithTheKeyFlag)
{
    PaneSettingsScope keep;
    ViewScope view;
    CommandFrame frame;
    ViewContext::setMainFrame(&frame);
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    KeyScope keys(0);
    const struct Case {
        unsigned command;
        bool integration;
        unsigned sent;
    } cases[] = {
        {id(CommandId::SEND_IMAGE), false, 35875},
        {id(CommandId::SEND_STACKSTATE), false, 35876},
        {id(CommandId::ADD_ZVMJUDGE), false, 34908},
        {id(CommandId::TOOL_ANNOTATION), false, id(CommandId::TOOL_MEASURE)},
        {id(CommandId::TOOL_MEASURE), true, id(CommandId::TOOL_ANNOTATION)},
        {id(CommandId::TOOL_MARKING), true, id(CommandId::TOOL_ANNOTATION)},
        {id(CommandId::TOOL_MARKING), false, id(CommandId::TOOL_MARKING)},
    };
    for (const Case& c : cases) {
        view.conf.antToolIntegration = c.integration;
        keys.rebind(c.command);
        frame.sent.clear();
        EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA)) << c.command;
        ASSERT_EQ(frame.sent.size(), 1u) << c.command;
        EXPECT_EQ(frame.sent[0].first, c.sent);
        EXPECT_TRUE(frame.sent[0].second);
        EXPECT_FALSE(QXImageWnd::keyCommandActive());
    }
    ViewContext::setMainFrame(nullptr);
}

TEST(PaneKeys, TheMagnifierMarkerStaysWithThePane)
{
    PaneSettingsScope keep;
    ViewScope view;
    CommandFrame frame;
    ViewContext::setMainFrame(&frame);
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    KeyScope keys(33233);
    // Without a magnifier drag the marker has nowhere to go; nothing is sent.
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_TRUE(frame.sent.empty());
    Annotation* annotations = scene.model.getFocusImage()->getAnnotation(false);
    EXPECT_TRUE(!annotations || annotations->getCount() == 0);
    ViewContext::setMainFrame(nullptr);
}

TEST(PaneKeys, AFrameWithoutItsOwnSendPostsTheCommand)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    KeyScope keys(id(CommandId::SEND_IMAGE));
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_EQ(view.frame.commands, std::vector<unsigned>{35875});
}

TEST(PaneKeys, KeyZoomReachesTheOtherTargetsOnceByTheTotalRatio)
{
    PaneSettingsScope keep;
    ViewScope view;
    CommandFrame frame;
    ViewContext::setMainFrame(&frame);
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.doc.setActiveModel(&scene.model);
    ImageModel* target = scene.doc.getModelAt(0, true);
    ImageModel* bystander = scene.doc.getModelAt(1, true);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(bystander, nullptr);
    for (ImageModel* other : {target, bystander}) {
        other->setImages({constantRecord(100), constantRecord(200)}, true);
        other->setReady(true);
    }
    target->setSelected(true);
    EventSpy spy;
    scene.doc.attach(&spy);
    KeyScope keys(id(CommandId::ZOOM_IN));
    ImageInfo* focus = scene.model.getFocusImage();
    ASSERT_NE(focus, nullptr);
    const double before = focus->getDisplayScale(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_TRUE(scene.pane->isKeyZoomRunning());
    EXPECT_TRUE(scene.model.isHoldingBackground());
    // While the key is held only the active stack zooms.
    EXPECT_DOUBLE_EQ(target->getFocusImage()->getZoomFactor(), 1.0);
    const double ratio = focus->getDisplayScale(0) / before;
    EXPECT_GT(ratio, 1.2);
    EXPECT_EQ(frame.redraws, 3);
    scene.pane->onShortcutKeyUp();
    EXPECT_FALSE(scene.pane->isKeyZoomRunning());
    EXPECT_FALSE(scene.model.isHoldingBackground());
    EXPECT_NEAR(focus->getDisplayScale(0) / before, ratio, 1e-9);
    EXPECT_NEAR(target->getFocusImage()->getZoomFactor(), ratio, 1e-9);
    EXPECT_NEAR(target->getImageAt(1)->getZoomFactor(), ratio, 1e-9);
    // Not a target: untouched.
    EXPECT_DOUBLE_EQ(bystander->getFocusImage()->getZoomFactor(), 1.0);
    EXPECT_EQ(spy.count(119), 1);
    EXPECT_EQ(spy.count(165), 1);
    // A second release does nothing more.
    scene.pane->onShortcutKeyUp();
    EXPECT_NEAR(target->getFocusImage()->getZoomFactor(), ratio, 1e-9);
    scene.doc.detach(&spy);
    ViewContext::setMainFrame(nullptr);
}

// After a key zoom the target stacks of the zoomed image's size take the
// scale of the one among them shown at 1:1 (here the zoomed stack, brought
// back to 1:1); a stack of another size keeps its own.
TEST(PaneKeys, KeyZoomEndsWithTheSameSizeTargetsAtTheScaleOfTheOneShownAtOne)
{
    PaneSettingsScope keep;
    ViewScope view;
    CommandFrame frame;
    ViewContext::setMainFrame(&frame);
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.doc.setActiveModel(&scene.model);
    ImageModel* sameSize = scene.doc.getModelAt(0, true);
    ImageModel* otherSize = scene.doc.getModelAt(1, true);
    ASSERT_NE(sameSize, nullptr);
    ASSERT_NE(otherSize, nullptr);
    sameSize->setImages({constantRecord(100), constantRecord(200)}, true);
    otherSize->setImages({constantRecord(100, 32), constantRecord(200, 32)}, true);
    for (ImageModel* m : {sameSize, otherSize}) {
        m->setReady(true);
        m->setSelected(true);
        for (ImageInfo* image : m->getImageList())
            image->setZoom(0, 2.0, false);
    }
    for (ImageInfo* image : scene.model.getImageList())
        image->setZoom(0, 1.0, false);
    KeyScope keys(id(CommandId::ZOOM_IN_DET));
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    keys.rebind(id(CommandId::ZOOM_OUT_DET));
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    scene.pane->onShortcutKeyUp();
    ASSERT_DOUBLE_EQ(scene.model.getFocusImage()->getDisplayScale(0), 1.0);
    for (ImageInfo* image : sameSize->getImageList())
        EXPECT_DOUBLE_EQ(image->getDisplayScale(0), 1.0);
    for (ImageInfo* image : otherSize->getImageList())
        EXPECT_DOUBLE_EQ(image->getDisplayScale(0), 2.0);
    ViewContext::setMainFrame(nullptr);
}

TEST(PaneKeys, ZoomOutByKeysThroughQtEvents)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    KeyScope keys(id(CommandId::ZOOM_OUT));
    scene.doc.setActiveModel(&scene.model);
    ImageInfo* focus = scene.model.getFocusImage();
    const double before = focus->getDisplayScale(0);
    QTest::keyPress(scene.pane, Qt::Key_A);
    EXPECT_TRUE(scene.pane->isKeyZoomRunning());
    QTest::keyRelease(scene.pane, Qt::Key_A);
    EXPECT_FALSE(scene.pane->isKeyZoomRunning());
    EXPECT_LT(focus->getDisplayScale(0), before);
}

TEST(PaneKeys, AnOpenTextEditorKeepsTheKey)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    KeyScope keys(id(CommandId::WWWL));
    auto* editor = new QLineEdit(scene.pane);
    const int editorId = WindowRegistry::add(editor);
    scene.pane->onTextEditMessage(0, editorId);
    ASSERT_TRUE(scene.pane->hasTextEditor());
    EXPECT_FALSE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_FALSE(view.conf.getMouseModeFlag(6));
    editor->show();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(editor->text(), "a");
    EXPECT_FALSE(view.conf.getMouseModeFlag(6));
    scene.pane->onTextEditMessage(3, editorId);
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_TRUE(view.conf.getMouseModeFlag(6));
    scene.pane->onShortcutKeyUp();
    WindowRegistry::remove(editorId);
}

TEST(PaneKeys, CrossSectionJumpsTheOtherStacks)
{
    PaneSettingsScope keep;
    ViewScope view;
    std::vector<ImageInfo*> own, others;
    for (const char* position : {"-128\\-128\\0", "-128\\-128\\10"}) {
        own.push_back(planeRecord(position, "1\\0\\0\\0\\1\\0"));
        others.push_back(planeRecord(position, "1\\0\\0\\0\\1\\0"));
    }
    PaneScene scene(own, 1, 1);
    scene.model.setFocusIndex(1);
    ImageModel* other = scene.doc.getModelAt(0, true);
    other->setImages(others, true);
    other->setReady(true);
    KeyScope keys(id(CommandId::CROSSSECTIONMOVE));
    const QPoint global = scene.pane->mapToGlobal(QPoint(200, 150));
    const POINT centre{global.x(), global.y()};
    QCursor::setPos(global);
    EXPECT_TRUE(scene.pane->onShortcutKey(kKeyA));
    EXPECT_TRUE(view.conf.getMouseModeFlag(30));
    other->setFocusIndex(0);
    EXPECT_TRUE(scene.pane->jumpOthersToPoint(centre, false, ""));
    EXPECT_EQ(other->getFocusIndex(), 1);
    other->setFocusIndex(0);
    // Outside the modality list nothing moves.
    scene.pane->jumpOthersToPoint(centre, false, "CT,MR");
    EXPECT_EQ(other->getFocusIndex(), 0);
    scene.pane->onShortcutKeyUp();
}

} // namespace
