#include "output/widgets/SaveMpegDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

SaveMpegDlg::SaveMpegDlg(QWidget* parent, const std::string& folder, const std::string& baseName)
    : QDialog(parent), edit_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("MPEG保存"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("保存先"), this));
    edit_->setObjectName(QStringLiteral("c3586"));
    std::string proposed = folder;
    if (!proposed.empty() && proposed.back() != '/')
        proposed += '/';
    edit_->setText(QString::fromStdString(proposed + (baseName.empty() ? std::string("movie") : baseName) + ".mpg"));
    edit_->setMinimumWidth(360);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SaveMpegDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SaveMpegDlg::reject);
    layout->addWidget(buttons);
}

void SaveMpegDlg::accept()
{
    path_ = edit_->text().trimmed().toStdString();
    if (path_.empty())
        return;
    QDialog::accept();
}
