#include "ui/ColorSelBtn.h"

#include <QColorDialog>
#include <QImage>
#include <QPainter>

namespace {

bool isDark(const QColor& c)
{
    return c.red() + c.green() + c.blue() < 255;
}

} // namespace

QColor ColorSelBtn::captionColor(const QColor& c, bool assigned)
{
    if (isDark(c)) {
        if (assigned)
            return QColor(255, 255, 255);
        return QColor(c.red() + (255 - c.red()) / 2, c.green() + (255 - c.green()) / 2, c.blue() + (255 - c.blue()) / 2);
    }
    if (assigned)
        return QColor(0, 0, 0);
    return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
}

QColor ColorSelBtn::crossColor(const QColor& c)
{
    return isDark(c) ? QColor(255, 255, 255) : QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
}

bool ColorSelBtn::pickColor()
{
    QColorDialog dialog(color_, parentWidget());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color_ = dialog.selectedColor();
    refresh();
    return true;
}

void ColorSelBtn::setColor(const QColor& color, bool repaint)
{
    color_ = color;
    if (repaint)
        refresh();
}

void ColorSelBtn::setAssigned(bool assigned, bool repaint)
{
    assigned_ = assigned;
    if (repaint)
        refresh();
}

void ColorSelBtn::render()
{
    CButtonEx::render();
    QImage* image = surfaceRef().image();
    if (!image)
        return;
    QPainter p(image);
    p.setFont(parentFont());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (!isEnabled()) {
        p.setPen(Qt::white);
        p.drawText(image->rect(), flags, text());
        return;
    }
    QRect swatch = image->rect().adjusted(2, 2, -2, -2);
    const int state = currentState();
    if (state == kDown || state == kPressed)
        swatch.translate(1, 1);
    p.fillRect(swatch, color_);
    if (!text().isEmpty()) {
        p.setPen(captionColor(color_, assigned_));
        p.drawText(swatch, flags, text());
    }
    if (!assigned_) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(crossColor(color_), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(swatch.topLeft(), swatch.bottomRight());
        p.drawLine(swatch.topRight(), swatch.bottomLeft());
    }
}
