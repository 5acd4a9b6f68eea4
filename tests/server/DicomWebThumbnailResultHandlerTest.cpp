#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "server/DicomWebThumbnailResultHandler.h"
#include "server/http/CInetHttpThread.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "LocalImageFixtures.h"
#include "LoopbackServer.h"
#include "OrthancServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <regex>

namespace {

class DicomWebThumbnailTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        images = localImageFolder();
        ASSERT_FALSE(images.empty());
        photo = (images / "photo.jpg").string();
    }

    // The rules of the stub: each "path" answered as given, "/photo" with the JPEG.
    std::string scenario(const std::string& rules) const
    {
        return R"({"rules":[)" + rules + R"({"path":"/photo","bytes_file":")" + photo + R"(","content_type":"image/jpeg"}]})";
    }

    // Fetches with the stub and returns the failure text (empty on success).
    std::string fetch(LoopbackServer& server, int type, const std::string& path, ImageInfo& image, Logger* log = nullptr,
                      bool save = false)
    {
        DicomWebThumbnailResultHandler handler(log, &image);
        try {
            handler.fetch(type, server.url(path), save, false, 0, 5, 5, 5);
        } catch (const VMkReadException& e) {
            return std::string("failed: ") + e.what();
        }
        return {};
    }

    std::vector<std::string> paths(const LoopbackServer& server) const
    {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            out.push_back(r.path);
        return out;
    }

    void expectPhoto(const ImageInfo& image)
    {
        ASSERT_TRUE(image.hasPixelImage());
        const auto reference = referenceImage(images / "jpeg_baseline.dcm", 0);
        ASSERT_TRUE(reference);
        EXPECT_EQ(image.getPixelImage()->getWidth(), reference->getWidth());
        EXPECT_EQ(image.getWindowWidth(), 256);
        EXPECT_EQ(image.getWindowCenter(), 128);
    }

    std::filesystem::path images;
    std::string photo;
};

TEST_F(DicomWebThumbnailTest, AThumbnailFollowsItsLocationAndIgnoresTheFirstBody)
{
    LoopbackServer server(tmp.path(), scenario(R"(
        {"path":"/relative","status":303,"headers":[["Location","photo"]],"text":"not a jpeg"},
        {"path":"/absolute","status":302,"headers":[["Location","http://127.0.0.1:{port}/photo?x=1"]],"text":"not a jpeg"},
        {"path":"/found","headers":[["Location","/elsewhere"]],"bytes_file":")" + photo + R"("},)"));
    ASSERT_TRUE(server.started());
    for (const char* path : {"/relative", "/absolute"}) {
        SCOPED_TRACE(path);
        ImageInfo image(nullptr, false, false);
        EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kThumbnail, path, image), "");
        expectPhoto(image);
    }
    // A rendered request decodes its own body, Location or not.
    ImageInfo image(nullptr, false, false);
    EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kRendered, "/found", image), "");
    expectPhoto(image);
    EXPECT_EQ(paths(server), (std::vector<std::string>{"/relative", "/photo", "/absolute", "/photo?x=1", "/found"}));
    EXPECT_EQ(server.requests()[0].header("accept"), "image/jpeg");
}

TEST_F(DicomWebThumbnailTest, RedirectionsAreBounded)
{
    LoopbackServer server(tmp.path(), scenario(R"(
        {"path":"/c1","status":303,"headers":[["Location","/c2"]]},
        {"path":"/c2","status":303,"headers":[["Location","/c3"]]},
        {"path":"/c3","status":303,"headers":[["Location","/photo"]]},
        {"path":"/d1","status":303,"headers":[["Location","/d2"]]},
        {"path":"/d2","status":303,"headers":[["Location","/d3"]]},
        {"path":"/d3","status":303,"headers":[["Location","/d4"]]},
        {"path":"/d4","status":303,"headers":[["Location","/photo"]]},
        {"path":"/loop1","status":303,"headers":[["Location","/loop2"]]},
        {"path":"/loop2","status":303,"headers":[["Location","http://127.0.0.1:{port}/loop1"]]},
        {"path":"/other-host","status":303,"headers":[["Location","http://localhost:{port}/photo"]]},
        {"path":"/other-port","status":303,"headers":[["Location","http://127.0.0.1:1/photo"]]},
        {"path":"/other-scheme","status":303,"headers":[["Location","https://127.0.0.1:{port}/photo"]]},
        {"path":"/moved-rendered","status":303,"headers":[["Location","/photo"]]},)"));
    ASSERT_TRUE(server.started());
    {
        ImageInfo image(nullptr, false, false);
        EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kThumbnail, "/c1", image), "");  // three follow-ups
        expectPhoto(image);
    }
    struct Case {
        const char* path;
        int type;
        const char* failure;
    };
    const Case cases[] = {
        {"/d1", DicomWebThumbnailResultHandler::kThumbnail, "too many redirections"},
        {"/loop1", DicomWebThumbnailResultHandler::kThumbnail, "redirection loop"},
        {"/other-host", DicomWebThumbnailResultHandler::kThumbnail, "another server"},
        {"/other-port", DicomWebThumbnailResultHandler::kThumbnail, "another server"},
        {"/other-scheme", DicomWebThumbnailResultHandler::kThumbnail, "another server"},
        {"/moved-rendered", DicomWebThumbnailResultHandler::kRendered, "bad http status(303)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = server.requests().size();
        ImageInfo image(nullptr, false, false);
        const std::string failure = fetch(server, c.type, c.path, image);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_FALSE(image.hasPixelImage());
        for (std::size_t i = before; i < server.requests().size(); ++i)
            EXPECT_NE(server.requests()[i].path, "/photo");
    }
}

TEST_F(DicomWebThumbnailTest, EmptyRepliesAndFailuresRaise)
{
    LoopbackServer server(tmp.path(), scenario(R"(
        {"path":"/none","status":204},
        {"path":"/empty","text":""},
        {"path":"/missing","status":404,"text":"no"},)"));
    ASSERT_TRUE(server.started());
    for (const char* path : {"/none", "/empty"}) {
        SCOPED_TRACE(path);
        ImageInfo image(nullptr, false, false);
        EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kWadoUri, path, image),
                  "failed: " + util::getMessage(msg::InvalidJpegFileSize_939));
    }
    const std::filesystem::path logs = tmp.path() / "log";
    Logger log(Logger::kDebug, logs.c_str(), "qx", 7);
    log.createWadoLogger(Logger::kDebug, (logs / "wado").c_str(), "wado", 7);
    ImageInfo image(nullptr, false, false);
    EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kWadoUri, "/missing", image, &log),
              "failed: bad http status(404)");
    const std::string main = TempDir::read(log.dayFilePath(Logger::today()));
    const std::string wado = TempDir::read(log.wadoLogger->dayFilePath(Logger::today()));
    for (const std::string* text : {&main, &wado}) {
        const auto first = text->find("ErrCode=[8], ErrorMsg=[bad http status(404)]");
        ASSERT_NE(first, std::string::npos) << *text;
        EXPECT_EQ(text->find("ErrCode=", first + 1), std::string::npos);
        EXPECT_NE(text->find("[msec]param=[accept: image/jpeg]req=[" + server.url("/missing") + "]"),
                  std::string::npos);
    }
}

TEST_F(DicomWebThumbnailTest, ASavedCopyOnlyWithTheWadoSubLog)
{
    LoopbackServer server(tmp.path(), scenario(""));
    ASSERT_TRUE(server.started());
    const std::filesystem::path logs = tmp.path() / "log";
    Logger log(Logger::kDebug, logs.c_str(), "qx", 7);
    {
        ImageInfo image(nullptr, false, false);
        image.setWebInstanceUid("1.2.3/4");
        EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kRendered, "/photo", image, &log, true), "");
        expectPhoto(image);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(logs))
            EXPECT_EQ(entry.path().extension(), ".log") << entry.path();
    }
    const std::filesystem::path wadoFolder = logs / "wado" / "copies";
    log.createWadoLogger(Logger::kDebug, wadoFolder.c_str(), "wado", 7);
    for (bool save : {false, true}) {
        ImageInfo image(nullptr, false, false);
        image.setWebInstanceUid("1.2.3/4");
        EXPECT_EQ(fetch(server, DicomWebThumbnailResultHandler::kRendered, "/photo", image, &log, save), "");
    }
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(wadoFolder))
        if (entry.path().extension() == ".jpg")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(), std::regex(R"(wadouri_image_1\.2\.3_4_\d{14}\.jpg)")))
        << copies[0];
    EXPECT_EQ(TempDir::read(copies[0]), TempDir::read(photo));
    struct stat st{};
    ASSERT_EQ(::stat(copies[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(DicomWebThumbnailResultHandler::savedCopyName("1.2.840/9 x", "20240102030405"),
              "wadouri_image_1.2.840_9_x_20240102030405.jpg");
}

TEST_F(DicomWebThumbnailTest, ReadJpegDecodesAStream)
{
    ImageInfo image(nullptr, false, false);
    DicomWebThumbnailResultHandler handler(nullptr, &image);
    MemVMkStream empty;
    EXPECT_THROW(handler.readJpeg(empty, false), VMkReadException);
    const std::string bytes = TempDir::read(photo);
    MemVMkStream stream;
    stream.write(bytes.data(), bytes.size());
    handler.readJpeg(stream, true);
    expectPhoto(image);
}

} // namespace

// --- against Orthanc with its DICOMweb plugin --------------------------------

namespace {

std::string jsonValue(const QJsonObject& object, const char* tag)
{
    return object.value(tag).toObject().value("Value").toArray().at(0).toString().toStdString();
}

TEST_F(DicomWebThumbnailTest, OrthancsRenderedFrameDecodesAtTheFixturesSize)
{
    OrthancServer orthanc(tmp.path());
    QX_REQUIRE_ORTHANC(orthanc);
    std::string error;
    ASSERT_TRUE(orthanc.upload(images / "jpeg_baseline.dcm", error)) << error;
    const std::string list = orthanc.url("/dicom-web/instances");
    VMkRequesterDicomWeb q(list, nullptr, 180, 5, 5, 10);
    q.request("GET", list);
    q.wait();
    ASSERT_EQ(q.getResult()->kind, 0) << CInetHttpThread::getErrorText(*q.getResult());
    ASSERT_TRUE(q.parseResponse());
    const auto bytes = q.getPart(0)->data;
    const QJsonArray instances =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size())).array();
    ASSERT_EQ(instances.size(), 1);
    const QJsonObject instance = instances.at(0).toObject();
    const std::string rendered = orthanc.url("/dicom-web/studies/") + jsonValue(instance, "0020000D") + "/series/" +
                                 jsonValue(instance, "0020000E") + "/instances/" + jsonValue(instance, "00080018") +
                                 "/frames/1/rendered";
    ImageInfo image(nullptr, false, false);
    DicomWebThumbnailResultHandler handler(nullptr, &image);
    handler.fetch(DicomWebThumbnailResultHandler::kRendered, rendered, false, false, 0, 5, 10, 5);
    ASSERT_TRUE(image.hasPixelImage());
    const auto reference = referenceImage(images / "jpeg_baseline.dcm", 0);
    ASSERT_TRUE(reference);
    EXPECT_EQ(image.getPixelImage()->getWidth(), reference->getWidth());
    EXPECT_EQ(image.getPixelImage()->getHeight(), reference->getHeight());
    EXPECT_EQ(image.getWindowWidth(), 256);
    EXPECT_EQ(image.getWindowCenter(), 128);
}

} // namespace
