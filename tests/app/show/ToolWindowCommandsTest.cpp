// The frame's tool-window commands: each opens its window once over the
// shown study, and a window's close request closes it.
#include "ShowScene.h"

#include "model/document/ImageModel.h"
#include "platform/WindowMessageEvent.h"
#include "ui/base/CommandId.h"
#include "view/dialogs/GammaDlg.h"
#include "view/dialogs/IndexJumpDlg.h"
#include "view/dialogs/InfoWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

template<typename Window>
Window* findWindow(QWidget* frame)
{
    const QList<Window*> found = frame->findChildren<Window*>(Qt::FindDirectChildrenOnly);
    return found.size() == 1 ? found.front() : nullptr;
}

TEST(ToolWindowCommandsTest, EachCommandShowsItsWindowOnceAndTheCloseRequestClosesIt)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:6"}));
    s.frame.executeCommand(toInt(CommandId::TONECURVE));
    s.frame.executeCommand(toInt(CommandId::TONECURVE));
    s.frame.executeCommand(toInt(CommandId::SERIES_JUMP));
    s.frame.executeCommand(toInt(CommandId::SHOW_INFOWINDOW));
    auto* gamma = findWindow<GammaDlg>(&s.frame);
    auto* jump = findWindow<IndexJumpDlg>(&s.frame);
    auto* info = findWindow<InfoWindow>(&s.frame);
    ASSERT_TRUE(gamma && jump && info);
    EXPECT_TRUE(gamma->isVisible());
    EXPECT_TRUE(info->isVisible());
    ASSERT_TRUE(jump->isVisible());
    // The index jump lists the shown study's series and closes after a jump.
    EXPECT_EQ(jump->list()->count(), 1);
    ASSERT_TRUE(jump->jump("", ""));
    QCoreApplication::sendPostedEvents(&s.frame);
    EXPECT_FALSE(jump->isVisible());
    EXPECT_TRUE(gamma->isVisible()) << "another window's request closes only that one";
}

} // namespace
