#include "annotation/Annotation.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/ImageDecodeLock.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/ImageResultHandler.h"
#include "util/FileUtil.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "LocalImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the handler's column operation over the bytes.
void decodeColumn(ImageResultHandler& handler, const Bytes& bytes)
{
    MemVMkStream stream;
    stream.attach(bytes.data(), bytes.size());
    handler.onColumn(stream, static_cast<std::uint32_t>(bytes.size()));
}

// Appends an item with a one- to five-byte length.
void appendItem(Bytes& reply, std::uint8_t type, const Bytes& payload)
{
    reply.push_back(type);
    std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    Bytes length;
    do {
        length.insert(length.begin(), std::uint8_t((n & 0x7F) | (length.empty() ? 0 : 0x80)));
        n >>= 7;
    } while (n);
    reply.insert(reply.end(), length.begin(), length.end());
    reply.insert(reply.end(), payload.begin(), payload.end());
}

class ImageResultHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        folder = localImageFolder();
        ASSERT_FALSE(folder.empty());
    }
    std::filesystem::path folder;
};

TEST_F(ImageResultHandlerTest, DicomModeGivesTheFactorysPixelsForEveryFixture)
{
    for (const std::string& name : localImageNames()) {
        if (name.rfind("multi3", 0) == 0)
            continue;
        ImageInfo image(nullptr, false, false);
        ImageResultHandler handler(nullptr, localTagDictionary(), &image, 2, false, false);
        decodeColumn(handler, fileBytes(folder / (name + ".dcm")));
        expectSamePixels(image.getPixelImage(), referenceImage(folder / (name + ".dcm"), 0).get(), name);
        ASSERT_NE(image.getDicomFile(), nullptr);
        EXPECT_FALSE(image.isDicomFilePrimary()) << "attached as a shared object";
    }
}

TEST_F(ImageResultHandlerTest, HeaderOnlyAttachesWithoutPixels)
{
    ImageInfo image(nullptr, false, false);
    ImageResultHandler handler(nullptr, localTagDictionary(), &image, 2, true, false);
    decodeColumn(handler, fileBytes(folder / "ct16.dcm"));
    EXPECT_NE(image.getDicomFile(), nullptr);
    EXPECT_FALSE(image.hasPixelImage());
}

TEST_F(ImageResultHandlerTest, BrokenDicomFailsWithMessage938)
{
    ImageInfo image(nullptr, false, false);
    ImageResultHandler handler(nullptr, localTagDictionary(), &image, 2, false, false);
    Bytes bytes = fileBytes(folder / "ct16.dcm");
    bytes.resize(200);
    EXPECT_EQ(failureOf([&] { decodeColumn(handler, bytes); }).rfind("DICOM File open error : ", 0), 0u);
    EXPECT_EQ(image.getDicomFile(), nullptr);
}

TEST_F(ImageResultHandlerTest, AllFramesFillsTheSiblingsThatLackPixels)
{
    for (const char* name : {"multi3", "multi3_rle"}) {
        FrameRecords records(folder / (std::string(name) + ".dcm"), 3);
        std::vector<ImageInfo*>& frames = records.frames;
        // Frame 2 already has a picture of its own: it is kept.
        auto kept = referenceImage(folder / (std::string(name) + ".dcm"), 0);
        VMkImage* keptPointer = kept.get();
        frames[2]->setPixelImage(kept.release());

        ImageResultHandler handler(nullptr, localTagDictionary(), frames[0], 2, false, true);
        decodeColumn(handler, fileBytes(folder / (std::string(name) + ".dcm")));
        for (int k = 0; k < 2; ++k)
            expectSamePixels(frames[k]->getPixelImage(),
                             referenceImage(folder / (std::string(name) + ".dcm"), k).get(),
                             std::string(name) + " frame " + std::to_string(k));
        EXPECT_EQ(frames[2]->getPixelImage(), keptPointer);
        EXPECT_EQ(frames[1]->getDicomFile(), frames[0]->getDicomFile());
    }
}

TEST_F(ImageResultHandlerTest, CompressedModeFollowsTheStreamNotTheStoredKind)
{
    // photo.jls is JPEG-LS and photo.jpg baseline JPEG, whatever slot 7 says.
    struct Case {
        const char* file;
        const char* kind;
        const char* dicom;
    } cases[] = {
        {"photo.jpg", "2", "jpeg_baseline.dcm"},
        {"photo.jpg", "", "jpeg_baseline.dcm"},
        {"photo.jls", "0", "jpegls.dcm"},
        {"photo.jls", "2", "jpegls.dcm"},
        {"photo.j2k", "1", "j2k.dcm"},
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(folder / c.file))
            continue;
        ImageInfo image(nullptr, false, false);
        image.setAttr(ImageAttr::CompressionKind, c.kind);
        ImageResultHandler handler(nullptr, localTagDictionary(), &image, 1, false, false);
        decodeColumn(handler, fileBytes(folder / c.file));
        // A bare stream does not say that the CT's values are signed: the
        // same bits.
        expectSamePixels(image.getPixelImage(), referenceImage(folder / c.dicom, 0).get(), c.file, 0xFFFF);
        EXPECT_NE(image.getPrimaryParam(), nullptr);
    }
}

TEST_F(ImageResultHandlerTest, CompressedFailures)
{
    ImageInfo image(nullptr, false, false);
    ImageResultHandler handler(nullptr, localTagDictionary(), &image, 1, false, false);
    EXPECT_EQ(failureOf([&] { decodeColumn(handler, {}); }), "invalid jpeg file size");
    EXPECT_EQ(failureOf([&] { decodeColumn(handler, Bytes(64, 0x11)); }), "failed to analyze jpeg");

    // A reply of the record's own object whose frame has another size.
    ImageInfo own(nullptr, false, false);
    SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
    ASSERT_TRUE(file->load(nullptr, folder / "ct16.dcm", true, std::string()));
    own.setDicomFile(file.get(), true);
    ImageResultHandler ownHandler(nullptr, localTagDictionary(), &own, 1, false, false);
    EXPECT_EQ(failureOf([&] { decodeColumn(ownHandler, fileBytes(folder / "photo.jpg")); }),
              "failed to analyze jpeg");
    EXPECT_FALSE(own.hasPixelImage());

    // Truncated after its header: strict decoding fails with 941, the
    // lenient one leaves the record without pixels.
    Bytes cut = fileBytes(folder / "photo.jpg");
    cut.resize(cut.size() / 2);
    EXPECT_EQ(failureOf([&] { decodeColumn(handler, cut); }), "failed to extract jpeg");
    ImageInfo lenient(nullptr, false, false);
    EXPECT_EQ(failureOf([&] { decodeJpegImage(cut.data(), cut.size(), 1, lenient, nullptr, false); }), "");
    EXPECT_FALSE(lenient.hasPixelImage());
}

TEST_F(ImageResultHandlerTest, ServerReplyItemsStayInStep)
{
    const Bytes header = fileBytes(folder / "ct16.dcm");
    Bytes broken(header.begin(), header.begin() + 150);
    const Bytes jpeg = fileBytes(folder / "photo.jpg");
    struct Case {
        const char* name;
        bool recordHasFile;
        Bytes headerItem;
    } cases[] = {
        {"header for a record that has one", true, header},
        {"header that does not parse", false, broken},
        {"header that parses", false, header},
    };
    for (const Case& c : cases) {
        ImageInfo image(nullptr, false, false);
        if (c.recordHasFile) {
            SFDicomFile::Ptr file = SFDicomFile::create(localTagDictionary());
            ASSERT_TRUE(file->load(nullptr, folder / "jpeg_baseline.dcm", true, std::string()));
            image.setAlternateDicomFile(file.get());
        }
        Bytes reply;
        appendItem(reply, 1, {});
        appendItem(reply, 6, c.headerItem);
        const std::string ini = "[ANNOTATION]\nCOUNT=1\n[ANT:1]\nTYPE=line\n";
        appendItem(reply, 8, Bytes(ini.begin(), ini.end()));
        reply.push_back(2);
        MemVMkStream stream;
        stream.attach(reply.data(), reply.size());
        ImageResultHandler handler(nullptr, localTagDictionary(), &image, 1, false, false);
        EXPECT_NO_THROW(handler.parse(stream)) << c.name;
        EXPECT_EQ(stream.position(), reply.size()) << c.name;
        EXPECT_EQ(image.getDicomFile() != nullptr, c.name != std::string("header that does not parse")) << c.name;
        ASSERT_NE(image.getAnnotation(false), nullptr) << c.name;
        EXPECT_EQ(image.getAnnotation(false)->getCount(), 1) << c.name;
    }
    // A JPEG column of the reply decodes as in a local file.
    Bytes reply;
    appendItem(reply, 5, jpeg);
    reply.push_back(2);
    MemVMkStream stream;
    stream.attach(reply.data(), reply.size());
    ImageInfo image(nullptr, false, false);
    ImageResultHandler handler(nullptr, localTagDictionary(), &image, 1, false, false);
    handler.parse(stream);
    expectSamePixels(image.getPixelImage(), referenceImage(folder / "jpeg_baseline.dcm", 0).get(), "reply");

    Bytes empty;
    appendItem(empty, 17, {});
    empty.push_back(2);
    MemVMkStream emptyStream;
    emptyStream.attach(empty.data(), empty.size());
    EXPECT_EQ(failureOf([&] { handler.parse(emptyStream); }), "invalid DICOM file");
}

// While switched on, one decoding at a time; switched off, any number.
TEST(ImageDecodeLockTest, SerialisesOnlyWhileSwitchedOn)
{
    for (bool on : {true, false}) {
        ImageDecodeLock::setEnabled(on);
        std::atomic<int> inside{0}, most{0}, arrived{0};
        auto work = [&] {
            const ImageDecodeLock lock;
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            ++arrived;
            // Without the lock every thread waits here until all are in.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(on ? 20 : 5000);
            while (arrived.load() < 4 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            --inside;
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back(work);
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(most.load(), on ? 1 : 4);
    }
    ImageDecodeLock::setEnabled(false);
    // A scope entered while on leaves the lock when it was switched off.
    ImageDecodeLock::setEnabled(true);
    {
        const ImageDecodeLock lock;
        EXPECT_TRUE(lock.entered());
        ImageDecodeLock::setEnabled(false);
    }
    ImageDecodeLock::setEnabled(true);
    {
        const ImageDecodeLock again;
        EXPECT_TRUE(again.entered());
    }
    ImageDecodeLock::setEnabled(false);
}

} // namespace
