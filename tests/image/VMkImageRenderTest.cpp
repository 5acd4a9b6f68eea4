// Display renderings of the image classes: the window in stored units, the
// table decision, the padding rules of each class, the target, the clip
// and mirror, and the windowing checked against DCMTK's dcmj2pnm; drawing
// through the render caches, previews, flips and the value read-out.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/BitmapInfo.h"
#include "image/BufferPtr.h"
#include "image/OpacityData.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "image/ZoomResample.h"
#include "util/NamedBuffer.h"

#include "PythonPeer.h"
#include "TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

template<typename Image>
std::unique_ptr<Image> makeImage(int width, int height, int bits, bool isSigned,
                                 const std::function<int(int, int)>& value, int samples = 1)
{
    auto image = std::make_unique<Image>("", 1);
    image->setFormat({width, height}, samples, bits, sizeof(typename Image::Element) * 8, isSigned, false);
    util::BufferPtr<typename Image::Element> p(image->getPixelBuffer());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * samples; ++x)
            p.get()[y * image->rowStride() + x] = static_cast<typename Image::Element>(value(x, y));
    return image;
}

std::vector<std::uint8_t> bytesOf(const util::NamedBuffer& buffer)
{
    return {buffer.data(), buffer.data() + buffer.size()};
}

// The grey bytes of a binary PGM file.
std::vector<std::uint8_t> readPgm(const std::filesystem::path& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::vector<std::uint8_t> grey(std::size_t(width) * height);
    in.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
    return in ? grey : std::vector<std::uint8_t>{};
}

} // namespace

TEST(VMkImageRenderTest, WindowedRenderingAgreesWithDcmj2pnm)
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    TempDir folder;
    const struct {
        int bits;
        bool isSigned;
        double slope, intercept, centre, width;
    } cases[] = {
        {12, true, 1, 0, 40, 400},       {12, true, 2, -1000, 40, 400},  {16, false, 1, 0, 30000, 20000},
        {10, false, 0.5, 100, 300, 250.5}, {12, true, 1, -1024, -600, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.isSigned ? " signed" : " unsigned") + " window " +
                     std::to_string(c.centre) + "/" + std::to_string(c.width));
        const auto dcm = folder.path() / "window.dcm";
        const auto pgm = folder.path() / "window.pgm";
        const auto number = [](double v) { return QString::number(v).toStdString(); };
        checkPeerSucceeded(runPythonScript("scripts/make_window_fixture.py",
                                           {dcm.string(), "64", "48", number(c.bits), c.isSigned ? "1" : "0",
                                            number(c.slope), number(c.intercept)},
                                           std::chrono::minutes(1)));
        if (HasFatalFailure())
            return;
        checkPeerSucceeded(runPeerProcess("dcmj2pnm", {"+Ww", number(c.centre), number(c.width), dcm.string(),
                                                       pgm.string()},
                                          {}, std::chrono::minutes(1)));
        if (HasFatalFailure())
            return;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> expected = readPgm(pgm, w, h);
        ASSERT_EQ(expected.size(), 64u * 48u);

        SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
        ASSERT_TRUE(file->loadFile(dcm, false, {}, nullptr, nullptr)) << file->getLastError();
        std::unique_ptr<VMkImage> image = VMkImage::createFromFile(*file, 0, 1);
        ASSERT_TRUE(image);
        // Real-world value = stored × slope − offset.
        image->setRescaleSlope(c.slope);
        image->setValueOffset(-c.intercept);
        image->setWindow(c.width, c.centre);
        util::NamedBuffer out;
        ASSERT_TRUE(image->renderToBuffer(&out, false, 0, false, nullptr));
        ASSERT_EQ(out.size(), 64u * 48u);
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(int(out.data()[i]) - int(expected[i])));
        EXPECT_LE(worst, 1);
    }
}

TEST(VMkImageRenderTest, TableIsUsedWhenSmallerThanTheImageAndGivesTheSameBytes)
{
    const auto ramp = [](int x, int y) { return (x * 7 + y * 13) % 4096; };
    auto large = makeImage<VMkImage16u>(512, 512, 12, false, ramp);
    auto small = makeImage<VMkImage16u>(32, 32, 12, false, ramp);
    for (VMkImage* image : {static_cast<VMkImage*>(large.get()), static_cast<VMkImage*>(small.get())}) {
        image->setRescaleSlope(2);
        image->setValueOffset(100);
        image->setWindow(3000, 2000);
    }
    util::NamedBuffer a, b;
    ASSERT_TRUE(large->renderToBuffer(&a, false, 0, false, nullptr));
    ASSERT_TRUE(small->renderToBuffer(&b, false, 0, false, nullptr));
    ASSERT_TRUE(large->getWindowingTable());
    EXPECT_EQ(large->getWindowingTable()->size, 4096);
    EXPECT_FALSE(small->getWindowingTable());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(a.data()[y * 512 + x], b.data()[y * 32 + x]) << x << "," << y;
    // Centre 2000 → (2000 + 100) / 2 = 1050 stored, width 1500: lower 300.
    EXPECT_EQ(b.data()[0], 0);
    // A format change drops the table.
    large->setFormat({512, 512}, 1, 10, 16, false, false);
    EXPECT_FALSE(large->getWindowingTable());
}

TEST(VMkImageRenderTest, SignedIndexClampsToTheTableEnds)
{
    // More than 4096 values: a 4096-entry table.
    auto image = makeImage<VMkImage16>(65, 64, 12, true, [](int x, int) {
        return x == 0 ? -2048 : x == 1 ? 2047 : x == 2 ? 3000 : x == 3 ? -5000 : 0;
    });
    image->setWindow(100, 0);
    util::NamedBuffer out;
    ASSERT_TRUE(image->renderToBuffer(&out, false, 0, false, nullptr));
    ASSERT_TRUE(image->getWindowingTable());
    EXPECT_EQ((std::vector<int>{out.data()[0], out.data()[1], out.data()[2], out.data()[3], out.data()[4]}),
              (std::vector<int>{0, 255, 255, 0, 127}));
}

TEST(VMkImageRenderTest, PaddingSettingsOutsideTheClassRangeFallBack)
{
    const auto values = [](int x, int) { return x; };
    {
        // 8-bit: a padding value of 0 or 300 becomes 0, so stored 0 is background.
        for (int padding : {0, 300}) {
            auto image = makeImage<VMkImage8>(4, 1, 8, false, values);
            image->setWindow(2, 1);
            image->setPaddingValue(true, padding);
            image->setInverted(true);
            util::NamedBuffer out;
            ASSERT_TRUE(image->renderToBuffer(&out, false, 0, false, nullptr));
            EXPECT_EQ(out.data()[0], 0) << padding; // background, not inverted
            EXPECT_EQ(out.data()[3], 0) << padding; // windowed to 255, inverted
        }
    }
    {
        // Signed 16-bit: a limit out of range becomes -32766.
        auto image = makeImage<VMkImage16>(4, 1, 16, true, [](int x, int) { return -32768 + x; });
        image->setWindow(10, -32767);
        image->setPaddingLimit(true, 1e9);
        util::NamedBuffer out;
        ASSERT_TRUE(image->renderToBuffer(&out, false, 0, false, nullptr));
        EXPECT_EQ((std::vector<int>{out.data()[0], out.data()[1], out.data()[2], out.data()[3]}),
                  (std::vector<int>{0, 0, 0, 178}));
    }
    {
        // A limit in stored units: (limit + offset) / slope.
        auto image = makeImage<VMkImage16u>(4, 1, 16, false, [](int x, int) { return 10 * x; });
        image->setWindow(2, 0);
        image->setRescaleSlope(2);
        image->setValueOffset(-20);
        image->setPaddingLimit(true, 60); // (60 - 20) / 2 = 20 stored
        util::NamedBuffer out;
        ASSERT_TRUE(image->renderToBuffer(&out, false, 0, false, nullptr));
        EXPECT_EQ((std::vector<int>{out.data()[0], out.data()[1], out.data()[2], out.data()[3]}),
                  (std::vector<int>{0, 0, 0, 255}));
    }
}

TEST(VMkImageRenderTest, TargetClipMirrorAndHistogram)
{
    auto image = makeImage<VMkImage8>(5, 3, 8, false, [](int x, int y) { return 50 * x + y; });
    image->setWindow(256, 128);
    image->enableHistogram();

    // Zero width fails; a borrowed target of another size is left alone.
    util::NamedBuffer wrong;
    ASSERT_TRUE(wrong.allocate(10, true));
    util::NamedBuffer borrowed;
    borrowed.attachTo(wrong);
    EXPECT_FALSE(image->renderToBuffer(&borrowed, false, 0, false, nullptr));
    EXPECT_EQ(bytesOf(wrong), std::vector<std::uint8_t>(10, 0));
    image->setWindow(0, 128);
    util::NamedBuffer out;
    EXPECT_FALSE(image->renderToBuffer(&out, false, 0, false, nullptr));
    image->setWindow(256, 128);

    // Rows of 8 bytes; the clip (1, 1)-(3, 3) mirrored writes columns 3 and
    // 2; value v shows as v × 255 / 256.
    ASSERT_TRUE(out.allocate(24, false));
    std::fill(out.data(), out.data() + 24, 9);
    const RECT clip{1, 1, 3, 7};
    ASSERT_TRUE(image->renderToBuffer(&out, false, 0, true, &clip));
    const std::vector<std::uint8_t> expected{9, 9, 9, 9, 9, 9, 9, 9,  //
                                             9, 9, 100, 50, 9, 9, 9, 9, //
                                             9, 9, 101, 51, 9, 9, 9, 9};
    EXPECT_EQ(bytesOf(out), expected);
    EXPECT_EQ(image->getRenderBytesPerPixel(), 1);
    EXPECT_EQ((*image->getHistogram())[50], 1);
    EXPECT_EQ(image->getHistogramCount(), 1);

    // 12 bits: rows of 6 words, full scale 4095.
    util::NamedBuffer high;
    ASSERT_TRUE(image->renderHighBit(&high, 0, false));
    ASSERT_EQ(high.size(), 3u * 6u * 2u);
    const auto* words = reinterpret_cast<const std::uint16_t*>(high.data());
    EXPECT_EQ(words[6 + 4], (200 + 1) * 4095 / 256);
}

TEST(VMkImageRenderTest, BitmapInfoCarriesTheGreyRampAndIsResizedInPlace)
{
    auto image = makeImage<VMkImage8>(5, 3, 8, false, [](int, int) { return 0; });
    std::unique_ptr<BITMAPINFO> info(image->makeBitmapInfo(nullptr, 5, 3, 8, 1));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    EXPECT_EQ(info->bmiHeader.biHeight, -3);
    EXPECT_EQ(info->bmiColors[200].rgbGreen, 200);
    EXPECT_EQ(image->makeBitmapInfo(info.get(), 9, 4, 8, 1), info.get());
    EXPECT_EQ(info->bmiHeader.biWidth, 9);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 4u * 12u);
}

// Drawing ----------------------------------------------------------------------

namespace {

std::unique_ptr<VMkImage8> greyRamp(int width, int height)
{
    auto image = makeImage<VMkImage8>(width, height, 8, false, [](int x, int y) { return (x * 10 + y * 40) % 256; });
    image->setWindow(256, 128);
    return image;
}

VMkImage::Size drawInto(VMkImage& image, util::NamedBuffer* target, double zoom, long long byteLimit = -1,
                        QPainter* dc = nullptr)
{
    const ViewTransform view{.zoom = zoom, .clip = {0, 0, 100, 100}, .viewSize = {100, 100}, .centre = {50, 50}};
    return image.draw(dc, view, {.target = target, .byteLimit = byteLimit});
}

} // namespace

TEST(VMkImageDrawTest, ScaledRenderingIsReusedUntilTheDisplayStateChanges)
{
    auto image = greyRamp(4, 3);
    util::NamedBuffer first;
    const VMkImage::Size size = drawInto(*image, &first, 2.0);
    EXPECT_EQ(size.width, 8);
    EXPECT_EQ(size.height, 6);
    EXPECT_TRUE(image->isScaledRenderValid());
    // The 1:1 rendering resampled by the zoom routine (nearest neighbour),
    // rows of 8 bytes.
    util::NamedBuffer direct;
    ASSERT_TRUE(image->renderToBuffer(&direct, false, 0, false, nullptr));
    std::vector<std::uint8_t> expected(48);
    ASSERT_TRUE(util::zoom8({direct.data(), 4, 3, 4, 1}, {expected.data(), 0, 0, 8, 6, 8},
                            {.zoom = 2.0, .mode = util::Interpolation::Nearest}));
    EXPECT_EQ(bytesOf(first), expected);

    // Changing the stored values behind the image's back shows nothing new
    // at the same zoom: the scaled copy is reused.
    {
        util::BufferPtr<std::uint8_t> p(image->getPixelBuffer());
        p.get()[0] = 255;
    }
    util::NamedBuffer second;
    drawInto(*image, &second, 2.0);
    EXPECT_EQ(bytesOf(second), bytesOf(first));
    // A display-state setter makes the next draw render again.
    image->setWindow(256, 129);
    EXPECT_FALSE(image->isScaledRenderValid());
    util::NamedBuffer third;
    drawInto(*image, &third, 2.0);
    EXPECT_EQ(third.data()[0], (255 - 1) * 255 / 256); // the new value under the new window
}

TEST(VMkImageDrawTest, ZoomOneAndByteLimitDrawAtFullSize)
{
    auto image = greyRamp(4, 3);
    util::NamedBuffer one;
    const VMkImage::Size size = drawInto(*image, &one, 1.0);
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 3);
    EXPECT_FALSE(image->isScaledRenderValid());
    util::NamedBuffer direct;
    ASSERT_TRUE(image->renderToBuffer(&direct, false, 0, false, nullptr));
    EXPECT_EQ(bytesOf(one), bytesOf(direct));

    // 48 bytes of scaled copy do not fit 40: the visible part is resampled
    // from the full-size rendering instead, with the same bytes.
    util::NamedBuffer limited;
    const VMkImage::Size limitedSize = drawInto(*image, &limited, 2.0, 40);
    EXPECT_FALSE(image->isScaledRenderValid());
    EXPECT_EQ(limitedSize.width, 8);
    EXPECT_EQ(limitedSize.height, 6);
    util::NamedBuffer scaled;
    drawInto(*image, &scaled, 2.0);
    EXPECT_EQ(bytesOf(limited), bytesOf(scaled));
}

TEST(VMkImageDrawTest, VisibleAreaFollowsTheScrollAndTheImageExtent)
{
    VMkImage::Size size;
    POINT shifted;
    // A 10 × 10 image at zoom 3 scrolled by (5, 8) in a 20 × 20 view.
    ViewTransform view{.zoom = 3.0, .origin = {5, 8}, .clip = {0, 0, 20, 20}, .viewSize = {20, 20}, .centre = {10, 10}};
    const RECT area = VMkImage::computeVisibleArea(&size, &shifted, view, 10, 10);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, 20);
    // Scrolled past the image's left edge: the view shows 0..(30 − 25).
    view.origin = {25, -4};
    VMkImage::computeVisibleArea(&size, &shifted, view, 10, 10);
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 16);
    EXPECT_EQ(shifted.y, -4);
}

TEST(VMkImageDrawTest, StretchDrawBuildsAFittedPreviewCentredInTheBox)
{
    auto image = makeImage<VMkImage8>(512, 256, 8, false, [](int, int) { return 255; });
    image->setWindow(256, 128);
    QImage canvas(200, 200, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 0, 0));
    {
        QPainter painter(&canvas);
        image->stretchDraw(&painter, 10, 20, 128, 128, -1, false);
    }
    ASSERT_TRUE(image->hasPreview());
    EXPECT_EQ(image->getRenderBytesPerPixel(), 0); // a preview does not count as the display rendering
    // 128 × 64 painted at (10, 20 + 32).
    EXPECT_EQ(canvas.pixel(10, 52), qRgb(254, 254, 254));
    EXPECT_EQ(canvas.pixel(137, 115), qRgb(254, 254, 254));
    EXPECT_EQ(canvas.pixel(10, 51), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(10, 116), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(138, 60), qRgb(255, 0, 0));
}

TEST(VMkImageDrawTest, FlipBothWaysTurnsTheImageHalfRound)
{
    auto image = makeImage<VMkImage16>(3, 2, 12, true, [](int x, int y) { return 10 * y + x - 5; });
    image->flip(true, true);
    EXPECT_TRUE(image->getMirroredHorizontally());
    EXPECT_TRUE(image->getMirroredVertically());
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 10 + 2 - 5);
    EXPECT_EQ(image->getStoredValue(2, 1, 0), -5);
    image->flip(true, false);
    EXPECT_FALSE(image->getMirroredHorizontally());
    EXPECT_EQ(image->getStoredValue(0, 0, 0), 10 - 5);
}

TEST(VMkImageDrawTest, ValueReadOut)
{
    VMkImage16u empty;
    EXPECT_EQ(empty.getValueAt(0, 0, false, 1), 0);
    EXPECT_EQ(empty.getMeanValue(0, 0), 0);

    auto colour = makeImage<VMkImage8>(2, 1, 8, false, [](int x, int) { return 10 * x; }, 3);
    // Samples 30, 40, 50 of the second pixel.
    EXPECT_DOUBLE_EQ(colour->getMeanValue(1, 0), 40);
    auto image = makeImage<VMkImage16>(2, 1, 16, true, [](int x, int) { return x ? -100 : 7; });
    image->setRescaleSlope(2);
    image->setValueOffset(1000);
    EXPECT_DOUBLE_EQ(image->getMeanValue(1, 0), -1200);
    EXPECT_DOUBLE_EQ(image->getValueAt(1, 0, true, 0.5), -1100);
}

TEST(VMkImageDrawTest, TablesOf256Bytes)
{
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(i);
    util::invertTable256(table);
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[200], 55);
    std::vector<std::uint8_t> halves(256);
    for (int i = 0; i < 256; ++i)
        halves[i] = std::uint8_t(i / 2);
    std::unique_ptr<OpacityData> lut(OpacityData::createFromTable(halves.data(), 256));
    util::applyLutToTable256(table, *lut);
    EXPECT_EQ(table[0], 127);
    EXPECT_EQ(table[200], 27);
}

TEST(VMkImageDrawTest, HighBitDrawingPaintsTheTwelveBitGreyAtTheDestination)
{
    auto image = makeImage<VMkImage8>(4, 2, 8, false, [](int x, int) { return x < 2 ? 0 : 255; });
    image->setWindow(256, 128);
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 0, 0));
    {
        QPainter painter(&canvas);
        image->drawToDC(&painter, 1.0, 0, false, POINT{}, RECT{5, 6, 9, 8});
    }
    // 255 → 255 × 4095 / 256 = 4079 of 4095, shown as 16-bit grey.
    const int bright = 4079 * 65535 / 4095 / 257;
    EXPECT_EQ(canvas.pixel(5, 6), qRgb(0, 0, 0));
    EXPECT_NEAR(qGray(canvas.pixel(8, 7)), bright, 1);
    EXPECT_EQ(canvas.pixel(4, 6), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(5, 8), qRgb(255, 0, 0));
}
