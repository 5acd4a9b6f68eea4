#include "ui/SysDraw.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace MFCUtil {

QColor sysColor(SysColor which)
{
    const QPalette pal = QGuiApplication::palette();
    switch (which) {
    case SysColor::ButtonFace: return pal.color(QPalette::Button);
    case SysColor::ButtonText: return pal.color(QPalette::ButtonText);
    case SysColor::ButtonHighlight: return pal.color(QPalette::Light);
    case SysColor::ButtonLight: return pal.color(QPalette::Midlight);
    case SysColor::ButtonShadow: return pal.color(QPalette::Dark);
    case SysColor::ButtonDarkShadow: return pal.color(QPalette::Shadow);
    case SysColor::Highlight: return pal.color(QPalette::Highlight);
    case SysColor::HighlightText: return pal.color(QPalette::HighlightedText);
    case SysColor::GrayText: return pal.color(QPalette::Disabled, QPalette::Text);
    case SysColor::Menu: return pal.color(QPalette::Window);
    case SysColor::MenuText: return pal.color(QPalette::WindowText);
    case SysColor::WindowFrame: return pal.color(QPalette::Shadow);
    case SysColor::WindowText: return pal.color(QPalette::WindowText);
    }
    return pal.color(QPalette::Window);
}

void drawEdge(QPainter& painter, const QRect& rect, Edge edge)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const bool raised = edge == Edge::RaisedInner;
    const QColor topLeft = sysColor(raised ? SysColor::ButtonHighlight : SysColor::ButtonDarkShadow);
    const QColor bottomRight = sysColor(raised ? SysColor::ButtonShadow : SysColor::ButtonLight);
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(l, t, rect.width(), 1), topLeft);
    painter.fillRect(QRect(l, t, 1, rect.height()), topLeft);
    painter.fillRect(QRect(l, b, rect.width(), 1), bottomRight);
    painter.fillRect(QRect(r, t, 1, rect.height()), bottomRight);
    painter.restore();
}

void fillChecker(QImage& image, const QRect& rect, const QColor& color)
{
    const QRect area = rect.intersected(image.rect());
    const QRgb value = color.rgba();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left() + ((area.left() + y + 1) & 1); x <= area.right(); x += 2)
            image.setPixel(x, y, value);
    }
}

} // namespace MFCUtil
