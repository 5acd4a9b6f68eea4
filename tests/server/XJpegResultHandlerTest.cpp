#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "server/XJpegResultHandler.h"
#include "server/http/VMkRequester.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "LocalImageFixtures.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class XJpegResultHandlerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        images = localImageFolder();
        ASSERT_FALSE(images.empty());
    }
    std::filesystem::path images;
};

TEST_F(XJpegResultHandlerTest, AJpegDecodesIntoTheRecordWithWindow256And128)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/qx?xJpeg","bytes_file":")" +
                                          (images / "photo.jpg").string() + R"("}]})");
    ASSERT_TRUE(server.started());
    VMkRequester requester;
    requester.setUrl(server.url("/qx"));
    requester.setTimeouts(5, 5);
    ImageInfo image(nullptr, false, false);
    image.prepareCompressedImage();
    image.getImageParam()->hasDefaultWindow = true;
    image.getImageParam()->defaultWindowWidth = 4000;
    image.getImageParam()->defaultWindowCenter = 1000;
    int data = 7;
    XJpegResultHandler handler(&requester, nullptr, &data, &image, 0, 0, 0);
    EXPECT_EQ(handler.options().stallTimeoutSec, 5);
    handler.request(server.url("/qx?xJpeg&sop=1.2.3"));
    ASSERT_TRUE(image.hasPixelImage());
    expectSamePixels(image.getPixelImage(), referenceImage(images / "jpeg_baseline.dcm", 0).get(), "xJpeg");
    EXPECT_EQ(image.getWindowWidth(), 256);
    EXPECT_EQ(image.getWindowCenter(), 128);
    // The record's own parameters are restored.
    EXPECT_EQ(image.getImageParam()->defaultWindowWidth, 4000);
    EXPECT_EQ(image.getImageParam()->defaultWindowCenter, 1000);
    EXPECT_EQ(handler.getData(), &data);
}

TEST_F(XJpegResultHandlerTest, FailuresOfTheReply)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"path":"/400","status":400,"text":"no such image"},
        {"path":"/500","status":500,"text":"crash"},
        {"path":"/404","status":404,"text":"<html><body>Not Found</body></html>"},
        {"path":"/empty","text":""}]})");
    ASSERT_TRUE(server.started());
    struct Case {
        const char* path;
        const char* failure;
    } cases[] = {
        {"/400", "Status Code 400 was acquired: no such image"},
        {"/500", "Internal Server Error: crash"},
        {"/404", "failed to analyze jpeg"},
        {"/empty", "invalid jpeg file size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ImageInfo image(nullptr, false, false);
        XJpegResultHandler handler(nullptr, nullptr, nullptr, &image);
        std::string failure;
        try {
            handler.request(server.url(c.path));
        } catch (const CHttpRequestExt::HttpRequestException& e) {
            failure = e.getMessage();
        } catch (const VMkReadException& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_FALSE(image.hasPixelImage());
    }
}

} // namespace
