#include "annotation/AntMarker.h"

#include "annotation/AntDrawContext.h"

#include <QFont>
#include <QPainter>

#include <cmath>

AntMarker::AntMarker(double x, double y, bool density, std::string valueText, COLORREF colour, int drawType,
                     int fontSize)
    : AntObject(kTypeName), x_(x), y_(y), density_(density), valueText_(std::move(valueText)), colour_(colour),
      drawType_(drawType), fontSize_(fontSize)
{
    setResultText(valueText_);
}

void AntMarker::draw(const AntDrawContext& context) const
{
    QPainter* dc = context.dc;
    if (!dc)
        return;
    const double scale = context.imageScale > 0 ? context.imageScale : 1.0;
    const QPointF at(getX() * scale, getY() * scale);
    const QColor colour(static_cast<int>(colour_ & 0xFF), static_cast<int>((colour_ >> 8) & 0xFF),
                        static_cast<int>((colour_ >> 16) & 0xFF));
    const QColor shadow = colour.lightness() > 127 ? QColor(Qt::black) : QColor(Qt::white);
    const auto paint = [&](QPointF offset, const QColor& pen) {
        dc->setPen(QPen(pen, 1));
        const QPointF c = at + offset;
        dc->drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
        dc->drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
        if (density_ && !valueText_.empty()) {
            // Font sizes are tenths of a point.
            QFont font = dc->font();
            font.setPointSizeF(fontSize_ > 0 ? fontSize_ / 10.0 : 12.0);
            dc->setFont(font);
            dc->drawText(c + QPointF(6, -6), QString::fromStdString(valueText_));
        }
    };
    dc->save();
    if (drawType_ != 0)
        paint(QPointF(1, 1), shadow);
    paint(QPointF(0, 0), colour);
    dc->restore();
}
