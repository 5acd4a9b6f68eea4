#pragma once

// Small images and pixel queries for the drawing tests.

#include "util/WinTypes.h"

#include <QImage>
#include <QRect>

#include <functional>

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

inline QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline bool isColour(const QImage& image, int x, int y, COLORREF c)
{
    const QRgb p = image.pixel(x, y);
    return unsigned(qRed(p)) == colorRed(c) && unsigned(qGreen(p)) == colorGreen(c) &&
           unsigned(qBlue(p)) == colorBlue(c);
}

// The bounding box of the pixels that differ from white (empty when none).
inline QRect inkBox(const QImage& image, const std::function<bool(QRgb)>& isInk = [](QRgb p) {
    return (p & 0xFFFFFF) != 0xFFFFFF;
})
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
