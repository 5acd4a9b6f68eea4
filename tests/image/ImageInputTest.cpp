// The image classes: factory choices, pixel input and colour conversions,
// display-state setters, embedded overlays.

#include "image/ImageOptions.h"
#include "image/ImageOverlay.h"
#include "image/ImageOverlayList.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "settings/IniFileManager.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

using Image = std::unique_ptr<VMkImage>;

// Native pixels of the format; planar, palette and an embedded overlay as
// given by the input (its data and length are those of data).
Image makeNative(int w, int h, int samples, int stored, int allocated, bool isSigned, int photometric,
                 const std::vector<std::uint8_t>& data, PixelInput input = {},
                 PlanarConfiguration planar = PlanarConfiguration::Interleaved,
                 const ImageOptions& options = ImageOptions::current())
{
    input.data = data.empty() ? nullptr : data.data();
    input.length = data.size();
    const PixelFormat format{.size = {w, h},
                             .samplesPerPixel = samples,
                             .bitsStored = stored,
                             .bitsAllocated = allocated,
                             .isSigned = isSigned,
                             .photometric = photometric,
                             .planar = planar};
    return VMkImage::create(7, format, VMkImage::Native, input, options);
}

std::vector<std::uint8_t> words(std::initializer_list<std::uint16_t> values)
{
    std::vector<std::uint8_t> out;
    for (auto v : values) {
        out.push_back(std::uint8_t(v & 0xFF));
        out.push_back(std::uint8_t(v >> 8));
    }
    return out;
}

TEST(VMkImageFactory, PicksTheClassFromBitsAndSign)
{
    EXPECT_TRUE(dynamic_cast<VMkImage16u*>(makeNative(4, 4, 1, 12, 16, false, 1, {}).get()));
    EXPECT_TRUE(dynamic_cast<VMkImage16*>(makeNative(4, 4, 1, 12, 16, true, 1, {}).get()));
    EXPECT_TRUE(dynamic_cast<VMkImage8*>(makeNative(4, 4, 1, 8, 8, true, 1, {}).get()));
    // No data: the format with every value zero.
    Image empty = makeNative(5, 3, 1, 16, 16, false, 1, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getStoredValue(4, 2, 0), 0);
    EXPECT_EQ(empty->rowStride(), 8);
}

TEST(VMkImageFactory, NativeDataMustCoverTheFrame)
{
    std::vector<std::uint8_t> data(512 * 512 * 2, 1);
    EXPECT_TRUE(makeNative(512, 512, 1, 16, 16, false, 1, data));
    data.pop_back();
    EXPECT_FALSE(makeNative(512, 512, 1, 16, 16, false, 1, data));
    // YBR_FULL_422 needs four bytes per pair of pixels, an odd width a whole pair.
    EXPECT_TRUE(makeNative(4, 2, 3, 8, 8, false, VMkImage::YbrFull422, std::vector<std::uint8_t>(16, 128)));
    EXPECT_FALSE(makeNative(5, 2, 3, 8, 8, false, VMkImage::YbrFull422, std::vector<std::uint8_t>(20, 128)));
    EXPECT_TRUE(makeNative(5, 2, 3, 8, 8, false, VMkImage::YbrFull422, std::vector<std::uint8_t>(24, 128)));
}

TEST(VMkImageFactory, RefusesSampleSizesItCannotHold)
{
    const std::vector<std::uint8_t> data(64, 0);
    for (auto [stored, allocated] : {std::pair{32, 32}, {0, 16}, {17, 16}, {12, 12}, {16, 8}})
        EXPECT_THROW(makeNative(2, 2, 1, stored, allocated, false, 1, data), VMkReadException)
            << stored << "/" << allocated;
    EXPECT_FALSE(VMkImage::create(1, {.size = {2, 2}}, VMkImage::Mpeg2, {.data = data.data(), .length = data.size()}));
}

TEST(VMkImageFactory, EveryFailureButAMissingImageIsAReadException)
{
    // A caller catches one exception type: decoder failures are read
    // failures too, whatever the compression.
    const std::vector<std::uint8_t> junk(64, 0x55);
    for (PixelCompression kind : {VMkImage::JpegBaseline, VMkImage::JpegLossless, VMkImage::JpegLS,
                                  VMkImage::Jpeg2000})
        EXPECT_THROW(VMkImage::create(1, {.size = {4, 4}}, kind, {.data = junk.data(), .length = junk.size()}),
                     VMkReadException)
            << static_cast<int>(kind);
    // What holds no image is null, not an exception.
    EXPECT_NO_THROW(EXPECT_FALSE(
        VMkImage::create(1, {.size = {4, 4}}, VMkImage::Rle, {.data = junk.data(), .length = junk.size()})));
}

TEST(VMkImageFactory, TrialDecodersFollowTheOptions)
{
    const std::vector<std::uint8_t> junk(10, 0x55);
    ImageOptions options;
    options.tryJpegLossless = true;
    EXPECT_FALSE(makeNative(8, 8, 1, 8, 8, false, 1, junk, {}, PlanarConfiguration::Interleaved, options));
    // An RLE stream of one segment of 16 × 16 bytes (two runs of 128), far
    // shorter than the native frame; tried after JPEG fails.
    std::vector<std::uint8_t> rle(68, 0);
    rle[0] = 1;
    rle[4] = 64;
    rle[64] = rle[66] = 0x81;
    rle[65] = rle[67] = 9;
    options.tryJpeg = true;
    options.tryRle = true;
    Image image = makeNative(16, 16, 1, 8, 8, false, 1, rle, {}, PlanarConfiguration::Interleaved, options);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getStoredValue(15, 15, 0), 9);
}

TEST(VMkImageInput, PlanarRgbBecomesBlueGreenRed)
{
    // 2 × 1 pixels: red plane, green plane, blue plane.
    Image image = makeNative(2, 1, 3, 8, 8, false, VMkImage::Rgb, {10, 11, 20, 21, 30, 31}, {},
                             PlanarConfiguration::Planar);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 30);
    EXPECT_EQ(image->getStoredValue(0, 0, 1), 20);
    EXPECT_EQ(image->getStoredValue(1, 0, 2), 11);
}

TEST(VMkImageInput, YbrConversionsLimitAndTruncate)
{
    std::uint8_t out[8] = {};
    const std::uint8_t white[] = {255, 128, 255};
    VMkImage8::convertYbrFull(out, white, 1, 1, false);
    EXPECT_EQ(out[2], 255);  // red limited, not wrapped
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 164);  // 255 - 0.714136 * 127 = 164.3
    // Odd width: the last pair's second pixel and the padding stay.
    std::uint8_t row[12];
    std::fill(std::begin(row), std::end(row), 0xEE);
    const std::uint8_t pairs[] = {100, 200, 128, 128, 50, 60, 128, 128};
    VMkImage8::convertYbrFull422(row, pairs, 3, 1);
    EXPECT_EQ(row[3], 200);
    EXPECT_EQ(row[6], 50);
    EXPECT_EQ(row[9], 0xEE);
    const std::uint8_t rct[] = {100, 8, 4};  // G = 100 - 3, R = G + Cr, B = G + Cb
    VMkImage8::convertYbrRct(out, rct, 1, 1, false);
    EXPECT_EQ(out[1], 97);
    EXPECT_EQ(out[2], 101);
    EXPECT_EQ(out[0], 105);
}

TEST(VMkImageInput, UnsupportedColourKindsAreRefused)
{
    const std::vector<std::uint8_t> data(12, 0);
    for (int kind : std::initializer_list<int>{VMkImage::Hsv, VMkImage::Argb, VMkImage::Cmyk, VMkImage::YbrPartial422, VMkImage::YbrRcp,
                     VMkImage::YbrIct, 12})
        EXPECT_THROW(makeNative(2, 2, 3, 8, 8, false, kind, data), VMkReadException) << kind;
    EXPECT_THROW(makeNative(2, 2, 3, 16, 16, false, VMkImage::Rgb, std::vector<std::uint8_t>(24, 0)),
                 VMkReadException);
}

TEST(VMkImageInput, SixteenBitValuesAreSignExtendedOrMasked)
{
    Image s = makeNative(2, 1, 1, 12, 16, true, 1, words({0x0800, 0x07FF}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getStoredValue(0, 0, 0), -2048);
    EXPECT_EQ(s->getStoredValue(1, 0, 0), 2047);
    Image u = makeNative(2, 1, 1, 12, 16, false, 1, words({0xF123, 0x0FFF}));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->getStoredValue(0, 0, 0), 0x0123);
    EXPECT_EQ(u->getStoredValue(1, 0, 0), 0x0FFF);
}

TEST(VMkImageInput, EmbeddedOverlayIsTakenFromItsBit)
{
    ImageOverlay overlay;
    ASSERT_TRUE(overlay.setData("G", 1, 1, 3, 1, nullptr, 0));
    Image image = makeNative(3, 1, 1, 12, 16, false, 1, words({0x1001, 0x0002, 0x1FFF}),
                             {.overlay = &overlay, .bitPosition = 12});
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->getOverlays());
    const ImageOverlay& taken = *(*image->getOverlays())[0];
    EXPECT_TRUE(taken.isBitSet(0));
    EXPECT_FALSE(taken.isBitSet(1));
    EXPECT_TRUE(taken.isBitSet(2));
    EXPECT_FALSE(overlay.isBitSet(0));  // the caller's overlay is not touched
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 1);
    EXPECT_EQ(image->getStoredValue(2, 0, 0), 0x0FFF);
}

TEST(VMkImageInput, PaletteIndicesAreExpanded)
{
    std::vector<std::uint8_t> palette(3 * 65536, 0);
    palette[40000] = 1;              // red
    palette[65536 + 40000] = 2;      // green
    palette[2 * 65536 + 40000] = 3;  // blue
    Image image = makeNative(1, 1, 3, 8, 8, false, VMkImage::Rgb, words({40000}),
                             {.palette = palette.data(), .paletteBits = 16});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 3);
    EXPECT_EQ(image->getStoredValue(0, 0, 1), 2);
    EXPECT_EQ(image->getStoredValue(0, 0, 2), 1);
}

TEST(VMkImageInput, ApplyLutMapsEveryValueEachTime)
{
    Image image = makeNative(2, 1, 1, 8, 8, false, 1, {1, 2});
    std::vector<std::uint8_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = std::uint8_t(std::min(255, i * 2));
    std::unique_ptr<OpacityData> lut(OpacityData::createFromTable(table.data(), table.size()));
    ASSERT_TRUE(lut);
    image->applyLUT(lut.get());
    image->applyLUT(lut.get());
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 4);
    EXPECT_EQ(image->getStoredValue(1, 0, 0), 8);
    EXPECT_TRUE(image->getValuesMapped());
}

TEST(VMkImageState, NewImageDefaultsAndSetters)
{
    VMkImage16u image;
    EXPECT_FALSE(image.hasPixels());
    EXPECT_EQ(image.getRescaleSlope(), 1.0);
    EXPECT_EQ(image.getValueFactor(), 1.0);
    EXPECT_EQ(image.getOverlayMode(), OverlayMode::All);
    image.markRendered();
    EXPECT_FALSE(image.setWindow(0, 0));
    EXPECT_TRUE(image.isRenderValid());
    EXPECT_TRUE(image.setWindow(400, 40));
    EXPECT_FALSE(image.isRenderValid() || image.isScaledRenderValid() || image.isFullRenderValid());
    image.markRendered();
    EXPECT_FALSE(image.setOverlayMode(OverlayMode::GraphicsOnly));  // stored, but nothing to redraw
    EXPECT_EQ(image.getOverlayMode(), OverlayMode::GraphicsOnly);
    EXPECT_TRUE(image.isRenderValid());
    EXPECT_TRUE(image.setValueFactor(2.0));
    EXPECT_EQ(image.getPreviousValueFactor(), 1.0);
}

TEST(VMkImageState, DisplayInversionFollowsMonochrome1)
{
    VMkImage8 image;
    image.setFormat({2, 2}, 1, 8, 8, false, true);
    EXPECT_TRUE(image.isDisplayInverted());
    image.setInverted(true);
    EXPECT_FALSE(image.isDisplayInverted());
}

TEST(VMkImageState, CopyAttributesCopiesOverlaysAndHistogram)
{
    VMkImage8 a, b;
    a.setFormat({3, 3}, 1, 8, 8, false, false);
    auto* overlay = new ImageOverlay();
    overlay->setData("R", 1, 1, 3, 3, nullptr, 0);
    a.addOverlay(overlay, false);
    b.enableHistogram();
    b.copyAttributes(a);
    EXPECT_FALSE(b.hasHistogram());
    ASSERT_TRUE(b.getOverlays());
    EXPECT_NE((*b.getOverlays())[0], overlay);
    EXPECT_EQ((*b.getOverlays())[0]->type, 1);
    EXPECT_TRUE(b.sameFormat(a));
}

TEST(VMkImageState, InversionInPaletteModeIsThePalettes)
{
    IniFileManager ini;
    std::istringstream text("[MONITOR]\nMONITOR_TYPE=grayscale\nPALETTEMODE=true\n");
    ASSERT_TRUE(ini.parseFile(text));
    PaletteManager paletteMode;
    paletteMode.setup(&ini, 32);
    ASSERT_TRUE(paletteMode.paletteMode());
    const PaletteManager ordinary;
    VMkImage8 image;
    image.markRendered();
    EXPECT_TRUE(image.setInverted(true, paletteMode));
    EXPECT_TRUE(image.isRenderValid());
    EXPECT_FALSE(image.isDisplayInverted(paletteMode));
    EXPECT_TRUE(image.isDisplayInverted(ordinary));
    EXPECT_TRUE(image.setInverted(false, ordinary));
    EXPECT_FALSE(image.isRenderValid());
    image.setInverted(true, ordinary);
    image.markRendered();
    image.setColorLut(nullptr, paletteMode);
    EXPECT_TRUE(image.isRenderValid());
    image.setColorLut(nullptr, ordinary);
    EXPECT_FALSE(image.isRenderValid());
}

TEST(VMkImageState, RealWorldMappingsNeedTheOption)
{
    VMkImage8 image;
    ImageOptions options;
    options.useRealWorldValueMapping = false;
    image.setRealWorldMappings({RealWorldValueMapping()}, options);
    EXPECT_TRUE(image.getRealWorldMappings().empty());
    options.useRealWorldValueMapping = true;
    image.setRealWorldMappings({RealWorldValueMapping()}, options);
    EXPECT_EQ(image.getRealWorldMappings().size(), 1u);
}

} // namespace
