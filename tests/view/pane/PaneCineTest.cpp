// Cine playback with a fake clock: the frame rate from the images' frame
// time, the end modes, a frame time of 0, the speed text and the paging
// speed setting.

#include "PaneFixtures.h"

#include "model/ImageParam.h"
#include "util/Logger.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace pane_test;

namespace {

std::vector<ImageInfo*> movieFrames(int count, double frameTime)
{
    std::vector<ImageInfo*> records;
    for (int i = 0; i < count; ++i) {
        ImageInfo* record = constantRecord(i * 100, 16);
        record->setAttr(ImageAttr::Modality, "XA");
        record->getOrCreateAlternateParam()->frameDuration = frameTime;
        records.push_back(record);
    }
    return records;
}

TEST(PaneCine, FrameTimeGivesTheRate)
{
    PaneSettingsScope keep;
    const struct Case {
        double first, second;
        int interval, rate;
    } cases[] = {
        {33, 33, 33, 30},
        {33.3, 0, 33, 30},
        {0, 40, 40, 25},
        {-5, 40, 40, 25},  // the first positive frame time
        {0, 0, 100, 10},   // the configured speed
    };
    for (const Case& c : cases) {
        std::vector<ImageInfo*> records = movieFrames(2, c.first);
        records[1]->getOrCreateAlternateParam()->frameDuration = c.second;
        PaneScene scene(records, 1, 1);
        EXPECT_EQ(scene.pane->determineFrameRate(true), c.rate) << c.first << " " << c.second;
        EXPECT_EQ(scene.pane->getFrameInterval(), c.interval) << c.first << " " << c.second;
    }
}

TEST(PaneCine, StoredRateWinsUnlessIgnored)
{
    PaneSettingsScope keep;
    PaneScene scene(movieFrames(2, 33), 1, 1);
    int asked = 0;
    QXImageWnd::hooks().findPlaybackRate = [&](const ImageInfo&, int& rate) {
        ++asked;
        rate = 12;
        return true;
    };
    EXPECT_EQ(scene.pane->determineFrameRate(false), 12);
    EXPECT_EQ(scene.pane->getFrameInterval(), 83);
    EXPECT_EQ(scene.pane->determineFrameRate(true), 30);
    // A stored rate of 0 is no rate (it would make a busy timer).
    QXImageWnd::hooks().findPlaybackRate = [](const ImageInfo&, int& rate) {
        rate = 0;
        return true;
    };
    EXPECT_EQ(scene.pane->determineFrameRate(false), 30);
    EXPECT_EQ(asked, 1);
}

TEST(PaneCine, StopModeHaltsAtTheLoopEndAndRepaintsOnce)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().loopMode = PaneSettings::loopModeOf("stop");
    FakeClock fake;
    PaneScene scene(movieFrames(5, 0), 1, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.parent));
    QCoreApplication::processEvents();
    const int paints = scene.pane->paintCount();
    scene.pane->setClock(fake.clock());
    scene.pane->startAutoPaging(10);
    ASSERT_TRUE(scene.pane->isTimerActive(QXImageWnd::kAutoPagingTimer));
    EXPECT_EQ(scene.pane->timerInterval(QXImageWnd::kFrameRateTimer), 1000);
    std::vector<int> shown;
    for (int step = 0; step < 10 && scene.pane->isAutoPaging(); ++step) {
        fake.now += 10;
        scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
        shown.push_back(scene.model.getFocusIndex());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(scene.pane->isAutoPaging());
    EXPECT_FALSE(scene.pane->isTimerActive(QXImageWnd::kAutoPagingTimer));
    EXPECT_FALSE(scene.pane->isTimerActive(QXImageWnd::kFrameRateTimer));
    // Paging asked for a paint that the event loop had not run yet: the
    // stop paints once, at once.
    EXPECT_EQ(scene.pane->paintCount(), paints + 1);
}

TEST(PaneCine, LoopAndTurnModes)
{
    PaneSettingsScope keep;
    const struct Case {
        const char* mode;
        std::vector<int> shown;
    } cases[] = {
        {"loop", {1, 2, 0, 1, 2, 0}},
        {"turn", {1, 2, 1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        QXImageWnd::settings().loopMode = PaneSettings::loopModeOf(c.mode);
        FakeClock fake;
        PaneScene scene(movieFrames(3, 0), 1, 1);
        scene.pane->setClock(fake.clock());
        scene.pane->startAutoPaging(10);
        std::vector<int> shown;
        for (int step = 0; step < 6; ++step) {
            fake.now += 10;
            scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
            shown.push_back(scene.model.getFocusIndex());
        }
        EXPECT_EQ(shown, c.shown) << c.mode;
        EXPECT_TRUE(scene.pane->isAutoPaging()) << c.mode;
    }
}

TEST(PaneCine, TimerIdsAreSeparate)
{
    PaneSettingsScope keep;
    PaneScene scene(movieFrames(3, 0), 1, 1);
    scene.pane->startAutoPaging(20);
    scene.pane->startSyncPlayback(30);
    scene.pane->onTimer(QXImageWnd::kSyncPlaybackTimer);
    EXPECT_FALSE(scene.pane->isTimerActive(QXImageWnd::kSyncPlaybackTimer));
    EXPECT_EQ(scene.pane->timerInterval(QXImageWnd::kAutoPagingTimer), 20);
    EXPECT_TRUE(scene.pane->isAutoPaging());
    // The one-second timer takes the frames shown as the measured rate.
    scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
    scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
    scene.pane->onTimer(QXImageWnd::kFrameRateTimer);
    EXPECT_EQ(scene.pane->getMeasuredFrameRate(), 2);
    scene.pane->startAutoPaging(0);
    EXPECT_FALSE(scene.pane->isAutoPaging());
    EXPECT_FALSE(scene.pane->isTimerActive(QXImageWnd::kAutoPagingTimer));
}

TEST(PaneCine, FrameTimeZeroDoesNotHang)
{
    PaneSettingsScope keep;
    QXImageWnd::settings().frameDrop = true;
    FakeClock fake;
    PaneScene scene(movieFrames(4, 0), 1, 1);
    scene.pane->setClock(fake.clock());
    scene.pane->startAutoPaging(1);
    scene.pane->setFrameInterval(0);
    // Far behind real time: one step drops at most a second of frames.
    fake.now += 1000000;
    scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
    EXPECT_TRUE(scene.pane->isTimerActive(QXImageWnd::kAutoPagingTimer));
    fake.now += 5;
    scene.pane->onTimer(QXImageWnd::kAutoPagingTimer);
    EXPECT_TRUE(scene.pane->isTimerActive(QXImageWnd::kAutoPagingTimer));
    EXPECT_GE(scene.pane->timerInterval(QXImageWnd::kAutoPagingTimer), 0);
}

TEST(PaneCine, SpeedText)
{
    PaneSettingsScope keep;
    util::initMessageTable("ja");
    PaneScene scene(movieFrames(2, 1000.0 / 15), 1, 1);
    // The wanted rate is truncated: 66 ms is 15 frames/s, 67 ms 14.
    scene.pane->startAutoPaging(66);
    EXPECT_EQ(scene.pane->getPlaybackSpeedText(), "");
    scene.pane->startAutoPaging(67);
    EXPECT_EQ(scene.pane->getPlaybackSpeedText(), "(0.9倍速)");
    scene.pane->startAutoPaging(33);
    EXPECT_EQ(scene.pane->getPlaybackSpeedText(), "(2倍速)");
}

TEST(PaneCine, PagingSpeedZeroIsTenAndLogged)
{
    PaneSettingsScope keep;
    util::initMessageTable("ja");
    QTemporaryDir dir;
    Logger log(Logger::kDebug, dir.path().toStdString().c_str(), "pane", 0);
    Logger::setProcessLogger(&log);
    QXImageWnd::settings().pagingSpeed = 0;
    QXImageWnd::settings().useFrameTime = false;
    PaneScene scene(movieFrames(2, 0), 1, 1);
    EXPECT_EQ(scene.pane->getAutoPagingSpeed(), 10);
    EXPECT_EQ(scene.pane->determineFrameRate(true), 10);
    EXPECT_EQ(scene.pane->getFrameInterval(), 100);
    Logger::clearProcessLogger(&log);
    std::ifstream in(log.dayFilePath(Logger::today()));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("autoPagingSpeed=0"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("10"), std::string::npos);
}

} // namespace
