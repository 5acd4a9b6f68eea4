// The pane services the tools drive, on a fake clock: automatic paging
// started, turned, stopped by a tool and resumed, the full stop, the video
// timer with a fake movie client, the one-second timer, the guide line of
// the calibration modes and the distance read-out.

#include "PaneFixtures.h"

#include "waveform/VideoClient.h"

#include <QCoreApplication>
#include <QTest>

using namespace pane_test;

namespace {

std::vector<ImageInfo*> tenImages()
{
    std::vector<ImageInfo*> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(constantRecord(i * 100, 16));
    return records;
}

struct PagingScene {
    PagingScene()
    {
        scene.pane->setClock(clock.clock());
        scene.model.setFocusIndex(5);
    }
    ViewScope view;
    FakeClock clock;
    PaneScene scene{tenImages(), 1, 1};
    QXImageWnd& pane() { return *scene.pane; }
    int focus() const { return scene.model.getFocusIndex(); }
};

TEST(PaneServices, BackwardPagingAtTenFramesAndATurnStepsAtOnce)
{
    PaneSettingsScope keep;
    PagingScene s;
    s.pane().startAutoPaging(-100);
    EXPECT_TRUE(s.pane().autoPagingActive());
    EXPECT_FALSE(s.pane().pagingForward());
    EXPECT_EQ(s.pane().pagingInterval(), 100);
    EXPECT_EQ(s.pane().getTargetFrameRate(), 10);
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kAutoPagingTimer), 100);
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kFrameRateTimer), 1000);
    EXPECT_TRUE(s.scene.model.getAutoPagingFlag());
    s.clock.now += 100;
    s.pane().onTimer(QXImageWnd::kAutoPagingTimer);
    EXPECT_EQ(s.focus(), 4);
    s.clock.now += 100;
    s.pane().onTimer(QXImageWnd::kAutoPagingTimer);
    EXPECT_EQ(s.focus(), 3);
    // The turn within the sequence steps at once, forward.
    s.pane().startAutoPaging(100);
    EXPECT_TRUE(s.pane().pagingForward());
    EXPECT_EQ(s.focus(), 4);
    EXPECT_TRUE(s.pane().isTimerActive(QXImageWnd::kAutoPagingTimer));
}

TEST(PaneServices, TheSameDirectionBeforeTheIntervalLeavesTheArmedTimer)
{
    PaneSettingsScope keep;
    PagingScene s;
    s.pane().startAutoPaging(-100);
    s.clock.now += 100;
    s.pane().onTimer(QXImageWnd::kAutoPagingTimer);
    ASSERT_EQ(s.focus(), 4);
    const int armed = s.pane().timerInterval(QXImageWnd::kAutoPagingTimer);
    s.clock.now += 30;
    s.pane().startAutoPaging(-100);
    EXPECT_EQ(s.focus(), 4);
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kAutoPagingTimer), armed);
    // Once a frame is due, the same call steps.
    s.clock.now += 200;
    s.pane().startAutoPaging(-100);
    EXPECT_EQ(s.focus(), 3);
}

TEST(PaneServices, AToolPressKeepsTheFlagAndTheReleaseResumes)
{
    PaneSettingsScope keep;
    const struct Case {
        bool keepRate;
        int keptRate;
        int interval;
    } cases[] = {
        {false, -1, 50},  // the current interval
        {true, 25, 40},   // the rate kept for the study
    };
    for (const Case& c : cases) {
        PagingScene s;
        s.view.frame.keepRate = c.keepRate;
        s.view.frame.keptRate = c.keptRate;
        EventSpy spy;
        s.scene.model.attach(&spy);
        s.pane().startAutoPaging(50);
        IPaneTimers* timers = s.pane().getPaneTimers();
        ASSERT_NE(timers, nullptr);
        timers->stopTimers();
        EXPECT_FALSE(s.pane().autoPagingActive());
        EXPECT_FALSE(s.pane().isTimerActive(QXImageWnd::kAutoPagingTimer));
        EXPECT_FALSE(s.pane().isTimerActive(QXImageWnd::kFrameRateTimer));
        EXPECT_TRUE(s.scene.model.getAutoPagingFlag());
        EXPECT_EQ(s.view.frame.pagingStops, 1);
        ASSERT_EQ(spy.count(QXImageWnd::kAutoPagingStopped), 1);
        EXPECT_EQ(spy.events.back().second, QXImageWnd::toolStopMarker());
        timers->resumeAutoPaging();
        EXPECT_TRUE(s.pane().autoPagingActive()) << c.interval;
        EXPECT_EQ(s.pane().pagingInterval(), c.interval);
        EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kAutoPagingTimer), c.interval);
        EXPECT_TRUE(s.pane().isTimerActive(QXImageWnd::kFrameRateTimer));
        s.scene.model.detach(&spy);
    }
}

TEST(PaneServices, AfterTheFullStopNothingResumes)
{
    PaneSettingsScope keep;
    PagingScene s;
    s.pane().startAutoPaging(50);
    s.pane().endAutoPaging();
    EXPECT_FALSE(s.scene.model.getAutoPagingFlag());
    s.pane().resumeAutoPaging();
    EXPECT_FALSE(s.pane().autoPagingActive());
    EXPECT_FALSE(s.pane().isTimerActive(QXImageWnd::kAutoPagingTimer));
}

TEST(PaneServices, TheOneSecondTimerStartsANewTimingSequence)
{
    PaneSettingsScope keep;
    PagingScene s;
    s.pane().startAutoPaging(100);
    for (int i = 0; i < 3; ++i) {
        s.clock.now += 100;
        s.pane().onTimer(QXImageWnd::kAutoPagingTimer);
    }
    ASSERT_EQ(s.focus(), 8);
    s.pane().onTimer(QXImageWnd::kFrameRateTimer);
    EXPECT_EQ(s.pane().getMeasuredFrameRate(), 3);
    // No sequence runs now: a late call arms the timer instead of stepping.
    s.clock.now += 500;
    s.pane().startAutoPaging(100);
    EXPECT_EQ(s.focus(), 8);
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kAutoPagingTimer), 100);
}

struct FakeMovieClient : VideoClient {
    bool command1() override { return true; }
    int getFrame() override { return frame; }
    int frame = 0;
};

TEST(PaneServices, TheVideoTimerFollowsItsFourSteps)
{
    PaneSettingsScope keep;
    PagingScene s;
    FakeMovieClient client;
    client.frame = 3;
    s.pane().setVideoClient(&client);
    // 4: nothing played yet, the timer is armed.
    s.pane().startVideoTimer(40);
    EXPECT_TRUE(s.pane().isVideoTimerActive());
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kSyncPlaybackTimer), 40);
    EXPECT_EQ(s.focus(), 5);
    s.clock.now += 40;
    s.pane().onTimer(QXImageWnd::kSyncPlaybackTimer);
    EXPECT_EQ(s.focus(), 3);
    EXPECT_EQ(s.pane().timerInterval(QXImageWnd::kSyncPlaybackTimer), 40);
    // 3: the same direction within the interval changes nothing.
    client.frame = 6;
    s.clock.now += 10;
    s.pane().startVideoTimer(40);
    EXPECT_EQ(s.focus(), 3);
    // 3: a turn steps at once.
    s.pane().startVideoTimer(-40);
    EXPECT_EQ(s.focus(), 6);
    // 1: 0 stops.
    s.pane().startVideoTimer(0);
    EXPECT_FALSE(s.pane().isVideoTimerActive());
    EXPECT_FALSE(s.pane().isTimerActive(QXImageWnd::kSyncPlaybackTimer));
    // Without a client a step re-arms nothing.
    s.pane().setVideoClient(nullptr);
    s.pane().videoFrameStep();
    EXPECT_FALSE(s.pane().isTimerActive(QXImageWnd::kSyncPlaybackTimer));
}

TEST(PaneServices, CalibrationModesSnapTheGuideLineToAnAxis)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene({constantRecord(4000)}, 1, 1, 200, 200);
    const struct Case {
        int mode;
        POINT to, end;
    } cases[] = {
        {32, {50, 20}, {50, 10}},
        {32, {20, 50}, {10, 50}},
        {33, {50, 20}, {50, 10}},
        {0, {50, 20}, {50, 20}},
    };
    for (const Case& c : cases) {
        view.conf.currentDrag[QXImageConf::kLeft] = c.mode;
        scene.pane->setGuideLine(true, POINT{10, 10}, c.to);
        EXPECT_EQ(scene.pane->getGuideLineTo(), c.end) << c.mode << " " << c.to.x;
        EXPECT_EQ(scene.pane->getGuideLineFrom(), (POINT{10, 10}));
    }
    // White over a black outline on the bright image.
    view.conf.currentDrag[QXImageConf::kLeft] = 32;
    scene.pane->setGuideLine(true, POINT{60, 100}, POINT{140, 105});
    const QImage shown = scene.pane->grab().toImage();
    EXPECT_EQ(shown.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(100, 99), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(100, 101), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(100, 104), qRgb(255, 255, 255));
    scene.pane->setGuideLine(false, POINT{}, POINT{});
    EXPECT_EQ(scene.pane->grab().toImage().pixel(100, 99), qRgb(255, 255, 255));
}

TEST(PaneServices, TheDistanceReadOutFollowsTheRubberBand)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene({constantRecord(1000)}, 1, 1, 200, 200);
    scene.pane->setRubberBand(true, POINT{50, 50}, POINT{150, 50});
    EXPECT_TRUE(scene.pane->isDistanceShown());
    const std::string text = scene.pane->getReadoutText();
    EXPECT_NE(text.find(" pixel"), std::string::npos) << text;
    scene.pane->setRubberBand(false, POINT{}, POINT{});
    EXPECT_FALSE(scene.pane->isDistanceShown());
    EXPECT_EQ(scene.pane->getReadoutText(), "");
}

} // namespace
