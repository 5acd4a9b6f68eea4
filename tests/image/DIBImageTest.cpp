// Device-independent bitmaps: layouts, BMP files read back by Qt's BMP
// reader, row copies, the clipboard, the painter on a bitmap, drawing and
// windowing to grey.

#include "image/BitmapInfo.h"
#include "image/DIBDC.h"
#include "image/DIBImage.h"
#include "image/DrawBitmap.h"
#include "util/NamedBuffer.h"
#include "util/WinTypes.h"

#include "TempDir.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

std::uint32_t le32(const QByteArray& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

TEST(DIBImageTest, LayoutsFollowTheSampleFormat)
{
    struct Row {
        int width, height, bits, samples;
        int stride, bitCount;
        std::uint32_t compression, imageSize, coloursUsed;
    } rows[] = {
        {5, 2, 8, 3, 16, 24, BI_RGB, 32, 0},
        {5, 2, 24, 1, 16, 24, BI_RGB, 32, 0},
        {5, 2, 12, 1, 12, 16, BI_BITFIELDS, 20, 1},
        {5, 2, 8, 1, 8, 8, BI_RGB, 16, 256},
        {5, 2, 1, 1, 8, 1, BI_RGB, 0, 2},
    };
    for (const Row& r : rows) {
        DIBImage image(r.width, r.height, r.bits, r.samples, nullptr);
        const BITMAPINFOHEADER& h = image.bitmapInfo()->bmiHeader;
        EXPECT_EQ(image.rowStride(), r.stride) << r.bits;
        EXPECT_EQ(h.biBitCount, r.bitCount);
        EXPECT_EQ(h.biHeight, -r.height);
        EXPECT_EQ(h.biCompression, r.compression);
        EXPECT_EQ(h.biSizeImage, r.imageSize);
        EXPECT_EQ(h.biClrUsed, r.coloursUsed);
    }
    DIBImage twelve(5, 2, 12, 1, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(twelve.bitmapInfo()->mask(i), 0xFFFu);
    EXPECT_EQ(util::createBitmapInfo(4, 4, 10, 1, nullptr, false)->mask(0), 0x3FFu);
    EXPECT_EQ(util::createBitmapInfo(4, 4, 16, 1, nullptr, false)->mask(2), 0u);
    auto info = util::createBitmapInfo(4, 4, 12, 1, nullptr, false);
    EXPECT_EQ(util::setBitmapInfoSize(info.get(), 3, 5, 1), 5u * 6);
    EXPECT_EQ(info->bmiHeader.biHeight, -5);
    auto colour = util::createBitmapInfo(4, 4, 8, 3, nullptr, false);
    EXPECT_EQ(util::setBitmapInfoSize(colour.get(), 3, 2, 3), 2u * 12);
}

TEST(DIBImageTest, EightBitBmpIsWrittenBottomUpAndReadBack)
{
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
    DIBImage image(5, 3, 8, 1, palette.data());
    const std::uint8_t packed[15] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    ASSERT_TRUE(image.setBits(packed, false));
    TempDir dir;
    const std::string path = (dir.path() / "a.bmp").string();
    ASSERT_TRUE(image.saveBitmap(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    ASSERT_EQ(b.size(), 54 + 1024 + 3 * 8);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(b, 2), 54u + 1024 + 24);
    EXPECT_EQ(le32(b, 10), 54u + 1024);
    EXPECT_EQ(le32(b, 22), 3u);
    EXPECT_EQ(le32(b, 34), 24u);
    // The last row first, padding zero.
    EXPECT_EQ(std::uint8_t(b[54 + 1024]), 20);
    EXPECT_EQ(std::uint8_t(b[54 + 1024 + 5]), 0);
    EXPECT_EQ(std::uint8_t(b[54 + 1024 + 16]), 0);

    QImage read(QString::fromStdString(path));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(5, 3));
    EXPECT_EQ(read.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(read.pixel(4, 2), qRgb(24 / 2, 255 - 24, 24));
    EXPECT_EQ(QFile::permissions(QString::fromStdString(path)) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(DIBImageTest, TwelveBitBmpCarriesThreeMasksForOtherReaders)
{
    DIBImage image(3, 2, 12, 1, nullptr);
    const std::uint16_t values[6] = {0, 4095, 2048, 100, 200, 300};
    ASSERT_TRUE(image.setBits(reinterpret_cast<const std::uint8_t*>(values), false));
    TempDir dir;
    const std::string path = (dir.path() / "g.bmp").string();
    ASSERT_TRUE(image.saveBitmap(path));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    ASSERT_EQ(b.size(), 54 + 12 + 2 * 8);
    EXPECT_EQ(le32(b, 10), 66u);
    EXPECT_EQ(le32(b, 30), BI_BITFIELDS);
    EXPECT_EQ(le32(b, 54), 0xFFFu);
    EXPECT_EQ(le32(b, 58), 0xFFFu);
    EXPECT_EQ(le32(b, 62), 0xFFFu);
    // Row padding is zero, not whatever the memory held.
    EXPECT_EQ(le32(b, 66 + 4) >> 16, 0u);
    EXPECT_EQ(le32(b, 66 + 8 + 4) >> 16, 0u);
    EXPECT_EQ(le32(b, 34), 16u);
    EXPECT_EQ(le32(b, 46), 0u);
    // Bottom row first: 100, 200, 300.
    EXPECT_EQ(le32(b, 66), 100u | 200u << 16);
}

TEST(DIBImageTest, SaveWithoutPixelsLeavesAnEmptyFile)
{
    DIBImage image(4, 4, 8, 1, nullptr);
    TempDir dir;
    const std::string path = (dir.path() / "e.bmp").string();
    EXPECT_FALSE(image.saveBitmap(path));
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 0);
    EXPECT_FALSE(image.saveBitmap((dir.path() / "missing" / "e.bmp").string()));
}

TEST(DIBImageTest, CopyBitsReordersColourAndKeepsPaddingWhenAsked)
{
    DIBImage image(2, 2, 24, 1, nullptr);
    const std::uint8_t rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(image.setBits(rgb, false));
    util::NamedBuffer out;
    ASSERT_TRUE(image.copyBits(&out, false, RECT{}));
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(std::memcmp(out.data(), rgb, 12), 0);
    ASSERT_TRUE(image.copyBits(&out, true, RECT{}));
    ASSERT_EQ(out.size(), 16u);
    const std::uint8_t stored[16] = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    EXPECT_EQ(std::memcmp(out.data(), stored, 16), 0);
    ASSERT_TRUE(image.copyBits(&out, true, RECT{1, 1, 2, 2}));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.data()[0], 10);
    EXPECT_EQ(out.data()[3], 0);
}

TEST(DIBImageTest, BitsSetBeforeTheSectionMoveIntoIt)
{
    DIBImage image(4, 1, 8, 1, nullptr);
    const std::uint8_t row[4] = {9, 8, 7, 6};
    ASSERT_TRUE(image.setBits(row, false));
    ASSERT_TRUE(image.getBitmap());
    EXPECT_EQ(std::memcmp(image.bits(), row, 4), 0);
    std::unique_ptr<DIBImage> copy(image.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::memcmp(copy->bits(), row, 4), 0);
    EXPECT_NE(copy->bits(), image.bits());
    EXPECT_TRUE(copy->fill(0x11));
    EXPECT_EQ(image.bits()[0], 9);
}

TEST(DIBImageTest, ClipboardTakesTheImageAndOnlyAGivenText)
{
    DIBImage image(3, 2, 24, 1, nullptr);
    ASSERT_TRUE(image.getBitmap());
    image.fill(200);
    ASSERT_TRUE(image.copyToClipboard(""));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasImage());
    EXPECT_FALSE(data->hasText());
    ASSERT_TRUE(image.copyToClipboard("CT 1"));
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), "CT 1");
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).pixel(2, 1), qRgb(200, 200, 200));
}

TEST(DIBImageTest, PainterDrawsIntoTheBitmap)
{
    for (int bits : {1, 8, 24}) {
        DIBDC dc(8, 4, bits, 1, nullptr);
        ASSERT_TRUE(dc.create());
        ASSERT_TRUE(dc.painter());
        dc.painter()->fillRect(QRect(2, 1, 3, 2), Qt::white);
        dc.finish();
        const QImage shown = dc.image()->toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.pixel(2, 1), qRgb(255, 255, 255)) << bits;
        EXPECT_EQ(shown.pixel(4, 2), qRgb(255, 255, 255)) << bits;
        EXPECT_EQ(shown.pixel(5, 1), qRgb(0, 0, 0)) << bits;
        EXPECT_EQ(shown.pixel(2, 0), qRgb(0, 0, 0)) << bits;
    }
}

TEST(DIBImageTest, DirectCopyToTheScreenEqualsThePainterPath)
{
    // A colour table, a plain grey ramp (copied by its own loop) and 24 bits.
    std::vector<RGBQUAD> colours(256), greys(256);
    for (int i = 0; i < 256; ++i) {
        colours[i] = RGBQUAD{std::uint8_t(255 - i), std::uint8_t(i), std::uint8_t(i ^ 0x55), 0};
        greys[i] = RGBQUAD{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    }
    for (const auto& [bits, palette] : {std::pair{8, colours}, std::pair{8, greys}, std::pair{24, colours}}) {
        DIBImage image(7, 5, bits, 1, palette.data());
        std::vector<std::uint8_t> packed(7 * 5 * 3);
        for (std::size_t i = 0; i < packed.size(); ++i)
            packed[i] = std::uint8_t(i * 37);
        ASSERT_TRUE(image.setBits(packed.data(), false));
        // What Qt itself draws for the bitmap (an indexed or BGR image).
        const BITMAPINFOHEADER& h = image.bitmapInfo()->bmiHeader;
        QImage bitmap(image.bits(), h.biWidth, std::abs(h.biHeight), util::bitmapRowBytes(h),
                      bits == 8 ? QImage::Format_Indexed8 : QImage::Format_BGR888);
        if (bits == 8) {
            QList<QRgb> table;
            for (const RGBQUAD& q : palette)
                table.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
            bitmap.setColorTable(table);
        }
        if (h.biHeight > 0)
            bitmap = bitmap.mirrored(false, true);
        QImage reference(12, 9, QImage::Format_RGB32);
        reference.fill(Qt::gray);
        {
            QPainter p(&reference);
            p.translate(1, 0);
            p.drawImage(QPoint(-3, -2), bitmap);
        }
        // Straight into the image, and through the painter with a clip (as
        // an opaque 32-bit image).
        QImage fast(12, 9, QImage::Format_RGB32), clipped(12, 9, QImage::Format_RGB32);
        fast.fill(Qt::gray);
        clipped.fill(Qt::gray);
        {
            QPainter p(&fast);
            p.translate(1, 0);
            DrawUtil::drawDib(&p, POINT{2, 1}, RECT{-1, -1, 6, 4}, 0, image.bits(), image.bitmapInfo(), nullptr);
        }
        {
            QPainter p(&clipped);
            p.setClipRect(0, 0, 12, 9); // clipping takes the painter's own path
            p.translate(1, 0);
            DrawUtil::drawDib(&p, POINT{2, 1}, RECT{-1, -1, 6, 4}, 0, image.bits(), image.bitmapInfo(), nullptr);
        }
        EXPECT_EQ(fast, reference) << bits;
        EXPECT_EQ(clipped, reference) << bits;
        EXPECT_NE(fast.pixel(0, 0), QColor(Qt::gray).rgb());
    }
}

TEST(DIBImageTest, NearestQualityStretchesWithoutBlending)
{
    DIBImage image(2, 1, 8, 1, nullptr);
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = RGBQUAD{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    DIBImage ramp(2, 1, 8, 1, grey.data());
    const std::uint8_t row[2] = {0, 255};
    ASSERT_TRUE(ramp.setBits(row, false));
    QImage screen(8, 1, QImage::Format_RGB32);
    screen.fill(Qt::red);
    {
        QPainter p(&screen);
        DrawUtil::drawBitmap(&p, &ramp, RECT{0, 0, 8, 1}, 0, nullptr, false, 0, 6);
    }
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(qGray(screen.pixel(x, 0)), x < 4 ? 0 : 255) << x;
}

TEST(DIBImageTest, ScaledSizesAndRatios)
{
    int w = 0, h = 0;
    util::scaleSize(3, 1, 0.1, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    util::scaleSize(10, 10, 0.25, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    EXPECT_DOUBLE_EQ(util::getFitRatio(512, 256, 128, 128), 0.25);
    EXPECT_DOUBLE_EQ(util::getFillRatio(512, 256, 128, 128), 0.5);
    EXPECT_DOUBLE_EQ(util::getFitRatioD(2, 4, 3, 3), 0.75);
}

TEST(DIBImageTest, WindowToGrayFollowsTheWindow)
{
    util::NamedBuffer source, out;
    ASSERT_TRUE(source.allocate(8));
    const std::uint8_t values[8] = {0, 128, 254, 255, 40, 80, 90, 1};
    std::memcpy(source.data(), values, 8);
    util::windowToGray8(&source, 8, 1, 1, {256, 127.5, 1, 0}, &out);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + 4), (std::vector<std::uint8_t>{0, 128, 254, 255}));
    util::windowToGray8(&source, 8, 1, 1, {80, 40, 1, 0}, &out);
    EXPECT_EQ(out.data()[0], 0);
    EXPECT_EQ(out.data()[4], 128);
    EXPECT_EQ(out.data()[5], 255);
    EXPECT_EQ(out.data()[6], 255);

    // Signed samples with slope and offset; a short source writes nothing.
    util::NamedBuffer signedSource;
    ASSERT_TRUE(signedSource.allocate(4 * 2));
    const std::int16_t s[4] = {-1000, 0, 500, 1000};
    std::memcpy(signedSource.data(), s, sizeof s);
    util::windowToGray8S(&signedSource, 3, 1, 1, {1000, 0, 2, -100}, &out);
    ASSERT_EQ(out.size(), 4u);
    // v = sample × 2 + 100 against 0 ± 500.
    EXPECT_EQ(out.data()[0], 0);
    EXPECT_EQ(out.data()[1], static_cast<std::uint8_t>((100.0 + 500) * 256 / 1000));
    EXPECT_EQ(out.data()[2], 255);
    out.allocate(4);
    std::memset(out.data(), 7, 4);
    util::windowToGray8U(&signedSource, 3, 2, 1, {1000, 0, 1, 0}, &out);
    EXPECT_EQ(out.data()[0], 7);
}

} // namespace
