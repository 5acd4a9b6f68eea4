// The pane's context menu, read on the built menus before they are shown:
// the grip's study list, the empty main menu, the Ctrl tool menu, the
// annotation menu, the stack history and the command a choice sends.

#include "PaneFixtures.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/document/TemporaryPresentation.h"
#include "model/document/TemporaryPresentationList.h"
#include "ui/base/CommandId.h"
#include "ui/base/UserPopup.h"
#include "view/base/KeyState.h"

#include <QAction>
#include <QMenu>

using namespace pane_test;

namespace {

// The ids and submenu titles of a menu's items, in order ("-" a separator).
std::vector<std::string> itemsOf(const QMenu& menu)
{
    std::vector<std::string> out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            out.push_back("-");
        else if (action->menu())
            out.push_back("[" + action->menu()->title().toStdString() + "]");
        else
            out.push_back(std::to_string(action->data().toInt()));
    }
    return out;
}

void setMainMenu(QXImageConf& conf, std::vector<int> commands)
{
    conf.userPopups[0] = std::make_unique<UserPopup>(0);
    conf.userPopups[0]->commands() = std::move(commands);
}

struct MenuFrame : FakeFrame {
    void sendCommand(unsigned command) override { sent.push_back(command); }
    std::vector<unsigned> sent;
};

TEST(PaneMenu, TheGripGivesTheStudyList)
{
    PaneSettingsScope keep;
    ViewScope view;
    setMainMenu(view.conf, {toInt(CommandId::ZOOM_IN)});
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    const RECT grip = scene.pane->getGripRect(0);
    ASSERT_GT(grip.width(), 0);
    int built = 0;
    QXImageWnd::hooks().buildStudyListMenu = [&built](QXImageWnd&, QMenu& menu) {
        ++built;
        menu.addAction("CT 2026-12-01")->setData(41000);
    };
    QXImageWnd::PopupPlan plan = scene.pane->buildPopupMenus(POINT{grip.left + 1, grip.top + 1}, false);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::StudyList);
    ASSERT_EQ(plan.menus.size(), 1u);
    EXPECT_EQ(itemsOf(*plan.menus[0]), std::vector<std::string>{"41000"});
    EXPECT_EQ(built, 1);
    // The choice goes to the main frame and the document tells 170.
    MenuFrame frame;
    ViewContext::setMainFrame(&frame);
    EventSpy spy;
    scene.doc.attach(&spy);
    QXImageWnd::hooks().runMenu = [](QMenu& menu) { return menu.actions().front()->data().toInt(); };
    scene.pane->showPopupMenu(POINT{grip.left + 1, grip.top + 1});
    EXPECT_EQ(frame.sent, std::vector<unsigned>{41000});
    EXPECT_EQ(spy.count(170), 1);
    EXPECT_FALSE(scene.pane->isMenuOpen());
    scene.doc.detach(&spy);
    ViewContext::setMainFrame(nullptr);
}

TEST(PaneMenu, AnEmptyMainMenuGivesNoMenu)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    QXImageWnd::PopupPlan plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::None);
    EXPECT_TRUE(plan.menus.empty());
    int runs = 0;
    QXImageWnd::hooks().runMenu = [&runs](QMenu&) { return ++runs, 0; };
    scene.pane->showPopupMenu(POINT{200, 150});
    EXPECT_EQ(runs, 0);
    // With items the main menu lists them.
    setMainMenu(view.conf, {toInt(CommandId::ZOOM_IN), 0, toInt(CommandId::ZOOM_OUT)});
    plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::Main);
    ASSERT_EQ(plan.menus.size(), 1u);
    EXPECT_EQ(itemsOf(*plan.menus[0]), (std::vector<std::string>{"34888", "-", "34891"}));
}

TEST(PaneMenu, CtrlInTheMeasureModeGivesOnlyItsSubmenu)
{
    PaneSettingsScope keep;
    ViewScope view;
    setMainMenu(view.conf, {toInt(CommandId::ZOOM_IN)});
    view.conf.setMouseModeFlag(13, true);
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    QXImageWnd::PopupPlan plan = scene.pane->buildPopupMenus(POINT{200, 150}, true);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::ToolOnly);
    ASSERT_EQ(plan.menus.size(), 1u);
    EXPECT_EQ(plan.menus[0]->title().toStdString(), "計測");
    // Without Ctrl it heads the main menu under its caption.
    plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::Main);
    ASSERT_EQ(plan.menus.size(), 1u);
    EXPECT_EQ(itemsOf(*plan.menus[0]), (std::vector<std::string>{"[計測]", "-", "34888"}));
    // Ctrl in a mode without a tool submenu: the main menu.
    view.conf.setMouseModeFlag(-1, false);
    view.conf.setMouseModeFlag(6, true);
    EXPECT_EQ(scene.pane->buildPopupMenus(POINT{200, 150}, true).kind, QXImageWnd::PopupKind::Main);
}

TEST(PaneMenu, AnAnnotationUnderThePointGivesItsMenuNotTheMain)
{
    PaneSettingsScope keep;
    ViewScope view;
    setMainMenu(view.conf, {toInt(CommandId::ZOOM_IN)});
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    ImageInfo* focus = scene.model.getFocusImage();
    focus->getAnnotation(true)->add(std::make_unique<AntObject>("arrow"));
    QXImageWnd::hooks().annotationAt = [](ImageInfo&, POINT) { return true; };
    QXImageWnd::PopupPlan plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    EXPECT_EQ(plan.kind, QXImageWnd::PopupKind::Annotation);
    ASSERT_EQ(plan.menus.size(), 1u);
    EXPECT_EQ(plan.menus[0]->title().toStdString(), "7:アノテーション");
    // In the marking mode with the fixed-text shape the phrases follow.
    view.conf.setMouseModeFlag(12, true);
    view.conf.markingTool = 25;
    plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    ASSERT_EQ(plan.menus.size(), 2u);
    EXPECT_EQ(plan.menus[1]->title().toStdString(), "8:定型文");
    EXPECT_EQ(plan.menus[1]->actions().size(), 20);
}

TEST(PaneMenu, TheStackHistoryListsTheFirstTwenty)
{
    PaneSettingsScope keep;
    ViewScope view;
    setMainMenu(view.conf, {toInt(CommandId::ZOOM_IN)});
    PaneScene scene(PaneScene::fourValues(), 1, 1, 400, 300, false);
    for (int i = 0; i < 25; ++i)
        scene.doc.tempPresentations->add(new TemporaryPresentation("state " + std::to_string(i), ""));
    QXImageWnd::PopupPlan plan = scene.pane->buildPopupMenus(POINT{200, 150}, false);
    ASSERT_EQ(plan.kind, QXImageWnd::PopupKind::Main);
    const QList<QAction*> top = plan.menus[0]->actions();
    ASSERT_FALSE(top.isEmpty());
    ASSERT_NE(top.front()->menu(), nullptr);
    EXPECT_EQ(top.front()->menu()->title().toStdString(), "スタック履歴");
    const QList<QAction*> history = top.front()->menu()->actions();
    ASSERT_EQ(history.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(history[i]->data().toInt(), 34455 + i);
        EXPECT_EQ(history[i]->text().toStdString(), "state " + std::to_string(i));
    }
}

} // namespace
