#include "output/widgets/SaveStackStateDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

SaveStackStateDlg::SaveStackStateDlg(QWidget* parent) : QDialog(parent), name_(new QLineEdit(this))
{
    name_->setObjectName("c" + QString::number(kNameEdit));
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("名前"), name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::string SaveStackStateDlg::getName() const { return name_->text().toStdString(); }
