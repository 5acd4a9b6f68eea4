#include "ui/CProgressBarEx.h"

#include "image/draw/DrawUtil.h"
#include "image/draw/GdiPainter.h"

#include "ui/SysDraw.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

#include <cstdint>

using MFCUtil::SysColor;
using MFCUtil::sysColor;

namespace {

// White for a dark colour (red + green + blue below 255), else black.
QColor contrastColor(const QColor& c)
{
    return DrawUtil::detail::toColor(DrawUtil::getContrastColor(makeColorRef(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()))));
}

// One line centred in box, smoothed, over a shadow one pixel right and down.
void drawShadowText(QPainter& p, const QRect& box, const QString& text, const QColor& color, const QColor& shadow)
{
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(shadow);
    p.drawText(box.translated(1, 1), flags, text);
    p.setPen(color);
    p.drawText(box, flags, text);
}

} // namespace

std::string CProgressBarEx::progressText(const std::string& caption, int mode, int position, int range)
{
    if (range <= 0)
        return {};
    const auto percent = std::int64_t(position) * 100 / range;
    std::string numbers;
    switch (mode) {
    case kCounts: numbers = std::to_string(position) + "/" + std::to_string(range); break;
    case kPercent: numbers = std::to_string(percent) + " %"; break;
    case kBoth:
        numbers = std::to_string(position) + "/" + std::to_string(range) + "(" + std::to_string(percent) + " %)";
        break;
    default: return caption;
    }
    return caption.empty() ? numbers : caption + " " + numbers;
}

int CProgressBarEx::barWidth(int position, int range, int width)
{
    if (range <= 0)
        return 0;
    return int(std::int64_t(position) * width / range);
}

CProgressBarEx::CProgressBarEx(QWidget* parent)
    : QWidget(parent),
      barColor_(sysColor(SysColor::Highlight)),
      backColor_(sysColor(SysColor::ButtonFace)),
      frameColor_(sysColor(SysColor::WindowFrame)),
      textColor_(sysColor(SysColor::WindowText))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CProgressBarEx::initOwnerDraw()
{
    render();
    repaint();
    return true;
}

void CProgressBarEx::setPosition(int position, bool repaint)
{
    position_ = position;
    if (repaint) {
        render();
        this->repaint();
    }
}

void CProgressBarEx::render()
{
    // Rebuilt only when the size changed since the last render.
    surface_.createForWindow(this);
    QImage* image = surface_.image();
    if (!image)
        return;
    const int w = image->width(), h = image->height();
    image->fill(backColor_);
    QPainter p(image);
    if (range_ > 0) {
        const int bar = barWidth(position_, range_, w);
        if (bar > 0)
            p.fillRect(QRect(0, 0, bar, h), barColor_);
        const std::string text = progressText(caption_, textMode_, position_, range_);
        if (!text.empty()) {
            p.setFont(parentWidget() ? parentWidget()->font() : font());
            const QString label = QString::fromStdString(text);
            if (position_ < range_ / 2)
                drawShadowText(p, QRect(bar, 0, w - bar, h), label, textColor_, contrastColor(textColor_));
            else
                drawShadowText(p, QRect(0, 0, bar, h), label, contrastColor(textColor_), textColor_);
        }
    }
    switch (borderStyle_) {
    case kFrame:
        p.setPen(frameColor_);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, w - 1, h - 1);
        break;
    case kSunken: MFCUtil::drawEdge(p, image->rect(), MFCUtil::Edge::SunkenInner); break;
    case kRaised: MFCUtil::drawEdge(p, image->rect(), MFCUtil::Edge::RaisedInner); break;
    default: break;
    }
}

void CProgressBarEx::paintEvent(QPaintEvent*)
{
    if (surface_.width() != width() || surface_.height() != height())
        render();
    QPainter p(this);
    surface_.draw(p, 0, 0);
}

void CProgressBarEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (surface_.isValid())
        render();
}

void CProgressBarEx::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        render();
        repaint();
    }
    QWidget::changeEvent(event);
}
