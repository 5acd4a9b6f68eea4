#pragma once

// The modal wait box: runs one job on a worker thread while the user
// interface stays responsive, optionally with a Cancel button. The worker
// reports only by posting the finished message to the dialog; the dialog
// never lets the worker reach it after it is gone.

#include <QDialog>
#include <QRect>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class IInvoker;
class QPushButton;

class WaitDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 838;
    static constexpr int kCancelButtonId = 5456;
    static constexpr int kResultOk = 1;
    static constexpr int kResultEscape = 2;
    static constexpr int kResultCancelled = 3;
    // The number of the "__WM_USER_THREAD_FINISHED__" message.
    static std::uint32_t threadFinishedMessage();

    explicit WaitDlg(QWidget* parent = nullptr);
    // Asks a running job to stop and waits for it (within the time-out).
    ~WaitDlg() override;

    // The text shown (message 2742 at first).
    void setText(std::string text);
    const std::string& text() const { return text_; }

    // Starts the job and runs the dialog; kResultOk when the job finished,
    // kResultCancelled by the Cancel button, kResultEscape by Esc.
    int exec() override;
    void reject() override;

    // Calls the cancel handler, then waits, within the time-out, for the
    // worker; its result goes to exitCode when it ended.
    void cancelJob();
    bool isWorkerOpen() const { return worker_ != nullptr; }
    QRect textRect() const { return textRect_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Set by the owner before exec. None of the invokers is owned; the job
    // and the cancel handler must be safe to call from the worker while the
    // user interface runs.
    std::chrono::milliseconds waitTimeout{60000};
    IInvoker* job = nullptr;
    void* jobArgument = nullptr;
    IInvoker* doneHandler = nullptr;  // called with the result as its argument
    IInvoker* cancelHandler = nullptr;  // its presence shows the Cancel button
    void* cancelArgument = nullptr;
    // The job's result once the worker was joined; -1 before, and for a
    // job that threw.
    std::int32_t exitCode = -1;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Worker;
    void onInitDialog();
    void onThreadFinished(std::int32_t result);
    void onCancelJob();
    // Waits for the worker within the time-out; true when it was joined.
    bool joinWorker();
    void abandonWorker();

    std::unique_ptr<Worker> worker_;
    std::string text_;
    QRect textRect_;
    QPushButton* cancelButton_;
    bool running_ = false;
};
