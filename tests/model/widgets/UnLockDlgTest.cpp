// The password dialog driven with keys on the offscreen platform.

#include "model/widgets/UnLockDlg.h"
#include "ui/base/Digest.h"
#include "util/AppContext.h"
#include "util/Language.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingContext : public IAppContext {
public:
    RecordingContext() { util::setAppContext(this); }
    ~RecordingContext() override { util::setAppContext(nullptr); }
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(messageId);
        return 1;
    }
    std::vector<int> shown;
};

std::string md5Of(const std::string& bytes)
{
    std::string out;
    util::md5Hex(&out, bytes.c_str(), "0123456789abcdef");
    return out;
}

QLineEdit* edit(UnLockDlg& dialog)
{
    return dialog.findChild<QLineEdit*>("c3879");
}

TEST(UnLockDlgTest, LayoutAndHiddenEntry)
{
    RecordingContext context;
    UnLockDlg dialog(nullptr, md5Of(""), "0123456789abcdef");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "パスワード入力");
    ASSERT_NE(edit(dialog), nullptr);
    EXPECT_EQ(edit(dialog)->echoMode(), QLineEdit::Password);
    EXPECT_NE(dialog.findChild<QPushButton*>("c1"), nullptr);
    EXPECT_NE(dialog.findChild<QPushButton*>("c2"), nullptr);
}

TEST(UnLockDlgTest, EmptyPasswordOpensWithAnEmptyEdit)
{
    RecordingContext context;
    UnLockDlg dialog(nullptr, md5Of(""), "0123456789abcdef");
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("c1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(context.shown.empty());
}

TEST(UnLockDlgTest, WrongCaseIsRefusedAndTheDialogStays)
{
    RecordingContext context;
    UnLockDlg dialog(nullptr, md5Of("secret"), "0123456789abcdef");
    dialog.show();
    QTest::keyClicks(edit(dialog), "SECRET");
    QTest::keyClick(edit(dialog), Qt::Key_Return);
    EXPECT_EQ(context.shown, std::vector<int>{2738});
    EXPECT_TRUE(dialog.isVisible());
    edit(dialog)->clear();
    QTest::keyClicks(edit(dialog), "secret");
    QTest::keyClick(edit(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(edit(dialog)->text().isEmpty());
}

TEST(UnLockDlgTest, JapanesePasswordMatchesItsCp932Digest)
{
    RecordingContext context;
    util::selectMessageTable("ja");
    // "秘密" in CP932.
    UnLockDlg dialog(nullptr, md5Of("\x94\xe9\x96\xa7"), "0123456789abcdef");
    dialog.show();
    edit(dialog)->setText(QString::fromUtf8("秘密"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(context.shown.empty());
}

TEST(UnLockDlgTest, CancelAnswersFalse)
{
    RecordingContext context;
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<UnLockDlg*>(w); dialog && dialog->isVisible())
                QTest::mouseClick(dialog->findChild<QPushButton*>("c2"), Qt::LeftButton);
    });
    EXPECT_FALSE(UnLockDlg::ask(nullptr, md5Of("x"), "0123456789abcdef"));
}

} // namespace
