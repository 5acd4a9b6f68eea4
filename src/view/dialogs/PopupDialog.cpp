#include "view/dialogs/PopupDialog.h"

#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

PopupDialog::PopupDialog(QWidget* parent) : QDialog(parent) {}

PopupDialog::~PopupDialog() = default;

void PopupDialog::addOkCancel(QGridLayout* layout, int row, int columns)
{
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, row, 0, 1, columns);
}

void PopupDialog::placeAtPopupPosition()
{
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->placePopup(this);
}

void PopupDialog::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void PopupDialog::accept() { OnOK(); }

void PopupDialog::done(int result)
{
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->savePopupCenter(this);
    QDialog::done(result);
}
