#include "view/dialogs/ZVMCommentDlg.h"

#include "analysis/ZVMJudgeDocument.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ZVMCommentDlg::ZVMCommentDlg(QWidget* parent, ZVMObject& finding) : QDialog(parent), finding_(finding)
{
    setWindowTitle(QStringLiteral("所見"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setPlainText(QString::fromStdString(finding.comment));
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZVMCommentDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ZVMCommentDlg::~ZVMCommentDlg() = default;

std::function<int(ZVMCommentDlg&)>& ZVMCommentDlg::testHook()
{
    static std::function<int(ZVMCommentDlg&)> hook;
    return hook;
}

int ZVMCommentDlg::DoModal()
{
    if (testHook()) {
        show();
        const int answer = testHook()(*this);
        if (answer == QDialog::Accepted)
            finding_.comment = edit_->toPlainText().toStdString();
        hide();
        return answer;
    }
    return exec();
}

void ZVMCommentDlg::accept()
{
    finding_.comment = edit_->toPlainText().toStdString();
    QDialog::accept();
}
