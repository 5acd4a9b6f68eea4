// Drawing an image record: the interpolation chosen by display scale, the
// record painted into a pane, the fused blend into the base bitmap, and
// pictures written as BMP and JPEG files that Qt's readers open.

#include "TempDir.h"

#include "image/VMkImage.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "mpr/MPRCache.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace {

// A grey 8-bit image whose value rises from left to right.
std::unique_ptr<VMkImage> rampImage(int width, int height)
{
    std::vector<std::uint8_t> bytes(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(x * 255 / (width - 1));
    PixelFormat format;
    format.size = {width, height};
    PixelInput input;
    input.data = bytes.data();
    input.length = bytes.size();
    std::unique_ptr<VMkImage> image = VMkImage::create(0, format, PixelCompression::Native, input);
    if (image)
        image->setWindow(256, 128);
    return image;
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(ImageInfoDraw, InterpolationFollowsTheScale)
{
    ImageInfo record(nullptr, false, false);
    record.setInterpolationModes(1, 2, 3, 2.0);
    const struct {
        double scale;
        int mode;
    } modes[] = {{0.25, 1}, {0.999, 1}, {1.0, 2}, {1.99, 2}, {2.0, 3}, {8.0, 3}};
    for (const auto& m : modes)
        EXPECT_EQ(record.getInterpolationMode(m.scale), m.mode) << m.scale;
    record.setInterpolationModes(1, 2, 3, 1.0);
    EXPECT_EQ(record.getInterpolationMode(1.0), 3);
    record.setFixedInterpolation(true);
    EXPECT_EQ(record.getInterpolationMode(0.5), 0);
    EXPECT_EQ(record.getInterpolationMode(1.0), 4);
    EXPECT_EQ(record.getInterpolationMode(3.0), 4);
}

TEST(ImageInfoDraw, RecordPaintsItsPixelsIntoThePane)
{
    ImageInfo record(nullptr, false, false);
    QImage pane(64, 32, QImage::Format_RGB32);
    pane.fill(Qt::black);
    QPainter painter(&pane);
    EXPECT_EQ(record.draw(&painter, 8, nullptr, nullptr, 0, 0), 0) << "nothing without a pixel image";
    record.setPixelImage(rampImage(64, 32).release());
    record.setPaneSize(64, 32);
    EXPECT_EQ(record.draw(&painter, 8, nullptr, nullptr, 0, 0), 1);
    painter.end();
    EXPECT_LT(qGray(pane.pixel(2, 16)), 40);
    EXPECT_GT(qGray(pane.pixel(61, 16)), 215);
}

TEST(ImageInfoDraw, PicturesAreScaledToTheLimitAndPrivate)
{
    TempDir folder;
    ImageInfo record(nullptr, false, false);
    EXPECT_FALSE(record.saveAsPicture((folder / "none.bmp").string(), 256, 0, "user"));
    record.setPixelImage(rampImage(512, 256).release());
    const struct {
        const char* name;
        int limit;
        int quality;
        int width;
        int height;
        const char* format;
    } cases[] = {
        {"limited.bmp", 256, 0, 256, 128, "bmp"},
        {"limited.jpg", 256, 90, 256, 128, "jpeg"},
        {"full.bmp", -1, 0, 512, 256, "bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / c.name;
        ASSERT_TRUE(record.saveAsPicture(path.string(), c.limit, c.quality, "user"));
        EXPECT_EQ(modeOf(path), 0600u);
        QImageReader reader(QString::fromStdString(path.string()));
        EXPECT_EQ(reader.format().toStdString(), c.format);
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        EXPECT_LT(qGray(picture.pixel(2, c.height / 2)), 40);
        EXPECT_GT(qGray(picture.pixel(c.width - 3, c.height / 2)), 215);
    }
}

TEST(ImageInfoDraw, BlendMixesByTheRate)
{
    // Base 4 × 2 grey 100 through no palette, overlay 2 × 1 grey 200 at (1, 1).
    std::vector<std::uint8_t> base(4 * 2, 100), destination(12 * 2, 0), overlay(4, 200);
    ASSERT_TRUE(MPRCache::resampleImage(destination.data(), base.data(), 4, 2, 1, nullptr, overlay.data(), 2, 1, 1,
                                        nullptr, 25, 50, 1, 1, false, 1, 0, false, 1.0));
    EXPECT_EQ(destination[0], 100);
    EXPECT_EQ(destination[12 + 3], 125);
    EXPECT_EQ(destination[12 + 6 + 2], 125);
    EXPECT_EQ(destination[12 + 9], 100);
    EXPECT_FALSE(MPRCache::resampleImage(destination.data(), base.data(), 4, 2, 2, nullptr, overlay.data(), 2, 1, 1,
                                         nullptr, 25, 50, 0, 0, false, 1, 0, false, 1.0));
}

TEST(ImageInfoDraw, FusedOverlayBlendsIntoTheBaseBitmap)
{
    for (const bool cacheOption : {false, true}) {
        SCOPED_TRACE(cacheOption ? "render cache" : "parameter's bitmap");
        ImageInfo::setFusionCacheEnabled(cacheOption);
        ImageInfo base(nullptr, false, false), overlay(nullptr, false, false);
        base.setPixelImage(rampImage(32, 16).release());
        overlay.setPixelImage(rampImage(32, 16).release());
        overlay.getPixelImage()->setInverted(true);
        base.setPaneSize(32, 16);
        FusionParameter parameter;
        parameter.rate = 50;
        ASSERT_EQ(base.renderForFusion(parameter, true), 1);
        EXPECT_EQ(parameter.baseWidth, 32);
        EXPECT_EQ(parameter.baseHeight, 16);
        EXPECT_TRUE(parameter.inPlace);
        const std::uint8_t* bits = base.getCachedDib(parameter);
        ASSERT_NE(bits, nullptr);
        EXPECT_LT(bits[0], 20);
        ASSERT_EQ(overlay.drawFused(base, parameter, false), 1);
        bits = base.getCachedDib(parameter);
        // The ramp and its inverse blend half and half into mid grey.
        EXPECT_NEAR(bits[0], 128, 3);
        EXPECT_NEAR(bits[3 * 31], 128, 3);
        EXPECT_EQ(base.hasRenderCache(), cacheOption);
        QImage pane(32, 16, QImage::Format_RGB32);
        pane.fill(Qt::black);
        QPainter painter(&pane);
        EXPECT_EQ(base.drawDib(&painter, &parameter), 1);
        painter.end();
        EXPECT_NEAR(qGray(pane.pixel(16, 8)), 128, 4);
    }
    ImageInfo::setFusionCacheEnabled(false);
}

TEST(ImageInfoPixelCopies, MirroredCopyLeavesTheSourceAlone)
{
    ImageInfo source(nullptr, false, false), copy(nullptr, false, false), empty(nullptr, false, false);
    EXPECT_FALSE(copy.createPixelImageFrom(empty, true, false)) << "the source has no pixels";
    source.setPixelImage(rampImage(8, 4).release());
    ASSERT_TRUE(copy.createPixelImageFrom(source, true, false));
    EXPECT_FALSE(copy.createPixelImageFrom(source, false, false)) << "the record has pixels already";
    EXPECT_EQ(copy.getPixelImage()->getStoredValue(0, 1, 0), source.getPixelImage()->getStoredValue(7, 1, 0));
    EXPECT_EQ(source.getPixelImage()->getStoredValue(0, 1, 0), 0);
    EXPECT_TRUE(copy.getPixelImage()->getMirroredHorizontally());

    ImageInfo both(nullptr, false, false);
    ASSERT_TRUE(both.createPixelImageFrom(source, true, true));
    EXPECT_EQ(both.getPixelImage()->getStoredValue(0, 0, 0), source.getPixelImage()->getStoredValue(7, 3, 0));
}

TEST(ImageInfoPixelCopies, ResliceBufferOverwritesOrReplaces)
{
    ImageInfo source(nullptr, false, false), reslice(nullptr, false, false);
    source.setPixelImage(rampImage(8, 4).release());
    const std::vector<std::uint8_t> first(8 * 4, 7);
    reslice.setPixelsFromBuffer(source, 8, 4, first.data(), first.size(), 2.0, -10.0);
    ASSERT_TRUE(reslice.hasPixelImage());
    const VMkImage* made = reslice.getPixelImage();
    EXPECT_EQ(made->getStoredValue(5, 2, 0), 7);
    const std::vector<std::uint8_t> second(8 * 4, 9);
    reslice.setPixelsFromBuffer(source, 8, 4, second.data(), second.size(), 1.0, 0.0);
    EXPECT_EQ(reslice.getPixelImage(), made) << "the same size keeps the pixel image";
    EXPECT_EQ(reslice.getPixelImage()->getStoredValue(5, 2, 0), 9);
    const std::vector<std::uint8_t> other(4 * 4, 3);
    reslice.setPixelsFromBuffer(source, 4, 4, other.data(), other.size(), 1.0, 0.0);
    EXPECT_EQ(reslice.getPixelImage()->getWidth(), 4);
    EXPECT_EQ(reslice.getPixelImage()->getStoredValue(3, 3, 0), 3);
}

} // namespace
