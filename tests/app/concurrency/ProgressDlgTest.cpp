// The progress dialog on the offscreen platform: how it closes, its last
// index, the bar it shows, and an interrupt while a step is blocked.
#include "app/ProgressDlg.h"

#include "Latch.h"

#include "platform/WindowRegistry.h"
#include "ui/CProgressBarEx.h"
#include "util/ProgressWorker.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

TEST(ProgressDlgTest, CountZeroClosesWithOkAtOnce)
{
    ProgressDlg dialog(nullptr, 0);
    std::atomic<int> steps{0};
    dialog.setWorker("Loading", 0, nullptr, [&](int, void*) {
        ++steps;
        return true;
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(steps.load(), 0);
}

TEST(ProgressDlgTest, StepFalseAtThreeOfTenClosesWithCancel)
{
    ProgressDlg dialog(nullptr, 0);
    dialog.setWorker("Loading", 10, nullptr, [](int i, void*) { return i != 3; });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.lastIndex(), 3);
}

TEST(ProgressDlgTest, AllStepsGiveOkAndTheBarShowsTheirCount)
{
    ProgressDlg dialog(nullptr, 0);
    dialog.setWorker("Loading", 5, nullptr, [](int, void*) { return true; });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.progressBar()->range(), 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Loading"));
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Loading"));
    EXPECT_EQ(dialog.progressBar()->text(), "");
}

TEST(ProgressDlgTest, CancelDuringTheLastStepGivesFalseAndTheLastIndex)
{
    Latch inStep;
    Latch resume;
    ProgressDlg dialog(nullptr, 0);
    dialog.setWorker("Loading", 4, nullptr, [&](int i, void*) {
        if (i == 3) {
            inStep.release();
            resume.wait();
        }
        return true;
    });
    QTimer::singleShot(0, &dialog, [&] {
        inStep.wait();
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.cancelButton()->isEnabled());
        resume.release();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.lastIndex(), 3);
}

TEST(ProgressDlgTest, HideBarShowsOnlyTheText)
{
    Latch resume;
    ProgressDlg dialog(nullptr, 0);
    dialog.setHideBar(true);
    dialog.setWorker("Saving", 2, nullptr, [&](int, void*) {
        resume.wait();
        return true;
    });
    bool barVisible = true;
    bool buttonVisible = true;
    bool textVisible = false;
    QTimer::singleShot(0, &dialog, [&] {
        barVisible = dialog.progressBar()->isVisible();
        buttonVisible = dialog.cancelButton()->isVisible();
        textVisible = dialog.messageLabel()->isVisible();
        resume.release();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(barVisible);
    EXPECT_FALSE(buttonVisible);
    EXPECT_TRUE(textVisible);
}

TEST(ProgressDlgTest, CancelWhileAStepIsBlockedKeepsTheEventLoopRunning)
{
    Latch inStep;
    Latch resume;
    std::atomic<bool> stepReturned{false};
    ProgressDlg dialog(nullptr, 0);
    int callbacks = 0;
    dialog.setCallback([&](ProgressWorker&, void*) { ++callbacks; });
    dialog.setWorker("Reading disc", 10, nullptr, [&](int i, void*) {
        if (i == 2) {
            inStep.release();
            resume.wait();  // a step reading a dying disc
            stepReturned = true;
        }
        return true;
    });
    int ticks = 0;
    bool closedEarly = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 20) {
            closedEarly = !dialog.isVisible();
            resume.release();
        }
    });
    QTimer::singleShot(0, &dialog, [&] {
        inStep.wait();
        QTest::keyClick(&dialog, Qt::Key_Escape);  // the interrupt returns at once
        ticker.start(1);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_GE(ticks, 20);  // the event loop ran while the step was blocked
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(stepReturned);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(dialog.lastIndex(), 3);  // the blocked step finished; the next one saw the cancel
}

TEST(ProgressDlgTest, ProgressModesMoveTheBar)
{
    struct Case {
        int mode;
        std::intptr_t wParam;
        std::intptr_t lParam;
        int position;
        int range;
    };
    const Case cases[] = {
        {0, 9, 4, 4, 10},
        {1, 6, 20, 6, 20},
        {2, (7 << 16) | 1, (3 << 16) | 30, 7, 30},
        {5, 6, 20, 0, 10},  // other modes leave the position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ProgressDlg dialog(nullptr, c.mode);
        dialog.setJob("Job", 10, nullptr, [&](ProgressWorker& w, void*) {
            w.postProgress(c.wParam, c.lParam);
            return true;
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.progressBar()->position(), c.position);
        EXPECT_EQ(dialog.progressBar()->range(), c.range);
    }
}

TEST(ProgressDlgTest, WorkerEndingAfterItsDialogWentAwayPostsNowhere)
{
    Latch inStep;
    Latch resume;
    auto* dialog = new ProgressDlg(nullptr, 0);
    dialog->setWorker("Gone", 3, nullptr, [&](int, void*) {
        inStep.release();
        resume.wait();
        return true;
    });
    const std::shared_ptr<ProgressWorker> worker = dialog->worker();
    const int id = dialog->windowId();
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        inStep.wait();
        delete dialog;  // the owner deletes it mid-job; the interface does not wait
    });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_EQ(WindowRegistry::find(id), nullptr);
    EXPECT_FALSE(worker->hasEnded());
    resume.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->hasEnded(); }, 5000));
    EXPECT_FALSE(worker->result());  // the dialog's end cancelled the rest
    EXPECT_EQ(worker->lastIndex(), 1);
    QCoreApplication::processEvents();
}

TEST(ProgressDlgTest, RunAnswersTheJobResult)
{
    auto ok = std::make_shared<ProgressWorker>();
    ok->setWorker("t", 3, nullptr, [](int, void*) { return true; });
    EXPECT_TRUE(ProgressDlg::run(nullptr, ok));
    auto failed = std::make_shared<ProgressWorker>();
    failed->setJob("t", 0, nullptr, [](ProgressWorker&, void*) { return false; });
    EXPECT_FALSE(ProgressDlg::run(nullptr, failed));
}
