#pragma once

// The re-login dialog (template 935): a user id and a password typed in
// and checked with the site's login settings, without leaving the viewer.
// OK logs the user in on the dialog's own LoginInfo, which publishes the
// new user in the client's hand-over record for as long as the dialog
// object lives; the caller reads the user from it after OK.

#include <QDialog>

#include <memory>

class CEditEx;
class LoginInfo;
class QPushButton;

class ReLoginUserDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 935;
    static constexpr int kUserIdEdit = 2042;
    static constexpr int kPasswordEdit = 3879;
    static constexpr int kSeparator = 2326;

    explicit ReLoginUserDlg(QWidget* parent);
    ~ReLoginUserDlg() override;

    // Binds the two edits (free text, repainted on focus changes).
    void DoDataExchange();
    // The OK button: an empty id shows message 1244, an empty password moves
    // the focus to its field; otherwise the login, which ends the dialog with
    // OK or shows why it failed and stays.
    void OnOK();

    LoginInfo& getLoginInfo() const { return *loginInfo; }
    CEditEx* userIdEdit() const { return userIdEdit_; }
    CEditEx* passwordEdit() const { return passwordEdit_; }

    static constexpr const char* kHttpsCertificateText =
        "QXClient may connect to Web Server by 'HTTPS'.\nCheck Web Server's certification.";
    static constexpr const char* kHttpsConfigurationText =
        "QXClient may connect to Web Server by 'HTTPS'.\nCheck configuration files.";

protected:
    void accept() override;

private:
    std::unique_ptr<LoginInfo> loginInfo;
    CEditEx* userIdEdit_ = nullptr;
    CEditEx* passwordEdit_ = nullptr;
};
