// WADO-RS and WADO-URI retrievals: whole instances, frames in the transfer
// syntaxes Orthanc transcodes to, metadata, rendered frames and saved
// copies against Orthanc; bulk data, WADO-URI queries, the frame accept
// kinds, hostile UIDs and failed file retrievals against the stub.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/DicomWeb.h"
#include "server/ImageAccess.h"
#include "server/ImageAccessDicomWeb.h"
#include "server/ImageDataRequests.h"
#include "server/DicomWebWado.h"
#include "server/DicomWebWadoUri.h"
#include "settings/IniFileMap.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "DicomWebFixtures.h"
#include "LocalImageFixtures.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

std::unique_ptr<DicomWeb> webFor(const std::string& rs, const std::string& uri, const Keys& keys = {})
{
    IniFileMap ini;
    if (!rs.empty())
        ini.setValue("SERVER", "WADOURL", rs);
    if (!uri.empty())
        ini.setValue("SERVER", "WADOURI", uri);
    ini.setValue("SERVER", "WADO_CONNECT_TIMEOUT", "5");
    ini.setValue("SERVER", "WADO_RECV_TIMEOUT", "20");
    IniFileMap option;
    for (const auto& [k, v] : keys)
        (k.rfind("WADO_TRANSFER", 0) == 0 ? option : ini).setValue(k.rfind("WADO_TRANSFER", 0) == 0 ? "OPTION" : "SERVER", k, v);
    auto dw = std::make_unique<DicomWeb>(false, 0);
    dw->loadServer(&option, &ini);
    return dw;
}

// A study and one image record of it naming the instance.
struct Record {
    Record(const std::string& studyUid, const std::string& seriesUid, const std::string& sopUid)
    {
        study.setValueString(12, studyUid);
        image = std::make_unique<ImageInfo>(&study, false, false);
        image->setAttrString(42, seriesUid);
        image->setAttrString(0, sopUid);
    }
    StudyInfo study{StudyInfo::kSourceDicomWeb};
    std::unique_ptr<ImageInfo> image;
};

// Each stored value of the record's pixels equals the little-endian 16-bit
// samples of raw.
void expectRawPixels(const ImageInfo& image, const std::string& raw, int width, int height, const std::string& what)
{
    ASSERT_TRUE(image.hasPixelImage()) << what << ": " << image.getImageErrorText();
    const VMkImage* pixels = image.getPixelImage();
    ASSERT_EQ(pixels->getWidth(), width) << what;
    ASSERT_EQ(pixels->getHeight(), height) << what;
    ASSERT_EQ(raw.size(), std::size_t(width) * height * 2) << what;
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (std::size_t(y) * width + x) * 2;
            const int expected = static_cast<unsigned char>(raw[at]) | (static_cast<unsigned char>(raw[at + 1]) << 8);
            if (pixels->getStoredValue(x, y, 0) != expected && mismatches++ < 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << pixels->getStoredValue(x, y, 0)
                              << " != " << expected;
        }
    EXPECT_EQ(mismatches, 0) << what;
}

// --- addresses and accept kinds (no network) ---------------------------------

TEST(DicomWebWadoAddresses, FramesRenderedAndThumbnails)
{
    auto dw = webFor("http://h:1/rs//", "http://h:1/wado");
    const DicomWebWado& wado = *dw->getWadoRs();
    Record r("1.2.3", "1.2.3.4", "1.2.3.4.5");
    EXPECT_EQ(wado.buildInstanceUrl(r.image.get()), "http://h:1/rs/studies/1.2.3/series/1.2.3.4/instances/1.2.3.4.5");
    EXPECT_EQ(DicomWebWado::frameNumberOf(*r.image), 1);
    r.image->setAttrString(4, "2");
    EXPECT_EQ(DicomWebWado::frameNumberOf(*r.image), 3);
    r.image->setAttrString(4, "x");
    EXPECT_EQ(DicomWebWado::frameNumberOf(*r.image), 1);
    r.image->setAttrString(4, "0");
    EXPECT_EQ(wado.renderedUrl(*r.image, "rendered", 64, 48, false),
              "http://h:1/rs/studies/1.2.3/series/1.2.3.4/instances/1.2.3.4.5/rendered?viewport=64,48");
    r.image->setFrameCount(3);
    EXPECT_EQ(wado.renderedUrl(*r.image, "rendered", 64, 48, false),
              "http://h:1/rs/studies/1.2.3/series/1.2.3.4/instances/1.2.3.4.5/frames/1/rendered?viewport=64,48");
    EXPECT_EQ(wado.renderedUrl(*r.image, "thumbnail", 80, 80, true),
              "http://h:1/rs/studies/1.2.3/series/1.2.3.4/thumbnail?viewport=80,80");

    const DicomWebWadoUri& uri = *dw->getWadoUri();
    r.image->setAttrString(4, "");
    EXPECT_EQ(uri.thumbnailUrl(*r.image, 80), "http://h:1/wado?requestType=WADO&studyUID=1.2.3&seriesUID=1.2.3.4"
                                              "&objectUID=1.2.3.4.5&contentType=image%2Fjpeg&rows=80&columns=80");
    r.image->setAttrString(4, "2");
    EXPECT_NE(uri.thumbnailUrl(*r.image, 80).find("&objectUID=1.2.3.4.5&frameNumber=3&contentType"), std::string::npos);

    struct Case {
        const char* syntax;
        int kind;
        int code;
    } cases[] = {{"1.2.840.10008.1.2", 4, SyntaxInfo::kNone},
                 {"1.2.840.10008.1.2.1", 4, SyntaxInfo::kNone},
                 {"1.2.840.10008.1.2.2", 4, SyntaxInfo::kNone},
                 {"1.2.840.10008.1.2.4.50", 5, SyntaxInfo::kJpegBaseline},
                 {"1.2.840.10008.1.2.4.51", 6, SyntaxInfo::kJpegExtended},
                 {"1.2.840.10008.1.2.4.70", 7, SyntaxInfo::kJpegLossless},
                 {"1.2.840.10008.1.2.4.90", 8, SyntaxInfo::kJpeg2000},
                 {"1.2.840.10008.1.2.4.91", 8, SyntaxInfo::kJpeg2000},
                 {"1.2.840.10008.1.2.5", 9, SyntaxInfo::kRle},
                 {"1.2.840.10008.1.2.4.80", 10, SyntaxInfo::kJpegLS},
                 {"1.2.840.10008.1.2.4.81", 10, SyntaxInfo::kJpegLS},
                 {"", 4, SyntaxInfo::kNone},
                 {"1.2.3.unknown", 4, SyntaxInfo::kNone}};
    for (const Case& c : cases) {
        int kind = -1, code = -1;
        DicomWebWado::frameRequestOf(c.syntax, kind, code);
        EXPECT_EQ(kind, c.kind) << c.syntax;
        EXPECT_EQ(code, c.code) << c.syntax;
    }
}

TEST(DicomWebWadoAddresses, CanRetrieveInstance)
{
    auto dw = webFor("http://h:1/rs", "");
    Record r("1.2", "1.2.3", "1.2.3.4");
    EXPECT_TRUE(dw->canRetrieveInstance(r.image.get()));
    EXPECT_FALSE(dw->canRetrieveInstance(nullptr));
    StudyInfo server(StudyInfo::kSourceServer);
    ImageInfo held(&server, false, false);
    EXPECT_FALSE(dw->canRetrieveInstance(&held));
    held.setAttrString(30, "0");
    EXPECT_TRUE(dw->canRetrieveInstance(&held));
    DicomWebWado empty(nullptr, "");
    EXPECT_FALSE(empty.canRetrieveInstance(r.image.get())) << "no base address";
}

TEST(DicomWebWadoAddresses, ThumbnailImageInSeriesModeIsNotSupported)
{
    auto dw = webFor("http://127.0.0.1:1/rs", "",
                     {{"RETRIEVE_ONLY_SERIES", "true"}, {"RETRIEVE_CLIENT_SERIES_THUMBNAIL", "true"},
                      {"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "4"}});
    Record r("1.2", "1.2.3", "1.2.3.4");
    EXPECT_EQ(failureOf([&] { dw->retrieveThumbnailImage(r.image.get(), localTagDictionary(), nullptr); }),
              "not supported.");
}

// --- against the stub ------------------------------------------------------------

class DicomWebWadoStubTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }
    void start(const std::string& rules)
    {
        stub = std::make_unique<LoopbackServer>(tmp.path(), R"({"rules":[)" + rules + "]}");
        ASSERT_TRUE(stub->started());
    }
    std::unique_ptr<Logger> makeLog()
    {
        return std::make_unique<Logger>(Logger::kDebug, (tmp.path() / "log").c_str(), "qx", 7);
    }
    std::unique_ptr<LoopbackServer> stub;
};

// The metadata of a 64 x 48 16-bit object, as a WADO-RS server sends it.
const char* const kFrameMetadata =
    R"([{"00020010":{"vr":"UI","Value":["1.2.840.10008.1.2.1"]},)"
    R"("00080016":{"vr":"UI","Value":["1.2.840.10008.5.1.4.1.1.7.3"]},"00080018":{"vr":"UI","Value":["1.9.1.1"]},)"
    R"("00280002":{"vr":"US","Value":[1]},"00280004":{"vr":"CS","Value":["MONOCHROME2"]},)"
    R"("00280008":{"vr":"IS","Value":[3]},"00280010":{"vr":"US","Value":[48]},"00280011":{"vr":"US","Value":[64]},)"
    R"("00280100":{"vr":"US","Value":[16]},"00280101":{"vr":"US","Value":[12]},"00280102":{"vr":"US","Value":[11]},)"
    R"("00280103":{"vr":"US","Value":[0]}}])";

TEST_F(DicomWebWadoStubTest, BulkDataAndFramesWithoutTransferSyntaxAskForOctetStream)
{
    const std::filesystem::path fixtures = dicomWebFixtureFolder();
    ASSERT_FALSE(fixtures.empty());
    const std::string raw = fileBytes(fixtures / "multi3_frame3.raw");
    const std::string base = "/rs/studies/1.9/series/1.9.1/instances/1.9.1.1";
    const std::string type = "multipart/related; type=\"application/octet-stream\"; boundary=QxB";
    start(R"({"path":")" + base + R"(/frames/3/BulkData","hex":")" +
          multipartHex("QxB", "application/octet-stream", {raw}) + R"(","content_type":)" + jsonString(type) + "}," +
          R"({"path":")" + base + R"(/frames/3","hex":")" + multipartHex("QxB", "application/octet-stream", {raw}) +
          R"(","content_type":)" + jsonString(type) + "}");
    auto dw = webFor(stub->url("/rs"), "");
    for (bool bulk : {true, false}) {
        SCOPED_TRACE(bulk);
        Record r("1.9", "1.9.1", "1.9.1.1");
        SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
        ASSERT_TRUE(file->readJson(kFrameMetadata, nullptr, ""));
        r.image->setDicomFile(file.get(), true);
        r.image->setAttrString(4, "2");
        auto log = makeLog();
        ASSERT_TRUE(bulk ? dw->retrieveFrames(r.image.get(), log.get()) : dw->retrieveFramePixels(r.image.get(), log.get()))
            << loggedText(*log);
        EXPECT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2.1");
        expectRawPixels(*r.image, raw, 64, 48, bulk ? "bulk data" : "frame");
    }
    const auto requests = stub->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, base + "/frames/3/BulkData");
    EXPECT_EQ(requests[1].path, base + "/frames/3");
    for (const auto& request : requests)
        EXPECT_EQ(request.header("accept"), "multipart/related;type=\"application/octet-stream\"");
}

TEST_F(DicomWebWadoStubTest, WadoUriInInstanceAndSeriesMode)
{
    const std::filesystem::path images = localImageFolder();
    ASSERT_FALSE(images.empty());
    start(R"({"path":"/wado","bytes_file":)" + jsonString((images / "photo.jpg").string()) +
          R"(,"content_type":"image/jpeg"})");
    for (bool seriesMode : {false, true}) {
        SCOPED_TRACE(seriesMode);
        Keys keys{{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "1"}, {"RETRIEVE_THUMBNAIL_SIZE", "96"}};
        if (seriesMode)
            keys.insert(keys.end(), {{"RETRIEVE_ONLY_SERIES", "true"}, {"RETRIEVE_CLIENT_SERIES_THUMBNAIL", "true"}});
        auto dw = webFor("", stub->url("/wado"), keys);
        Record r("1.9", "1.9.1", "1.9.1.1");
        r.image->setAttrString(4, "1");
        ASSERT_TRUE(dw->canRetrieveThumbnail(r.image.get()));
        dw->retrieveThumbnail(r.image.get(), nullptr);
        EXPECT_TRUE(r.image->hasPixelImage());
    }
    const auto requests = stub->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/wado?requestType=WADO&studyUID=1.9&seriesUID=1.9.1&objectUID=1.9.1.1&frameNumber=2"
                                "&contentType=image%2Fjpeg&rows=96&columns=96");
    EXPECT_EQ(requests[1].path,
              "/wado?requestType=WADO&studyUID=1.9&seriesUID=1.9.1&contentType=image%2Fjpeg&rows=96&columns=96");
}

TEST_F(DicomWebWadoStubTest, HostileUidsAreRefusedWithoutARequest)
{
    start(R"({"path":"/","status":500})");
    auto dw = webFor(stub->url("/rs"), "", {{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "2"}});
    for (const char* uid : {"1.2/../../x", "1.2?x=1", "..", ".1.2", "1.2.", "1..2", "1.2.3 4", "", std::string(65, '1').c_str()}) {
        SCOPED_TRACE(uid);
        Record r("1.9", "1.9.1", uid);
        SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
        ASSERT_TRUE(file->readJson(kFrameMetadata, nullptr, ""));
        r.image->setDicomFile(file.get(), true);
        // setDicomFile reads the object's own UID into the record: set it again.
        r.image->setAttrString(0, uid);
        auto log = makeLog();
        EXPECT_EQ(dw->retrieveInstance(r.image.get(), localTagDictionary(), log.get()), nullptr);
        EXPECT_FALSE(dw->retrieveFramePixels(r.image.get(), log.get()));
        EXPECT_FALSE(dw->retrieveFrames(r.image.get(), log.get()));
        SFDicomFile::Ptr meta = SFDicomFile::create(localTagDictionary());
        EXPECT_FALSE(dw->retrieveMetadata(r.image.get(), log.get(), meta.get()));
        EXPECT_FALSE(dw->retrieveInstanceToFile(r.image.get(), log.get(), (tmp.path() / "out.dcm").string()));
        EXPECT_NE(failureOf([&] { dw->retrieveThumbnail(r.image.get(), log.get()); }), "");
        EXPECT_NE(loggedText(*log).find("invalid UID"), std::string::npos);
    }
    for (const char* series : {"1.9/..", "1.9.1#"}) {
        Record r("1.9", series, "1.9.1.1");
        EXPECT_EQ(dw->retrieveInstance(r.image.get(), localTagDictionary(), nullptr), nullptr) << series;
    }
    Record badStudy("1.9?", "1.9.1", "1.9.1.1");
    EXPECT_EQ(dw->retrieveInstance(badStudy.image.get(), localTagDictionary(), nullptr), nullptr);
    for (const auto& request : stub->requests())
        ADD_FAILURE() << "request made: " << request.path;
}

TEST_F(DicomWebWadoStubTest, FailedInstanceToFileLeavesNoFileAndSaysSo)
{
    start(R"({"path":"/rs/studies/1.9/series/1.9.1/instances/1.9.1.1","status":500,"text":"no"},)"
          R"({"path":"/rs/studies/1.9/series/1.9.1/instances/1.9.1.2","text":"not multipart",)"
          R"("content_type":"multipart/related; type=\"application/dicom\"; boundary=QxB"})");
    auto dw = webFor(stub->url("/rs"), "");
    for (const char* uid : {"1.9.1.1", "1.9.1.2"}) {
        SCOPED_TRACE(uid);
        Record r("1.9", "1.9.1", uid);
        auto log = makeLog();
        const std::filesystem::path path = tmp.path() / (std::string(uid) + ".dcm");
        EXPECT_FALSE(dw->retrieveInstanceToFile(r.image.get(), log.get(), path.string()));
        EXPECT_FALSE(std::filesystem::exists(path));
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
            EXPECT_EQ(entry.path().filename().string().find(".dcm."), std::string::npos) << "no temporary left";
    }
    EXPECT_EQ(stub->requests().size(), 2u);
}

// --- against Orthanc -------------------------------------------------------------

class DicomWebWadoOrthancTest : public OrthancSuite {
protected:
    std::unique_ptr<DicomWeb> web(const Keys& keys = {}) { return webFor(orthanc().url("/dicom-web"), "", keys); }

    // Pixel values of the record against those the factory decodes from
    // the fixture's own file.
    void expectFixturePixels(const ImageInfo& image, const char* fixture, int frame)
    {
        const auto reference = referenceImage(dicomWebFixtureFolder() / fixture, frame);
        ASSERT_TRUE(image.hasPixelImage()) << image.getImageErrorText();
        expectSamePixels(image.getPixelImage(), reference.get(), fixture);
    }
};

TEST_F(DicomWebWadoOrthancTest, InstancesInExplicitLittleEndianAndJpegLossless)
{
    auto dw = web();
    Record r(uids["studyA"], uids["series1"], uids["ct"]);
    r.image->setAttrString(31, "1.2.840.10008.1.2.1");
    const std::filesystem::path out = tmp.path() / "ct_wado.dcm";
    ASSERT_TRUE(dw->retrieveInstanceToFile(r.image.get(), nullptr, out.string()));
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // pydicom: every element of the uploaded data set, equal.
    const char* compare = R"(
import sys
from pydicom import dcmread
a, b = dcmread(sys.argv[1]), dcmread(sys.argv[2])
assert b.file_meta.TransferSyntaxUID == "1.2.840.10008.1.2.1", b.file_meta.TransferSyntaxUID
diff = [str(e.tag) for e in a if e.tag not in b or b[e.tag].value != e.value]
assert not diff, diff
print(len(a))
)";
    const PeerResult peer = runPeerProcess("/usr/bin/python3", {"-c", compare, (dicomWebFixtureFolder() / "ct.dcm").string(),
                                                                 out.string()});
    EXPECT_EQ(peer.exitCode, 0) << peer.output << peer.error;

    SFDicomFile::Ptr file = dw->retrieveInstance(r.image.get(), localTagDictionary(), nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2.1");

    // Transcoded to JPEG lossless by the server, decoded to the same pixels.
    Record j(uids["studyA"], uids["series1"], uids["ct"]);
    j.image->setAttrString(31, "1.2.840.10008.1.2.4.70");
    auto log = std::make_unique<Logger>(Logger::kDebug, (tmp.path() / "log").c_str(), "qx", 7);
    SFDicomFile::Ptr jpeg = dw->retrieveInstance(j.image.get(), localTagDictionary(), log.get());
    ASSERT_TRUE(jpeg) << loggedText(*log);
    EXPECT_EQ(jpeg->getTransferSyntaxUID(), "1.2.840.10008.1.2.4.70");
    j.image->setDicomFile(jpeg.get(), true);
    ASSERT_TRUE(j.image->createPixelImage(nullptr, nullptr, 0)) << j.image->getImageErrorText();
    expectFixturePixels(*j.image, "ct.dcm", 0);

    // The stored JPEG lossless object as the thumbnail image of type 4.
    auto four = web({{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "4"}});
    Record t(uids["studyA"], uids["series2"], uids["ctJpeg"]);
    ASSERT_TRUE(four->canRetrieveThumbnailImage(t.image.get()));
    EXPECT_TRUE(four->retrieveThumbnailImage(t.image.get(), localTagDictionary(), nullptr));
    expectFixturePixels(*t.image, "ct_jpegll.dcm", 0);
}

TEST_F(DicomWebWadoOrthancTest, FramesMetadataRenderedAndSavedCopies)
{
    const std::string raw = fileBytes(dicomWebFixtureFolder() / "multi3_frame3.raw");
    const Keys saving{{"SAVE_DICOM", "true"}, {"SAVE_FRAME", "true"}, {"SAVE_TAG", "true"}};
    auto dw = web(saving);
    // Metadata: the stored header apart from bulk data.
    Record r(uids["studyB"], uids["series3"], uids["multi"]);
    r.image->setAttrString(31, "1.2.840.10008.1.2.1");
    SFDicomFile::Ptr meta = SFDicomFile::create(localTagDictionary());
    auto quiet = std::make_unique<Logger>(Logger::kDebug, (tmp.path() / "plain").c_str(), "qx", 7);
    ASSERT_TRUE(dw->retrieveMetadata(r.image.get(), quiet.get(), meta.get())) << loggedText(*quiet);
    SFDicomFile::Ptr stored = SFDicomFile::create(localTagDictionary());
    ASSERT_TRUE(stored->load(nullptr, dicomWebFixtureFolder() / "multi3.dcm", false, ""));
    for (const DicomTag t : {tag::SOPInstanceUID, tag::SOPClassUID, tag::StudyInstanceUID, tag::SeriesInstanceUID,
                             tag::PatientID, tag::PatientName, tag::Rows, tag::Columns, tag::BitsAllocated,
                             tag::BitsStored, tag::NumberOfFrames, tag::PhotometricInterpretation, tag::Modality,
                             tag::StudyDate, tag::AccessionNumber, tag::InstanceNumber}) {
        std::string a, b;
        stored->getString(a, t);
        meta->getString(b, t);
        EXPECT_EQ(b, a) << std::hex << t.group << "," << t.element;
    }
    EXPECT_EQ(meta->find(tag::PixelData), nullptr) << "bulk data stays on the server";
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "plain" / "wado")) << "no sub-log, no copies";

    // Frame 3 as octet-stream, JPEG lossless and JPEG-LS.
    for (const char* syntax : {"1.2.840.10008.1.2.1", "1.2.840.10008.1.2.4.70", "1.2.840.10008.1.2.4.80"}) {
        SCOPED_TRACE(syntax);
        Record f(uids["studyB"], uids["series3"], uids["multi"]);
        f.image->setAttrString(31, "1.2.840.10008.1.2.1");
        SFDicomFile::Ptr header = SFDicomFile::create(localTagDictionary());
        ASSERT_TRUE(dw->retrieveMetadata(f.image.get(), nullptr, header.get()));
        f.image->setDicomFile(header.get(), true);
        f.image->setAttrString(0, uids["multi"]);
        f.image->setAttrString(4, "2");
        f.image->setAttrString(31, syntax);
        ASSERT_TRUE(dw->retrieveFramePixels(f.image.get(), quiet.get())) << loggedText(*quiet);
        expectRawPixels(*f.image, raw, 64, 48, syntax);
    }

    // Rendered frames at the image's own width and height.
    auto rendered = web({{"RETRIEVE_FRAME_TYPE", "1"}});
    ASSERT_TRUE(rendered->isRenderedFrameRetrieval());
    for (const char* fixture : {"ct", "multi"}) {
        SCOPED_TRACE(fixture);
        const bool multi = std::string(fixture) == "multi";
        Record f(multi ? uids["studyB"] : uids["studyA"], multi ? uids["series3"] : uids["series1"], uids[fixture]);
        f.image->setAttrString(31, "1.2.840.10008.1.2.1");
        SFDicomFile::Ptr header = SFDicomFile::create(localTagDictionary());
        ASSERT_TRUE(dw->retrieveMetadata(f.image.get(), nullptr, header.get()));
        f.image->setDicomFile(header.get(), true);
        f.image->setAttrString(0, uids[fixture]);
        if (multi)
            f.image->setAttrString(4, "1");
        ASSERT_TRUE(rendered->retrieveFramePixels(f.image.get(), nullptr));
        ASSERT_TRUE(f.image->hasPixelImage());
        EXPECT_EQ(f.image->getPixelImage()->getWidth(), 64);
        EXPECT_EQ(f.image->getPixelImage()->getHeight(), 48);
    }

    // With the WADO sub-log the saved copies are written under their names.
    const std::filesystem::path wadoFolder = tmp.path() / "log" / "wado";
    Logger log(Logger::kDebug, (tmp.path() / "log").c_str(), "qx", 7);
    log.createWadoLogger(Logger::kDebug, wadoFolder.c_str(), "wado", 7);
    Record c(uids["studyB"], uids["series3"], uids["multi"]);
    c.image->setAttrString(31, "1.2.840.10008.1.2.1");
    ASSERT_TRUE(dw->retrieveInstance(c.image.get(), localTagDictionary(), &log));
    SFDicomFile::Ptr header = SFDicomFile::create(localTagDictionary());
    ASSERT_TRUE(dw->retrieveMetadata(c.image.get(), &log, header.get()));
    c.image->setDicomFile(header.get(), true);
    c.image->setAttrString(0, uids["multi"]);
    c.image->setAttrString(4, "2");
    ASSERT_TRUE(dw->retrieveFramePixels(c.image.get(), &log));
    std::map<std::string, std::filesystem::path> copies;
    const std::string uid = uids["multi"];
    for (const auto& entry : std::filesystem::directory_iterator(wadoFolder)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (std::regex_match(name, m, std::regex(R"(wadors_(dicom|frame|metadata)_(.+?)(_3)?_\d{14}\.(dcm|frame|json))")))
        {
            EXPECT_EQ(m[2].str(), uid) << name;
            copies[m[1].str() + "." + m[4].str()] = entry.path();
        }
    }
    EXPECT_EQ(copies.size(), 4u);
    ASSERT_EQ(copies.count("frame.frame"), 1u);
    EXPECT_EQ(fileBytes(copies["frame.frame"]), raw);
    ASSERT_EQ(copies.count("dicom.dcm"), 1u);
    SFDicomFile::Ptr kept = SFDicomFile::create(localTagDictionary());
    EXPECT_TRUE(kept->load(nullptr, copies["dicom.dcm"], false, ""));
    ASSERT_EQ(copies.count("metadata.json"), 1u);
    EXPECT_NE(fileBytes(copies["metadata.json"]).find(uid), std::string::npos);
    EXPECT_EQ(copies.count("metadata.dcm"), 1u);
    EXPECT_NE(loggedText(*log.wadoLogger).find("elapsed="), std::string::npos);
}

} // namespace

// The image access of a DICOMweb study reaches Orthanc through the facade
// itself: the header, the saved instance and the pixels of a load.
TEST_F(DicomWebWadoOrthancTest, TheImageAccessOfADicomWebStudyReadsThroughTheFacade)
{
    auto dw = web();
    Record r(uids["studyA"], uids["series1"], uids["ct"]);
    r.image->setAttrString(31, "1.2.840.10008.1.2.1");
    r.study.setDicomWebSource(dw.get());
    ASSERT_EQ(dicomWebOfStudy(&r.study), static_cast<IDicomWebAccess*>(dw.get()));

    SFDicomFile::Ptr header = fetchImageFile(nullptr, localTagDictionary(), *r.image, 3);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getUShort(tag::Rows), 48);
    EXPECT_EQ(header->find(tag::PixelData), nullptr);

    const std::filesystem::path saved = tmp.path() / "saved.dcm";
    saveImageFile(nullptr, *r.image, 2, saved.string());
    const char* compare = R"(
import sys
from pydicom import dcmread
a, b = dcmread(sys.argv[1]), dcmread(sys.argv[2])
diff = [str(e.tag) for e in a if e.tag not in b or b[e.tag].value != e.value]
assert not diff, diff
)";
    const PeerResult peer = runPeerProcess(
        "/usr/bin/python3", {"-c", compare, (dicomWebFixtureFolder() / "ct.dcm").string(), saved.string()});
    EXPECT_EQ(peer.exitCode, 0) << peer.output << peer.error;

    // Mode 2 takes the whole instance and builds the pixels from it.
    Record shown(uids["studyA"], uids["series1"], uids["ct"]);
    shown.image->setAttrString(31, "1.2.840.10008.1.2.1");
    shown.study.setDicomWebSource(dw.get());
    requestImageData(nullptr, localTagDictionary(), nullptr, *shown.image, 2, false, false, false, -1);
    expectFixturePixels(*shown.image, "ct.dcm", 0);
}

// A frame record of a multi-frame object loads in mode 2 as the header and
// then its own frame.
TEST_F(DicomWebWadoOrthancTest, AFrameOfAMultiFrameObjectLoadsAsTheHeaderAndThenItsFrame)
{
    auto dw = web();
    const std::string raw = fileBytes(dicomWebFixtureFolder() / "multi3_frame3.raw");
    Record frame(uids["studyB"], uids["series3"], uids["multi"]);
    frame.image->setAttrString(31, "1.2.840.10008.1.2.1");
    frame.image->setAttrString(4, "2");
    frame.image->setFrameCount(3);
    frame.study.setDicomWebSource(dw.get());
    requestImageData(nullptr, localTagDictionary(), nullptr, *frame.image, 2, false, false, false, -1);
    EXPECT_TRUE(frame.image->getDicomFile()) << "the header is attached";
    expectRawPixels(*frame.image, raw, 64, 48, "frame 3");
}
