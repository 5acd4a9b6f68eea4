#include "view/dialogs/RegistrationCancel.h"

#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

class RegistrationCancel::Entry : public WindowRegistry::Entry {
public:
    using WindowRegistry::Entry::Entry;
};

RegistrationCancel::RegistrationCancel(QWidget* owner) : QDialog(owner), entry_(std::make_unique<Entry>(this))
{
    setWindowTitle(QStringLiteral("レジストレーション"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("レジストレーションの計算中"), this);
    text->setObjectName(QStringLiteral("c1000"));
    layout->addWidget(text);
    abort_ = new QPushButton(QStringLiteral("中断"), this);
    abort_->setObjectName(QStringLiteral("c2"));
    layout->addWidget(abort_, 0, Qt::AlignHCenter);
    connect(abort_, &QPushButton::clicked, this, &QDialog::reject);
}

RegistrationCancel::~RegistrationCancel() = default;

int RegistrationCancel::registryId() const { return entry_->id(); }

bool RegistrationCancel::event(QEvent* e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        if (static_cast<WindowMessageEvent*>(e)->message() == kFinishedMessage)
            done(QDialog::Accepted);
        return true;
    }
    return QDialog::event(e);
}
