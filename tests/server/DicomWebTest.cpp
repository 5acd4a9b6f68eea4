// The DICOMweb facade's settings, its clients and the thumbnail tests; no
// network: a request without its client answers false.

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/DicomWeb.h"
#include "server/DicomWebQido.h"
#include "server/DicomWebWado.h"
#include "server/DicomWebWadoUri.h"
#include "settings/IniFileMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

std::unique_ptr<IniFileMap> iniOf(const std::string& section, const Keys& keys)
{
    auto ini = std::make_unique<IniFileMap>();
    for (const auto& [key, value] : keys)
        ini->setValue(section, key, value);
    return ini;
}

TEST(DicomWebSettings, ThumbnailTypesAreClamped)
{
    struct Case {
        const char* value;
        int type;
    } cases[] = {{"9", 5}, {"-3", 0}, {"5", 5}, {"0", 0}, {"2", 2}, {"six", 0}, {"6", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto ini = iniOf("SERVER", {{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", c.value}, {"RETRIEVE_CLIENT_THUMBNAIL_TYPE", c.value}});
        DicomWeb web(false, 0);
        EXPECT_TRUE(web.loadServer(nullptr, ini.get()));
        EXPECT_EQ(web.imageThumbnailType, c.type);
        EXPECT_EQ(web.clientThumbnailType, c.type);
        EXPECT_EQ(web.selectedThumbnailType(), c.type);
    }
}

TEST(DicomWebSettings, DefaultsAndClients)
{
    DicomWeb fresh(false, 0);
    EXPECT_TRUE(fresh.retrieveOnlySeries);
    EXPECT_EQ(fresh.thumbnailSize, 80);
    EXPECT_EQ(fresh.getQido(), nullptr);

    auto ini = iniOf("SERVER", {{"QIDORS", "http://127.0.0.1:9/qido//"},
                                {"WADOURL", "http://127.0.0.1:9/rs"},
                                {"WADOURI", "http://127.0.0.1:9/wado"},
                                {"QIDOLABEL", "PACS A"},
                                {"FUZZY_MATCHING", "true"},
                                {"QIDO_ACCEPT_TYPE", "1"},
                                {"USE_INCLUDEFIELD_ALL", "false"},
                                {"RETRIEVE_FRAME_TYPE", "7"},
                                {"WADO_RECV_TIMEOUT", "12"},
                                {"SAVE_THUMBNAIL", "true"},
                                {"WADO_TRANSFER_SYNTAX", "ignored: read from [OPTION]"}});
    auto option = iniOf("OPTION", {{"WADO_TRANSFER_SYNTAX", "1.2.840.10008.1.2.4.70"}});
    DicomWeb web(false, 0);
    web.loadServer(option.get(), ini.get());
    EXPECT_EQ(web.section, "SERVER");
    EXPECT_FALSE(web.retrieveOnlySeries) << "the key's own default is false";
    EXPECT_EQ(web.bufferSize, 131070);
    ASSERT_NE(web.getQido(), nullptr);
    EXPECT_EQ(web.getQidoLabel(), "PACS A");
    EXPECT_TRUE(web.isFuzzyMatching());
    EXPECT_EQ(web.getQido()->acceptType, 1);
    EXPECT_FALSE(web.getQido()->includeFieldAll);
    EXPECT_EQ(web.getQido()->connectTimeout, 30);
    ASSERT_NE(web.getWadoRs(), nullptr);
    EXPECT_TRUE(web.isRenderedFrameRetrieval());
    EXPECT_EQ(web.getWadoRs()->transferSyntax, "1.2.840.10008.1.2.4.70");
    EXPECT_EQ(web.getWadoRs()->receiveTimeout, 12);
    ASSERT_NE(web.getWadoUri(), nullptr);
    EXPECT_TRUE(web.getWadoUri()->saveThumbnail);
    EXPECT_EQ(web.getWadoUri()->receiveTimeout, 12);

    DicomWeb other(false, 3);
    auto numbered = iniOf("DICOMWEB:3", {{"QIDORS", "http://127.0.0.1:9/q"}, {"WADOURL", "http://127.0.0.1:9/rs"},
                                         {"WADO_TRANSFER_SYNTAX", "1.2.840.10008.1.2.1"}});
    other.loadServer(option.get(), numbered.get());
    EXPECT_EQ(other.section, "DICOMWEB:3");
    EXPECT_EQ(other.getQidoLabel(), "DICOMWeb");
    EXPECT_EQ(other.getWadoRs()->transferSyntax, "1.2.840.10008.1.2.1") << "from its own section";
}

TEST(DicomWebSettings, XJpegOptionSetsBothTypesAndItsSize)
{
    auto ini = iniOf("SERVER", {{"WADOURL", "http://127.0.0.1:9/rs"}, {"WADOURI", "http://127.0.0.1:9/wado"},
                                {"QIDORS", "http://127.0.0.1:9/q"}, {"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "2"},
                                {"RETRIEVE_THUMBNAIL_SIZE", "120"}});
    for (const char* size : {"", "64"}) {
        SCOPED_TRACE(size);
        Keys keys{{"USE_XJPEG_FOR_THUMBNAIL", "true"}};
        if (*size)
            keys.push_back({"XJPEG_THUMBNAIL_SIZE", size});
        auto option = iniOf("OPTION", keys);
        DicomWeb web(false, 0);
        web.loadServer(option.get(), ini.get());
        EXPECT_EQ(web.clientThumbnailType, 6);
        EXPECT_EQ(web.imageThumbnailType, 6);
        EXPECT_TRUE(web.isXJpegThumbnail());
        EXPECT_EQ(web.thumbnailSize, *size ? 64 : 80);
        StudyInfo study(StudyInfo::kSourceDicomWeb);
        ImageInfo image(&study, false, false);
        image.setAttrString(30, "0");
        EXPECT_FALSE(web.canRetrieveThumbnail(&image));
        EXPECT_FALSE(web.canRetrieveThumbnailImage(&image));
        EXPECT_FALSE(web.canSearchThumbnail(&image));
    }
    // Only the main server reads the option.
    auto option = iniOf("OPTION", {{"USE_XJPEG_FOR_THUMBNAIL", "true"}});
    DicomWeb numbered(false, 2);
    auto section = iniOf("DICOMWEB:2", {{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "2"}, {"RETRIEVE_THUMBNAIL_SIZE", "120"}});
    numbered.loadServer(option.get(), section.get());
    EXPECT_EQ(numbered.imageThumbnailType, 2);
    EXPECT_EQ(numbered.thumbnailSize, 120);
}

TEST(DicomWebSettings, WithoutQidoAddressThereIsNoQidoClient)
{
    auto ini = iniOf("SERVER", {{"QIDORS", ""}, {"FUZZY_MATCHING", "true"}, {"QIDOLABEL", "X"}});
    DicomWeb web(false, 0);
    web.loadServer(nullptr, ini.get());
    EXPECT_EQ(web.getQido(), nullptr);
    EXPECT_EQ(web.getQidoLabel(), "");
    EXPECT_FALSE(web.isFuzzyMatching());
    StudyInfoList studies(true);
    EXPECT_FALSE(web.searchStudies(nullptr, studies, "", nullptr, 0));
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    EXPECT_FALSE(web.searchSeries(&study, nullptr, true, nullptr));
    ImageInfo image(&study, false, false);
    EXPECT_FALSE(web.searchThumbnail(&image, nullptr));
    EXPECT_EQ(study.getChildCount(), 0);
    // Nor WADO clients: every retrieval answers false or nothing.
    EXPECT_EQ(web.getWadoRs(), nullptr);
    EXPECT_FALSE(web.canRetrieveInstance(&image));
    EXPECT_EQ(web.retrieveInstance(&image, nullptr, nullptr), nullptr);
    EXPECT_FALSE(web.retrieveFramePixels(&image, nullptr));
    EXPECT_FALSE(web.retrieveInstanceToFile(&image, nullptr, "/nonexistent/x.dcm"));
    web.retrieveThumbnail(&image, nullptr);
    EXPECT_FALSE(image.hasPixelImage());
}

TEST(DicomWebSettings, SubServerTakesItsAddressesFromServerSection)
{
    IniFileMap ini;
    ini.setValue("SERVER", "WADOURL", "http://127.0.0.1:9/main-rs");
    ini.setValue("SERVER", "SUB_WADOURL2", "http://127.0.0.1:9/sub2-rs");
    ini.setValue("SERVER", "SUB_WADOURI2", "http://127.0.0.1:9/sub2-uri");
    ini.setValue("SERVER", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", "1");
    ini.setValue("SUB_URL2", "WADOURL", "http://127.0.0.1:9/not-this");
    ini.setValue("SUB_URL2", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", "3");
    ini.setValue("SUB_URL2", "WADO_CONNECT_TIMEOUT", "7");
    ini.setValue("SUB_URL2", "QIDORS", "http://127.0.0.1:9/sub2-qido");
    ini.setValue("SUB_URL2", "QIDOLABEL", "Sub two");
    DicomWeb web(false, 0);
    web.loadSubServer(nullptr, &ini, "SUB_URL2", 2);
    EXPECT_TRUE(web.isSubServer);
    EXPECT_EQ(web.subServerIndex, 2);
    EXPECT_EQ(web.wadoRsUrl, "http://127.0.0.1:9/sub2-rs");
    EXPECT_EQ(web.wadoUriUrl, "http://127.0.0.1:9/sub2-uri");
    ASSERT_NE(web.getWadoRs(), nullptr);
    EXPECT_EQ(web.getWadoRs()->baseUrl, "http://127.0.0.1:9/sub2-rs");
    EXPECT_EQ(web.getWadoRs()->connectTimeout, 7);
    EXPECT_EQ(web.getWadoUri()->connectTimeout, 7);
    EXPECT_EQ(web.imageThumbnailType, 3);
    EXPECT_EQ(web.getQidoLabel(), "Sub two");
}

TEST(DicomWebSettings, ThumbnailTestsFollowTypeClientsAndInstanceStatus)
{
    struct Case {
        int type;
        bool uri, rs, qidoClient;
        int source;
        const char* status;
        bool thumbnail, thumbnailImage, search;
    };
    const int web = StudyInfo::kSourceDicomWeb;
    const int server = StudyInfo::kSourceServer;
    const Case cases[] = {
        {0, true, true, true, web, "", false, false, false},
        {1, true, false, false, web, "", true, false, false},
        {1, false, true, false, web, "", false, false, false},
        {2, false, true, false, web, "", true, false, false},
        {3, true, false, false, web, "", false, false, false},
        {3, false, true, false, server, "0", true, false, false},
        {3, false, true, false, server, "1", false, false, false},
        {2, false, true, false, server, "", false, false, false},
        {1, true, false, false, server, "0", true, false, false},
        {4, false, true, false, web, "", false, true, false},
        {4, false, true, false, server, "1", false, false, false},
        {4, false, true, false, server, "0", false, true, false},
        {4, true, false, false, web, "", false, false, false},
        {5, false, false, true, web, "", false, false, true},
        {5, false, false, true, server, "0", false, false, false},
        {5, false, false, false, web, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " uri " << c.uri << " rs " << c.rs << " qido "
                                        << c.qidoClient << " source " << c.source << " status '" << c.status << "'");
        IniFileMap ini;
        ini.setValue("SERVER", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", std::to_string(c.type));
        if (c.uri)
            ini.setValue("SERVER", "WADOURI", "http://127.0.0.1:9/wado");
        if (c.rs)
            ini.setValue("SERVER", "WADOURL", "http://127.0.0.1:9/rs");
        if (c.qidoClient)
            ini.setValue("SERVER", "QIDORS", "http://127.0.0.1:9/q");
        DicomWeb dw(false, 0);
        dw.loadServer(nullptr, &ini);
        StudyInfo study(c.source);
        ImageInfo image(&study, false, false);
        image.setAttrString(30, c.status);
        EXPECT_EQ(dw.canRetrieveThumbnail(&image), c.thumbnail);
        EXPECT_EQ(dw.canRetrieveThumbnailImage(&image), c.thumbnailImage);
        EXPECT_EQ(dw.canSearchThumbnail(&image), c.search);
        EXPECT_FALSE(dw.canRetrieveThumbnail(nullptr));
        EXPECT_FALSE(dw.canRetrieveThumbnailImage(nullptr));
        EXPECT_FALSE(dw.canSearchThumbnail(nullptr));
        ImageInfo orphan(nullptr, false, false);
        EXPECT_FALSE(dw.canRetrieveThumbnail(&orphan)) << "an image without a study";
    }
    // The client's type applies to the client's object.
    IniFileMap ini;
    ini.setValue("SERVER", "RETRIEVE_CLIENT_THUMBNAIL_TYPE", "2");
    ini.setValue("SERVER", "WADOURL", "http://127.0.0.1:9/rs");
    DicomWeb client(true, 0), viewer(false, 0);
    client.loadServer(nullptr, &ini);
    viewer.loadServer(nullptr, &ini);
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    ImageInfo image(&study, false, false);
    EXPECT_TRUE(client.canRetrieveThumbnail(&image));
    EXPECT_FALSE(viewer.canRetrieveThumbnail(&image));
    EXPECT_TRUE(viewer.isImageThumbnailNone());
}

TEST(DicomWebSettings, SeriesThumbnailModeNeedsBothFlags)
{
    for (int bits = 0; bits < 4; ++bits) {
        IniFileMap ini;
        ini.setValue("SERVER", "RETRIEVE_ONLY_SERIES", bits & 1 ? "true" : "false");
        ini.setValue("SERVER", "RETRIEVE_CLIENT_SERIES_THUMBNAIL", bits & 2 ? "true" : "false");
        DicomWeb web(false, 0);
        web.loadServer(nullptr, &ini);
        EXPECT_EQ(web.isSeriesThumbnailMode(), bits == 3) << bits;
    }
}

} // namespace
