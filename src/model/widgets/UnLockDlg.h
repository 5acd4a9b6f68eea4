#pragma once

// The password question of a locked medium (and of locked reading-state
// files): a modal dialog with one hidden edit box. OK compares the digest
// of what was typed with the stored digest and closes only on a match;
// a wrong password is told by message 2738 and the dialog stays. The typed
// text is never logged and is wiped when the dialog closes.

#include <QDialog>

#include <memory>
#include <string>

class MediaLock;
class QLineEdit;

class UnLockDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 683;
    static constexpr int kPasswordEditId = 3879;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    UnLockDlg(QWidget* parent, const std::string& storedDigest, const std::string& hexDigits);
    ~UnLockDlg() override;

    // The OK handler: closes with Accepted when the password matches.
    void OnOK();

    // Shows the dialog modally; true when it was unlocked.
    static bool ask(QWidget* parent, const std::string& storedDigest, const std::string& hexDigits);

protected:
    void done(int result) override;

private:
    std::unique_ptr<MediaLock> lock;
    QLineEdit* passwordEdit = nullptr;
};
