// The re-login dialog offscreen, driven by QTest events: the messages of an
// empty id and an empty password, the login of the standalone flavour (only
// the administrator), the HTTPS texts against a TLS loopback server, and
// the controls of template 935 in their order and geometry.
#include "app/ReLoginUserDlg.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "platform/NamedSharedMemory.h"
#include "ui/CEditEx.h"
#include "ui/DialogUnits.h"
#include "util/MessageIds.h"

#include "LoopbackServer.h"
#include "PeerProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The application with its message box recorded.
class ReLoginTestApp : public QXApp {
public:
    using QXApp::QXApp;
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(std::to_string(messageId));
        return kAnswerOk;
    }
    int showText(const std::string& text, int) override
    {
        shown.push_back(text);
        return kAnswerOk;
    }
    std::vector<std::string> shown;
};

// MD5 of "OPEN-SESAME" by an independent tool.
std::string administratorDigest()
{
    const PeerResult r = runPeerProcess("/usr/bin/python3",
                                        {"-c", "import hashlib; print(hashlib.md5(b'OPEN-SESAME').hexdigest())"});
    return r.output.substr(0, r.output.find('\n'));
}

class ReLoginUserDlgTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
    }
    void TearDown() override
    {
        QXApp::setInstance(nullptr);
        app.reset();
    }

    ReLoginTestApp& start(const std::string& ini, int standalone = 1)
    {
        tmp.write("prog/QXLocal.ini", ini);
        app = std::make_unique<ReLoginTestApp>(standalone, standalone);
        app->setProgramFolder((tmp / "prog").string());
        EXPECT_TRUE(app->InitInstance());
        QXApp::setInstance(app.get());
        return *app;
    }

    static void type(ReLoginUserDlg& dialog, const QString& id, const QString& password)
    {
        dialog.userIdEdit()->clear();
        dialog.passwordEdit()->clear();
        if (!id.isEmpty())
            QTest::keyClicks(dialog.userIdEdit(), id);
        if (!password.isEmpty())
            QTest::keyClicks(dialog.passwordEdit(), password);
    }

    static void clickOk(ReLoginUserDlg& dialog)
    {
        auto* ok = dialog.findChild<QPushButton*>("c1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    std::unique_ptr<ReLoginTestApp> app;
};

TEST_F(ReLoginUserDlgTest, MessagesBeforeTheLogin)
{
    ReLoginTestApp& a = start("[OPTION]\nADMINISTRATOR_PASSWORD_MD5=" + administratorDigest() + "\n");
    ReLoginUserDlg dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    struct Case {
        const char* name;
        QString id;
        QString password;
        std::vector<std::string> shown;
        bool passwordFocused;
    } cases[] = {
        {"empty id and password", "", "", {"1244"}, false},
        {"empty id", "", "x", {"1244"}, false},
        {"empty password", "abc", "", {}, true},
        {"blank id goes to the login", "   ", "x", {"1245"}, false},
        {"standalone non-administrator", "abc", "x", {"1245"}, false},
        {"Administrator is not the built-in account", "Administrator", "open-sesame", {"1245"}, false},
        {"administrator with a wrong password", "administrator", "open", {"1245"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.shown.clear();
        dialog.userIdEdit()->setFocus();
        type(dialog, c.id, c.password);
        clickOk(dialog);
        EXPECT_EQ(a.shown, c.shown);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        if (c.passwordFocused) {
            EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
        }
        EXPECT_EQ(dialog.userIdEdit()->text(), c.id) << "the fields stay as typed";
    }
    EXPECT_EQ(dialog.getLoginInfo().level, LoginInfo::kNobody);
}

TEST_F(ReLoginUserDlgTest, AdministratorEndsTheDialogWithOk)
{
    start("[OPTION]\nADMINISTRATOR_PASSWORD_MD5=" + administratorDigest() +
          "\nCRYPT=MD5\n[SERVER]\nCOMPUTER_NAME=desk-4\n");
    ReLoginUserDlg dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    type(dialog, "administrator", "Open-Sesame");
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);  // the default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(app->shown.empty());
    const LoginInfo& user = dialog.getLoginInfo();
    std::string name;
    user.getUserName(name, false);
    EXPECT_EQ(name, "administrator");
    EXPECT_EQ(user.level, LoginInfo::kAdministrator);
    EXPECT_EQ(user.computerName, "desk-4");
    // Published while the dialog object lives, without the password.
    LoginInfo reader(nullptr, nullptr);
    ASSERT_TRUE(reader.openSharedMem(LoginInfo::kClientRecordName));
    EXPECT_EQ(reader.userId, "administrator");
    EXPECT_TRUE(reader.password.empty());
    const std::string record = TempDir::read(NamedSharedMemory::pathOf(LoginInfo::kClientRecordName));
    EXPECT_EQ(record.find("Open-Sesame"), std::string::npos);
    EXPECT_EQ(record.find(administratorDigest()), std::string::npos);
}

TEST_F(ReLoginUserDlgTest, HttpsServerGivesTheHttpsTexts)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    LoopbackServer server(tmp.path(), R"({"tls":{"cert":")" + ca.file("server.pem").string() + R"(","key":")" +
                                          ca.file("server.key").string() + R"("},"rules":[
        {"command":"getOptionState","lines":["false"]},
        {"command":"getUserInfo","rows":[]}]})");
    ASSERT_TRUE(server.started());
    struct Case {
        const char* accept;
        bool connected;
        const char* text;
    } cases[] = {
        {"true", true, ReLoginUserDlg::kHttpsCertificateText},
        {"false", false, ReLoginUserDlg::kHttpsConfigurationText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        ReLoginTestApp& a = start("[SERVER]\nOPTION=" + server.url("/qx/REdAvadud.dll", "https") +
                                      "\nHTTPS_CA_FILE=" + ca.file("ca.pem").string() +
                                      "\nHTTPS_ACCEPT_OWN_CERT=" + c.accept + "\nRECV_TIMEOUT=5\n",
                                  0);
        // Trusting the site's authority connects; without it the
        // certificate is refused and there is no connection.
        EXPECT_EQ(a.connectServer(true, true), c.connected);
        ASSERT_TRUE(a.applyHttpsSettings());
        ReLoginUserDlg dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        type(dialog, "abc", "x");
        clickOk(dialog);
        EXPECT_EQ(a.shown, std::vector<std::string>{c.text});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.close();
        QXApp::setInstance(nullptr);
    }
}

TEST_F(ReLoginUserDlgTest, ControlsOfTheTemplate)
{
    start("");
    ReLoginUserDlg dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ログイン"));
    EXPECT_TRUE(dialog.isModal());
    const DialogUnits units(QFont("MS Shell Dlg", 8));
    EXPECT_EQ(dialog.size(), QSize(units.x(133), units.y(102)));
    struct Control {
        const char* className;
        const char* name;  // empty: a control without id
        QString text;
        QRect rect;        // dialog units
    } expected[] = {
        {"QLabel", "", QStringLiteral("ユーザーID"), {4, 6, 37, 8}},
        {"CEditEx", "c2042", "", {4, 17, 125, 12}},
        {"QLabel", "", QStringLiteral("パスワード"), {4, 35, 35, 8}},
        {"CEditEx", "c3879", "", {4, 46, 125, 12}},
        {"QFrame", "c2326", "", {0, 70, 322, 1}},
        {"QPushButton", "c1", "OK", {5, 78, 59, 16}},
        {"QPushButton", "c2", QStringLiteral("キャンセル"), {70, 78, 59, 16}},
    };
    std::vector<QWidget*> controls;
    for (QObject* child : dialog.children())
        if (auto* w = qobject_cast<QWidget*>(child))
            controls.push_back(w);
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& e = expected[i];
        SCOPED_TRACE(i);
        QWidget* w = controls[i];
        EXPECT_STREQ(w->metaObject()->className(), e.className);
        EXPECT_EQ(w->objectName().toStdString(), e.name);
        const QRect r = units.rect(e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height());
        EXPECT_EQ(w->pos(), r.topLeft());
        EXPECT_EQ(w->width(), r.width());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), e.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), e.text);
        }
    }
    auto* separator = qobject_cast<QFrame*>(controls[4]);
    EXPECT_EQ(separator->frameShape(), QFrame::HLine);
    EXPECT_EQ(separator->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("c1")->isDefault());
    // The tab order follows the template.
    std::vector<std::string> tabOrder;
    QWidget* w = dialog.userIdEdit();
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != dialog.userIdEdit() && tabOrder.size() < 10);
    EXPECT_EQ(tabOrder, (std::vector<std::string>{"c2042", "c3879", "c1", "c2"}));
    // Free text: anything may be typed.
    QTest::keyClicks(dialog.userIdEdit(), "Taro-01 $%&");
    EXPECT_EQ(dialog.userIdEdit()->text(), "Taro-01 $%&");
    EXPECT_TRUE(dialog.passwordEdit()->setText("山田 パス", false));

    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(picture.size(), dialog.size() * picture.devicePixelRatio());
    picture.save(QString::fromStdString((fs::current_path() / "ReLoginUserDlg.png").string()));
}

} // namespace
