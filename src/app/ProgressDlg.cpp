#include "app/ProgressDlg.h"

#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "ui/CProgressBarEx.h"
#include "ui/SmallDialogs.h"
#include "util/ProgressWorker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <system_error>

ProgressDlg::ProgressDlg(QWidget* parent, int mode)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mode_(mode), worker_(std::make_shared<ProgressWorker>())
{
    build();
}

ProgressDlg::ProgressDlg(QWidget* parent, std::shared_ptr<ProgressWorker> worker)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      worker_(worker ? std::move(worker) : std::make_shared<ProgressWorker>())
{
    build();
}

void ProgressDlg::build()
{
    setObjectName(QStringLiteral("d%1").arg(kDialogId));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(QStringLiteral("ここにメッセージが出ます"), this);
    message_->setObjectName(QStringLiteral("c%1").arg(kMessageId));
    bar_ = new CProgressBarEx(this);
    bar_->setObjectName(QStringLiteral("c%1").arg(kBarId));
    bar_->setMinimumSize(240, 20);
    cancelButton_ = new QPushButton(QStringLiteral("中断"), this);
    cancelButton_->setObjectName(QStringLiteral("c%1").arg(kCancelButtonId));
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, &ProgressDlg::OnCancel);
    MFCUtil::dragByAnyPoint(this);  // the whole dialog drags like a caption
    windowId_ = WindowRegistry::add(this);
}

ProgressDlg::~ProgressDlg()
{
    // From here the worker posts nowhere; a worker still running is asked
    // to stop and left to end by itself (it holds its own share of the job).
    WindowRegistry::remove(windowId_);
    if (thread_.joinable()) {
        if (worker_->hasEnded()) {
            thread_.join();
        } else {
            worker_->cancel();
            thread_.detach();
        }
    }
}

void ProgressDlg::setWorker(std::string text, int count, void* userData, std::function<bool(int, void*)> step)
{
    worker_->setWorker(std::move(text), count, userData, std::move(step));
}

void ProgressDlg::setJob(std::string text, int count, void* userData,
                         std::function<bool(ProgressWorker&, void*)> job)
{
    worker_->setJob(std::move(text), count, userData, std::move(job));
}

void ProgressDlg::setCallback(std::function<void(ProgressWorker&, void*)> callback)
{
    worker_->setCallback(std::move(callback));
}

void ProgressDlg::setRange(int index)
{
    worker_->setRange(index);
}

int ProgressDlg::lastIndex() const
{
    return worker_->lastIndex();
}

int ProgressDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

bool ProgressDlg::run(QWidget* parent, const std::shared_ptr<ProgressWorker>& worker)
{
    ProgressDlg dialog(parent, worker);
    return dialog.exec() == QDialog::Accepted;
}

void ProgressDlg::OnInitDialog()
{
    const QString text = QString::fromStdString(worker_->text());
    setWindowTitle(text);
    bar_->setVisible(!hideBar_);
    cancelButton_->setVisible(!hideBar_);
    cancelButton_->setEnabled(true);

    bar_->setBorderStyle(CProgressBarEx::kFrame);
    bar_->setTextMode(CProgressBarEx::kBoth);
    count_ = worker_->count();
    if (count_ > 0)
        bar_->setRange(count_);
    bar_->setPosition(worker_->firstIndex(), false);
    bar_->initOwnerDraw();

    adjustSize();
    const QPoint centre = parentWidget() ? parentWidget()->window()->frameGeometry().center() : QCursor::pos();
    move(centre - QPoint(width() / 2, height() / 2));
    message_->setText(text);

    if (thread_.joinable() || worker_->hasEnded())
        return;  // one run per worker
    const int target = windowId_;
    worker_->setPoster([target](std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
        WindowRegistry::post(target, message, wParam, lParam);
    });
    auto worker = worker_;
    try {
        thread_ = std::thread([worker] { worker->run(); });
    } catch (const std::system_error&) {
        // No thread: the dialog stays until the user interrupts it.
    }
}

void ProgressDlg::OnCancel()
{
    worker_->interrupt();
    cancelButton_->setEnabled(false);
    if (!thread_.joinable())
        done(QDialog::Rejected);  // no worker to wait for
    // Otherwise the dialog closes when the worker's end message arrives.
}

void ProgressDlg::reject()
{
    OnCancel();
}

void ProgressDlg::repaintNow()
{
    bar_->setPosition(bar_->position(), true);
    repaint();
}

void ProgressDlg::onProgress(std::intptr_t wParam, std::intptr_t lParam)
{
    switch (mode_) {
    case 0:
        bar_->setPosition(static_cast<int>(lParam), false);
        break;
    case 1:
        if (lParam != count_) {
            count_ = static_cast<int>(lParam);
            bar_->setRange(count_);
        }
        bar_->setPosition(static_cast<int>(wParam), false);
        break;
    case 2: {
        const int low = static_cast<int>(lParam & 0xFFFF);
        if (low != count_) {
            count_ = low;
            bar_->setRange(count_);
        }
        bar_->setPosition(static_cast<int>((wParam >> 16) & 0xFFFF), false);
        break;
    }
    default:
        break;
    }
    repaintNow();
}

void ProgressDlg::onJobEnd(std::intptr_t lParam)
{
    if (thread_.joinable())
        thread_.join();  // the end message is the worker's last act
    done(lParam ? QDialog::Accepted : QDialog::Rejected);
}

void ProgressDlg::onSetPos(std::intptr_t lParam)
{
    bar_->setPosition(static_cast<int>(lParam), false);
    repaintNow();
}

bool ProgressDlg::event(QEvent* e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        const auto* m = static_cast<WindowMessageEvent*>(e);
        switch (m->message()) {
        case ProgressWorker::kProgressMessage:
            onProgress(m->wParam(), m->lParam());
            return true;
        case ProgressWorker::kEndMessage:
            onJobEnd(m->lParam());
            return true;
        case ProgressWorker::kSetPositionMessage:
            onSetPos(m->lParam());
            return true;
        default:
            break;
        }
    }
    return QDialog::event(e);
}
