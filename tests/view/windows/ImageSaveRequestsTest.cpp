// The server saves of focus offsets and pixel spacings against the loopback
// application server: the parameter texts byte for byte, the study without
// a server, a failed exchange and the server's error text in the reply.
#include "LoopbackServer.h"
#include "RecordedMessages.h"
#include "TempDir.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "view/windows/ImageSaveRequests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ImageSaveRequestsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    std::unique_ptr<LoopbackServer> serve(const std::string& rules)
    {
        auto server = std::make_unique<LoopbackServer>(tmp.path(), "{\"rules\":[" + rules + "]}");
        EXPECT_TRUE(server->started());
        return server;
    }
    // A server study (key E'1, UID 1.2.3) with one image.
    void makeStudy(VMkRequester* requester)
    {
        study = std::make_unique<StudyInfo>(requester ? StudyInfo::kSourceServer : 0);
        study->setValueString(0, "E'1");
        study->setValueString(12, "1.2.3&4");
        if (requester)
            study->setServerSource(requester);
        image = std::make_unique<ImageInfo>(study.get(), false, false);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3.4.5");
        image->setAttrString(ImageAttr::ImagePosition, "-125.5\\-80\\12.25");
        image->setAttrString(ImageAttr::SliceLocation, "12.25");
        image->setAttrString(ImageAttr::PixelSpacingRow, "0.5");
        image->setAttrString(ImageAttr::PixelSpacingColumn, "0.3125");
        image->completeAttributes();
    }
    std::unique_ptr<VMkRequester> requesterAt(const LoopbackServer& server)
    {
        auto requester = std::make_unique<VMkRequester>();
        requester->setUrl(server.url("/qx"), std::string());
        return requester;
    }

    RecordedMessages context;
    std::unique_ptr<StudyInfo> study;
    std::unique_ptr<ImageInfo> image;
};

} // namespace

TEST_F(ImageSaveRequestsTest, TheParameterTextsAreByteExact)
{
    auto server = serve("{\"file\":\"offsetSave.sql\",\"code\":0},{\"file\":\"offsetDelete.sql\",\"code\":0},"
                        "{\"file\":\"PixelSpacingSave.sql\",\"code\":0}");
    auto requester = requesterAt(*server);
    makeStudy(requester.get());
    ASSERT_DOUBLE_EQ(image->getPixelSpacingX(false), 0.3125);
    EXPECT_TRUE(saveFocusOffset(*image));
    EXPECT_TRUE(deleteFocusOffset(*study));
    EXPECT_TRUE(savePixelSpacing(*image));
    EXPECT_TRUE(context.shown.empty());

    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body, "MfcISAPICommand=redevodi&file=offsetSave.sql&study_iuid=1.2.3%264"
                            "&offsetPosition=-125.5%5C-80%5C12.25&offsetLocation=12.25\r\n");
    EXPECT_EQ(sent[0].param("offsetPosition"), "-125.5\\-80\\12.25");
    EXPECT_EQ(sent[1].body, "MfcISAPICommand=redevodi&file=offsetDelete.sql&study_iuid=1.2.3%264\r\n");
    // The spacings as a stream writes them, not as integers.
    EXPECT_EQ(sent[2].body, "MfcISAPICommand=redevodi&file=PixelSpacingSave.sql&col=0.3125&row=0.5"
                            "&exam_id=E%271&sop_iuid=1.2.3.4.5\r\n");
}

TEST_F(ImageSaveRequestsTest, SpacingsKeepSixSignificantDigitsInTheCLocale)
{
    auto server = serve("{\"file\":\"PixelSpacingSave.sql\",\"code\":0}");
    auto requester = requesterAt(*server);
    makeStudy(requester.get());
    const struct Case {
        double spacing;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {1.0 / 3, "0.333333"}, {2, "2"}, {0.000012345678, "1.23457e-05"}, {1234567, "1.23457e+06"}};
    for (const Case& c : cases) {
        image->setPixelSpacing(c.spacing);
        EXPECT_TRUE(savePixelSpacing(*image)) << c.text;
        EXPECT_EQ(server->requests().back().param("col"), c.text);
        EXPECT_EQ(server->requests().back().param("row"), c.text);
    }
}

TEST_F(ImageSaveRequestsTest, WithoutAServerOnlyTheDeleteTellsTheUser)
{
    makeStudy(nullptr);
    EXPECT_FALSE(saveFocusOffset(*image));
    EXPECT_FALSE(savePixelSpacing(*image));
    EXPECT_TRUE(context.shown.empty());
    EXPECT_FALSE(deleteFocusOffset(*study));
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, 948);
    // An image of no study.
    ImageInfo alone(nullptr, false, false);
    EXPECT_FALSE(saveFocusOffset(alone));
    EXPECT_FALSE(savePixelSpacing(alone));
}

TEST_F(ImageSaveRequestsTest, AFailedExchangeOrTheServersErrorTextIsAFailureWithItsMessage)
{
    const struct Case {
        const char* reply;  // the answer of every template
        const char* text;   // in the message
    } cases[] = {
        {"\"code\":255,\"error\":\"table locked\"", "table locked"},
        {"\"error\":\"no such template\"", "no such template"},
        {"\"status\":500", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        std::string rules;
        for (const char* file : {"offsetSave.sql", "offsetDelete.sql", "PixelSpacingSave.sql"})
            rules += std::string(rules.empty() ? "" : ",") + "{\"file\":\"" + file + "\"," + c.reply + "}";
        auto server = serve(rules);
        auto requester = requesterAt(*server);
        makeStudy(requester.get());
        context.shown.clear();
        EXPECT_FALSE(saveFocusOffset(*image));
        EXPECT_FALSE(deleteFocusOffset(*study));
        EXPECT_FALSE(savePixelSpacing(*image));
        ASSERT_EQ(context.shown.size(), 3u);
        EXPECT_EQ(context.shown[0].first, 2506);
        EXPECT_EQ(context.shown[1].first, 2506);
        EXPECT_EQ(context.shown[2].first, 2589);
        for (const auto& shown : context.shown) {
            EXPECT_FALSE(shown.second.empty());
            EXPECT_NE(shown.second.find(c.text), std::string::npos) << shown.second;
        }
    }
}
