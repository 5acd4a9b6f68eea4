// The right-button context menu through the pane's tool chain: a click
// without moving selects the pane's stack and runs the pane's menu; a move
// past the drag margin, a held left button or a measuring mode shows none.

#include "ToolPaneScene.h"

#include "ui/base/CommandId.h"
#include "ui/base/UserPopup.h"

#include <QAction>
#include <QMenu>

using toolpane::ToolScene;

namespace {

const QPoint kAt{100, 100};

struct PopupScene : ToolScene {
    PopupScene()
    {
        conf.userPopups[0] = std::make_unique<UserPopup>(0);
        conf.userPopups[0]->commands() = {toInt(CommandId::ZOOM_IN)};
        conf.dragMargin = 10;
        doc.setActiveModel(models[0]);
        QXImageWnd::hooks().runMenu = [this](QMenu& menu) {
            for (const QAction* action : menu.actions())
                shown.push_back(action->data().toInt());
            return 0;
        };
    }
    pane_test::PaneSettingsScope keep;
    std::vector<int> shown;
};

TEST(Popup, ARightClickSelectsThePaneAndShowsItsMenu)
{
    PopupScene scene;
    scene.press(1, Qt::RightButton, kAt);
    scene.move(1, kAt + QPoint(9, -9));
    EXPECT_TRUE(scene.shown.empty());
    scene.release(1, Qt::RightButton, kAt + QPoint(9, -9));
    EXPECT_EQ(scene.shown, std::vector<int>{toInt(CommandId::ZOOM_IN)});
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[1]);
    // The pending click held the capture only until the release.
    EXPECT_EQ(scene.panes[1]->getCaptureCount(), 0);
    EXPECT_FALSE(scene.panes[1]->isMenuOpen());
}

TEST(Popup, NoMenuWhenTheClickIsNoClick)
{
    struct Case {
        const char* name;
        void (*setUp)(PopupScene&);
        QPoint releaseAt;
    } cases[] = {
        {"moved 12 with a margin of 10", nullptr, kAt + QPoint(12, 0)},
        {"left button held", [](PopupScene& s) { s.press(1, Qt::LeftButton, kAt); }, kAt},
        {"a mouse mode on", [](PopupScene& s) { s.conf.setMouseModeFlag(11, true); }, kAt},
        {"display measure", [](PopupScene& s) { s.conf.currentDrag[QXImageConf::kLeft] = 15; }, kAt},
        {"tiny measure copying values",
         [](PopupScene& s) {
             s.conf.currentDrag[QXImageConf::kLeft] = 14;
             s.conf.tinyMeasureCopyValue = true;
         },
         kAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupScene scene;
        if (c.setUp)
            c.setUp(scene);
        // (A held left button has selected its pane already.)
        ImageModel* const activeBefore = scene.doc.getActiveModel();
        scene.press(1, Qt::RightButton, kAt);
        scene.moveTo(1, kAt, c.releaseAt);
        scene.release(1, Qt::RightButton, c.releaseAt);
        EXPECT_TRUE(scene.shown.empty());
        // (A drag is the right button's tool's, which takes the stack.)
        if (c.releaseAt == kAt) {
            EXPECT_EQ(scene.doc.getActiveModel(), activeBefore);
        }
    }
}

TEST(Popup, TinyMeasureWithoutValueCopyKeepsTheMenu)
{
    PopupScene scene;
    scene.conf.currentDrag[QXImageConf::kLeft] = 14;
    scene.conf.tinyMeasureCopyValue = false;
    scene.press(2, Qt::RightButton, kAt);
    scene.release(2, Qt::RightButton, kAt);
    EXPECT_EQ(scene.shown.size(), 1u);
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[2]);
}

} // namespace
