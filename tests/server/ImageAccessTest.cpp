#include "dicom/SFElementOBOW.h"
#include "image/VMkImage.h"
#include "model/ImageInfoLocker.h"
#include "model/StudySources.h"
#include "server/ImageAccess.h"
#include "server/ImageAccessDicomWeb.h"
#include "server/ImageDataRequests.h"
#include "server/DicomWeb.h"
#include "server/ImageFileHandlers.h"
#include "server/ServerDB.h"
#include "server/ServerImageDataService.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"
#include "util/MessageIds.h"

#include "LocalImageFixtures.h"
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace {

std::string wholeFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string hexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A reply of one column holding the bytes.
std::string columnReply(const std::string& bytes)
{
    return "[[5,\"" + hexBytes(bytes) + "\"]]";
}

std::string versionReply(const std::string& version)
{
    return R"({"command":"version","lines":[")" + version + R"("]})";
}

// The folder of the frame fixtures, made once per test program.
const std::filesystem::path& jpegFrameFixtures()
{
    static const std::filesystem::path path = makeScriptFixtures("make_jpeg_frames.py");
    return path;
}

// The lines of dcmdump's output for the image pixel attributes, the number
// of frames and the transfer syntax.
std::vector<std::string> dcmdumpPixelModule(const std::filesystem::path& file)
{
    const PeerResult peer = runPeerProcess("/usr/bin/dcmdump", {"-M", file.string()}, {}, std::chrono::seconds(30));
    std::vector<std::string> out;
    std::istringstream lines(peer.output);
    for (std::string line; std::getline(lines, line);) {
        const std::string tagText = line.substr(0, 11);
        if (tagText == "(0002,0010)" || tagText == "(0028,0008)" ||
            (tagText.rfind("(0028,0", 0) == 0 && tagText < "(0028,0104)") || tagText == "(7fe0,0010)")
            out.push_back(line.substr(0, line.find('#')));
    }
    return out;
}

// A DICOMweb server that answers from a file and records what it was asked.
class FakeDicomWeb : public DicomWeb {
public:
    FakeDicomWeb() : DicomWeb(true, 0) {}
    std::string getQidoLabel() const override { return "fake"; }
    bool retrieveMetadata(ImageInfo&, Logger*, SFDicomFile& file) override
    {
        calls.push_back("metadata");
        return !instance.empty() && file.load(nullptr, instance, true, std::string());
    }
    SFDicomFile::Ptr retrieveInstance(ImageInfo&, CTagDic* dictionary, Logger*) override
    {
        calls.push_back("instance");
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        return !instance.empty() && file->load(nullptr, instance, false, std::string()) ? file : nullptr;
    }
    bool retrieveInstanceToFile(ImageInfo&, Logger*, const std::filesystem::path& path) override
    {
        calls.push_back("toFile");
        std::error_code error;
        return !instance.empty() && std::filesystem::copy_file(instance, path, error);
    }
    bool canRetrieveInstance(const ImageInfo&) const override { return canInstance; }
    bool retrieveFramePixels(ImageInfo&, Logger*) override { return calls.push_back("frame"), true; }
    bool canRetrieveThumbnail(const ImageInfo&) const override { return false; }
    void retrieveThumbnail(ImageInfo&, Logger*) override {}
    bool canRetrieveThumbnailImage(const ImageInfo&) const override { return false; }
    bool retrieveThumbnailImage(ImageInfo&, CTagDic*, Logger*) override { return false; }
    bool canSearchThumbnail(const ImageInfo&) const override { return false; }
    void searchThumbnail(ImageInfo&, Logger*) override {}
    bool isXJpegThumbnail() const override { return xJpeg; }
    int getThumbnailSize() const override { return 96; }

    std::filesystem::path instance;
    bool canInstance = true;
    bool xJpeg = false;
    std::vector<std::string> calls;
};

class ImageAccessTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }

    std::unique_ptr<VMkRequester> requesterAt(const LoopbackServer& server)
    {
        auto r = std::make_unique<VMkRequester>();
        r->setUrl(server.url("/qx"));
        r->setTimeouts(5, 5);
        return r;
    }

    // A server study with one series of count frame records of one object.
    struct ServerImages {
        explicit ServerImages(VMkRequester* requester, int count, int kind = StudyInfo::kSourceServer) : study(kind)
        {
            study.setServer(requester);
            study.setValueString(12, "1.2.3");
            study.setValueString(44, "20240102");
            auto* series = new SeriesInfo(&study, false);
            study.addChild(series);
            for (int k = 0; k < count; ++k) {
                auto* frame = new ImageInfo(&study, false, false);
                frame->setAttrString(ImageAttr::SopInstanceUid, "9.8.7");
                frame->setAttrString(ImageAttr::SeriesInstanceUid, "4.5.6");
                frame->setAttrString(ImageAttr::PositionNo, std::to_string(k));
                frame->setFrameCount(count);
                if (k == 0)
                    series->setFromImage(frame);
                series->addImage(frame);
                frames.push_back(frame);
            }
        }
        StudyInfo study;
        std::vector<ImageInfo*> frames;
    };

    static std::vector<RecordedRequest> commands(const LoopbackServer& server, const std::string& command)
    {
        std::vector<RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.param("MfcISAPICommand") == command)
                out.push_back(r);
        return out;
    }
};

TEST_F(ImageAccessTest, JpegFramesAssembleAsDcmtkEncapsulatesThem)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    struct Case {
        const char* name;
        int frames;
    } cases[] = {{"g8", 3}, {"g12", 1}, {"rgb", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        std::string rules = versionReply("1.10.0.0") + R"(,{"command":"getDicomTag","items":)" +
                            columnReply(wholeFileText(fixtures / (name + ".dcm"))) + "}";
        for (int k = 0; k < c.frames; ++k)
            rules += R"(,{"command":"getImage","params":{"imageType":"N","position":")" + std::to_string(k) +
                     R"("},"items":)" + columnReply(wholeFileText(fixtures / (name + "_f" + std::to_string(k) + ".jpg"))) +
                     "}";
        LoopbackServer server(tmp.path(), "{\"rules\":[" + rules + "]}");
        ASSERT_TRUE(server.started());
        auto requester = requesterAt(server);
        ServerImages images(requester.get(), 1);
        images.frames[0]->setFrameCount(c.frames == 1 ? 0 : c.frames);
        SFDicomFile::Ptr file = fetchImageFile(nullptr, localTagDictionary(), *images.frames[0], 1);
        ASSERT_TRUE(file);
        const auto sent = commands(server, "getImage");
        ASSERT_EQ(sent.size(), std::size_t(c.frames));
        for (int k = 0; k < c.frames; ++k)
            EXPECT_EQ(sent[std::size_t(k)].param("position"), std::to_string(k));
        const auto ours = tmp.path() / (name + "_ours.dcm");
        ASSERT_TRUE(file->save(ours, false)) << file->getLastError();
        const auto expected = dcmdumpPixelModule(fixtures / (name + "_jpeg.dcm"));
        EXPECT_GE(expected.size(), 10u);
        EXPECT_EQ(dcmdumpPixelModule(ours), expected);
        SFDicomFile::Ptr reread = SFDicomFile::create(localTagDictionary());
        ASSERT_TRUE(reread->load(nullptr, ours, false, std::string()));
        for (int k = 0; k < c.frames; ++k) {
            std::unique_ptr<VMkImage> decoded = VMkImage::createFromFile(*reread, k, k);
            expectSamePixels(decoded.get(), referenceImage(fixtures / (name + "_jpeg.dcm"), k).get(),
                             name + " frame " + std::to_string(k));
        }
    }
}

TEST_F(ImageAccessTest, AFailingSecondFrameGivesNoFileAndNoThirdRequest)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    LoopbackServer server(tmp.path(), "{\"rules\":[" + versionReply("1.10.0.0") +
                                          R"(,{"command":"getDicomTag","items":)" +
                                          columnReply(wholeFileText(fixtures / "g8.dcm")) +
                                          R"(},{"command":"getImage","params":{"position":"1"},"status":500,"text":"x"},)" +
                                          R"({"command":"getImage","items":)" +
                                          columnReply(wholeFileText(fixtures / "g8_f0.jpg")) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    ServerImages images(requester.get(), 3);
    EXPECT_FALSE(fetchImageFile(nullptr, localTagDictionary(), *images.frames[0], 1));
    const auto sent = commands(server, "getImage");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param("position"), "1");
}

TEST_F(ImageAccessTest, TheServerVersionChoosesTheHeaderCommand)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    const std::string header = columnReply(wholeFileText(fixtures / "g12.dcm"));
    struct Case {
        const char* version;
        const char* command;
    } cases[] = {{"1.9.0.9", "getImage"}, {"1.9.1.0", "getDicomTag"}, {"1.10.0.0", "getDicomTag"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        LoopbackServer server(tmp.path(), "{\"rules\":[" + versionReply(c.version) +
                                              R"(,{"command":"getImage","items":)" + header +
                                              R"(},{"command":"getDicomTag","items":)" + header + "}]}");
        ASSERT_TRUE(server.started());
        auto requester = requesterAt(server);
        ServerImages images(requester.get(), 1);
        SFDicomFile::Ptr file = fetchImageFile(nullptr, localTagDictionary(), *images.frames[0], 3);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getUShort(tag::BitsStored), 12);
        const auto sent = commands(server, c.command);
        ASSERT_EQ(sent.size(), 1u);
        if (std::string(c.command) == "getImage") {
            EXPECT_EQ(sent[0].param("imageType"), "G");
            const std::string& body = sent[0].body;
            EXPECT_EQ(body.find("sopIUID="), body.rfind("sopIUID=")) << body;
        }
    }
}

TEST_F(ImageAccessTest, GetDicomFileFallsBackToTheWholeObjectAndSkipsALockedSibling)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getImage","params":{"imageType":"G"},"status":500,"text":"no"},)"
                                      R"({"command":"getImage","params":{"imageType":"D"},"items":)" +
                                          columnReply(wholeFileText(fixtures / "g8.dcm")) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    ServerImages images(requester.get(), 3);
    std::promise<void> locked, release;
    std::thread holder([&] {
        ImageInfoLocker lock(images.frames[2]);
        lock.lock(true);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    EXPECT_TRUE(getDicomFile(nullptr, localTagDictionary(), *images.frames[0]));
    release.set_value();
    holder.join();
    ASSERT_NE(images.frames[0]->getDicomFile(), nullptr);
    EXPECT_EQ(images.frames[1]->getDicomFile(), images.frames[0]->getDicomFile());
    EXPECT_EQ(images.frames[2]->getDicomFile(), nullptr);
    const auto* pixels = dynamic_cast<const SFElementOBOW*>(images.frames[0]->getDicomFile()->find(tag::PixelData));
    EXPECT_TRUE(!pixels || !pixels->hasAllBytes() || pixels->getLength(-1) == 0);
    const auto asked = commands(server, "getImage");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].param("imageType"), "G");
    EXPECT_EQ(asked[1].param("imageType"), "D");
    EXPECT_TRUE(getDicomFile(nullptr, localTagDictionary(), *images.frames[2]));
    EXPECT_NE(images.frames[2]->getDicomFile(), nullptr);
}

TEST_F(ImageAccessTest, LocalTagsWithoutAPathAnswerTrueAndLeaveTheFileEmpty)
{
    StudyInfo study(3);
    ImageInfo image(&study, false, false);
    SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
    EXPECT_TRUE(getDicomTags(nullptr, *file, image));
    EXPECT_TRUE(file->isEmpty());
    EXPECT_FALSE(fetchImageFile(nullptr, localTagDictionary(), image, 2));
}

TEST_F(ImageAccessTest, LocalFilesParseWhole)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    StudyInfo study(3);
    ImageInfo image(&study, false, false);
    image.setDicomPath((fixtures / "g8_jpeg.dcm").string());
    SFDicomFile::Ptr file = fetchImageFile(nullptr, localTagDictionary(), image, 3);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2.4.50");
    EXPECT_NE(file->find(tag::PixelData), nullptr);
    image.setDicomPath((tmp.path() / "missing.dcm").string());
    EXPECT_FALSE(fetchImageFile(nullptr, localTagDictionary(), image, 3));
}

TEST_F(ImageAccessTest, SaveImageFileOfTheServerWritesThroughATemporaryFile)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getImage","params":{"imageType":"D"},"items":[[5,"0102030405"]]}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    ServerImages images(requester.get(), 1);
    const auto target = tmp.path() / "out" / "saved.dcm";
    std::filesystem::create_directories(target.parent_path());
    saveImageFile(nullptr, *images.frames[0], 2, target.string());
    EXPECT_EQ(wholeFileText(target), std::string("\x01\x02\x03\x04\x05", 5));
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A folder that does not exist: the failure raises, nothing is left.
    const auto missing = tmp.path() / "none" / "saved.dcm";
    EXPECT_NE(failureOf([&] { saveImageFile(nullptr, *images.frames[0], 2, missing.string()); }), "");
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(target.parent_path()))
        entries += e.path() != target;
    EXPECT_EQ(entries, 0u);

    StudyInfo orphan(1);
    ImageInfo lonely(&orphan, false, false);
    EXPECT_EQ(failureOf([&] { saveImageFile(nullptr, lonely, 2, missing.string()); }),
              util::getMessage(msg::GetRequestErrorHTTP_954));
    StudyInfo web(8);
    ImageInfo webImage(&web, false, false);
    EXPECT_EQ(failureOf([&] { saveImageFile(nullptr, webImage, 2, missing.string()); }), "DicomWeb is empty");
    EXPECT_FALSE(fetchImageFile(nullptr, localTagDictionary(), webImage, 3));
}

TEST_F(ImageAccessTest, SaveImageFileOfALocalImageCopiesItsAnnotationFile)
{
    const auto folder = tmp.path() / "local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "IMG0001.dcm") << "dicom";
    std::ofstream(folder / "IMG0001.0.at5") << "[ANNOTATION]";
    StudyInfo study(2);
    ImageInfo image(&study, false, false);
    image.setDicomPath((folder / "IMG0001.dcm").string());
    const auto target = tmp.path() / "copy.at5";
    saveImageFile(nullptr, image, 5, target.string());
    EXPECT_EQ(wholeFileText(target), "[ANNOTATION]");
    // An existing target is an error.
    bool failed = false;
    try {
        saveImageFile(nullptr, image, 2, target.string());
    } catch (const TAppException&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(wholeFileText(target), "[ANNOTATION]");
    image.setAttrString(ImageAttr::PositionNo, "4");
    EXPECT_EQ(failureOf([&] { saveImageFile(nullptr, image, 5, (tmp.path() / "other.at5").string()); }),
              util::getMessage(msg::FailedToReadDICOMFile_960));
}

TEST_F(ImageAccessTest, TheImageTypeCarriesTheFlags)
{
    ImageInfo plain(nullptr, false, false);
    ImageInfo withFile(nullptr, false, false);
    SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
    withFile.setDicomFile(file.get(), true);
    struct Case {
        const ImageInfo* image;
        int mode;
        bool g, l, p;
        const char* type;
    } cases[] = {
        {&plain, 1, true, false, true, "NG_P"}, {&withFile, 1, true, false, true, "N__P"},
        {&plain, 2, true, true, true, "D__P"},  {&plain, 2, true, true, false, "D___"},
        {&plain, 0, false, true, false, "S_L_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageTypeParam(*c.image, c.mode, c.g, c.l, c.p), c.type);
}

TEST_F(ImageAccessTest, RequestImageDataChoosesTheServerForm)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    LoopbackServer server(tmp.path(), "{\"rules\":[" + versionReply("1.10.0.0") +
                                          R"(,{"command":"getAnyPath","items":)" +
                                          columnReply(wholeFileText(fixtures / "g8_jpeg.dcm")) + "}]}");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    ServerImages images(requester.get(), 1);
    images.frames[0]->setAttrString(ImageAttr::StoragePath, "/store/a b.dcm");
    requestImageData(nullptr, localTagDictionary(), nullptr, *images.frames[0], 2, true, false, false, -1);
    ASSERT_TRUE(images.frames[0]->hasPixelImage());
    auto sent = commands(server, "getAnyPath");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("anyPath"), "/store/a b.dcm");
    // A record with pixels sends nothing.
    const std::size_t before = server.requests().size();
    requestImageData(nullptr, localTagDictionary(), nullptr, *images.frames[0], 2, true, false, false, -1);
    EXPECT_EQ(server.requests().size(), before);

    // A server study without requester: 954; a DICOMweb study without one
    // loads nothing and raises nothing.
    StudyInfo orphan(1);
    ImageInfo lonely(&orphan, false, false);
    EXPECT_EQ(failureOf([&] { requestImageData(nullptr, localTagDictionary(), nullptr, lonely, 2, true, false, false, -1); }),
              util::getMessage(msg::GetRequestErrorHTTP_954));
    StudyInfo web(8);
    ImageInfo webImage(&web, false, false);
    EXPECT_EQ(failureOf([&] { requestImageData(nullptr, localTagDictionary(), nullptr, webImage, 2, true, false, false, -1); }),
              "");
}

TEST_F(ImageAccessTest, AMultiFrameRecordAsksTheHeaderOnceAndEachLoadedFrame)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    const std::string whole = wholeFileText(fixtures / "g8.dcm");
    SFDicomFile::Ptr source = SFDicomFile::create(localTagDictionary());
    ASSERT_TRUE(source->load(nullptr, fixtures / "g8.dcm", false, std::string()));
    const std::uint8_t* bytes = nullptr;
    std::uint64_t length = 0;
    std::string rules = versionReply("1.9.1.0") + R"(,{"command":"getDicomTag","items":)" +
                        columnReply(wholeFileText(fixtures / "g8_tag.dcm")) + "}";
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(source->getFrameData(bytes, length, k));
        rules += R"(,{"command":"getDicomRaw","params":{"position":")" + std::to_string(k) + R"("},"items":[[17,")" +
                 hexBytes(std::string(reinterpret_cast<const char*>(bytes), length)) + "\"]]}";
    }
    LoopbackServer server(tmp.path(), "{\"rules\":[" + rules + "]}");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    ServerImages images(requester.get(), 3);
    requestImageData(nullptr, localTagDictionary(), nullptr, *images.frames[0], 2, false, false, false, -1);
    requestImageData(nullptr, localTagDictionary(), nullptr, *images.frames[2], 2, false, false, false, -1);
    EXPECT_EQ(commands(server, "getDicomTag").size(), 1u);
    const auto raw = commands(server, "getDicomRaw");
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].param("position"), "0");
    EXPECT_EQ(raw[1].param("position"), "2");
    EXPECT_EQ(raw[0].param("imageType"), "");
    EXPECT_EQ(images.frames[1]->getDicomFile(), images.frames[0]->getDicomFile());
    EXPECT_FALSE(images.frames[1]->hasPixelImage());
    for (int k : {0, 2})
        expectSamePixels(images.frames[std::size_t(k)]->getPixelImage(),
                         referenceImage(fixtures / "g8.dcm", k).get(), "frame " + std::to_string(k));
}

TEST_F(ImageAccessTest, ThePreviewGetCarriesTheImagesParametersAndAUnifiedStudyKeysByItsMergedStudy)
{
    const auto& images_ = localImageFolder();
    ASSERT_FALSE(images_.empty());
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/qx?xJpeg","bytes_file":")" +
                                          (images_ / "photo.jpg").string() + R"("}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    FakeDicomWeb web;
    web.xJpeg = true;
    requester->setDicomWeb(&web);
    ServerImages images(requester.get(), 1);
    auto* other = new StudyInfo(StudyInfo::kSourceServer);
    other->setValueString(12, "5.5");
    images.study.mergeStudy(other);
    images.study.setValueString(44, "20991231");  // the merged copy keeps 20240102
    ImageInfo& image = *images.frames[0];
    image.setAttrString(ImageAttr::CompressionKind, "1");
    image.setAttrString(ImageAttr::RescaleSlope, "2.5");
    image.setAttrString(ImageAttr::RescaleOffset, "-1024");
    requestImageData(nullptr, localTagDictionary(), nullptr, image, 0, true, false, false, -1);
    EXPECT_TRUE(image.hasPixelImage());
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    const std::string& path = sent[0].path;
    EXPECT_EQ(path.rfind("/qx?xJpeg&createDate=20240102&studyIUID=1.2.3&seriesIUID=4.5.6&sopIUID=9.8.7&position=0", 0), 0u)
        << path;
    for (const char* part : {"&flag12=1", "&wlScale=2.5", "&offset=-1024", "&matrics=96",
                             "&imageType=dicom&square=true&outtable=false"})
        EXPECT_NE(path.find(part), std::string::npos) << part << " in " << path;
}

TEST_F(ImageAccessTest, TheDicomWebBranchesUseTheStudysServer)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    FakeDicomWeb web;
    web.instance = fixtures / "g8_jpeg.dcm";
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setDicomWebSource(&web);
    ImageInfo image(&study, false, false);
    SFDicomFile::Ptr header = fetchImageFile(nullptr, localTagDictionary(), image, 3);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getUShort(tag::Rows), 32);
    EXPECT_TRUE(fetchImageFile(nullptr, localTagDictionary(), image, 2));
    const auto target = tmp.path() / "web.dcm";
    saveImageFile(nullptr, image, 2, target.string());
    EXPECT_EQ(wholeFileText(target), wholeFileText(web.instance));
    web.instance.clear();
    EXPECT_NE(failureOf([&] { saveImageFile(nullptr, image, 2, (tmp.path() / "none.dcm").string()); }), "");
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "none.dcm"));
    EXPECT_FALSE(getDicomFile(nullptr, localTagDictionary(), image));
    EXPECT_EQ(web.calls, (std::vector<std::string>{"metadata", "instance", "toFile", "toFile", "metadata"}));

    // Mode 2 takes the whole instance and builds the pixels from it.
    web.instance = fixtures / "g8_jpeg.dcm";
    ImageInfo shown(&study, false, false);
    requestImageData(nullptr, localTagDictionary(), nullptr, shown, 2, false, false, false, -1);
    EXPECT_TRUE(shown.hasPixelImage());
}
TEST_F(ImageAccessTest, AFramesOwnHeaderNamesItsSyntaxAndColourCoding)
{
    const auto& frames = jpegFrameFixtures();
    const auto& local = localImageFolder();
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(local.empty());
    struct Case {
        std::filesystem::path file;
        const char* syntax;
        const char* colour;
    } cases[] = {
        {frames / "g8_f0.jpg", "1.2.840.10008.1.2.4.50", "YBR_FULL"},  // one component: not subsampled
        {frames / "rgb_f0.jpg", "1.2.840.10008.1.2.4.50", "YBR_FULL_422"},
        {frames / "g12_f0.jpg", "1.2.840.10008.1.2.4.51", "YBR_FULL"},
        {local / "photo.jls", "1.2.840.10008.1.2.4.80", "RGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::string bytes = wholeFileText(c.file);
        CompressedFrameCoding coding;
        ASSERT_TRUE(compressedFrameCoding(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), coding));
        EXPECT_EQ(coding.transferSyntax, c.syntax);
        EXPECT_EQ(coding.colourPhotometric, c.colour);
    }
    if (std::filesystem::exists(local / "photo.j2k")) {
        const std::string bytes = wholeFileText(local / "photo.j2k");
        CompressedFrameCoding coding;
        ASSERT_TRUE(compressedFrameCoding(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), coding));
        EXPECT_EQ(coding.transferSyntax, "1.2.840.10008.1.2.4.90");  // gdcmconv --j2k is lossless
        EXPECT_EQ(coding.colourPhotometric, "RGB");                 // one component: no colour transform
    }
    CompressedFrameCoding none;
    EXPECT_FALSE(compressedFrameCoding(reinterpret_cast<const std::uint8_t*>("\xff\xd8\xff"), 3, none));
}

TEST_F(ImageAccessTest, TheServiceLoadsRecordsAndReportsFailuresItsWay)
{
    const auto& fixtures = jpegFrameFixtures();
    ASSERT_FALSE(fixtures.empty());
    ServerImageDataService service(localTagDictionary(), nullptr, nullptr);
    StudyInfo study(StudyInfo::kSourceMedia);
    ImageInfo image(&study, false, false);
    image.setDicomPath((fixtures / "g8_jpeg.dcm").string());
    EXPECT_TRUE(service.requestImageData(nullptr, image, 2 | 0x1000));
    EXPECT_TRUE(image.hasPixelImage());
    ImageInfo missing(&study, false, false);
    EXPECT_FALSE(service.requestImageData(nullptr, missing, 2));
    EXPECT_TRUE(service.fetchImageFile(nullptr, nullptr, image, 3));
    ImageInfo header(&study, false, false);
    header.setDicomPath(image.getDicomPath());
    EXPECT_TRUE(service.getDicomFile(nullptr, header));
    EXPECT_NE(header.getDicomFile(), nullptr);
    // A local copy over an existing file fails as VMkReadException.
    std::ofstream(tmp.path() / "there.dcm") << "x";
    StudyInfo store(StudyInfo::kSourceLocalStore);
    ImageInfo stored(&store, false, false);
    stored.setDicomPath(image.getDicomPath());
    EXPECT_NE(failureOf([&] { service.saveImageFile(nullptr, stored, 2, tmp.path() / "there.dcm"); }), "");
    service.saveImageFile(nullptr, stored, 2, tmp.path() / "copy.dcm");
    EXPECT_EQ(wholeFileText(tmp.path() / "copy.dcm"), wholeFileText(image.getDicomPath()));
}

} // namespace
