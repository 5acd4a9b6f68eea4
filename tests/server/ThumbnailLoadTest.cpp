// Thumbnails of studies that are not files: the thumbnail list asks the
// image-data service of the running program, which reaches the application
// server or the DICOMweb server. Both run here as the loopback stand-in.

#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/DicomWeb.h"
#include "server/ServerImageDataService.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerHost.h"

#include "DicomWebFixtures.h"
#include "LocalImageFixtures.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// One series of one record, the series' thumbnail.
struct ThumbnailStudy {
    explicit ThumbnailStudy(int kind) : study(kind)
    {
        study.setValueString(12, "1.9");
        study.setValueString(44, "20240102");
        series = new SeriesInfo(&study, false);
        study.addChild(series);
        image = new ImageInfo(&study, false, false);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.9.1.1");
        image->setAttrString(ImageAttr::SeriesInstanceUid, "1.9.1");
        image->setAttrString(ImageAttr::PositionNo, "0");
        series->setFromImage(image);
        series->addImage(image);
    }
    StudyInfo study;
    SeriesInfo* series = nullptr;
    ImageInfo* image = nullptr;
};

// The program's image-data service for the test's span.
class ServiceScope {
public:
    ServiceScope() : service(localTagDictionary(), nullptr, nullptr), previous(ImageDataService::instance())
    {
        ImageDataService::setInstance(&service);
    }
    ~ServiceScope() { ImageDataService::setInstance(previous); }

private:
    ServerImageDataService service;
    ImageDataService* previous;
};

class ThumbnailLoadTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }
    static std::unique_ptr<VMkRequester> requesterAt(const LoopbackServer& server)
    {
        auto requester = std::make_unique<VMkRequester>();
        requester->setUrl(server.url("/qx"));
        requester->setTimeouts(5, 5);
        return requester;
    }
};

// The server's small image loads; a failed reply leaves the record unloaded.
TEST_F(ThumbnailLoadTest, AServerStudysThumbnailIsTheServersSmallImage)
{
    const std::filesystem::path images = localImageFolder();
    ASSERT_FALSE(images.empty());
    const struct {
        std::string rule;
        bool loads;
    } cases[] = {
        {R"({"command":"getImage","items":[[5,")" + hexText(fileBytes(images / "photo.jpg")) + R"("]]})", true},
        {R"({"command":"getImage","status":500,"text":"down"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.substr(0, 40));
        LoopbackServer server(tmp.path(), R"({"rules":[)" + c.rule + "]}");
        ASSERT_TRUE(server.started());
        auto requester = requesterAt(server);
        ThumbnailStudy scene(StudyInfo::kSourceServer);
        scene.study.setServer(requester.get());
        ServiceScope scope;

        ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
        drawer.pickThumbnailImage(scene.series, true);
        EXPECT_EQ(scene.image->hasPixelImage(), c.loads) << scene.image->getImageErrorText();
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("MfcISAPICommand"), "getImage");
        // The small image, not the whole object.
        EXPECT_EQ(sent[0].param("imageType").substr(0, 1), "S");
        EXPECT_EQ(sent[0].param("seriesIUID"), "1.9.1");
        if (c.loads) {
            // A thumbnail that is there asks nothing more.
            drawer.pickThumbnailImage(scene.series, true);
            EXPECT_EQ(server.requests().size(), 1u);
        }
    }
}

TEST_F(ThumbnailLoadTest, ADicomWebStudysThumbnailComesFromItsWadoServer)
{
    const std::filesystem::path images = localImageFolder();
    ASSERT_FALSE(images.empty());
    LoopbackServer stub(tmp.path(), R"({"rules":[{"path":"/wado","bytes_file":)" +
                                        jsonString((images / "photo.jpg").string()) +
                                        R"(,"content_type":"image/jpeg"}]})");
    ASSERT_TRUE(stub.started());
    IniFileMap ini;
    ini.setValue("SERVER", "WADOURI", stub.url("/wado"));
    ini.setValue("SERVER", "WADO_CONNECT_TIMEOUT", "5");
    ini.setValue("SERVER", "WADO_RECV_TIMEOUT", "20");
    ini.setValue("SERVER", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", "1");
    ini.setValue("SERVER", "RETRIEVE_THUMBNAIL_SIZE", "96");
    IniFileMap option;
    DicomWeb web(false, 0);
    web.loadServer(&option, &ini);
    ThumbnailStudy scene(StudyInfo::kSourceDicomWeb);
    scene.study.setDicomWebSource(&web);
    ServiceScope scope;

    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.pickThumbnailImage(scene.series, true);
    ASSERT_TRUE(scene.image->hasPixelImage()) << scene.image->getImageErrorText();
    const auto sent = stub.requests();
    ASSERT_EQ(sent.size(), 1u);
    // Position 0 is the object's first frame.
    EXPECT_EQ(sent[0].path, "/wado?requestType=WADO&studyUID=1.9&seriesUID=1.9.1&objectUID=1.9.1.1&frameNumber=1"
                            "&contentType=image%2Fjpeg&rows=96&columns=96");
}

// A DICOMweb server with no image transfer set up lists studies only: their
// thumbnails are the web placeholder picture, and nothing is asked for. One
// with WADO-URI asks (and here finds nothing).
TEST_F(ThumbnailLoadTest, ADicomWebServerWithoutImageTransferShowsThePlaceholder)
{
    for (const char* transfer : {"", "WADOURI"}) {
        SCOPED_TRACE(transfer);
        const bool placeholder = !*transfer;
        LoopbackServer stub(tmp.path(), R"({"rules":[]})");
        ASSERT_TRUE(stub.started());
        IniFileMap ini, option;
        ini.setValue("SERVER", "QIDORS", stub.url("/qido"));
        if (!placeholder) {
            ini.setValue("SERVER", transfer, stub.url("/wado"));
            ini.setValue("SERVER", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", "1");
        }
        DicomWeb web(false, 0);
        web.loadServer(&option, &ini);
        EXPECT_EQ(web.isPlaceholder(), placeholder);
        ThumbnailStudy scene(StudyInfo::kSourceDicomWeb);
        scene.study.setDicomWebSource(&web);
        EXPECT_EQ(ImageDrawerHost::instance().isWebPlaceholder(scene.study), placeholder);
        ServiceScope scope;
        ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
        drawer.pickThumbnailImage(scene.series, true);
        EXPECT_FALSE(scene.image->hasPixelImage());
        EXPECT_EQ(stub.requests().size(), placeholder ? 0u : 1u);
    }
}

} // namespace
