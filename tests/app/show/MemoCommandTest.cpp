// The frame's MEMO command: it shows the clip memo, and used again while
// the memo shows it closes it as the close box does, emptying the text.
#include "ShowScene.h"

#include "app/widgets/MemoDlg.h"
#include "ui/CEditFlex.h"
#include "ui/base/CommandId.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(MemoCommandTest, MemoShowsClosesAndShowsAgain)
{
    ShowScene s;
    MemoDlg::memoText() = "from before";
    s.frame.executeCommand(toInt(CommandId::MEMO));
    auto* memo = qobject_cast<MemoDlg*>(s.frame.memoDlg());
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->edit()->toPlainText().toStdString(), "from before");
    s.frame.executeCommand(toInt(CommandId::MEMO));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !memo->isVisible(); }, 2000));
    EXPECT_EQ(MemoDlg::memoText(), "");
    s.frame.executeCommand(toInt(CommandId::MEMO));
    EXPECT_EQ(s.frame.memoDlg(), memo) << "the frame keeps one memo";
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->edit()->toPlainText().toStdString(), "");
}

} // namespace
