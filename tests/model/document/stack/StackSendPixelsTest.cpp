// Pixels of a stack image for sending: the packed RGB rendering of a 3 x 2
// colour image (18 bytes, red first, no row padding), the view rendering at
// an output size, the resampled samples with the interpolation chosen by
// the display scale, and the refusals: no pixels, an oversized output.

#include "StackFixture.h"

#include "image/codec/PixelFormat.h"
#include "util/NamedBuffer.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 2 RGB image: red, green, blue in the first row, white, black, grey
// in the second.
void giveColourPixels(ImageInfo& image)
{
    const std::uint8_t bytes[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    PixelFormat format{.size = {3, 2}, .samplesPerPixel = 3, .bitsStored = 8, .bitsAllocated = 8, .isSigned = false};
    format.photometric = PixelFormat::Rgb;
    const PixelInput input{.data = bytes, .length = sizeof bytes, .maskHighBits = true};
    std::unique_ptr<VMkImage> pixels = VMkImage::create(1, format, PixelCompression::Native, input);
    pixels->setWindow(256, 128);
    image.setPixelImage(pixels.release());
}

TEST(StackSendPixels, ImageRgbIsPackedRedFirst)
{
    ImageModel model;
    auto image = makeStackImage({1, 1, 0.0});
    giveColourPixels(*image);
    ASSERT_EQ(image->getWidth(), 3);
    util::NamedBuffer out;
    ASSERT_TRUE(model.renderImageRgb(&out, image.get()));
    ASSERT_EQ(out.size(), 18u);
    // Each pixel as red, green, blue (the window maps 255 to 254).
    const auto colourAt = [&](int i) {
        const std::uint8_t* p = out.data() + 3 * i;
        return std::vector<int>{p[0] > 250, p[1] > 250, p[2] > 250, p[0] + p[1] + p[2] < 10};
    };
    EXPECT_EQ(colourAt(0), (std::vector<int>{1, 0, 0, 0})) << "red first";
    EXPECT_EQ(colourAt(1), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(colourAt(2), (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(colourAt(3), (std::vector<int>{1, 1, 1, 0})) << "no row padding";
    EXPECT_EQ(colourAt(4), (std::vector<int>{0, 0, 0, 1}));

    auto empty = makeStackImage({1, 2, 0.0});
    EXPECT_FALSE(model.renderImageRgb(&out, empty.get()));
    EXPECT_FALSE(model.renderImageRgb(nullptr, image.get()));
}

TEST(StackSendPixels, ViewRgbAtTheOutputSize)
{
    ImageModel model;
    auto image = makeStackImage({1, 1, 0.0});
    giveColourPixels(*image);
    util::NamedBuffer out;
    ASSERT_TRUE(model.renderViewRgb(&out, image.get(), 6, 4, false, 0));
    ASSERT_EQ(out.size(), 6u * 4u * 3u);
    int lit = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        lit += out.data()[i] > 200 ? 1 : 0;
    EXPECT_GT(lit, 6) << "the image is drawn into the view";
    // Oversized outputs are refused before anything is made.
    EXPECT_FALSE(model.renderViewRgb(&out, image.get(), 16385, 4, false, 0));
    EXPECT_FALSE(model.renderViewRgb(&out, image.get(), 4, 0, false, 0));
    EXPECT_TRUE(model.renderViewRgb(&out, image.get(), 16, 16384, false, 0));
    auto empty = makeStackImage({1, 2, 0.0});
    EXPECT_FALSE(model.renderViewRgb(&out, empty.get(), 6, 4, false, 0));
}

TEST(StackSendPixels, ResamplingTakesItsInterpolationFromTheScale)
{
    const struct {
        double scale;
        int interpolation;
    } cases[] = {{0.5, 0}, {0.999, 0}, {1.0, 1}, {1.001, 2}, {4.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageModel::resampleInterpolation(c.scale), c.interpolation) << c.scale;

    ImageModel model;
    auto image = makeStackImage({1, 1, 0.0});
    givePixels(*image, 4);  // 8-bit grey, every sample 7
    util::NamedBuffer out;
    for (const int side : {2, 4, 8}) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(model.resampleImagePixels(&out, image.get(), side, side));
        ASSERT_EQ(out.size(), std::size_t(side * side));
        const double scale = image->getDisplayScale(0);
        EXPECT_EQ(ImageModel::resampleInterpolation(scale), side < 4 ? 0 : side > 4 ? 2 : 1) << scale;
        EXPECT_EQ(out.data()[side * side / 2], 7);
    }
    EXPECT_FALSE(model.resampleImagePixels(&out, image.get(), 16385, 16));
    auto empty = makeStackImage({1, 2, 0.0});
    EXPECT_FALSE(model.resampleImagePixels(&out, empty.get(), 4, 4));
}

} // namespace
