#include "ToolTestPane.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "ui/CCoolMenu.h"
#include "ui/base/CommandTable.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/KeyState.h"
#include "view/base/VirtualKey.h"
#include "view/tools/GlobalKeyFilter.h"
#include "view/tools/QMenuShortcuts.h"
#include "view/tools/ToolKeyHook.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using tooltest::RecordingFrame;

namespace {

struct KeyBindingsFixture : ::testing::Test {
    QXImageConf conf;
    RecordingFrame frame;
    KeyConfigCtrl keys;

    void SetUp() override
    {
        keys.setDefaults();
        ViewContext::setConf(&conf);
        ViewContext::setMainFrame(&frame);
        ViewContext::setKeyConfig(&keys);
        ToolKeyHook::install();
        KeyState::current() = KeyState{};
    }
    void TearDown() override
    {
        KeyConfigCtrl::setHook(nullptr);
        ViewContext::setConf(nullptr);
        ViewContext::setMainFrame(nullptr);
        ViewContext::setKeyConfig(nullptr);
        KeyState::current() = KeyState{};
    }
    static unsigned id(const char* name) { return CommandTable::idOf(name); }
};

} // namespace

TEST_F(KeyBindingsFixture, GlobalBindingGoesThroughTheApplicationFilterOnly)
{
    keys.getMapAt(0).setCommand(vk::Right, id("NEXT_IMAGE"), true);
    GlobalKeyFilter filter;
    filter.setActiveCheck([] { return true; });
    qApp->installEventFilter(&filter);
    tooltest::TestPane pane;
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    QTest::keyClick(&pane, Qt::Key_Right);
    EXPECT_EQ(frame.commands, (std::vector<unsigned>{id("NEXT_IMAGE")}));
    // The filter took the key: the pane never saw it.
    for (const RouterMessage& m : pane.routed)
        EXPECT_NE(m.message, static_cast<unsigned>(WM_KEYDOWN));
    EXPECT_EQ(keys.translateKey(nullptr, vk::Right), 0u);

    // Not global, auto-repeats, and an inactive viewer: nothing.
    frame.commands.clear();
    QTest::keyClick(&pane, Qt::Key_Left);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&pane, &repeat);
    filter.setActiveCheck([] { return false; });
    QTest::keyClick(&pane, Qt::Key_Right);
    EXPECT_TRUE(frame.commands.empty());
    qApp->removeEventFilter(&filter);
}

TEST_F(KeyBindingsFixture, ScreeningStudyKeysAndTheMagnifierMark)
{
    EXPECT_EQ(keys.translateKey(nullptr, vk::Return), id("FULLDIVIDE"));
    conf.kensinMode = true;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Return), id("NEXT_STUDY"));
    EXPECT_EQ(keys.translateKey(nullptr, vk::Back), id("PREV_STUDY"));
    KeyState::current().shift = true;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Back), id("ROTATECLEAR"));  // Shift falls back to the plain key
    KeyState::current().shift = false;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Space), id("TOOL_MEASURE"));
    frame.magnifier = true;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Space), static_cast<unsigned>(ToolKeyHook::kMarkMagnifierCentre));
}

TEST_F(KeyBindingsFixture, AnnotationKeysAndNudgingTurnedWithTheImage)
{
    ImageModel stack(nullptr, 0, 0);
    ImageInfo image(nullptr, false, false);
    stack.setImages({&image});
    ASSERT_EQ(stack.getFocusImage(), &image);
    auto object = std::make_unique<AntObject>("line");
    AntObject* line = object.get();
    image.getAnnotation(true)->add(std::move(object));

    // Outside the drawing modes the arrows page.
    EXPECT_EQ(keys.translateKey(&stack, vk::Right), id("NEXT_IMAGE"));
    conf.setMouseModeFlag(11, true);
    KeyState::current().ctrl = true;
    EXPECT_EQ(keys.translateKey(&stack, 'A'), id("ANNOTATION_SELECTALL"));
    EXPECT_EQ(keys.translateKey(&stack, 'C'), id("CLIP_IMAGE"));  // nothing selected
    KeyState::current().shift = true;
    EXPECT_EQ(keys.translateKey(&stack, 'V'), id("ANNOTATION_SERIESPASTE"));
    EXPECT_EQ(keys.translateKey(&stack, vk::Delete), id("ANNOTATION_DEL_SERIES"));
    KeyState::current() = KeyState{};
    EXPECT_EQ(keys.translateKey(&stack, vk::Delete), 0u);
    EXPECT_EQ(keys.translateKey(&stack, vk::Right), id("NEXT_IMAGE"));  // nothing selected to move

    line->setSelected(true);
    EXPECT_EQ(keys.translateKey(&stack, vk::Delete), id("ANNOTATION_DEL"));
    KeyState::current().ctrl = true;
    EXPECT_EQ(keys.translateKey(&stack, 'C'), id("ANNOTATION_COPY"));
    EXPECT_EQ(keys.translateKey(&stack, 'X'), id("ANNOTATION_CUT"));
    KeyState::current() = KeyState{};

    struct Case {
        int rotation;
        unsigned key;
        double dx;
        double dy;
    };
    const double t = -30 * std::numbers::pi / 180;
    const Case cases[] = {
        {30, vk::Right, std::cos(t), std::sin(t)},
        {30, vk::Left, -std::cos(t), -std::sin(t)},
        {30, vk::Up, std::sin(t), std::cos(t)},
        {390, vk::Right, std::cos(t), std::sin(t)},
        {0, vk::Down, 0, -1},
        {-90, vk::Right, 0, 1},
    };
    for (const Case& c : cases) {
        image.setRotation(c.rotation, false);
        const double x0 = line->getMovedX();
        const double y0 = line->getMovedY();
        EXPECT_EQ(keys.translateKey(&stack, c.key), 0u);  // handled
        EXPECT_NEAR(line->getMovedX() - x0, c.dx, 1e-9) << c.rotation << " " << c.key;
        EXPECT_NEAR(line->getMovedY() - y0, c.dy, 1e-9) << c.rotation << " " << c.key;
    }
    EXPECT_TRUE(image.getAnnotation(false)->isModified());

    // Stacks of kind 2 take no built-in keys.
    ImageModel other(nullptr, 2, 0);
    other.setImages({&image});
    EXPECT_EQ(keys.translateKey(&other, vk::Right), id("NEXT_IMAGE"));
    stack.setImages({});
    other.setImages({});
}

TEST_F(KeyBindingsFixture, PerfusionAndJudgingKeys)
{
    ImageModel stack(nullptr, 3, 0);
    conf.setMouseModeFlag(35, true);
    KeyState::current().ctrl = true;
    EXPECT_EQ(keys.translateKey(&stack, 'V'), id("PERFANALYS_ROI_PASTE"));
    EXPECT_EQ(keys.translateKey(&stack, vk::Delete), id("PERFANALYS_ROI_DEL_ALL"));
    KeyState::current() = KeyState{};
    conf.setMouseModeFlag(-1, false);
    conf.setMouseModeFlag(26, true);
    EXPECT_EQ(keys.translateKey(&stack, vk::Delete), id("DEL_VORLA"));
}

TEST_F(KeyBindingsFixture, RemoteFilterFollowsTheSetting)
{
    EXPECT_EQ(keys.filterRemoteCommand(id("TOOL_MARKING")), id("TOOL_MARKING"));
    conf.antToolIntegration = true;
    EXPECT_EQ(keys.filterRemoteCommand(id("TOOL_MARKING")), id("TOOL_ANNOTATION"));
}

TEST_F(KeyBindingsFixture, ShortcutsWrittenIntoAQtMenu)
{
    QMenu menu;
    QAction* zoom = menu.addAction("Zoom in\told");
    CCoolMenu::setCommandId(zoom, static_cast<int>(id("ZOOM_IN")));
    menu.addSeparator();
    QMenu* sub = menu.addMenu("Paging");
    QAction* last = sub->addAction("Last");
    CCoolMenu::setCommandId(last, static_cast<int>(id("LAST_IMAGE")));
    QMenuShortcuts items(&menu);
    keys.appendShortcutsToMenu(items);
    EXPECT_EQ(zoom->text().toStdString(), "Zoom in\tDown");
    EXPECT_EQ(last->text().toStdString(), "Last\tEnd");
    EXPECT_EQ(sub->title().toStdString(), "Paging");
}
