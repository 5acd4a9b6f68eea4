// Decoding of every transfer syntax against the peer decoders: the fixture
// script writes small images with pydicom, compresses them with DCMTK's and
// GDCM's tools and decodes them again with dcmdjpeg, dcmdjpls, dcmdrle and
// gdcmconv --raw; each frame decoded here must give the peer's values.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "image/codec/JPEGConvertException.h"

#include "PythonPeer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Fixture {
    std::string name;
    int compression = 0, width = 0, height = 0, samples = 0, bitsStored = 0, bitsAllocated = 0;
    int isSigned = 0, photometric = 0, planar = 0, frames = 0;
    PixelCompression kind() const { return static_cast<PixelCompression>(compression); }
};

// Every stored value of the image equals the peer's.
void expectReferenceValues(const VMkImage& image, const Fixture& f, const std::vector<std::uint8_t>& ref)
{
    const std::size_t bytes = f.bitsAllocated > 8 ? 2 : 1;
    ASSERT_EQ(ref.size(), std::size_t(f.width) * f.height * f.samples * bytes);
    int mismatches = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            for (int s = 0; s < f.samples; ++s) {
                // The reference is red, green, blue; the image holds blue, green, red.
                const int ours = image.getStoredValue(x, y, f.samples == 3 ? 2 - s : s);
                const std::size_t at = (std::size_t(y) * f.width + x) * f.samples + s;
                int expected = ref[at * bytes];
                if (bytes == 2) {
                    expected |= ref[at * bytes + 1] << 8;
                    if (f.isSigned)
                        expected = static_cast<std::int16_t>(expected);
                }
                if (ours != expected && mismatches++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y << " sample " << s << ": " << ours << " != " << expected;
            }
    EXPECT_EQ(mismatches, 0);
}

// The dictionary of the file reads, loaded once.
CTagDic* tagDictionary()
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    return dictionary;
}

class PixelDecodePeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir();
        checkPeerSucceeded(runPythonScript("scripts/make_codec_fixtures.py", {folder->path().string()},
                                           std::chrono::minutes(4)));
        if (HasFatalFailure())
            return;
        std::ifstream manifest(folder->path() / "manifest.tsv");
        std::string line;
        while (std::getline(manifest, line)) {
            std::istringstream fields(line);
            Fixture f;
            fields >> f.name >> f.compression >> f.width >> f.height >> f.samples >> f.bitsStored >>
                f.bitsAllocated >> f.isSigned >> f.photometric >> f.planar >> f.frames;
            if (fields)
                fixtures.push_back(f);
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
        fixtures.clear();
    }

    static std::vector<std::uint8_t> frame(const Fixture& f, int k)
    {
        return readFileBytes(folder->path() / (f.name + ".frame" + std::to_string(k)));
    }
    static std::vector<std::uint8_t> reference(const Fixture& f, int k)
    {
        return readFileBytes(folder->path() / (f.name + ".ref" + std::to_string(k)));
    }
    static std::unique_ptr<VMkImage> decode(const Fixture& f, const std::vector<std::uint8_t>& data, int width,
                                            int height, int samples, int bitsAllocated)
    {
        const PixelFormat format{.size = {width, height},
                                 .samplesPerPixel = samples,
                                 .bitsStored = std::min(f.bitsStored, bitsAllocated),
                                 .bitsAllocated = bitsAllocated,
                                 .isSigned = f.isSigned != 0,
                                 .photometric = f.photometric,
                                 .planar = static_cast<PlanarConfiguration>(f.planar)};
        return VMkImage::create(1, format, f.kind(),
                                {.data = data.data(), .length = data.size()});
    }

    static TempDir* folder;
    static std::vector<Fixture> fixtures;
};

TempDir* PixelDecodePeerTest::folder = nullptr;
std::vector<Fixture> PixelDecodePeerTest::fixtures;

TEST_F(PixelDecodePeerTest, EveryTransferSyntaxGivesThePeersValues)
{
    ASSERT_GE(fixtures.size(), 21u);
    for (const Fixture& f : fixtures) {
        for (int k = 0; k < f.frames; ++k) {
            SCOPED_TRACE(f.name + " frame " + std::to_string(k));
            const std::vector<std::uint8_t> data = frame(f, k);
            const std::vector<std::uint8_t> ref = reference(f, k);
            std::unique_ptr<VMkImage> image;
            ASSERT_NO_THROW(image = decode(f, data, f.width, f.height, f.samples, f.bitsAllocated));
            ASSERT_TRUE(image);
            expectReferenceValues(*image, f, ref);
        }
    }
}

TEST_F(PixelDecodePeerTest, FilesDecodeThroughTheirOwnAttributes)
{
    CTagDic* dictionary = tagDictionary();
    for (const Fixture& f : fixtures) {
        // The file reading does not inflate deflated data sets yet; its
        // frames are checked through the data set above.
        if (f.name == "deflate")
            continue;
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        ASSERT_TRUE(file->loadFile(folder->path() / "work" / (f.name + ".dcm"), false, {}, nullptr, nullptr))
            << f.name << ": " << file->getLastError();
        for (int k = 0; k < f.frames; ++k) {
            SCOPED_TRACE(f.name + " frame " + std::to_string(k));
            std::unique_ptr<VMkImage> image;
            ASSERT_NO_THROW(image = VMkImage::createFromFile(*file, k, 1));
            ASSERT_TRUE(image);
            expectReferenceValues(*image, f, reference(f, k));
        }
    }
}

// The frames of a file decoded on all cores at once are those of the
// frame-by-frame decode.
TEST_F(PixelDecodePeerTest, FrameRangeOnAllCoresEqualsTheSerialDecode)
{
    CTagDic* dictionary = tagDictionary();
    for (const Fixture& f : fixtures) {
        if (f.name == "deflate")
            continue;
        SCOPED_TRACE(f.name);
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        ASSERT_TRUE(file->loadFile(folder->path() / "work" / (f.name + ".dcm"), false, {}, nullptr, nullptr));
        std::vector<std::unique_ptr<VMkImage>> range;
        ASSERT_NO_THROW(range = VMkImage::createFramesFromFile(*file, 0, f.frames, 1));
        ASSERT_EQ(range.size(), std::size_t(f.frames));
        for (int k = 0; k < f.frames; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            ASSERT_TRUE(range[std::size_t(k)]);
            expectReferenceValues(*range[std::size_t(k)], f, reference(f, k));
        }
        // A range from the second frame, and one past the last frame: the
        // frames that do not exist give no image, as they do one by one.
        const std::vector<std::unique_ptr<VMkImage>> tail = VMkImage::createFramesFromFile(*file, 1, f.frames, 1);
        ASSERT_EQ(tail.size(), std::size_t(f.frames));
        for (int k = 0; k < f.frames; ++k)
            EXPECT_EQ(tail[std::size_t(k)] != nullptr, VMkImage::createFromFile(*file, k + 1, 1) != nullptr) << k;
        EXPECT_TRUE(VMkImage::createFramesFromFile(*file, 0, 0, 1).empty());
    }
}

TEST_F(PixelDecodePeerTest, TruncatedStreamsAreRefused)
{
    for (const Fixture& f : fixtures) {
        if (f.kind() == VMkImage::Native)
            continue;
        SCOPED_TRACE(f.name);
        std::vector<std::uint8_t> data = frame(f, 0);
        for (const std::size_t keep : {data.size() / 2, data.size() * 9 / 10}) {
            const std::vector<std::uint8_t> cut(data.begin(), data.begin() + std::ptrdiff_t(keep));
            if (f.kind() == VMkImage::Rle) {
                std::unique_ptr<VMkImage> image = decode(f, cut, f.width, f.height, f.samples, f.bitsAllocated);
                EXPECT_FALSE(image) << keep;
            } else {
                EXPECT_THROW(decode(f, cut, f.width, f.height, f.samples, f.bitsAllocated),
                             JPEGConvertException)
                    << keep;
            }
        }
    }
}

TEST_F(PixelDecodePeerTest, StreamsThatDisagreeWithTheAttributesAreRefused)
{
    for (const Fixture& f : fixtures) {
        if (f.kind() == VMkImage::Native)
            continue;
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t> data = frame(f, 0);
        struct Lie {
            int width, height, samples, bitsAllocated;
        };
        std::vector<Lie> lies = {{f.width - 1, f.height, f.samples, f.bitsAllocated},
                                 {f.width, f.height - 1, f.samples, f.bitsAllocated},
                                 {f.width + 3, f.height + 2, f.samples, f.bitsAllocated}};
        if (f.samples == 3 && f.kind() != VMkImage::Rle)
            lies.push_back({f.width, f.height, 1, f.bitsAllocated});
        if (f.bitsStored > 8)
            lies.push_back({f.width, f.height, f.samples, 8});
        for (const Lie& lie : lies) {
            SCOPED_TRACE(std::to_string(lie.width) + "x" + std::to_string(lie.height) + "x" +
                         std::to_string(lie.samples) + " bits " + std::to_string(lie.bitsAllocated));
            if (f.kind() == VMkImage::Rle) {
                std::unique_ptr<VMkImage> image =
                    decode(f, data, lie.width, lie.height, lie.samples, lie.bitsAllocated);
                // RLE has no header of its own: only a frame larger than the
                // stream can tell is refused; a smaller one may still fill.
                if (lie.width * lie.height > f.width * f.height || lie.bitsAllocated != f.bitsAllocated) {
                    EXPECT_FALSE(image);
                }
            } else {
                EXPECT_THROW(decode(f, data, lie.width, lie.height, lie.samples, lie.bitsAllocated),
                             JPEGConvertException);
            }
        }
    }
}

} // namespace
