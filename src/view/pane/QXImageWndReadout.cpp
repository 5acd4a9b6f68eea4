// The read-outs at the cursor: the value box (the pixel value, the patient
// position or the quick-distance length), the display-measure shape with
// the statistics of the region under it, and the numbers' decimal cut.

#include "view/pane/QXImageWnd.h"

#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "util/TextUtil.h"
#include "util/ValueStatistics.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneGeometry.h"
#include "view/pane/PaneSettings.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kReadoutTinySpacing = 2.220446049250313e-16;  // 2^-52
constexpr int kMaxDecimals = 10;
constexpr int kAnyStackSelect = 1;

int readoutDecimals()
{
    const QXImageConf* conf = ViewContext::conf();
    return std::clamp(conf ? conf->roundDigits : 2, 0, kMaxDecimals);
}

QColor readoutColour(COLORREF c)
{
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// The "%g" text of a number.
std::string readoutNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::string QXImageWnd::floorDecimalText(double value, int decimals)
{
    return util::floorDecimalText(value, std::clamp(decimals, 0, kMaxDecimals));
}

bool QXImageWnd::formatValueText(std::string& out)
{
    const QXImageConf* conf = ViewContext::conf();
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!document || !focus)
        return false;
    if (conf && conf->tinyMeasureAnyStack == kAnyStackSelect && frameKind == 0 && !mouseInside)
        return false;
    const int decimals = readoutDecimals();
    if (distanceMode) {
        if (!focus->hasPixelImage())
            return false;
        POINT a = distanceStart, b = distanceEnd;
        toTilePoint(a, -1);
        toTilePoint(b, -1);
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        focus->windowToImageD(ax, ay, true);
        focus->windowToImageD(bx, by, true);
        const double sx = focus->getPixelSpacingX(false), sy = focus->getPixelSpacingY(false);
        const bool physical = std::fabs(sx) >= kReadoutTinySpacing && std::fabs(sy) >= kReadoutTinySpacing;
        const double dx = (bx - ax) * (physical ? sx : 1), dy = (by - ay) * (physical ? sy : 1);
        out = floorDecimalText(std::sqrt(dx * dx + dy * dy), decimals) + (physical ? " mm" : " pixel");
        return true;
    }
    // The pixel value under the mouse point of this pane.
    const int tile = getImageIndexAt(readoutPoint);
    ImageInfo* image = tile >= 0 ? model->getImageAt(model->getFirstVisibleIndex() + tile) : nullptr;
    VMkImage* pixels = image ? image->getPixelImage() : nullptr;
    if (!pixels)
        return false;
    POINT p = readoutPoint;
    toTilePoint(p, tile);
    double px = p.x, py = p.y;
    image->windowToImageD(px, py, true);
    const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
    if (ix < 0 || iy < 0 || ix >= pixels->getWidth() || iy >= pixels->getHeight())
        return false;
    bool density = conf ? conf->tinyMeasureDensity : true;
    bool position = conf ? conf->tinyMeasurePosition : false;
    if (conf) {
        const auto found = conf->tinyMeasureTargets.find(image->getAttr(ImageAttr::Modality));
        if (found != conf->tinyMeasureTargets.end())
            density = found->second.density, position = found->second.position;
    }
    const std::string value = floorDecimalText(pixels->getValueAt(ix, iy, false, 1.0), decimals);
    if (!position) {
        if (density)
            out = value;
        return true;
    }
    if (image->hasImagePosition() && image->hasImageOrientation()) {
        const double sx = image->getPixelSpacingX(false), sy = image->getPixelSpacingY(false);
        if (std::fabs(sx) < kReadoutTinySpacing && std::fabs(sy) < kReadoutTinySpacing) {
            out = density ? value : std::string();
            return true;
        }
        double at[3];
        pixelToPatient(*image, px, py, at);
        std::string xyz;
        for (int i = 0; i < 3; ++i)
            xyz += (i ? "," : "") + floorDecimalText(at[i], 2);
        out = density ? value + " (" + xyz + ")" : xyz;
        return true;
    }
    const std::string xy = std::to_string(ix) + "," + std::to_string(iy);
    out = density ? value + " (" + xy + ")" : xy;
    return true;
}

void QXImageWnd::updateValueText()
{
    refreshValueText();
    redraw(-1, true);
}

void QXImageWnd::refreshValueText()
{
    const QXImageConf* conf = ViewContext::conf();
    std::string text;
    QXImageWnd* under = nullptr;
    if (model && model->getViewMode() == 6 && hooks().paneAtPoint) {
        const QPoint global = QCursor::pos();
        under = hooks().paneAtPoint(POINT{global.x(), global.y()});
    }
    if (under && under != this) {
        cursorValueText.clear();
        showCursorValue = false;
    } else if (conf && conf->isMouseModeOn(30)) {
        cursorValueText.clear();
        showCursorValue = true;
    } else if (formatValueText(text)) {
        cursorValueText = text;
        showCursorValue = true;
    } else {
        cursorValueText.clear();
        showCursorValue = false;
    }
}

RECT QXImageWnd::placeValueBox(SIZE text, POINT anchor, POINT offset, bool distance, POINT start, POINT end,
                               const RECT& limit)
{
    RECT box{anchor.x, anchor.y - text.cy, anchor.x + text.cx, anchor.y};
    const auto shift = [&box](int dx, int dy) { box.left += dx, box.right += dx, box.top += dy, box.bottom += dy; };
    if (distance) {
        if (start.x < end.x) {
            shift(-(offset.x + text.cx), 0);
            box.left -= 6;
        } else {
            shift(offset.x, 0);
            box.right += 6;
        }
        if (start.y < end.y) {
            shift(0, -offset.y);
            box.top -= 4;
        } else {
            shift(0, offset.y + text.cy);
            box.bottom += 4;
        }
    } else {
        shift(offset.x, -offset.y);
        box.right += 6;
        box.top -= 4;
    }
    if (box.right > limit.right)
        shift(limit.right - box.right, 0);
    else if (box.left < limit.left)
        shift(limit.left - box.left, 0);
    if (box.bottom > limit.bottom)
        shift(0, limit.bottom - box.bottom);
    else if (box.top < limit.top)
        shift(0, limit.top - box.top);
    return box;
}

RECT QXImageWnd::valueBoxRect(QPainter& dc, const std::string& text) const
{
    const QXImageConf* conf = ViewContext::conf();
    if (conf && conf->tinyMeasureFont)
        dc.setFont(*conf->tinyMeasureFont);
    const QRect measured = dc.fontMetrics().boundingRect(QString::fromStdString(text));
    const POINT anchor = distanceMode ? distanceStart : readoutPoint;
    const POINT offset = conf ? conf->tinyMeasureOffset : POINT{4, 2};
    const RECT limit = panegeo::deflated(clientRect, settings().focusFrameWidth);
    return placeValueBox(SIZE{measured.width(), measured.height()}, anchor, offset, distanceMode, distanceStart,
                         distanceEnd, limit);
}

void QXImageWnd::drawValueBox(QPainter& dc, const std::string& text)
{
    if (panegeo::isEmpty(clientRect))
        return;
    const QXImageConf* conf = ViewContext::conf();
    dc.save();
    if (distanceMode) {
        const QLineF line(distanceStart.x, distanceStart.y, distanceEnd.x, distanceEnd.y);
        const QColor colour = readoutColour(conf ? conf->tinyMeasureLineColor : makeColorRef(255, 255, 255));
        dc.setPen(QPen(colour.lightness() > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
        dc.drawLine(line.translated(1, 1));
        dc.setPen(QPen(colour, 1, Qt::DotLine));
        dc.drawLine(line);
    }
    if (!text.empty()) {
        const RECT box = valueBoxRect(dc, text);
        const QRect r(box.left, box.top, box.width(), box.height());
        dc.fillRect(r, readoutColour(conf ? conf->tinyMeasureBgColor : makeColorRef(255, 255, 225)));
        dc.setPen(QPen(Qt::white, 1));
        dc.drawLine(r.topLeft(), r.topRight());
        dc.drawLine(r.topLeft(), r.bottomLeft());
        dc.setPen(QPen(Qt::darkGray, 1));
        dc.drawLine(r.bottomLeft(), r.bottomRight());
        dc.drawLine(r.topRight(), r.bottomRight());
        dc.setPen(readoutColour(conf ? conf->tinyMeasureTextColor : makeColorRef(0, 0, 0)));
        dc.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
    }
    if (!mouseInside) {
        const int gap = conf ? conf->tinyMeasureCenterWidth : 0;
        const POINT a = readoutPoint;
        for (int pass = 0; pass < 2; ++pass) {
            dc.setPen(QPen(pass ? Qt::black : Qt::white, 1));
            const int h = pass, v = pass;
            dc.drawLine(a.x + gap, a.y + h, a.x + gap + 10, a.y + h);
            dc.drawLine(a.x - gap, a.y + h, a.x - gap - 10, a.y + h);
            dc.drawLine(a.x + v, a.y + gap, a.x + v, a.y + gap + 10);
            dc.drawLine(a.x + v, a.y - gap, a.x + v, a.y - gap - 10);
        }
    }
    dc.restore();
}

bool QXImageWnd::regionStatistics(const VMkImage& pixels, const RECT& region, bool ellipse, bool withSd,
                                  std::string& out)
{
    std::vector<double> values;
    double sum = 0;
    const POINT centre{(region.left + region.right) / 2, (region.top + region.bottom) / 2};
    const bool collected = ellipse ? pixels.collectEllipseValues(values, sum, region, 0, centre)
                                   : pixels.collectRectValues(values, sum, region, 0, centre);
    if (!collected || values.empty())
        return false;
    util::ValueStatistics stats;
    if (!util::computeStatistics(stats, values, false))
        return false;
    const double mean = sum / static_cast<double>(values.size());
    char text[256];
    std::snprintf(text, sizeof text, "MIN %0.2f\nMAX %0.2f\nAVE %0.2f", stats.minimum, stats.maximum, mean);
    out += text;
    if (withSd) {
        std::snprintf(text, sizeof text, "\nSD %0.2f", stats.standardDeviation);
        out += text;
    }
    return true;
}

bool QXImageWnd::formatRegionStatistics(std::string& out, const RECT& region, ImageInfo* image)
{
    const QXImageConf* conf = ViewContext::conf();
    VMkImage* pixels = image ? image->getPixelImage() : nullptr;
    if (!model || !pixels)
        return false;
    const bool ellipse = !conf || conf->dispMeasureShape != 0;
    return regionStatistics(*pixels, region, ellipse, conf && conf->dispMeasureSd, out);
}

double QXImageWnd::displayMeasureSize()
{
    const QXImageConf* conf = ViewContext::conf();
    if (!conf)
        return 0;
    const int index = conf->dispMeasureIndex;
    if (index < 0 || index >= static_cast<int>(conf->dispMeasureSizes.size()))
        return 0;
    return conf->dispMeasureSizes[static_cast<std::size_t>(index)];
}

void QXImageWnd::drawDisplayMeasure(QPainter& dc)
{
    const QXImageConf* conf = ViewContext::conf();
    const int tile = model ? getImageIndexAt(readoutPoint) : -1;
    ImageInfo* image = tile >= 0 ? model->getImageAt(model->getFirstVisibleIndex() + tile) : nullptr;
    const double size = displayMeasureSize();
    if (!image || size <= 0)
        return;
    const double sx = image->getPixelSpacingX(false), sy = image->getPixelSpacingY(false);
    if (sx == 0 || sy == 0)
        return;
    const double scale = image->getDisplayScale(0);
    const double w = size / sx * scale, h = size / sy * scale;
    const int left = readoutPoint.x - static_cast<int>(std::lround(w / 2));
    const int top = readoutPoint.y - static_cast<int>(std::lround(h / 2));
    const QRect shape(left, top, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    const QColor colour = readoutColour(conf ? conf->dispMeasureColor : makeColorRef(255, 255, 225));
    const QColor shadow = colour.lightness() > 127 ? Qt::black : Qt::white;
    const bool square = conf && conf->dispMeasureShape == 0;
    dc.save();
    dc.setBrush(Qt::NoBrush);
    for (int pass = 0; pass < 2; ++pass) {
        dc.setPen(QPen(pass ? colour : shadow, 1));
        const QRect r = pass ? shape : shape.translated(1, 1);
        if (square)
            dc.drawRect(r);
        else
            dc.drawEllipse(r);
    }
    std::string text = readoutNumber(size) + " mm";
    if (conf && conf->dispMeasureRoi) {
        POINT p = readoutPoint;
        toTilePoint(p, tile);
        double px = p.x, py = p.y;
        image->windowToImageD(px, py, true);
        const int cx = static_cast<int>(std::floor(px)), cy = static_cast<int>(std::floor(py));
        const int hw = static_cast<int>(std::lround(size / sx / 2)), hh = static_cast<int>(std::lround(size / sy / 2));
        std::string stats;
        if (formatRegionStatistics(stats, RECT{cx - hw, cy - hh, cx + hw + 1, cy + hh + 1}, image)) {
            statisticsText = stats;
            text += "\n" + stats;
        } else {
            statisticsText.clear();
        }
    }
    if (conf && conf->dispMeasureFont)
        dc.setFont(*conf->dispMeasureFont);
    const QString lines = QString::fromStdString(text);
    const QRect bounds = dc.fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignHCenter, lines);
    QRect at(0, 0, bounds.width(), bounds.height());
    at.moveTop(shape.bottom() + 5);
    at.moveLeft((shape.left() + shape.right()) / 2 - bounds.width() / 2);
    dc.setPen(shadow);
    dc.drawText(at.translated(1, 1), Qt::AlignHCenter, lines);
    dc.setPen(colour);
    dc.drawText(at, Qt::AlignHCenter, lines);
    dc.restore();
}
