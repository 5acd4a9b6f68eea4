#pragma once

// Dialog units of a font, for laying controls out at the sizes of their
// dialog templates: a quarter of the font's average character width across
// (the mean advance of the Latin letters, rounded), an eighth of its height
// down.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <algorithm>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        baseX = std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
        baseY = std::max(1, metrics.height());
    }
    int x(int units) const { return units * baseX / 4; }
    int y(int units) const { return units * baseY / 8; }
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(x(left), y(top), x(width), y(height));
    }
    // Any rectangle of a template table with x, y, width and height.
    template<typename Rect>
    QRect rect(const Rect& r) const
    {
        return rect(r.x, r.y, r.width, r.height);
    }

private:
    int baseX;
    int baseY;
};
