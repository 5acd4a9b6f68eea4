// The frame's commands that the image view carries out, through the
// frame's command routing: printing, the panel zoom of the active pane,
// merged cells and the series panels.
#include "ShowScene.h"

#include "model/document/ImageModel.h"
#include "ui/base/CommandId.h"
#include "view/printengine/ViewPrintEngine.h"

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(ViewCommandsTest, TheViewsCommandsReachTheView)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:3", "a:ct:2"}));
    ImageModel* active = s.doc.getActiveModel();
    ASSERT_NE(active, nullptr);
    QXImageWnd* pane = s.view->findWndOfModel(active);
    ASSERT_NE(pane, nullptr);
    const int panel = s.view->placementOf(pane)->panel;

    // The active pane fills its panel, and gives the cells back.
    s.frame.executeCommand(toInt(CommandId::FULLDIVIDE));
    EXPECT_EQ(s.view->getPaneModel(panel), pane);
    s.frame.executeCommand(toInt(CommandId::FULLDIVIDE));
    EXPECT_EQ(s.view->getPaneModel(panel), nullptr);

    // The selected stack's pane takes the cell to its right.
    ASSERT_GT(s.view->paneCount(), 1);
    active->setSelected(true);
    s.frame.executeCommand(toInt(CommandId::MARGE_HORZ));
    EXPECT_EQ(s.view->placementOf(pane)->spanColumns, 1);
    s.frame.executeCommand(toInt(CommandId::MARGE_RESET));
    EXPECT_EQ(s.view->placementOf(pane)->spanColumns, 0);

    // The series panels come and go.
    s.frame.executeCommand(toInt(CommandId::LISTMODE_HORZ));
    EXPECT_TRUE(s.view->hasSeriesPanels());
    s.frame.executeCommand(toInt(CommandId::LISTMODE_OFF));
    EXPECT_FALSE(s.view->hasSeriesPanels());

    // Each print command hands its type to the engine.
    ViewPrintEngine engine;
    s.view->setPrintEngine(&engine);
    const std::pair<CommandId, int> prints[] = {
        {CommandId::LOCALPRINT1, 1}, {CommandId::LOCALPRINT2, 2}, {CommandId::LOCALPRINT3, 3},
        {CommandId::LOCALPRINT4, 4},
    };
    for (const auto& [command, type] : prints) {
        s.frame.executeCommand(toInt(command));
        EXPECT_EQ(engine.localPrintType, type) << type;
    }
    EXPECT_EQ(engine.dialogRuns, 2) << "the setup and the print dialogs";
    EXPECT_EQ(engine.printRuns, 2) << "the two quick prints";
    s.view->setPrintEngine(nullptr);
}

} // namespace
