#include "ServerDBTestSupport.h"

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/ServerDB.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

namespace {

constexpr const char* kTemplate = "SelectSeriesImage19.sql";

// A row of series uid with the series number and the image's SOP UID.
std::vector<std::string> seriesImageRow(const std::string& series, const std::string& number,
                                        const std::string& sop,
                                        const std::vector<std::pair<int, std::string>>& more = {})
{
    std::vector<std::string> row = numberedRow(47, {{0, series}, {1, number}, {13, sop}, {17, "0"}});
    for (const auto& [index, text] : more)
        row.at(static_cast<std::size_t>(index)) = text;
    return row;
}

std::string seriesRule(const std::vector<std::vector<std::string>>& rows, const std::string& file = kTemplate)
{
    return "{\"rules\":[{\"file\":\"" + file + "\",\"items\":" + itemRows(rows) + "}]}";
}

SeriesInfo* seriesAt(const StudyInfo& study, int index)
{
    return dynamic_cast<SeriesInfo*>(study.getChild(static_cast<unsigned>(index)));
}

} // namespace

TEST_F(ServerDBTest, RowsOfOneSeriesRunBuildOneSeriesAndALaterReturnANewOne)
{
    LoopbackServer server(tmp.path(), seriesRule({seriesImageRow("A", "1", "s1"), seriesImageRow("A", "99", "s2"),
                                                  seriesImageRow("B", "2", "s3"), seriesImageRow("A", "1", "s4")}));
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2'3");
    ASSERT_TRUE(ServerDB::selectSeriesImages(nullptr, &study, false, false, " AND x = 1", {}));
    ASSERT_EQ(study.getChildCount(), 3);
    SeriesInfo* first = seriesAt(study, 0);
    ASSERT_EQ(first->getImageCount(), 2);
    EXPECT_EQ(first->getValue(1, 0), "1");
    EXPECT_EQ(first->getImage(1)->getAttr(ImageAttr::SopInstanceUid), "s2");
    EXPECT_EQ(first->getImage(1)->getAttr(ImageAttr::SeriesNumber), "1");
    EXPECT_EQ(seriesAt(study, 1)->getValue(0, 0), "B");
    EXPECT_EQ(seriesAt(study, 2)->getValue(0, 0), "A");
    EXPECT_EQ(seriesAt(study, 2)->getImage(0)->getAttr(ImageAttr::SopInstanceUid), "s4");
    const auto sent = requestsOf(server, kTemplate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("MfcISAPICommand"), "redevodi");
    EXPECT_EQ(sent[0].param("key"), "StudyInfo.Study_Instance_UID = '1.2''3'");
    EXPECT_EQ(sent[0].param("where"), " AND x = 1");
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, AnEmptyProtocolNameFallsBackToTheImagesSlot32)
{
    LoopbackServer server(tmp.path(), seriesRule({seriesImageRow("A", "1", "s1", {{4, ""}, {45, "HEAD"}}),
                                                  seriesImageRow("B", "2", "s2", {{4, "KEEP"}, {45, "OTHER"}})},
                                                 "SelectSeriesImage19a.sql"));
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2.3");
    ASSERT_TRUE(ServerDB::selectSeriesImages(nullptr, &study, false, true, "", {}));
    EXPECT_EQ(seriesAt(study, 0)->getValue(4, 0), "HEAD");
    EXPECT_EQ(seriesAt(study, 1)->getValue(4, 0), "KEEP");
    EXPECT_EQ(requestsOf(server, "SelectSeriesImage19a.sql").size(), 1u);
}

TEST_F(ServerDBTest, TheThinFlagMarksTheSeriesLoadedEvenWhenTheReplyFails)
{
    std::vector<std::string> tooLong = seriesImageRow("A", "1", "s1");
    tooLong.push_back("extra");
    LoopbackServer server(tmp.path(), seriesRule({seriesImageRow("A", "1", "s0"), tooLong}));
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server, "/thin");
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2.3");
    EXPECT_FALSE(ServerDB::selectSeriesImages(nullptr, &study, true, false, "", {}));
    EXPECT_TRUE(study.isSeriesLoaded());
    EXPECT_EQ(study.getChildCount(), 1);
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].first, RecordingContext::kText);
    EXPECT_EQ(context.messages[0].second,
              util::getMessage(msg::FailedToSearch_953) + util::getMessage(msg::TooMuchColumn_951));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/thin");
}

TEST_F(ServerDBTest, AStandInStudyKeyedDSendsItsColumn12)
{
    LoopbackServer server(tmp.path(), seriesRule({}));
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceStandIn);
    study.setServer(requester.get());
    study.setValueString(12, "7.7.7");
    study.setLinkedStudyUID("D");
    ASSERT_TRUE(ServerDB::selectSeriesImages(nullptr, &study, false, false, "", {}));
    ASSERT_EQ(requestsOf(server, kTemplate).size(), 1u);
    EXPECT_EQ(requestsOf(server, kTemplate)[0].param("key"), "StudyInfo.Study_Instance_UID = '7.7.7'");
    // No requester: 948; an empty key: false without a request.
    StudyInfo alone(StudyInfo::kSourceServer);
    EXPECT_FALSE(ServerDB::selectSeriesImages(nullptr, &alone, false, false, "", {}));
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].first, msg::NotConnectedServer_948);
    StudyInfo empty(StudyInfo::kSourceServer);
    empty.setServer(requester.get());
    EXPECT_FALSE(ServerDB::selectSeriesImages(nullptr, &empty, false, false, "", {}));
    EXPECT_EQ(requestsOf(server, kTemplate).size(), 1u);
}

TEST_F(ServerDBTest, MammographyImagesGetTheirHeaderAndTheCallbackWhenItFails)
{
    LoopbackServer server(tmp.path(), seriesRule({seriesImageRow("A", "1", "s1", {{14, "1.2.840.10008.5.1.4.1.1.1.2"}}),
                                                  seriesImageRow("B", "2", "s2")}));
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.2.3");
    std::vector<ImageInfo*> called;
    ASSERT_TRUE(ServerDB::selectSeriesImages(nullptr, &study, false, false, "",
                                             [&](ImageInfo* image) { called.push_back(image); }));
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0]->getAttr(ImageAttr::SopInstanceUid), "s1");
    std::vector<std::string> types;
    for (const auto& r : server.requests())
        if (r.param("MfcISAPICommand") == "getImage")
            types.push_back(r.param("imageType"));
    EXPECT_EQ(types, (std::vector<std::string>{"G", "D", "G", "D"}));
}

TEST_F(ServerDBTest, ReloadingAnUnknownUidLeavesTheImage)
{
    LoopbackServer server(
        tmp.path(), std::string("{\"rules\":[{\"file\":\"") + kTemplate +
                        "\",\"params\":{\"key\":\"ImageInfo.SOP_Instance_UID = 'known'\"},\"items\":" +
                        itemRows({seriesImageRow("A", "1", "known", {{21, "400"}})}) + "},{\"file\":\"" + kTemplate +
                        "\",\"items\":" + itemRows({}) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    ImageInfo image(&study, false, false);
    image.setAttrString(ImageAttr::SopInstanceUid, "old");
    image.setAttrString(ImageAttr::WindowWidth, "80");
    EXPECT_FALSE(ServerDB::reloadImage(&image, "unknown", false));
    EXPECT_EQ(image.getAttr(ImageAttr::SopInstanceUid), "old");
    EXPECT_EQ(image.getAttr(ImageAttr::WindowWidth), "80");
    EXPECT_TRUE(ServerDB::reloadImage(&image, "known", false));
    EXPECT_EQ(image.getAttr(ImageAttr::WindowWidth), "400");
    image.setAttrString(ImageAttr::WindowWidth, "1");
    EXPECT_TRUE(ServerDB::selectImageByUID(&image));
    EXPECT_EQ(image.getAttr(ImageAttr::WindowWidth), "400");
    StudyInfo alone(StudyInfo::kSourceServer);
    ImageInfo lonely(&alone, false, false);
    EXPECT_FALSE(ServerDB::reloadImage(&lonely, "known", false));
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, AUnifyingStudyTakesCopiesOfItsMergedStudiesSeriesInOrder)
{
    LoopbackServer server(
        tmp.path(), std::string("{\"rules\":[{\"file\":\"") + kTemplate +
                        "\",\"params\":{\"key\":\"StudyInfo.Study_Instance_UID = '2.2'\"},\"items\":" +
                        itemRows({seriesImageRow("M", "5", "m1"), seriesImageRow("N", "6", "n1")}) + "},{\"file\":\"" +
                        kTemplate + "\",\"items\":" + itemRows({seriesImageRow("U", "1", "u1")}) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServer(requester.get());
    study.setValueString(12, "1.1");
    auto* other = new StudyInfo(StudyInfo::kSourceServer);
    other->setServer(requester.get());
    other->setValueString(12, "2.2");
    study.mergeStudy(other);
    ASSERT_TRUE(ServerDB::selectSeriesImages(nullptr, &study, false, false, "", {}));
    const auto sent = requestsOf(server, kTemplate);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].param("key"), "StudyInfo.Study_Instance_UID = '1.1'");
    EXPECT_EQ(sent[1].param("key"), "StudyInfo.Study_Instance_UID = '2.2'");
    ASSERT_EQ(study.getChildCount(), 3);
    EXPECT_EQ(seriesAt(study, 0)->getValue(0, 0), "U");
    EXPECT_EQ(seriesAt(study, 1)->getValue(0, 0), "M");
    EXPECT_EQ(seriesAt(study, 2)->getValue(0, 0), "N");
    ASSERT_EQ(seriesAt(study, 1)->getImageCount(), 1);
    EXPECT_EQ(seriesAt(study, 1)->getImage(0)->getAttr(ImageAttr::SopInstanceUid), "m1");
    EXPECT_NE(seriesAt(study, 1)->getImage(0), seriesAt(*other, 0)->getImage(0));
}
