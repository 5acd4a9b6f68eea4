#pragma once

// The modal progress dialog of long jobs: it runs a ProgressWorker on a
// thread of its own, shows the message text and a progress bar, lets the
// user interrupt and closes itself when the worker's end message arrives
// (Accepted when the job succeeded, Rejected otherwise). An interrupt sets
// the cancel flag and disables the button; the user interface never waits
// for the worker. A worker that ends after its dialog went away posts
// nowhere.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class CProgressBarEx;
class ProgressWorker;
class QLabel;
class QPushButton;

class ProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 625;
    static constexpr int kCancelButtonId = 2;
    static constexpr int kMessageId = 3454;
    static constexpr int kBarId = 2257;

    // Mode: how the progress message reads its numbers (0: lParam is the
    // position; 1: wParam the position, lParam the count; 2: the same in
    // the high and low 16 bits).
    explicit ProgressDlg(QWidget* parent = nullptr, int mode = 0);
    // A dialog over a worker already set up (the progress service's).
    ProgressDlg(QWidget* parent, std::shared_ptr<ProgressWorker> worker);
    ~ProgressDlg() override;

    void setWorker(std::string text, int count, void* userData, std::function<bool(int, void*)> step);
    void setJob(std::string text, int count, void* userData, std::function<bool(ProgressWorker&, void*)> job);
    void setCallback(std::function<void(ProgressWorker&, void*)> callback);
    void setRange(int index);
    void setHideBar(bool hide) { hideBar_ = hide; }

    int exec() override;
    // Escape: the same as the interrupt button.
    void reject() override;

    // The modal run of a worker over a parent: true when the job succeeded.
    static bool run(QWidget* parent, const std::shared_ptr<ProgressWorker>& worker);

    const std::shared_ptr<ProgressWorker>& worker() const { return worker_; }
    int lastIndex() const;
    int windowId() const { return windowId_; }
    CProgressBarEx* progressBar() const { return bar_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* messageLabel() const { return message_; }

protected:
    bool event(QEvent* event) override;

private:
    void build();
    void OnInitDialog();
    void OnCancel();
    void onProgress(std::intptr_t wParam, std::intptr_t lParam);
    void onJobEnd(std::intptr_t lParam);
    void onSetPos(std::intptr_t lParam);
    void repaintNow();

    int mode_ = 0;
    bool hideBar_ = false;
    int count_ = 0;
    std::shared_ptr<ProgressWorker> worker_;
    std::thread thread_;
    int windowId_ = 0;
    CProgressBarEx* bar_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
