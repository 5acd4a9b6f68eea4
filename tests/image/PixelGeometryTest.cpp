// Quarter turns and mirrors against numpy's rot90 and fliplr on generated
// samples; stretching and cropping by hand.

#include "image/PixelGeometry.h"

#include "PythonPeer.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(PixelGeometryTest, RotationsAndMirrorsEqualNumpy)
{
    for (const int samples : {1, 3}) {
        SCOPED_TRACE(samples);
        const int width = 5, height = 3;
        std::vector<std::uint16_t> packed(std::size_t(width) * height * samples);
        for (std::size_t i = 0; i < packed.size(); ++i)
            packed[i] = std::uint16_t(i * 977 % 65521);
        // The same samples in padded rows, as an image holds them.
        const int stride = util::paddedStride(width, samples);
        std::vector<std::uint16_t> padded(std::size_t(stride) * height, 0xEEEE);
        for (int y = 0; y < height; ++y)
            std::copy_n(packed.begin() + std::ptrdiff_t(y) * width * samples, width * samples,
                        padded.begin() + std::ptrdiff_t(y) * stride);
        TempDir folder;
        const auto file = folder.write("samples", std::string(reinterpret_cast<const char*>(packed.data()),
                                                              packed.size() * 2));
        QJsonArray cases;
        runPythonPeer("geometry_peer.py",
                      QStringList{QString::fromStdString(file.string()), QString::number(height),
                                  QString::number(width), QString::number(samples)},
                      cases);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(cases.size(), 8);
        for (const QJsonValue& value : cases) {
            const QJsonObject c = value.toObject();
            const int angle = c["angle"].toInt();
            const bool mirror = c["mirror"].toBool();
            SCOPED_TRACE(std::to_string(angle) + (mirror ? " mirrored" : ""));
            const QJsonArray expected = c["values"].toArray();

            util::PixelRows<std::uint16_t> rotated;
            ASSERT_TRUE(util::rotatePixels(padded.data(), {width, height, samples}, {angle, mirror}, rotated));
            const std::vector<std::uint16_t>& turned = rotated.samples;
            const int w = rotated.width, h = rotated.height;
            ASSERT_EQ(w, c["width"].toInt());
            ASSERT_EQ(h, c["height"].toInt());
            const int outStride = util::paddedStride(w, samples);
            ASSERT_EQ(turned.size(), std::size_t(outStride) * h);

            const util::SampleBlock<const std::uint16_t> block{padded.data(), width, height, stride, samples};
            util::PixelRows<std::uint16_t> copy, invertedCopy;
            util::copyRotated(block, nullptr, {angle, mirror}, false, copy);
            util::copyRotated(block, nullptr, {angle, mirror}, true, invertedCopy);
            const std::vector<std::uint16_t>& copied = copy.samples;
            const std::vector<std::uint16_t>& inverted = invertedCopy.samples;
            ASSERT_EQ(invertedCopy.width, w);
            ASSERT_EQ(invertedCopy.height, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    for (int s = 0; s < samples; ++s) {
                        const int e = expected[(y * w + x) * samples + s].toInt();
                        EXPECT_EQ(turned[std::size_t(y) * outStride + x * samples + s], e);
                        // The copy out gives the samples in reverse order.
                        const std::size_t out = (std::size_t(y) * w + x) * samples + (samples - 1 - s);
                        EXPECT_EQ(copied[out], e);
                        EXPECT_EQ(inverted[out], 65535 - e);
                    }
                }
            }
        }
    }
}

TEST(PixelGeometryTest, CopyOfARectangleAndSignedInversion)
{
    // 3 wide, 2 high: columns read bottom-up at 90 degrees.
    const std::vector<std::int16_t> image = {1, 2, 3, 0, 4, 5, 6, 0};
    const util::SampleBlock<const std::int16_t> block{image.data(), 3, 2, 4, 1};
    util::PixelRows<std::int16_t> out;
    util::copyRotated(block, nullptr, {90, false}, false, out);
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 3);
    EXPECT_EQ(out.samples, (std::vector<std::int16_t>{4, 1, 5, 2, 6, 3}));
    util::copyRotated(block, nullptr, {90, true}, false, out);
    EXPECT_EQ(out.samples, (std::vector<std::int16_t>{1, 4, 2, 5, 3, 6})); // the transpose
    const RECT rect{1, 0, 9, 1};
    util::copyRotated(block, &rect, {0, false}, true, out);
    EXPECT_EQ(out.samples, (std::vector<std::int16_t>{-3, -4}));
}

TEST(PixelGeometryTest, StretchToSquarePixels)
{
    const std::vector<std::uint8_t> image = {0, 10, 20, 0, 30, 40, 50, 0};
    util::PixelRows<std::uint8_t> stretched;
    const std::vector<std::uint8_t>& out = stretched.samples;
    ASSERT_TRUE(util::stretchPixels(image.data(), {3, 2, 1}, 2, 1, stretched));
    EXPECT_EQ(stretched.width, 6);
    EXPECT_EQ(stretched.height, 2);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 6), (std::vector<std::uint8_t>{0, 5, 10, 15, 20, 20}));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 8, out.begin() + 14),
              (std::vector<std::uint8_t>{30, 35, 40, 45, 50, 50}));
    ASSERT_TRUE(util::stretchPixels(image.data(), {3, 2, 1}, 1, 2, stretched));
    EXPECT_EQ(stretched.width, 3);
    EXPECT_EQ(stretched.height, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 4, out.begin() + 7), (std::vector<std::uint8_t>{15, 25, 35}));
    // Equal sides, and pixels of an implausible aspect such as 1\1000, are left.
    EXPECT_FALSE(util::stretchPixels(image.data(), {3, 2, 1}, 1, 1, stretched));
    EXPECT_FALSE(util::stretchPixels(image.data(), {3, 2, 1}, 1000, 1, stretched));
    EXPECT_FALSE(util::stretchPixels(image.data(), {3, 2, 1}, 0, 1, stretched));
}

TEST(PixelGeometryTest, CropKeepsTheInnerPixels)
{
    std::vector<std::uint16_t> image = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    int w = 0, h = 0;
    EXPECT_FALSE(util::cropPixels(image.data(), {3, 3, 1}, RECT{2, 0, 1, 0}, w, h));
    EXPECT_EQ(image[0], 1);
    ASSERT_TRUE(util::cropPixels(image.data(), {3, 3, 1}, RECT{1, 1, 1, 0}, w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<std::uint16_t>(image.begin(), image.begin() + 8),
              (std::vector<std::uint16_t>{5, 0, 0, 0, 8, 0, 0, 0}));
}

} // namespace
