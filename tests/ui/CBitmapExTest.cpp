#include "ui/BmpDC.h"
#include "ui/CBitmapEx.h"
#include "ui/ResourceModule.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

const QRgb kFrameColors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255)};
const QRgb kBack = qRgb(1, 2, 3);

// frames frames of w x fh, frame i filled with kFrameColors[i].
QImage strip(int w, int fh, int frames)
{
    QImage img(w, fh * frames, QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) {
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, i * fh + y, kFrameColors[i]);
    }
    return img;
}

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBack);
    return img;
}

QByteArray bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return bytes;
}

bool loadBytes(CBitmapEx& bmp, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return bmp.loadFromStream(buffer);
}

void putLe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST(BmpDC, CreateKeepsAnUnchangedSizeAndFreesOnANegativeOne)
{
    BmpDC dc(30, 20);
    ASSERT_TRUE(dc.isValid());
    dc.image()->fill(Qt::red);
    EXPECT_FALSE(dc.create(30, 20));
    EXPECT_EQ(dc.image()->pixel(0, 0), qRgb(255, 0, 0));

    EXPECT_FALSE(dc.create(-1, 5));
    EXPECT_FALSE(dc.isValid());
    EXPECT_EQ(dc.width(), 0);
    EXPECT_EQ(dc.height(), 0);
    EXPECT_FALSE(dc.createForWindow(nullptr));

    EXPECT_TRUE(dc.create(4, 3));
    dc.image()->fill(Qt::blue);
    QImage target = canvas(10, 10);
    QPainter p(&target);
    dc.draw(p, 5, 6);
    p.end();
    EXPECT_EQ(target.pixel(5, 6), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(8, 8), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(9, 9), kBack);
    EXPECT_EQ(target.pixel(4, 6), kBack);
}

TEST(CBitmapEx, SetFramesDividesTheHeightAndDropsCapsThatLeaveNoMiddle)
{
    struct Case {
        int w, h, frames, left, right;
        int frameHeight, wantLeft, wantRight;
        bool caps;
    };
    const Case cases[] = {
        {30, 90, 3, 0, 0, 30, 0, 0, false},
        {20, 90, 3, 10, 10, 30, 0, 0, false},
        {30, 40, 1, 4, 6, 40, 4, 6, true},
        {30, 40, 2, 0, 29, 20, 0, 29, true},
        {30, 40, 2, 0, 30, 20, 0, 0, false},
    };
    for (const auto& c : cases) {
        CBitmapEx bmp;
        QImage img(c.w, c.h, QImage::Format_RGB32);
        ASSERT_TRUE(bmp.attachHandle(img, c.frames, c.left, c.right));
        EXPECT_EQ(bmp.frameHeight(), c.frameHeight);
        EXPECT_EQ(bmp.frameCount(), c.frames);
        EXPECT_EQ(bmp.leftCap(), c.wantLeft);
        EXPECT_EQ(bmp.rightCap(), c.wantRight);
        EXPECT_EQ(bmp.hasCaps(), c.caps);
    }
    CBitmapEx none;
    EXPECT_FALSE(none.attachHandle(QImage()));
    EXPECT_FALSE(none.hasHandle());
    EXPECT_EQ(none.frameCount(), 1);
}

TEST(CBitmapEx, DrawPicksTheFrameOrTheWholeStrip)
{
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.attachHandle(strip(8, 10, 4), 4));
    QImage target = canvas(16, 40);
    QPainter p(&target);
    EXPECT_TRUE(bmp.draw(p, 0, 0, 16, 20, 2));
    EXPECT_TRUE(bmp.draw(p, 8, 0, 8, 40, -1));  // the whole strip squeezed
    EXPECT_FALSE(bmp.draw(p, 0, 0, 0, 20, 1));
    p.end();
    EXPECT_EQ(target.pixel(0, 0), kFrameColors[2]);
    EXPECT_EQ(target.pixel(7, 19), kFrameColors[2]);
    EXPECT_EQ(target.pixel(0, 20), kBack);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target.pixel(12, i * 10 + 5), kFrameColors[i]) << i;

    CBitmapEx single;
    ASSERT_TRUE(single.attachHandle(strip(8, 10, 1)));
    QImage one = canvas(8, 10);
    QPainter q(&one);
    EXPECT_TRUE(single.drawAt(q, 0, 0, 3));
    q.end();
    EXPECT_EQ(one.pixel(4, 9), kFrameColors[0]);
}

TEST(CBitmapEx, CapsKeepTheirWidthWhileTheMiddleStretches)
{
    QImage img(30, 10, QImage::Format_RGB32);
    const QRgb left = qRgb(200, 0, 0), middle = qRgb(0, 200, 0), right = qRgb(0, 0, 200);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            img.setPixel(x, y, x < 4 ? left : x >= 24 ? right : middle);
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.attachHandle(img, 1, 4, 6));
    QImage target = canvas(120, 20);
    QPainter p(&target);
    ASSERT_TRUE(bmp.draw(p, 10, 0, 100, 20, 0));
    p.end();
    for (int x = 0; x < 120; ++x) {
        const QRgb want = x < 10 || x >= 110 ? kBack : x < 14 ? left : x >= 104 ? right : middle;
        EXPECT_EQ(target.pixel(x, 10), want) << x;
    }
}

TEST(CBitmapEx, FitAndCentre)
{
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.attachHandle(strip(200, 100, 1)));
    QImage target = canvas(100, 100);
    QPainter p(&target);
    ASSERT_TRUE(bmp.drawFit(p, QRect(0, 0, 100, 100), 0));
    p.end();
    EXPECT_EQ(target.pixel(50, 24), kBack);
    EXPECT_EQ(target.pixel(0, 25), kFrameColors[0]);
    EXPECT_EQ(target.pixel(99, 74), kFrameColors[0]);
    EXPECT_EQ(target.pixel(50, 75), kBack);

    CBitmapEx small;
    ASSERT_TRUE(small.attachHandle(strip(4, 2, 1)));
    QImage c = canvas(11, 11);
    QPainter q(&c);
    EXPECT_FALSE(small.drawCentered(q, QRect(3, 3, 0, 5), 0));
    EXPECT_TRUE(small.drawCentered(q, 0, 0, 11, 11, 0));  // left 5 - 2, top 5 - 1
    q.end();
    EXPECT_EQ(c.pixel(2, 4), kBack);
    EXPECT_EQ(c.pixel(3, 4), kFrameColors[0]);
    EXPECT_EQ(c.pixel(6, 5), kFrameColors[0]);
    EXPECT_EQ(c.pixel(7, 5), kBack);
    EXPECT_EQ(c.pixel(3, 6), kBack);
}

TEST(CBitmapEx, StreamsOfTheAcceptedForms)
{
    const QByteArray good = bmpBytes(strip(6, 4, 2));
    CBitmapEx bmp;
    ASSERT_TRUE(loadBytes(bmp, good));
    EXPECT_EQ(bmp.width(), 6);
    EXPECT_EQ(bmp.frameHeight(), 8);

    // A hand-made 8-bit RLE bitmap, 4 x 2: row 0 (bottom) all index 1, row 1
    // two of index 0 then two of index 1.
    QByteArray rle(14 + 40 + 8, '\0');
    rle[0] = 'B';
    rle[1] = 'M';
    putLe32(rle, 10, 14 + 40 + 8);
    putLe32(rle, 14, 40);
    putLe32(rle, 18, 4);
    putLe32(rle, 22, 2);
    rle[26] = 1;
    rle[28] = 8;
    putLe32(rle, 30, 1);
    putLe32(rle, 46, 2);
    putLe32(rle, 54, qRgb(0, 0, 0) & 0xFFFFFF);
    putLe32(rle, 58, 0xFFFFFF);
    rle.append(QByteArray::fromHex("0401" "0000" "0200" "0201" "0001"));
    putLe32(rle, 34, 10);
    putLe32(rle, 2, rle.size());
    CBitmapEx decoded;
    ASSERT_TRUE(loadBytes(decoded, rle));
    EXPECT_EQ(decoded.image()->pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(decoded.image()->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(decoded.image()->pixel(3, 0), qRgb(255, 255, 255));

    QByteArray v5 = good;
    putLe32(v5, 14, 124);
    QByteArray rle4 = good;
    putLe32(rle4, 30, 2);
    const QByteArray cases[] = {good.left(13), v5, rle4, QByteArray("BM"), QByteArray(20, 'x')};
    for (const auto& bytes : cases) {
        CBitmapEx failed;
        EXPECT_FALSE(loadBytes(failed, bytes)) << bytes.left(16).toHex().constData();
        EXPECT_FALSE(failed.hasHandle());
    }
}

TEST_F(TempDirTest, BitmapFilesRoundTrip)
{
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.attachHandle(strip(6, 4, 3), 3, 1, 1));
    bmp.replaceColor(kFrameColors[0], qRgb(9, 9, 9));
    const auto bmpPath = tmp.path() / "face.bmp";
    ASSERT_TRUE(bmp.saveBitmap(bmpPath));

    CBitmapEx back;
    ASSERT_TRUE(back.loadBitmapFile(bmpPath, 1));
    EXPECT_EQ(back.width(), 6);
    EXPECT_EQ(back.frameHeight(), 4);  // frame 0 only
    EXPECT_EQ(back.image()->pixel(2, 2), qRgb(9, 9, 9));

    const auto copy = bmp.clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frameCount(), 3);
    EXPECT_EQ(copy->leftCap(), 1);
    EXPECT_EQ(copy->frameImage(1).pixel(0, 0), kFrameColors[1]);

    const auto jpegPath = tmp.path() / "face.jpg";
    ASSERT_TRUE(bmp.saveJpeg(jpegPath, 90));
    QImageReader jpeg(QString::fromStdString(jpegPath.string()));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(6, 12));

    const auto pngPath = tmp.path() / "face.png";
    ASSERT_TRUE(strip(5, 5, 2).save(QString::fromStdString(pngPath.string())));
    CBitmapEx png;
    EXPECT_TRUE(png.loadImageFile(pngPath, 2));
    EXPECT_EQ(png.frameHeight(), 5);

    CBitmapEx missing;
    EXPECT_FALSE(missing.loadImageFile(tmp.path() / "none.png"));
    try {
        missing.loadBitmapFile(tmp.path() / "none.bmp");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("load bitmap error! path=" + (tmp.path() / "none.bmp").string() + " : ", 0), 0u)
            << e.what();
    }
    EXPECT_FALSE(missing.saveBitmap(tmp.path() / "x.bmp"));
    EXPECT_FALSE(missing.saveJpeg(tmp.path() / "x.jpg", 80));
    EXPECT_EQ(missing.clone(), nullptr);
}

TEST(CBitmapEx, ClipboardAndResources)
{
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.attachHandle(strip(5, 3, 2), 2));
    ASSERT_TRUE(bmp.copyToClipboard());
    const auto pasted = CBitmapEx::fromClipboard();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->width(), 5);
    EXPECT_EQ(pasted->frameHeight(), 3);
    EXPECT_EQ(pasted->image()->pixel(1, 1), kFrameColors[0]);

    ResourceModule module;
    module.addBitmap(301, strip(4, 4, 5));
    ResourceModule::setCurrent(&module);
    CBitmapEx res;
    EXPECT_TRUE(res.loadResource(301, 5));
    EXPECT_EQ(res.frameHeight(), 4);
    EXPECT_FALSE(res.loadResource(302));
    ResourceModule::setCurrent(nullptr);
}
