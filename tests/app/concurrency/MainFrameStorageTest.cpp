// The main frame's side of the storage watch: when it watches, how the
// settings start, re-time and stop the watch, and the snapshot it takes
// into the document.
#include "app/MainFrame.h"

#include "model/AddStorageData.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowRegistry.h"
#include "server/http/VMkRequester.h"
#include "ui/base/Observer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace {

class OneSeriesQueries : public AddStorageWatchThread::IServerQueries {
public:
    bool selectCurrentTime(Logger*, VMkRequester*, std::string& time) override
    {
        time = "T1";
        return true;
    }
    bool countUpdatedSeries(Logger*, VMkRequester*, const std::string&, const std::string&, int& count,
                            std::string& lastUpdate) override
    {
        count = 1;
        lastUpdate = "U";
        return true;
    }
    bool selectUpdatedSeries(Logger*, VMkRequester*, const std::string&, const std::string&,
                             std::vector<std::string>& series) override
    {
        series.push_back("S1");
        return true;
    }
};

class Listener : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override
    {
        if (message == QXImageDoc::kAddStorageChanged)
            ++changes;
    }
    int changes = 0;
};

class MainFrameStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.setDocument(&doc);
        study.setValueString(12, "1.2.3");
        study.setServerSource(&server);
        AddStorageSettings settings;
        settings.use = true;
        settings.interval = 1;
        frame.setAddStorageSettings(settings);
    }

    // The frame goes first: its watch uses everything above it.
    VMkRequester server;
    OneSeriesQueries queries;
    StudyInfo study{StudyInfo::kSourceServer};
    QXImageDoc doc;
    MainFrame frame;
};

} // namespace

TEST_F(MainFrameStorageTest, IsTheMainWindow)
{
    EXPECT_EQ(WindowRegistry::mainWindow(), frame.windowId());
}

TEST_F(MainFrameStorageTest, WatchesOnlyAServerStudyWithAKnownTime)
{
    frame.watchAddedStorage(&study);
    EXPECT_EQ(frame.getWatchThread(), nullptr);  // no server connection
    frame.setServerConnection(&server, &queries);
    frame.watchAddedStorage(&study);
    EXPECT_EQ(frame.getWatchThread(), nullptr);  // no last acquisition time yet
    doc.getAddStorageData()->lastAcquisitionTime = "T0";
    StudyInfo media(StudyInfo::kSourceMedia);
    frame.watchAddedStorage(&media);
    EXPECT_EQ(frame.getWatchThread(), nullptr);
    frame.watchAddedStorage(nullptr);
    EXPECT_EQ(frame.getWatchThread(), nullptr);
    frame.watchAddedStorage(&study);
    ASSERT_NE(frame.getWatchThread(), nullptr);
    EXPECT_EQ(frame.getWatchThread()->getInterval(), 1000);
}

TEST_F(MainFrameStorageTest, SnapshotReachesTheDocument)
{
    Listener listener;
    doc.attach(&listener);
    frame.setServerConnection(&server, &queries);
    doc.getAddStorageData()->lastAcquisitionTime = "T0";
    frame.watchAddedStorage(&study);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.changes > 0; }, 10000));
    frame.applyAddStorageSettings();  // USE and USE_REQ on: re-times the running one
    ASSERT_NE(frame.getWatchThread(), nullptr);
    AddStorageSettings off;
    off.use = false;
    frame.setAddStorageSettings(off);
    frame.applyAddStorageSettings();
    EXPECT_EQ(frame.getWatchThread(), nullptr);
    EXPECT_EQ(doc.getAddStorageData()->addedSeries, (FoundSeriesMap{{"1.2.3", {"S1"}}}));
    doc.detach(&listener);
}

TEST_F(MainFrameStorageTest, SettingsStartAndRetimeTheWatch)
{
    frame.setServerConnection(&server, &queries);
    doc.getAddStorageData()->lastAcquisitionTime = "T0";
    frame.watchAddedStorage(&study);
    AddStorageSettings settings;
    settings.use = true;
    settings.useRequest = false;
    frame.setAddStorageSettings(settings);
    frame.applyAddStorageSettings();
    EXPECT_EQ(frame.getWatchThread(), nullptr);  // USE_REQ off stops it
    settings.useRequest = true;
    settings.interval = 0;  // kept at 1 second
    frame.setAddStorageSettings(settings);
    frame.applyAddStorageSettings();  // starts one for the current patient
    ASSERT_NE(frame.getWatchThread(), nullptr);
    EXPECT_EQ(frame.getWatchThread()->getInterval(), 1000);
    settings.interval = 120;
    frame.setAddStorageSettings(settings);
    AddStorageWatchThread* running = frame.getWatchThread();
    frame.applyAddStorageSettings();
    EXPECT_EQ(frame.getWatchThread(), running);
    EXPECT_EQ(running->getInterval(), 120000);
}
