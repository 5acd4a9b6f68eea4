// The codec access's contracts: row layouts and sample order, the kinds it
// knows, the size query, output sizes, and JPEG writing read back.

#include "image/codec/JPEGConvertException.h"
#include "image/codec/Raw2Jpg.h"
#include "image/codec/StreamHeader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// A frame of width × height pixels of samples samples in bits-bit elements.
PixelFormat frame(int width, int height, int bits, int samples)
{
    return {.size = {width, height}, .samplesPerPixel = samples, .bitsStored = bits, .bitsAllocated = bits};
}

Raw2Jpg::Output into(void* data, std::size_t size, bool bitmapLayout)
{
    return {data, size, bitmapLayout ? Raw2Jpg::RowLayout::Bitmap : Raw2Jpg::RowLayout::Packed};
}

class Raw2JpgTest : public TempDirTest {
protected:
    // A JPEG written from flat grey or colour rows.
    std::vector<std::uint8_t> writeJpeg(int width, int height, int samples, std::uint8_t a, std::uint8_t b,
                                        std::uint8_t c)
    {
        const std::size_t rowBytes = (std::size_t(width) * samples + 3) / 4 * 4;
        std::vector<std::uint8_t> rows(rowBytes * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int s = 0; s < samples; ++s)
                    rows[y * rowBytes + x * samples + s] = s == 0 ? a : s == 1 ? b : c;
        const auto path = tmp / "out.jpg";
        Raw2Jpg().encodeJpeg(path.string(), rows.data(), rowBytes, frame(width, height, 8, samples), 100);
        return readFileBytes(path);
    }
};

TEST_F(Raw2JpgTest, GreyRowsArePaddedOnlyInBitmapLayout)
{
    const std::vector<std::uint8_t> jpeg = writeJpeg(5, 3, 1, 77, 0, 0);
    Raw2Jpg codec;
    std::vector<std::uint8_t> bitmap(8 * 3, 0xEE), packed(5 * 3, 0xEE);
    codec.decode(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), frame(5, 3, 8, 1), into(bitmap.data(), bitmap.size(), true));
    codec.decode(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), frame(5, 3, 8, 1),
                 into(packed.data(), packed.size(), false));
    EXPECT_EQ(bitmap[8], packed[5]);
    EXPECT_EQ(bitmap[5], 0xEE);  // padding untouched
    EXPECT_NEAR(packed[14], 77, 1);
    // One byte short of the layout is refused before decoding.
    EXPECT_THROW(codec.decode(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), frame(5, 3, 8, 1),
                              into(packed.data(), packed.size() - 1, false)),
                 JPEGConvertException);
}

TEST_F(Raw2JpgTest, ColourOrderDiffersBetweenLayouts)
{
    // Written from blue-green-red rows (blue 200, green 100, red 30).
    const std::vector<std::uint8_t> jpeg = writeJpeg(4, 2, 3, 200, 100, 30);
    Raw2Jpg codec;
    std::vector<std::uint8_t> bitmap(12 * 2), packed(12 * 2);
    codec.decode(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), frame(4, 2, 8, 3), into(bitmap.data(), bitmap.size(), true));
    codec.decode(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), frame(4, 2, 8, 3),
                 into(packed.data(), packed.size(), false));
    EXPECT_EQ(bitmap[0], packed[2]);
    EXPECT_EQ(bitmap[2], packed[0]);
    EXPECT_NEAR(bitmap[0], 200, 3);
    EXPECT_NEAR(packed[0], 30, 3);
}

TEST_F(Raw2JpgTest, SizeQueryReadsTheFrameHeader)
{
    const std::vector<std::uint8_t> jpeg = writeJpeg(9, 4, 3, 1, 2, 3);
    std::uint16_t w = 0, h = 0, stored = 0, allocated = 0;
    int samples = 0;
    Raw2Jpg codec;
    codec.getSizeInfo(Raw2Jpg::Jpeg8, jpeg.data(), jpeg.size(), w, h, stored, allocated, samples);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(stored, 8);
    EXPECT_EQ(allocated, 8);
    EXPECT_EQ(samples, 3);
    codec.getSizeInfo(Raw2Jpg::Jpeg12, jpeg.data(), jpeg.size(), w, h, stored, allocated, samples);
    EXPECT_EQ(allocated, 16);
    EXPECT_THROW(codec.getSizeInfo(Raw2Jpg::Jpeg2000, jpeg.data(), jpeg.size(), w, h, stored, allocated, samples),
                 JPEGConvertException);
    EXPECT_THROW(codec.getSizeInfo(Raw2Jpg::JpegLS, jpeg.data(), jpeg.size(), w, h, stored, allocated, samples),
                 JPEGConvertException);
}

TEST_F(Raw2JpgTest, UnknownKindsAndWrongStreamsThrow)
{
    const std::vector<std::uint8_t> jpeg = writeJpeg(4, 4, 1, 9, 0, 0);
    Raw2Jpg codec;
    std::vector<std::uint8_t> out(64);
    for (unsigned kind : {0u, 7u}) {
        try {
            codec.decode(kind, jpeg.data(), jpeg.size(), frame(4, 4, 8, 1), into(out.data(), out.size(), true));
            ADD_FAILURE() << kind;
        } catch (const JPEGConvertException& e) {
            EXPECT_STREQ(e.what(), "undefinded image type");
        }
    }
    // A JPEG given as JPEG-LS or JPEG 2000 is not decoded by those decoders.
    EXPECT_THROW(codec.decode(Raw2Jpg::JpegLS, jpeg.data(), jpeg.size(), frame(4, 4, 8, 1),
                              into(out.data(), out.size(), true)),
                 JPEGConvertException);
    EXPECT_THROW(codec.decode(Raw2Jpg::Jpeg2000, jpeg.data(), jpeg.size(), frame(4, 4, 8, 1),
                              into(out.data(), out.size(), true)),
                 JPEGConvertException);
}

// An RLE stream of literal segments, one per byte plane.
std::vector<std::uint8_t> rleStream(const std::vector<std::vector<std::uint8_t>>& segments)
{
    std::vector<std::uint8_t> out(64, 0);
    out[0] = std::uint8_t(segments.size());
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const auto offset = std::uint32_t(out.size());
        for (int b = 0; b < 4; ++b)
            out[4 + 4 * s + b] = std::uint8_t(offset >> (8 * b));
        out.push_back(std::uint8_t(segments[s].size() - 1));
        out.insert(out.end(), segments[s].begin(), segments[s].end());
        if (out.size() % 2)
            out.push_back(0);
    }
    return out;
}

TEST_F(Raw2JpgTest, RleColourWordsAreSwappedInBitmapLayout)
{
    // One pixel of 16-bit red 0x0102, green 0x0304, blue 0x0506: six segments, high bytes first.
    const auto stream = rleStream({{0x01}, {0x02}, {0x03}, {0x04}, {0x05}, {0x06}});
    Raw2Jpg codec;
    std::vector<std::uint16_t> out(4, 0);
    codec.decodeRLE(stream.data(), stream.size(), frame(1, 1, 16, 3), into(out.data(), out.size() * 2, true));
    EXPECT_EQ(out[0], 0x0506);
    EXPECT_EQ(out[1], 0x0304);
    EXPECT_EQ(out[2], 0x0102);
    // A segment that ends early, or too few segments, is a failure.
    const auto shortStream = rleStream({{0x01}, {0x02}, {0x03}, {0x04}, {0x05}});
    EXPECT_THROW(codec.decodeRLE(shortStream.data(), shortStream.size(), frame(1, 1, 16, 3),
                                 into(out.data(), out.size() * 2, true)),
                 JPEGConvertException);
    const auto partial = rleStream({{1, 2, 3}});
    std::vector<std::uint8_t> bytes(8);
    EXPECT_THROW(codec.decodeRLE(partial.data(), partial.size(), frame(5, 1, 8, 1),
                                 into(bytes.data(), bytes.size(), true)),
                 JPEGConvertException);
}

TEST(StreamHeader, ReadsJpeg2000Sizes)
{
    // SOC, SIZ of a 300 × 200 image of one signed 12-bit component.
    std::vector<std::uint8_t> siz = {0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0, 0, 0, 0x01, 0x2C, 0, 0, 0, 0xC8, 0, 0, 0,
                                     0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0,    0, 0, 0,
                                     0,    0,    0,    1,    0x8B, 1, 1};
    StreamHeader h;
    ASSERT_TRUE(StreamHeader::scan(siz.data(), siz.size(), h));
    EXPECT_EQ(h.coding, StreamHeader::J2kCodestream);
    EXPECT_EQ(h.width, 300);
    EXPECT_EQ(h.height, 200);
    EXPECT_EQ(h.precision, 12);
    EXPECT_TRUE(h.isSigned);
    siz.resize(30);
    EXPECT_FALSE(StreamHeader::scan(siz.data(), siz.size(), h));
}

} // namespace
