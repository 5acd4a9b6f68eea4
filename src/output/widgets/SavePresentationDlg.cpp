#include "output/widgets/SavePresentationDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

SavePresentationDlg::SavePresentationDlg(QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(this)), password_(new QLineEdit(this))
{
    name_->setObjectName("c" + QString::number(kNameEdit));
    password_->setObjectName("c" + QString::number(kPasswordEdit));
    password_->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("名前"), name_);
    form->addRow(QString::fromUtf8("パスワードで保護する"), password_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::string SavePresentationDlg::getName() const { return name_->text().toStdString(); }

std::string SavePresentationDlg::getPassword() const { return password_->text().toStdString(); }
