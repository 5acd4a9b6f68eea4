#pragma once

// The comment of a screening finding: a modal dialog with the finding's
// comment; OK takes the text into the finding. Tests answer it through the
// hook, which runs in place of the dialog's own event loop.

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class ZVMObject;

class ZVMCommentDlg : public QDialog {
    Q_OBJECT
public:
    ZVMCommentDlg(QWidget* parent, ZVMObject& finding);
    ~ZVMCommentDlg() override;

    // Runs modally; QDialog::Accepted when the user took the comment.
    int DoModal();
    void accept() override;

    QPlainTextEdit* commentEdit() const { return edit_; }
    ZVMObject& finding() const { return finding_; }

    // Set: called with the shown dialog in place of its event loop; its
    // answer is the dialog's.
    static std::function<int(ZVMCommentDlg&)>& testHook();

private:
    ZVMObject& finding_;
    QPlainTextEdit* edit_;
};
