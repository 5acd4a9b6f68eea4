// Fat-analysis records and study extra values stored on the loopback
// server: keys in order, height and weight under each other's keys,
// quotes doubled, failures shown.

#include "ServerDBTestSupport.h"

#include "analysis/FatAnalize.h"
#include "analysis/FatInfo.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LoginView.h"
#include "model/StudyInfo.h"
#include "server/StudyValueSaves.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <memory>

namespace {

class FatUser : public LoginView {
public:
    std::string getUserId() const override { return "u'7"; }
    std::string getUserName() const override { return "Reader"; }
    int getUserLevel() const override { return 0; }
    std::vector<std::string> getFilterExclusions(const std::string&) const override { return {}; }
};

std::vector<std::string> keysOf(const RecordedRequest& request)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.params)
        if (key != "MfcISAPICommand" && key != "file")
            keys.push_back(key);
    return keys;
}

} // namespace

TEST_F(ServerDBTest, FatRecordSendsHeightUnderWeightAndQuotesDoubled)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[],\"default\":{\"code\":0}}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    FatInfo record;
    const char* columns[] = {"20240102", "P1", "45", "170", "65", "E1", "1.2.3", "88.5", "700", "120", "150",
                             "O'Brien & 100%", "author"};
    for (int i = 0; i < 13; ++i)
        record.setValueString(i, columns[i]);
    ASSERT_TRUE(saveFatInfo(requester.get(), &record));
    EXPECT_FALSE(saveFatInfo(nullptr, &record));
    EXPECT_FALSE(saveFatInfo(requester.get(), nullptr));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("file"), "FatInfoSave.sql");
    EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"user", "pid", "date", "exam", "sop", "age", "weight",
                                                         "height", "len", "area", "inner", "subcut", "diag"}));
    EXPECT_EQ(sent[0].param("weight"), "170");
    EXPECT_EQ(sent[0].param("height"), "65");
    EXPECT_EQ(sent[0].param("diag"), "O''Brien & 100%");
    EXPECT_EQ(sent[0].param("user"), "author");

    // The image's values come from its study and the analysis.
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServerSource(requester.get());
    study.setValueString(0, "E9");
    study.setValueString(1, "P9");
    study.setValueString(56, "181.5");
    study.setValueString(57, "70");
    study.setValueString(65, "fine");
    study.setValueString(116, "050Y");
    ImageInfo image(&study, false, false);
    FatAnalize values;
    values.setResult({88.25, 700, 150, 120});
    const FatUser login;
    ASSERT_TRUE(saveFatInfoOfImage(&image, &values, "1.2.9", &login));
    const auto byImage = server.requests().at(1);
    EXPECT_EQ(byImage.param("user"), "u''7");
    EXPECT_EQ(byImage.param("exam"), "E9");
    EXPECT_EQ(byImage.param("weight"), "181.5");
    EXPECT_EQ(byImage.param("height"), "70");
    EXPECT_EQ(byImage.param("len"), "88.25");
    EXPECT_EQ(byImage.param("inner"), "120");
    EXPECT_EQ(byImage.param("subcut"), "150");
    EXPECT_EQ(byImage.param("age"), "050Y");
    EXPECT_EQ(byImage.param("sop"), "1.2.9");
    EXPECT_FALSE(saveFatInfoOfImage(&image, nullptr, "1", &login));
    EXPECT_TRUE(context.messages.empty());

    StudyInfo unconnected(StudyInfo::kSourceServer);
    ImageInfo orphan(&unconnected, false, false);
    EXPECT_FALSE(saveFatInfoOfImage(&orphan, &values, "1", &login));
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].second, util::getMessage(msg::NotConnectedServer_948));
    EXPECT_EQ(context.styles, (std::vector<int>{IAppContext::kIconExclamation}));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ServerDBTest, StudyExtraValuesAndTheirFailures)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[{\"file\":\"StudyInfoExSave.sql\",\"params\":{\"exam\":\"bad\"},"
                                      "\"error\":\"table locked\"}],\"default\":{\"code\":0}}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    const FatUser login;
    StudyInfo study(StudyInfo::kSourceServer);
    EXPECT_FALSE(saveStudyInfoEx(&study, &login));  // no server: nothing shown, nothing sent
    EXPECT_FALSE(saveStudyInfoEx(nullptr, &login));
    EXPECT_TRUE(context.messages.empty());
    EXPECT_TRUE(server.requests().empty());

    study.setServerSource(requester.get());
    study.setValueString(0, "E1");
    study.setValueString(56, "170");
    study.setValueString(57, "65");
    study.setValueString(58, "it's fine");
    study.setValueString(59, "");
    study.setValueString(61, "93005");
    study.setValueString(62, "185");
    ASSERT_TRUE(saveStudyInfoEx(&study, &login));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"user", "exam", "height", "weight", "comment", "decay",
                                                         "start", "acq", "total", "half"}));
    EXPECT_EQ(sent[0].param("comment"), "it''s fine");
    EXPECT_EQ(sent[0].param("decay"), "");
    EXPECT_EQ(sent[0].param("acq"), "93005");
    EXPECT_EQ(sent[0].param("height"), "170");

    study.setValueString(0, "bad");
    EXPECT_FALSE(saveStudyInfoEx(&study, &login));
    // The server's text on the message's second line, with the exclamation icon.
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].second,
              util::getMessage(msg::FailedToSaveTheStudyInformation_2709, "table locked"));
    EXPECT_NE(context.messages[0].second.find("\ntable locked"), std::string::npos);
    EXPECT_EQ(context.styles, (std::vector<int>{IAppContext::kIconExclamation}));
}
