#include "ServerDBTestSupport.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/ServerDB.h"
#include "server/ServerDBWatchQueries.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <filesystem>
#include <memory>
#include <thread>

namespace {

struct LandmarkList {
    std::vector<LandmarkInfo*> items;
    ~LandmarkList()
    {
        for (auto* p : items)
            delete p;
    }
};

std::vector<std::string> landmarkRow(const std::string& sop, const std::string& z)
{
    return {"7", "E1", "1.2", "CT", sop, "5", "1.5", "2.5", z, "1", "a", "b", "c", "ignored"};
}

} // namespace

TEST_F(ServerDBTest, UpdateCountNeedsTwoValues)
{
    const std::string scenario =
        "{\"rules\":[{\"file\":\"SelectUpdateSeriesInfoCount.sql\",\"params\":{\"uid1\":\"1.1\"},\"items\":" +
        itemRows({{" 20240102 101500 ", "3", "extra"}}) +
        "},{\"file\":\"SelectUpdateSeriesInfoCount.sql\",\"items\":" + itemRows({{"20240102"}}) + "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    int count = -1;
    std::string latest = "keep";
    ASSERT_TRUE(ServerDB::countUpdatedSeries(nullptr, requester.get(), "1.1", "2024'01", count, latest));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(latest, "20240102 101500");
    count = -1;
    latest = "keep";
    EXPECT_FALSE(ServerDB::countUpdatedSeries(nullptr, requester.get(), "2.2", "x", count, latest));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(latest, "keep");
    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.param("uid2"), "1.1");
    EXPECT_EQ(sent.param("readingtime"), "2024'01");
    EXPECT_FALSE(ServerDB::countUpdatedSeries(nullptr, nullptr, "1.1", "x", count, latest));
}

TEST_F(ServerDBTest, CurrentTimeIsTrimmedAndFailuresLogged)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectCurrentTime.sql\",\"items\":" +
                                          itemRows({{"old"}, {"2024/01/02 10:00:00   "}}) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    std::string time;
    ASSERT_TRUE(ServerDB::selectCurrentTime(nullptr, requester.get(), time));
    EXPECT_EQ(time, "2024/01/02 10:00:00");

    std::filesystem::create_directories(tmp.path() / "f");
    LoopbackServer failing(tmp.path() / "f", "{\"rules\":[{\"file\":\"SelectCurrentTime.sql\",\"error\":\"down\"}]}");
    ASSERT_TRUE(failing.started());
    const auto logFolder = tmp.path() / "log";
    std::filesystem::create_directories(logFolder);
    auto broken = mainAt(failing);
    {
        Logger logger(0, logFolder.c_str(), "srv", 1);
        EXPECT_FALSE(ServerDB::selectCurrentTime(&logger, broken.get(), time));
    }
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder))
        log += TempDir::read(entry.path());
    EXPECT_NE(log.find("Current time acquisition failure : "), std::string::npos) << log;
    EXPECT_NE(log.find("down"), std::string::npos) << log;
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, LandmarksDeduplicateAndTakeTheImageIndexFromZ)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectLandmarkData.sql\",\"items\":" +
                                          itemRows({landmarkRow("s1", "12.9"), landmarkRow("s1", "3"),
                                                    landmarkRow("s2", "-3.7"), landmarkRow("known", "1")}) +
                                          "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    LandmarkList list;
    list.items.push_back(new LandmarkInfo);
    list.items.back()->sopInstanceUid = "known";
    ASSERT_EQ(ServerDB::selectLandmarkData(requester.get(), list.items, "E'1", "1.2", "CT"), 1);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[1]->sopInstanceUid, "s1");
    EXPECT_EQ(list.items[1]->imageIndex, 12);
    EXPECT_EQ(list.items[1]->z, 0.0);
    EXPECT_EQ(list.items[1]->landmarkId, 7);
    EXPECT_EQ(list.items[1]->landmarkText3, "c");
    EXPECT_EQ(list.items[2]->imageIndex, -3);
    EXPECT_EQ(server.requests().at(0).param("where"),
              "Exam_ID = 'E''1' AND (Series_Instance_UID = '1.2') AND (Modality = 'CT')");
    EXPECT_EQ(ServerDB::selectLandmarkData(nullptr, list.items, "E", "1", "CT"), -1);
    EXPECT_EQ(context.messages.at(0).first, msg::NotConnectedServer_948);
}

TEST_F(ServerDBTest, LinkedPatientReadsNeedTheirInputs)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    std::vector<std::string> out{"stale"};
    EXPECT_FALSE(ServerDB::selectRefPatientIDsWithHospital(requester.get(), out, "G1", ""));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ServerDB::selectRefPatientIDs(requester.get(), out, ""));
    EXPECT_FALSE(ServerDB::selectRefPatientIDsByList(requester.get(), {}, {}, out));
    EXPECT_TRUE(server.requests().empty());
    // A failed request is silent.
    EXPECT_FALSE(ServerDB::selectRefPatientIDs(requester.get(), out, "G1"));
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, WatchQueriesRunOnAnotherThreadWithoutMessages)
{
    const std::string scenario =
        "{\"rules\":[{\"file\":\"SelectCurrentTime.sql\",\"items\":" + itemRows({{"2024/01/02 10:00:00 "}}) +
        "},{\"file\":\"SelectUpdateSeriesInfo.sql\",\"items\":" + itemRows({{"1.2.1"}, {"1.2.2"}}) + "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerDBWatchQueries queries;
    std::string time;
    std::vector<std::string> series{"kept"};
    bool timeRead = false, seriesRead = false, withoutServer = true;
    std::thread watcher([&] {
        timeRead = queries.selectCurrentTime(nullptr, requester.get(), time);
        seriesRead = queries.selectUpdatedSeries(nullptr, requester.get(), "1.2", "20240101", series);
        withoutServer = queries.selectCurrentTime(nullptr, nullptr, time);
    });
    watcher.join();
    EXPECT_TRUE(timeRead);
    EXPECT_EQ(time, "2024/01/02 10:00:00");
    EXPECT_TRUE(seriesRead);
    EXPECT_EQ(series, (std::vector<std::string>{"kept", "1.2.1", "1.2.2"}));
    EXPECT_FALSE(withoutServer);
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, StereoPairsFindTheirImagesAtAnyPosition)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"SelectStereo.sql\",\"items\":" +
                                          itemRows({{"1.9.1", "1.9.2"}, {"", "1.9.3"}, {"1.9.missing", "1.9.3"}}) +
                                          "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(0, "E1");
    auto* series = new SeriesInfo(&study, false);
    for (int i = 0; i < 3; ++i) {
        auto* image = new ImageInfo(&study, false, false);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.9." + std::to_string(i + 1));
        image->setAttrString(ImageAttr::PositionNo, std::to_string(i + 3));  // the server's positions
        series->addImage(image);
    }
    study.addChild(series);
    ASSERT_TRUE(ServerDB::selectStereo(&study));
    const auto asked = requestsOf(server, "SelectStereo.sql");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("exam"), "E1");
    // 1.9.2 became the pair of 1.9.1; the row without a first image and the
    // one naming a missing image pair nothing.
    ASSERT_EQ(series->getImageCount(), 2);
    ASSERT_NE(series->getImage(0)->getPairedImage(), nullptr);
    EXPECT_EQ(series->getImage(0)->getPairedImage()->getAttr(ImageAttr::SopInstanceUid), "1.9.2");
    EXPECT_EQ(series->getImage(1)->getAttr(ImageAttr::SopInstanceUid), "1.9.3");
    EXPECT_EQ(series->getImage(1)->getPairedImage(), nullptr);

    StudyInfo local(StudyInfo::kSourceMedia);
    EXPECT_FALSE(ServerDB::selectStereo(&local));  // no requester: no request, no message
    EXPECT_FALSE(ServerDB::selectStereo(nullptr));
    EXPECT_TRUE(context.messages.empty());
}
