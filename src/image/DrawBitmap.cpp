#include "image/DrawBitmap.h"

#include "image/InterpolationModes.h"

#include "image/BitmapInfo.h"
#include "image/DIBImage.h"
#include "image/ParallelRows.h"
#include "image/draw/DrawUtil.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Rows [y0, y1) of columns [x0, x1) of a target of 32-bit pixels from an
// 8-bit grey or colour-table bitmap, or 24-bit colour, placed at (left,
// top): one table lookup per pixel, rows on all cores.
struct Rgb32Target {
    uchar* bits;
    qsizetype stride;
    int x0, x1, y0, y1;
    int left, top;
};

// One row of 8-bit indices through the table. Everything the loop reads is
// a local, so the stores cannot make the compiler read it again.
void lookupRow(const std::uint8_t* __restrict s, QRgb* __restrict d, int n, const QRgb* __restrict table)
{
    for (int x = 0; x < n; ++x)
        d[x] = table[s[x]];
}

// The same for a plain grey ramp, which the compiler vectorises.
void greyRow(const std::uint8_t* __restrict s, QRgb* __restrict d, int n)
{
    for (int x = 0; x < n; ++x)
        d[x] = 0xFF000000u | (std::uint32_t(s[x]) * 0x010101u);
}

void bgrRow(const std::uint8_t* __restrict s, QRgb* __restrict d, int n)
{
    for (int x = 0; x < n; ++x, s += 3)
        d[x] = qRgb(s[2], s[1], s[0]);
}

void writeRgb32(const std::uint8_t* bits, const BITMAPINFO& info, const Rgb32Target& target)
{
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int height = std::abs(h.biHeight);
    const int stride = util::bitmapRowBytes(h);
    const bool indexed = h.biBitCount == 8;
    QRgb table[256];
    bool grey = indexed;
    if (indexed) {
        for (int i = 0; i < 256; ++i) {
            table[i] = qRgb(info.bmiColors[i].rgbRed, info.bmiColors[i].rgbGreen, info.bmiColors[i].rgbBlue);
            grey = grey && table[i] == (0xFF000000u | (std::uint32_t(i) * 0x010101u));
        }
    }
    const bool topDown = h.biHeight < 0;
    const int x0 = target.x0, x1 = target.x1, y0 = target.y0, left = target.left, top = target.top;
    uchar* const out = target.bits;
    const qsizetype outStride = target.stride;
    const int n = x1 - x0;
    util::parallelRows(target.y1 - y0, static_cast<std::size_t>(n) * (target.y1 - y0), [&](int begin, int end) {
        for (int y = y0 + begin; y < y0 + end; ++y) {
            const int row = topDown ? y - top : height - 1 - (y - top);
            const std::uint8_t* s = bits + static_cast<std::ptrdiff_t>(stride) * row;
            auto* d = reinterpret_cast<QRgb*>(out + outStride * y) + x0;
            if (!indexed)
                bgrRow(s + static_cast<std::ptrdiff_t>(x0 - left) * 3, d, n);
            else if (grey)
                greyRow(s + (x0 - left), d, n);
            else
                lookupRow(s + (x0 - left), d, n, table);
        }
    });
}

// An 8-bit grey or colour-table image, or 24-bit colour, written straight
// into a 32-bit image.
bool blit(QPainter* dc, int left, int top, const std::uint8_t* bits, const BITMAPINFO& info)
{
    auto* screen = dynamic_cast<QImage*>(dc->device());
    if (!screen || (screen->format() != QImage::Format_RGB32 && screen->format() != QImage::Format_ARGB32 &&
                    screen->format() != QImage::Format_ARGB32_Premultiplied) || !screen->isDetached())
        return false;
    const QTransform t = dc->combinedTransform();
    if (t.type() > QTransform::TxTranslate || dc->hasClipping() || dc->compositionMode() != QPainter::CompositionMode_SourceOver ||
        dc->opacity() != 1.0)
        return false;
    const BITMAPINFOHEADER& h = info.bmiHeader;
    if (h.biBitCount != 8 && h.biBitCount != 24)
        return false;
    left += static_cast<int>(t.dx());
    top += static_cast<int>(t.dy());
    const int width = h.biWidth;
    const int height = std::abs(h.biHeight);
    const int x0 = std::max(0, left);
    const int x1 = std::min(screen->width(), left + width);
    const int y0 = std::max(0, top);
    const int y1 = std::min(screen->height(), top + height);
    if (x0 >= x1 || y0 >= y1)
        return true;
    writeRgb32(bits, info, {screen->bits(), screen->bytesPerLine(), x0, x1, y0, y1, left, top});
    return true;
}

// An 8-bit or 24-bit bitmap as an opaque 32-bit image of the same colours,
// which a painter draws as a plain copy (it would convert the others on one
// thread first). The image is the calling thread's, reused by the next call;
// null for other depths.
const QImage* rgb32Of(const std::uint8_t* bits, const BITMAPINFO& info)
{
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int width = h.biWidth;
    const int height = std::abs(h.biHeight);
    if ((h.biBitCount != 8 && h.biBitCount != 24) || width <= 0 || height <= 0)
        return nullptr;
    static thread_local QImage image;
    if (image.width() != width || image.height() != height || !image.isDetached())
        image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    writeRgb32(bits, info, {image.bits(), image.bytesPerLine(), 0, width, 0, height, 0, 0});
    return &image;
}

QImage imageOf(const std::uint8_t* bits, const BITMAPINFO& info)
{
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int width = h.biWidth;
    const int height = std::abs(h.biHeight);
    const int stride = util::bitmapRowBytes(h);
    QImage image;
    switch (h.biBitCount) {
    case 8: {
        image = QImage(bits, width, height, stride, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(info.bmiColors[i].rgbRed, info.bmiColors[i].rgbGreen, info.bmiColors[i].rgbBlue));
        image.setColorTable(table);
        break;
    }
    case 24:
        image = QImage(bits, width, height, stride, QImage::Format_BGR888);
        break;
    case 16: {
        image = QImage(bits, width, height, stride, QImage::Format_Grayscale16).copy();
        const std::uint32_t mask = info.mask(0);
        for (int y = 0; mask && y < height; ++y) {
            auto* p = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                p[x] = static_cast<std::uint16_t>(std::min<std::uint32_t>(p[x], mask) * 65535u / mask);
        }
        break;
    }
    default:
        return {};
    }
    return h.biHeight > 0 ? image.mirrored(false, true) : image;
}

} // namespace

void DrawUtil::drawBitmap(QPainter* dc, DIBImage* image, const RECT& target, int angle, const POINT* centre,
                          bool handles, COLORREF handleColour, int quality)
{
    if (!dc || !image || !image->getBitmap())
        return;
    const QImage shown = image->toImage();
    const QPoint about = centre ? QPoint(centre->x, centre->y)
                                : QPoint((target.left + target.right) / 2, (target.top + target.bottom) / 2);
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, interpolationMode(quality) != kInterpolationNearestNeighbour);
    {
        GraphicsRotation rotation(dc, angle, about);
        dc->drawImage(QRect(target.left, target.top, target.right - target.left, target.bottom - target.top), shown,
                      QRect(0, 0, image->width(), image->height()));
    }
    dc->restore();
    if (handles)
        drawRectHandles(dc, target, handleColour, angle, about);
}

void DrawUtil::drawDib(QPainter* dc, POINT origin, const RECT& placement, int angle, const std::uint8_t* bits,
                       const BITMAPINFO* info, const POINT* centre)
{
    if (!dc || !bits || !info)
        return;
    const int left = placement.left - origin.x;
    const int top = placement.top - origin.y;
    if (angle == 0 && blit(dc, left, top, bits, *info))
        return;
    if (angle == 0 && dc->combinedTransform().type() <= QTransform::TxTranslate &&
        dc->compositionMode() == QPainter::CompositionMode_SourceOver && dc->opacity() == 1.0) {
        if (const QImage* image = rgb32Of(bits, *info)) {
            dc->drawImage(QPoint(left, top), *image);
            return;
        }
    }
    const QImage image = imageOf(bits, *info);
    if (image.isNull())
        return;
    const QPoint about = centre ? QPoint(centre->x, centre->y)
                                : QPoint((placement.left + placement.right) / 2, (placement.top + placement.bottom) / 2);
    GraphicsRotation rotation(dc, angle, about);
    dc->drawImage(QPoint(left, top), image);
}

void DrawUtil::stretchDib(QPainter* dc, const RECT& target, const std::uint8_t* bits, const BITMAPINFO* info,
                          bool smooth)
{
    if (!dc || !bits || !info)
        return;
    // At its own size (thumbnails at their preview size) the bitmap is
    // written straight into the target.
    if (target.right - target.left == info->bmiHeader.biWidth &&
        target.bottom - target.top == std::abs(info->bmiHeader.biHeight) &&
        blit(dc, target.left, target.top, bits, *info))
        return;
    const QImage image = imageOf(bits, *info);
    if (image.isNull())
        return;
    const bool wasSmooth = dc->testRenderHint(QPainter::SmoothPixmapTransform);
    dc->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    dc->drawImage(QRect(target.left, target.top, target.right - target.left, target.bottom - target.top), image);
    dc->setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
}
