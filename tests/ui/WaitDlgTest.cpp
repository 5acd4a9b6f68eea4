#include "ui/SmallDialogs.h"
#include "ui/WaitDlg.h"
#include "ui/base/IInvoker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

// A job that runs until released or told to stop.
struct Job : IInvoker {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    bool block = false;
    std::int32_t result = 0;
    bool throws = false;
    std::atomic<int> runs{0};
    std::atomic<bool> returned{false};
    std::int32_t invoke(void* argument) override
    {
        ++runs;
        if (argument)
            *static_cast<int*>(argument) = 99;
        if (throws)
            throw std::runtime_error("disk full");
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !block || stop; });
        returned = true;
        return stop ? -7 : result;
    }
};

struct Cancel : IInvoker {
    Job* job;
    int calls = 0;
    explicit Cancel(Job* j) : job(j) {}
    std::int32_t invoke(void*) override
    {
        ++calls;
        std::lock_guard lock(job->m);
        job->stop = true;
        job->cv.notify_all();
        return 0;
    }
};

struct Done : IInvoker {
    int calls = 0;
    std::intptr_t value = 0;
    std::int32_t invoke(void* argument) override
    {
        ++calls;
        value = reinterpret_cast<std::intptr_t>(argument);
        return 0;
    }
};

// Runs action once the dialog is shown and its loop runs.
void whenShown(WaitDlg& dlg, std::function<void()> action)
{
    QTimer::singleShot(0, &dlg, [&dlg, action] {
        if (QTest::qWaitFor([&] { return dlg.isVisible(); }, 5000))
            action();
    });
}

} // namespace

TEST(WaitDlg, RunsTheJobAndReportsItsResult)
{
    Job job;
    job.result = 0;
    Done done;
    int argument = 0;
    WaitDlg dlg;
    dlg.job = &job;
    dlg.jobArgument = &argument;
    dlg.doneHandler = &done;
    EXPECT_EQ(dlg.exec(), WaitDlg::kResultOk);
    EXPECT_EQ(dlg.exitCode, 0);
    EXPECT_EQ(argument, 99);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.value, 0);
    EXPECT_FALSE(dlg.isWorkerOpen());
    EXPECT_FALSE(dlg.cancelButton()->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.textRect().bottom(), dlg.rect().bottom() - 4);  // the full height without Cancel

    job.result = 42;
    EXPECT_EQ(dlg.exec(), WaitDlg::kResultOk);  // a second run
    EXPECT_EQ(dlg.exitCode, 42);
    EXPECT_EQ(done.value, 42);
}

TEST(WaitDlg, SurvivesAJobThatThrows)
{
    Job job;
    job.throws = true;
    Done done;
    WaitDlg dlg;
    dlg.job = &job;
    dlg.doneHandler = &done;
    EXPECT_EQ(dlg.exec(), WaitDlg::kResultOk);
    EXPECT_EQ(dlg.exitCode, -1);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.value, -1);
}

TEST(WaitDlg, CancelStopsTheJobWithoutTheDoneHandler)
{
    Job job;
    job.block = true;
    Cancel cancel(&job);
    Done done;
    WaitDlg dlg;
    dlg.job = &job;
    dlg.cancelHandler = &cancel;
    dlg.doneHandler = &done;
    whenShown(dlg, [&] {
        EXPECT_TRUE(dlg.cancelButton()->isVisible());
        QTest::mouseClick(dlg.cancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), WaitDlg::kResultCancelled);
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(dlg.exitCode, -7);
    EXPECT_FALSE(dlg.isWorkerOpen());
    QCoreApplication::processEvents();  // a finished message still queued changes nothing
    EXPECT_EQ(done.calls, 0);
    const QRect button = dlg.cancelButton()->geometry();
    EXPECT_EQ(button.bottom(), dlg.rect().bottom() - 4);
    EXPECT_EQ(dlg.textRect().bottom(), dlg.rect().bottom() - 4 - button.height() - 4);
}

TEST(WaitDlg, EscapeStillWaitsForTheJob)
{
    Job job;
    job.block = true;
    Cancel cancel(&job);
    {
        WaitDlg dlg;
        dlg.job = &job;
        dlg.cancelHandler = &cancel;
        whenShown(dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        EXPECT_EQ(dlg.exec(), WaitDlg::kResultEscape);
        EXPECT_TRUE(dlg.isWorkerOpen());
    }  // the destructor stops the job and joins the worker
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(job.runs, 1);
}

TEST(WaitDlg, AJoinThatTimesOutLeavesNoWorkerOnTheDialog)
{
    static Job lingering;  // outlives the worker, which is let go
    Job* job = &lingering;
    job->block = true;
    {
        WaitDlg dlg;
        dlg.job = job;
        dlg.waitTimeout = std::chrono::milliseconds(10);
        whenShown(dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        EXPECT_EQ(dlg.exec(), WaitDlg::kResultEscape);
    }  // no cancel handler: the join times out and the worker is let go
    {
        std::lock_guard lock(job->m);
        job->stop = true;
    }
    job->cv.notify_all();
    // The worker ends on its own and posts to nobody.
    EXPECT_TRUE(QTest::qWaitFor([&] { return job->returned.load(); }, 5000));
    QCoreApplication::processEvents();
}

TEST(SmallDialogs, PictureWithoutBitmapHasTheEmptySize)
{
    PictureDlg dlg;
    dlg.layout();
    EXPECT_EQ(dlg.contentsRect().size(), PictureDlg::kEmptySize);
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    EXPECT_EQ(dlg.setBitmap(&picture), nullptr);
    dlg.layout();
    EXPECT_EQ(dlg.contentsRect().size(), QSize(100, 50));
    EXPECT_EQ(dlg.setBitmap(nullptr), &picture);
    dlg.setBitmap(&picture);
    dlg.show();
    const QImage shown = dlg.grab().toImage();
    EXPECT_EQ(shown.pixel(dlg.contentsRect().left() + 5, dlg.contentsRect().bottom() - 5), qRgb(200, 10, 10));
    EXPECT_LE(dlg.closeButton()->geometry().right(), dlg.contentsRect().right());
    QTest::mouseClick(dlg.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(SmallDialogs, SelfDestructOnClose)
{
    QPointer<SelfDestructDlg> dlg = new SelfDestructDlg(900, nullptr);
    dlg->show();
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

TEST(SmallDialogs, ClipRectIncludesTheFarEdges)
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        {
            MFCUtil::ClipRectUtil clip(&p, QRect(10, 10, 10, 10));
            p.fillRect(img.rect(), Qt::black);
        }
        p.fillRect(QRect(0, 30, 40, 10), Qt::blue);  // unclipped again
    }
    EXPECT_EQ(img.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(21, 20), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(9, 15), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(0, 35), qRgb(0, 0, 255));
}

TEST(SmallDialogs, DraggedByAnyPoint)
{
    PictureDlg dlg;
    dlg.layout();
    dlg.move(100, 100);
    dlg.show();
    const QPoint start = dlg.pos();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(dlg.mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(80, 70), Qt::LeftButton);
    EXPECT_EQ(dlg.pos(), start + QPoint(30, 20));
}
