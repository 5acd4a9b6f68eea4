// Images of hostile files cost no more than their size: the frame's data is
// checked against its attributes before the frame's memory is taken, and a
// frame past the limit is refused, measured in a child process (time and
// growth of the resident size). The fixtures declare frames of gigabytes
// over a few bytes of data or a small codec stream; the generated shapes
// lie in every compressed syntax.
#include "TestSource.h"
#include "MeasuredChild.h"

#include "dicom/SFDicomFile.h"
#include "dicom/CTagDic.h"
#include "image/ImageOptions.h"
#include "image/VMkImage.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 2.0;       // the aim is a fraction of that; the machine may be loaded
constexpr long kExtraKiB = 64 * 1024;  // 64 MB

fs::path hostileFixture(const std::string& name)
{
    return fs::path(testSourceDir()) / "tests/image/data/hostile" / name;
}

void put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

// A JPEG stream of a 37 x 21 frame: its frame header (the SOF marker given)
// and the end, which is all the header scan reads.
std::vector<std::uint8_t> jpegHeader(std::uint8_t sof, int precision, int components)
{
    std::vector<std::uint8_t> b{0xFF, 0xD8, 0xFF, sof};
    put16(b, unsigned(8 + 3 * components));
    b.push_back(std::uint8_t(precision));
    put16(b, 21);
    put16(b, 37);
    b.push_back(std::uint8_t(components));
    for (int c = 1; c <= components; ++c) {
        b.push_back(std::uint8_t(c));
        b.push_back(0x11);
        b.push_back(0);
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// A JPEG 2000 code stream whose SIZ marker describes a 37 x 21 frame.
std::vector<std::uint8_t> j2kHeader(int precision, int components)
{
    std::vector<std::uint8_t> b{0xFF, 0x4F, 0xFF, 0x51};
    put16(b, unsigned(38 + 3 * components));
    put16(b, 0);
    put32(b, 37);
    put32(b, 21);
    put32(b, 0);
    put32(b, 0);
    put32(b, 37);
    put32(b, 21);
    put32(b, 0);
    put32(b, 0);
    put16(b, unsigned(components));
    for (int c = 0; c < components; ++c) {
        b.push_back(std::uint8_t(precision - 1));
        b.push_back(1);
        b.push_back(1);
    }
    b.insert(b.end(), {0xFF, 0x90, 0xFF, 0xD9});
    return b;
}

// An RLE frame header of one segment with a handful of bytes.
std::vector<std::uint8_t> rleFrame()
{
    std::vector<std::uint8_t> b(64, 0);
    b[0] = 1;
    b[4] = 64;
    b.insert(b.end(), {0x81, 0x00, 0x81, 0x00});  // two runs of 128 zeros
    return b;
}

struct HostileShape {
    PixelFormat format;
    PixelCompression compression;
    std::vector<std::uint8_t> data;
    bool noData = false;
};

// Frames just under the limit, so that only the check of the data against
// the attributes keeps their memory from being taken.
PixelFormat huge(int bitsAllocated, int samples = 1, int photometric = PixelFormat::Monochrome)
{
    const int side = samples == 1 ? 16000 : 9000;
    return {.size = {side, side},
            .samplesPerPixel = samples,
            .bitsStored = bitsAllocated == 16 ? 12 : 8,
            .bitsAllocated = bitsAllocated,
            .photometric = photometric};
}

// Frames declared far larger than their data: native data of a few bytes,
// no data at all, and a small stream of each compressed syntax.
std::map<std::string, HostileShape> hostileShapes()
{
    std::map<std::string, HostileShape> s;
    s["native_grey16"] = {huge(16), PixelCompression::Native, std::vector<std::uint8_t>(16, 1)};
    s["native_rgb"] = {huge(8, 3, PixelFormat::Rgb), PixelCompression::Native, std::vector<std::uint8_t>(48, 1)};
    s["native_2gib_frame"] = {{.size = {32768, 32768}, .bitsStored = 16, .bitsAllocated = 16},
                              PixelCompression::Native, std::vector<std::uint8_t>(64, 1)};
    // No data at all: an image of zeros, unless the frame is past the limit.
    s["zeros_past_the_limit"] = {{.size = {65535, 65535}, .bitsStored = 12, .bitsAllocated = 16},
                                 PixelCompression::Native, {}, true};
    s["jpeg_baseline"] = {huge(8), PixelCompression::JpegBaseline, jpegHeader(0xC0, 8, 1)};
    s["jpeg_extended"] = {huge(16), PixelCompression::JpegExtended, jpegHeader(0xC1, 12, 1)};
    s["jpeg_lossless"] = {huge(16), PixelCompression::JpegLossless, jpegHeader(0xC3, 16, 1)};
    s["jpeg_ls"] = {huge(8), PixelCompression::JpegLS, jpegHeader(0xF7, 8, 1)};
    s["jpeg2000"] = {huge(16), PixelCompression::Jpeg2000, j2kHeader(12, 1)};
    s["jpeg2000_rgb"] = {huge(8, 3, PixelFormat::Rgb), PixelCompression::Jpeg2000, j2kHeader(8, 3)};
    s["rle"] = {huge(16), PixelCompression::Rle, rleFrame()};
    s["short_native_with_trials"] = {huge(8), PixelCompression::Native, jpegHeader(0xC0, 8, 1)};
    return s;
}

// Run only as the measured child of the tests below: the argument names a
// fixture file ("file:<name>") or a generated shape.
TEST(HostileImageChild, Make)
{
    const char* argument = measuredChildArgument();
    if (!argument) {
        GTEST_SKIP() << "the child of the hostile-image tests";
    }
    util::initMessageTable("en");
    const std::string what = argument;
    int made = 0, refused = 0;
    auto attempt = [&](auto&& make) {
        try {
            (make() ? made : refused)++;
        } catch (const VMkReadException&) {
            ++refused;
        }
    };
    if (what.starts_with("file:")) {
        static CTagDic dictionary;
        dictionary.loadResource(CTagDic::kTextResourceId);
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        MeasuredRun run;
        if (file->loadFile(hostileFixture(what.substr(5)), false, {}, nullptr, nullptr)) {
            const std::uint8_t* bytes = nullptr;
            std::uint64_t length = 0;
            for (int frame = 0; file->getFrameData(bytes, length, frame); ++frame)
                attempt([&] { return VMkImage::createFromFile(*file, frame, 1) != nullptr; });
        } else {
            ++refused;
        }
        run.report("made=" + std::to_string(made) + " refused=" + std::to_string(refused));
        return;
    }
    const auto all = hostileShapes();
    const HostileShape& shape = all.at(what);
    ImageOptions options = ImageOptions::current();
    options.tryJpeg = options.tryJpeg2000 = options.tryRle = true;
    const PixelInput input{.data = shape.noData ? nullptr : shape.data.data(), .length = shape.data.size()};
    MeasuredRun run;
    attempt([&] { return VMkImage::create(1, shape.format, shape.compression, input, options) != nullptr; });
    run.report("made=" + std::to_string(made) + " refused=" + std::to_string(refused));
}

void expectCheapRefusal(const std::string& argument)
{
    const ChildUsage usage = runMeasuredChild("HostileImageChild.Make", argument);
    EXPECT_TRUE(usage.ran) << argument;
    EXPECT_EQ(usage.outcome.substr(0, 7), "made=0 ") << argument << ": " << usage.outcome;
    EXPECT_LT(usage.seconds, kSeconds) << argument;
    if (memoryBoundsApply()) {
        EXPECT_LT(usage.extraKiB, kExtraKiB) << argument;
    }
}

TEST(HostileImageTest, FixturesAreRefusedBeforeTheirFramesAreAllocated)
{
    for (const char* name : {"ovf32_rows_cols.dcm", "ovf64_wrap.dcm", "codec_jpeg_baseline_attrs_65535.dcm",
                             "codec_jpegls_attrs_65535.dcm"})
        expectCheapRefusal(std::string("file:") + name);
}

TEST(HostileImageTest, GeneratedShapesAreRefusedBeforeTheirFramesAreAllocated)
{
    for (const auto& [name, shape] : hostileShapes())
        expectCheapRefusal(name);
}

// The limit stands in for whatever a frame declares; the settings can only
// raise it.
TEST(HostileImageTest, FrameLimitIsRaisedOnlyByTheSettings)
{
    util::initMessageTable("en");
    const ImageOptions saved = ImageOptions::current();
    const PixelFormat past{.size = {16384, 16385}, .bitsStored = 16, .bitsAllocated = 16};
    EXPECT_THROW(VMkImage::create(1, past, PixelCompression::Native, {}), VMkReadException);
    const PixelFormat small{.size = {8, 4}, .bitsStored = 16, .bitsAllocated = 16};
    const std::unique_ptr<VMkImage> image = VMkImage::create(1, small, PixelCompression::Native, {});
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->hasPixels());

    struct Case {
        const char* text;
        std::size_t bytes;
    } cases[] = {
        {"[OPTION]\nMAX_FRAME_MB=2048\n", std::size_t(2048) << 20},
        {"[OPTION]\nMAX_FRAME_MB=16\n", ImageOptions::kDefaultMaxFrameBytes},
        {"[OPTION]\nMAX_FRAME_MB=junk\n", ImageOptions::kDefaultMaxFrameBytes},
        {"[OPTION]\n", ImageOptions::kDefaultMaxFrameBytes},
    };
    for (const Case& c : cases) {
        IniFileManager settings;
        settings.parseText(c.text, static_cast<int>(std::strlen(c.text)));
        ImageOptions::read(&settings);
        EXPECT_EQ(ImageOptions::current().maxFrameBytes, c.bytes) << c.text;
    }
    ImageOptions::current() = saved;
}

} // namespace
