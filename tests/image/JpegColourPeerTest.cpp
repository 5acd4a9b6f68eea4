// Colour JPEG streams with and without colour markers: streams written here
// with libjpeg-turbo (RGB samples without a JFIF or Adobe marker, with RGB
// or numbered component ids; YCbCr without JFIF; an Adobe-marked stream)
// and files written by dcmcjpeg, wrapped and decoded by the peers (dcmdjpeg,
// gdcmconv --raw): each decodes to the peers' values. The stream's own
// markers decide before the Photometric Interpretation does.

#include "TestSource.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"

#include "TempDir.h"

#include "PeerProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 21;

// Red, green, blue rows with edges and smooth runs.
std::vector<std::uint8_t> pattern()
{
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x * 7));
            rgb.push_back(static_cast<std::uint8_t>(y * 12));
            rgb.push_back(static_cast<std::uint8_t>(x < 18 ? 40 + y * 5 : 230 - x));
        }
    return rgb;
}

struct Stream {
    J_COLOR_SPACE space;           // the colour space the samples are written in
    std::array<int, 3> ids;        // component ids
    bool jfif, adobe, subsampled;  // markers; 2x1 luminance sampling
};

// A baseline stream of the pattern written by libjpeg-turbo.
std::vector<std::uint8_t> encode(const Stream& s)
{
    const std::vector<std::uint8_t> rgb = pattern();
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_set_colorspace(&c, s.space);
    c.write_JFIF_header = s.jfif ? TRUE : FALSE;
    c.write_Adobe_marker = s.adobe ? TRUE : FALSE;
    for (int k = 0; k < 3; ++k) {
        c.comp_info[k].component_id = s.ids[std::size_t(k)];
        c.comp_info[k].h_samp_factor = k == 0 && s.subsampled ? 2 : 1;
        c.comp_info[k].v_samp_factor = 1;
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(c.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

constexpr std::array<int, 3> kRgbIds{'R', 'G', 'B'};
constexpr std::array<int, 3> kNumbered{1, 2, 3};

struct Case {
    const char* name;
    Stream stream;
    const char* photometric;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> list{
        {"rgb_ids_rgb", {JCS_RGB, kRgbIds, false, false, false}, "RGB"},
        {"rgb_ids_123", {JCS_RGB, kNumbered, false, false, false}, "RGB"},
        {"rgb_ids_012", {JCS_RGB, {0, 1, 2}, false, false, false}, "RGB"},
        {"rgb_adobe", {JCS_RGB, kNumbered, false, true, false}, "RGB"},
        {"ybr_bare", {JCS_YCbCr, kNumbered, false, false, false}, "YBR_FULL"},
        {"ybr_bare_422", {JCS_YCbCr, kNumbered, false, false, true}, "YBR_FULL_422"},
        {"ybr_jfif_422", {JCS_YCbCr, kNumbered, true, false, true}, "YBR_FULL_422"},
    };
    return list;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The image's values as red, green, blue rows.
std::vector<std::uint8_t> rgbOf(const VMkImage& image)
{
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int s = 0; s < 3; ++s)
                out.push_back(static_cast<std::uint8_t>(image.getStoredValue(x, y, 2 - s)));
    return out;
}

int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return 256;
    int d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    return d;
}

// A frame decoded through the image factory with the photometric kind given.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& stream, int photometric)
{
    const PixelFormat format{.size = {kWidth, kHeight}, .samplesPerPixel = 3, .photometric = photometric};
    const std::unique_ptr<VMkImage> image =
        VMkImage::create(1, format, PixelCompression::JpegBaseline, {.data = stream.data(), .length = stream.size()});
    return image ? rgbOf(*image) : std::vector<std::uint8_t>();
}

class JpegColourPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir();
        std::ofstream list(folder->path() / "cases.tsv");
        list << kWidth << " " << kHeight << "\n";
        for (const Case& c : cases()) {
            writeBytes(folder->path() / (std::string(c.name) + ".jpg"), encode(c.stream));
            list << c.name << "\t" << c.name << ".jpg\t" << c.photometric << "\n";
        }
        list.close();
        writeBytes(folder->path() / "pattern.rgb", pattern());
        const PeerResult python = runPeerProcess(
            "/usr/bin/python3",
            {std::string(testSourceDir()) + "/tests/image/scripts/make_colour_jpeg_fixtures.py", folder->path().string()},
            {}, std::chrono::minutes(4));
        made = python.finished && python.exitCode == 0;
        error = python.error;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static TempDir* folder;
    static bool made;
    static std::string error;
};
TempDir* JpegColourPeerTest::folder = nullptr;
bool JpegColourPeerTest::made = false;
std::string JpegColourPeerTest::error;

TEST_F(JpegColourPeerTest, FilesDecodeToThePeersValues)
{
    ASSERT_TRUE(made) << error;
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    std::ifstream manifest(folder->path() / "manifest.tsv");
    std::string line;
    int files = 0;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string name, path, dcmtk, gdcm;
        if (!(fields >> name >> path >> dcmtk >> gdcm))
            continue;
        SCOPED_TRACE(name);
        ++files;
        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        ASSERT_TRUE(file->loadFile(path, false, {}, nullptr, nullptr)) << file->getLastError();
        std::unique_ptr<VMkImage> image;
        ASSERT_NO_THROW(image = VMkImage::createFromFile(*file, 0, 1));
        ASSERT_TRUE(image);
        const std::vector<std::uint8_t> ours = rgbOf(*image);
        EXPECT_EQ(largestDifference(ours, readFileBytes(dcmtk)), 0) << "dcmdjpeg";
        if (gdcm != "-") {
            EXPECT_EQ(largestDifference(ours, readFileBytes(gdcm)), 0) << "gdcmconv";
        }
        // Whatever the stream's colour space, the pattern comes back.
        EXPECT_LE(largestDifference(ours, pattern()), 80);
    }
    EXPECT_EQ(files, int(cases().size()) + 4);
}

TEST(JpegColourTest, TheStreamsMarkersDecideBeforeThePhotometricInterpretation)
{
    struct Lie {
        Stream stream;
        int truth, said;  // photometric kinds: what the samples are, what the attributes say
        bool follows;     // the decoding follows what the attributes say
    };
    for (const Lie& c : std::vector<Lie>{
             {{JCS_RGB, kNumbered, false, true, false}, VMkImage::Rgb, VMkImage::YbrFull422, false},  // Adobe
             {{JCS_YCbCr, kNumbered, true, false, true}, VMkImage::YbrFull422, VMkImage::Rgb, false},  // JFIF
             {{JCS_RGB, kRgbIds, false, false, false}, VMkImage::Rgb, VMkImage::YbrFull, false},       // ids
             {{JCS_RGB, kNumbered, false, false, false}, VMkImage::Rgb, VMkImage::YbrFull, true},      // nothing
         }) {
        SCOPED_TRACE(std::to_string(c.truth) + " said " + std::to_string(c.said));
        const std::vector<std::uint8_t> stream = encode(c.stream);
        const std::vector<std::uint8_t> right = decode(stream, c.truth);
        ASSERT_FALSE(right.empty());
        EXPECT_LE(largestDifference(right, pattern()), 80);
        const std::vector<std::uint8_t> said = decode(stream, c.said);
        if (c.follows) {
            EXPECT_GT(largestDifference(said, right), 20);
        } else {
            EXPECT_EQ(said, right);
        }
    }
}

} // namespace
