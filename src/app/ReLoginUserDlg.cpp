#include "app/ReLoginUserDlg.h"

#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "settings/IniFile.h"
#include "ui/CEditEx.h"
#include "ui/DialogUnits.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <string>

namespace {

// Template 935 in dialog units.
constexpr int kReLoginWidth = 133;
constexpr int kReLoginHeight = 102;
struct ReLoginControl {
    int x, y, width, height;
};
constexpr ReLoginControl kUserIdLabelRect{4, 6, 37, 8};
constexpr ReLoginControl kUserIdEditRect{4, 17, 125, 12};
constexpr ReLoginControl kPasswordLabelRect{4, 35, 35, 8};
constexpr ReLoginControl kPasswordEditRect{4, 46, 125, 12};
constexpr ReLoginControl kSeparatorRect{0, 70, 322, 1};
constexpr ReLoginControl kOkRect{5, 78, 59, 16};
constexpr ReLoginControl kCancelRect{70, 78, 59, 16};

} // namespace

ReLoginUserDlg::ReLoginUserDlg(QWidget* parent)
    : QDialog(parent), loginInfo(std::make_unique<LoginInfo>(nullptr, nullptr))
{
    setObjectName(QString("d%1").arg(kDialogId));
    setWindowTitle(QStringLiteral("ログイン"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(QFont("MS Shell Dlg", 8));
    const DialogUnits units(font());
    setFixedSize(units.x(kReLoginWidth), units.y(kReLoginHeight));

    auto* userIdLabel = new QLabel(QStringLiteral("ユーザーID"), this);
    userIdLabel->setGeometry(units.rect(kUserIdLabelRect));
    userIdEdit_ = new CEditEx(this);
    userIdEdit_->setObjectName(QString("c%1").arg(kUserIdEdit));
    userIdEdit_->setGeometry(units.rect(kUserIdEditRect));
    auto* passwordLabel = new QLabel(QStringLiteral("パスワード"), this);
    passwordLabel->setGeometry(units.rect(kPasswordLabelRect));
    passwordEdit_ = new CEditEx(this);
    passwordEdit_->setObjectName(QString("c%1").arg(kPasswordEdit));
    passwordEdit_->setGeometry(units.rect(kPasswordEditRect));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    auto* separator = new QFrame(this);
    separator->setObjectName(QString("c%1").arg(kSeparator));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // An etched line needs two pixels whatever one dialog unit comes to.
    QRect line = units.rect(kSeparatorRect);
    line.setHeight(std::max(2, line.height()));
    separator->setGeometry(line);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("c1");
    ok->setGeometry(units.rect(kOkRect));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("c2");
    cancel->setGeometry(units.rect(kCancelRect));
    connect(ok, &QPushButton::clicked, this, &ReLoginUserDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DoDataExchange();
}

ReLoginUserDlg::~ReLoginUserDlg() = default;

void ReLoginUserDlg::DoDataExchange()
{
    for (CEditEx* edit : {userIdEdit_, passwordEdit_}) {
        edit->setFormat("T", 0);
        edit->setRedrawOnFocus(true);
    }
}

void ReLoginUserDlg::accept()
{
    OnOK();
}

void ReLoginUserDlg::OnOK()
{
    IAppContext* context = util::appContext();
    const std::string userId = userIdEdit_->getText(false);
    if (userId.empty()) {
        if (context)
            context->showMessage(msg::EnterUserID_1244, "");
        return;
    }
    const std::string password = passwordEdit_->getText(false);
    if (password.empty()) {
        passwordEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }

    QXApp* app = QXApp::instance();
    IniFile* common = app ? app->getIniFile(0) : nullptr;
    const IniFile* startup = app ? app->getIniFile(1) : nullptr;
    const int padding = common ? common->getInt("HOSPITAL_RULE", "USERID_PADDING", 0, 0, 0) : 0;
    const std::string scheme = common ? common->getString("OPTION", "CRYPT", "") : std::string();
    const bool caseSensitive = common ? common->getBool("OPTION", "DISTINGUISH_USERID", true) : true;
    const std::string computer = startup ? startup->getString("SERVER", "COMPUTER_NAME", "") : std::string();
    if (loginInfo->loginWithSettings(app ? app->getLogger() : nullptr, app ? app->getRequester() : nullptr, true,
                                     userId, padding, scheme, password.c_str(), computer.c_str(), true, caseSensitive,
                                     common, false)) {
        QDialog::accept();
        return;
    }
    bool isHttps = false;
    bool acceptOwnCert = true;
    if (app)
        app->getHttpsOptions(isHttps, acceptOwnCert);
    if (!context)
        return;
    if (isHttps)
        context->showText(acceptOwnCert ? kHttpsCertificateText : kHttpsConfigurationText, IAppContext::kStyleOk);
    else
        context->showMessage(msg::CannotLoginUserIDOrPassword_1245, "");
}
