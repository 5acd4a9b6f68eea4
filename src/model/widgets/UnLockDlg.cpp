#include "model/widgets/UnLockDlg.h"

#include "model/load/MediaLock.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UnLockDlg::UnLockDlg(QWidget* parent, const std::string& storedDigest, const std::string& hexDigits)
    : QDialog(parent), lock(std::make_unique<MediaLock>(storedDigest, hexDigits))
{
    setObjectName(QString("d%1").arg(kDialogId));
    setWindowTitle(QString::fromUtf8("パスワード入力"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("パスワードで保護されています。"), this));
    layout->addWidget(new QLabel(QString::fromUtf8("設定されているパスワードを入力して、ロックを解除してください。"), this));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QString("c%1").arg(kPasswordEditId));
    passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(passwordEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QString("c%1").arg(kOkId));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QString("c%1").arg(kCancelId));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    passwordEdit->setFocus();
}

UnLockDlg::~UnLockDlg() = default;

void UnLockDlg::OnOK()
{
    const QByteArray typedBytes = passwordEdit->text().toUtf8();
    std::string typed(typedBytes.constData(), static_cast<std::size_t>(typedBytes.size()));
    const MediaLock::Result result = lock->check(typed);
    MediaLock::wipe(typed);
    IAppContext* context = util::appContext();
    switch (result) {
    case MediaLock::Result::match: accept(); return;
    case MediaLock::Result::encodeFailed:
        if (context)
            context->showMessage(msg::FailedToEncode_2737, {});
        return;
    case MediaLock::Result::mismatch:
        if (context)
            context->showMessage(msg::ThePasswordIsIncorrect_2738, {});
        return;
    }
}

void UnLockDlg::done(int result)
{
    // The edit's text goes with the dialog, not with a later look at it.
    passwordEdit->setText(QString(passwordEdit->text().size(), QChar(' ')));
    passwordEdit->clear();
    QDialog::done(result);
}

bool UnLockDlg::ask(QWidget* parent, const std::string& storedDigest, const std::string& hexDigits)
{
    UnLockDlg dialog(parent, storedDigest, hexDigits);
    return dialog.exec() == QDialog::Accepted;
}
