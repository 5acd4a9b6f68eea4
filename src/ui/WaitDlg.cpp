#include "ui/WaitDlg.h"

#include "ui/SmallDialogs.h"
#include "ui/SysDraw.h"
#include "platform/WindowMessageEvent.h"
#include "ui/base/IInvoker.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

namespace {

constexpr std::uint32_t kProcessingMessage = 2742;

// Dialog units of the box's font in pixels.
QSize dialogUnits(const QWidget* w, int x, int y)
{
    const QFontMetrics fm(w->font());
    return QSize(x * fm.averageCharWidth() / 4, y * fm.height() / 8);
}

QString cancelCaption()
{
    if (util::getLanguageIndex() == 0)
        return QStringLiteral("キャンセル");
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

} // namespace

// What the worker thread shares with the dialog. The dialog clears target
// under the lock before it goes away, so the worker never posts to a gone
// dialog, also when it outlives a join that timed out.
struct WaitDlg::Worker {
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
        std::int32_t result = -1;
        QObject* target = nullptr;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread thread;
};

std::uint32_t WaitDlg::threadFinishedMessage()
{
    return 0xC0F1;
}

WaitDlg::WaitDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      text_(util::getMessage(kProcessingMessage)),
      cancelButton_(new QPushButton(cancelCaption(), this))
{
    setObjectName(QStringLiteral("d%1").arg(kDialogId));
    cancelButton_->setObjectName(QStringLiteral("c%1").arg(kCancelButtonId));
    setFixedSize(dialogUnits(this, 151, 42));
    cancelButton_->resize(dialogUnits(this, 50, 14));
    connect(cancelButton_, &QPushButton::clicked, this, &WaitDlg::onCancelJob);
    MFCUtil::dragByAnyPoint(this);
}

WaitDlg::~WaitDlg()
{
    if (worker_)
        cancelJob();
    if (worker_)
        abandonWorker();
}

void WaitDlg::setText(std::string text)
{
    text_ = std::move(text);
    update();
}

int WaitDlg::exec()
{
    onInitDialog();
    return QDialog::exec();
}

void WaitDlg::onInitDialog()
{
    const QRect client = rect();
    cancelButton_->setVisible(cancelHandler != nullptr);
    if (cancelHandler)
        cancelButton_->move((client.width() - cancelButton_->width()) / 2,
                            client.height() - 4 - cancelButton_->height());
    textRect_ = QRect(QPoint(client.left() + 4, client.top() - 20), QPoint(client.right() - 4, client.bottom() - 4));
    if (cancelHandler)
        textRect_.setBottom(textRect_.bottom() - cancelButton_->height() - 4);

    if (worker_)
        cancelJob();
    if (worker_)
        abandonWorker();
    exitCode = -1;
    auto worker = std::make_unique<Worker>();
    worker->shared->target = this;
    auto shared = worker->shared;
    IInvoker* task = job;
    void* argument = jobArgument;
    try {
        worker->thread = std::thread([shared, task, argument] {
            std::int32_t result = -1;
            try {
                if (task)
                    result = task->invoke(argument);
            } catch (const std::exception&) {
                result = -1;  // a failed job ends the wait like any other
            } catch (...) {
                result = -1;
            }
            std::lock_guard lock(shared->mutex);
            shared->finished = true;
            shared->result = result;
            if (shared->target)
                QCoreApplication::postEvent(shared->target,
                                            new WindowMessageEvent(threadFinishedMessage(), result, 0));
            shared->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return;  // no worker: the dialog stays open until the user closes it
    }
    worker_ = std::move(worker);
    running_ = true;
}

bool WaitDlg::joinWorker()
{
    if (!worker_)
        return true;
    auto& shared = *worker_->shared;
    std::unique_lock lock(shared.mutex);
    if (!shared.ended.wait_for(lock, waitTimeout, [&] { return shared.finished; }))
        return false;
    exitCode = shared.result;
    lock.unlock();
    worker_->thread.join();
    worker_.reset();
    return true;
}

void WaitDlg::abandonWorker()
{
    {
        std::lock_guard lock(worker_->shared->mutex);
        worker_->shared->target = nullptr;
    }
    worker_->thread.detach();
    worker_.reset();
}

void WaitDlg::cancelJob()
{
    running_ = false;
    if (cancelHandler)
        cancelHandler->invoke(cancelArgument);
    joinWorker();
}

void WaitDlg::onThreadFinished(std::int32_t result)
{
    if (!running_)
        return;  // cancelled or closed meanwhile
    running_ = false;
    joinWorker();
    if (doneHandler)
        doneHandler->invoke(reinterpret_cast<void*>(static_cast<std::intptr_t>(result)));
    done(kResultOk);
}

void WaitDlg::onCancelJob()
{
    if (worker_)
        cancelJob();
    done(kResultCancelled);
}

void WaitDlg::reject()
{
    running_ = false;
    done(kResultEscape);
}

bool WaitDlg::event(QEvent* e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        auto* m = static_cast<WindowMessageEvent*>(e);
        if (m->message() == threadFinishedMessage()) {
            onThreadFinished(static_cast<std::int32_t>(m->wParam()));
            return true;
        }
    }
    return QDialog::event(e);
}

void WaitDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), MFCUtil::sysColor(MFCUtil::SysColor::ButtonFace));
    p.setPen(MFCUtil::sysColor(MFCUtil::SysColor::ButtonText));
    p.drawText(textRect_, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text_));
}
