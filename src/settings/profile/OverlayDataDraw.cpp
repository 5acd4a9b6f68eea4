// The drawing of an overlay layout over an image.

#include "settings/profile/OverlayData.h"

#include "image/draw/GdiPainter.h"
#include "settings/profile/OverlayImageView.h"
#include "settings/profile/OverlayTagPart.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kBigExtent = 1 << 20;

QRect toQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The extent of a (multi-line) text in the painter's current font.
QSize textSize(const QPainter& painter, const std::string& text)
{
    const QRect bounds = QFontMetrics(painter.font())
                             .boundingRect(QRect(0, 0, kBigExtent, kBigExtent), Qt::AlignLeft | Qt::AlignTop,
                                           QString::fromStdString(text));
    return bounds.size();
}

// A rectangle of the text's size in a corner (0 left top, 1 left bottom, 2
// right top, 3 right bottom) of the rectangle, dx and dy in from its edges.
RECT cornerRect(const QPainter& painter, const RECT& r, const std::string& text, int corner, int dx, int dy)
{
    const QSize size = textSize(painter, text);
    const int w = size.width();
    const int h = size.height();
    switch (corner) {
    case 0:
        return RECT{r.left + dx, r.top + dy, r.left + dx + w, r.top + dy + h};
    case 1:
        return RECT{r.left + dx, r.bottom - h - dy, r.left + dx + w, r.bottom - dy};
    case 2:
        return RECT{r.right - w - dx, r.top + dy, r.right - dx, r.top + dy + h};
    case 3:
        return RECT{r.right - w - dx, r.bottom - h - dy, r.right - dx, r.bottom - dy};
    default:
        return RECT{0, 0, w, h};
    }
}

void drawText(QPainter& painter, const RECT& r, const std::string& text, int flags)
{
    if (!text.empty())
        painter.drawText(toQRect(r), flags, QString::fromStdString(text));
}

QFont enlargedFont(const QFont& base, int fontHeight, double magnification)
{
    QFont font(base);
    font.setPixelSize(std::max(1, static_cast<int>(fontHeight * magnification)));
    return font;
}

void strokeWithPen(QPainter& painter, const QPainterPath& path)
{
    using namespace DrawUtil::detail;
    const QPen pen = painter.pen();
    const QColor c = pen.color();
    GdiPainter gdi(painter, GdiPainter::Gdi);
    gdi.gdiStroke(path, DrawUtil::kPenSolid, std::max(1, pen.width()), makeColorRef(c.red(), c.green(), c.blue()));
}

RECT normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

} // namespace

std::string OverlayData::lineText(const OverlayImageView* image, int position, const OverlayTagPart* line,
                                  const OverlayValueFunction& valueOf, ImageModel* model, void* context) const
{
    std::string text;
    const bool right = position == rightTop || position == rightBottom;
    for (const OverlayTagPart* part = line; part; part = part->getNext()) {
        const std::string value = valueOf ? valueOf(image, model, context, *part) : std::string();
        if (value.empty())
            continue;
        if (text.empty())
            text = value;
        else if (right)
            text = value + ' ' + text;
        else
            text += ' ' + value;
    }
    return text;
}

std::string OverlayData::blockText(const OverlayImageView* image, int start, int code,
                                   const OverlayValueFunction& valueOf, ImageModel* model, void* context) const
{
    if (code >= 0 && code < kPositionCount) {
        const Lines& lines = getPosition(code);
        const int count = static_cast<int>(lines.size());
        const int first = start >= 0 ? start : 0;
        const int end = start >= 0 ? count : count + start;
        std::string text;
        for (int i = first; i < end; ++i) {
            if (i > first)
                text += '\n';
            text += lineText(image, code, lines[static_cast<std::size_t>(i)].get(), valueOf, model, context);
        }
        return text;
    }
    int a = -1;
    int b = -1;
    switch (code) {
    case 6: a = leftTop; b = rightTop; break;
    case 7: a = leftBottom; b = rightBottom; break;
    case 8: a = leftTop; b = leftBottom; break;
    case 9: a = rightTop; b = rightBottom; break;
    default: return {};
    }
    std::string text = blockText(image, 0, a, valueOf, model, context);
    if (!getPosition(b).empty()) {
        if (!getPosition(a).empty())
            text += '\n';
        text += blockText(image, 0, b, valueOf, model, context);
    }
    return text;
}

namespace {

// One scale bar (code 0 right edge, 1 left edge, 2 bottom), ticks every
// centimetre, or every millimetre when few centimetres fit and units are shown.
void drawScale(QPainter& painter, const OverlayData& layout, const OverlayImageView& image, const RECT& passed,
               int code)
{
    constexpr double kUnit = 10.0;
    RECT r = normalised(passed);
    QSize cm, mm;
    if (layout.useUnit) {
        cm = textSize(painter, "(cm)");
        mm = textSize(painter, "(mm)");
        if (code == 2) {
            const int w = std::max(cm.width(), mm.width());
            if (w >= r.right - r.left)
                return;
            r.right -= w;
        } else {
            r.bottom -= std::max(cm.height(), mm.height());
        }
        r = normalised(r);
    }
    const double spacing = std::fabs(code == 2 ? image.pixelSpacingX() : image.pixelSpacingY());
    if (spacing == 0)
        return;
    const double scale = image.displayScale();
    const double magnification = image.magnificationFactor();
    const int extent = code == 2 ? r.right - r.left : r.bottom - r.top;
    double step = kUnit * scale / (spacing / magnification);
    const char* unit = "(cm)";
    if (layout.useUnit && step > std::numeric_limits<double>::min() && std::isfinite(step) &&
        static_cast<int>(std::min(static_cast<double>(extent) / step, 1e9)) <= layout.unitNum) {
        unit = "(mm)";
        step = (kUnit / 10) * scale / (spacing / magnification);
    }
    // A step that is not finite or below two pixels would draw no bar worth
    // the name, or millions of ticks.
    if (!std::isfinite(step) || step < 2 || step > extent)
        return;

    QPainterPath path;
    const int half = (code == 2 ? r.bottom - r.top : r.right - r.left) / 2;
    int last = code == 2 ? r.left : r.top;
    const auto at = [&](int i, int origin) { return origin + static_cast<int>(std::lround(i * step)); };
    if (code == 2) {
        path.moveTo(r.left, r.top);
        path.lineTo(r.left, r.bottom);
        for (int i = 0;; ++i) {
            const int x = at(i, r.left);
            if (x >= r.right)
                break;
            path.moveTo(x, i % 5 == 0 ? r.top : r.top + half);
            path.lineTo(x, r.bottom);
            last = x;
        }
        path.moveTo(r.left, r.bottom);
        path.lineTo(last + 1, r.bottom);
    } else {
        const bool right = code == 0;
        path.moveTo(right ? r.left : r.right, r.top);
        path.lineTo(right ? r.right : r.left, r.top);
        for (int i = 0;; ++i) {
            const int y = at(i, r.top);
            if (y >= r.bottom)
                break;
            const int from = right ? (i % 5 == 0 ? r.left : r.left + half) : (i % 5 == 0 ? r.right : r.right - half);
            path.moveTo(from, y);
            path.lineTo(right ? r.right : r.left, y);
            last = y;
        }
        const int spine = right ? r.right : r.left;
        path.moveTo(spine, r.top);
        path.lineTo(spine, last + 1);
    }
    strokeWithPen(painter, path);

    if (layout.useUnit) {
        const QSize size = std::string(unit) == "(mm)" ? mm : cm;
        const int tw = size.width();
        const int th = size.height();
        if (code == 2)
            drawText(painter, RECT{last + 5, passed.bottom - th, last + 5 + tw, passed.bottom + 2}, unit,
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine);
        else if (code == 0)
            drawText(painter, RECT{passed.right - tw, last + 5, passed.right, last + 5 + th}, unit,
                     Qt::AlignRight | Qt::AlignTop);
        else
            drawText(painter, RECT{passed.left, last + 5, passed.left + tw, last + 5 + th}, unit,
                     Qt::AlignLeft | Qt::AlignTop);
    }
}

} // namespace

void OverlayData::draw(QPainter* painter, const RECT& area, const QFont& normalFont, const QFont& largeBaseFont,
                       const OverlayDrawSettings& settings, const OverlayImageView* image, ImageModel* model,
                       void* context, const OverlayValueFunction& valueOf) const
{
    if (!painter || !image)
        return;
    QPainter& p = *painter;
    p.save();
    const int fw = settings.frameWidth;
    const RECT frame{area.left + fw, area.top + fw, area.right - fw, area.bottom - fw};
    p.setFont(normalFont);
    const int row = QFontMetrics(normalFont).height();
    RECT inner{frame.left + row, frame.top + row, frame.right - row, frame.bottom - row};
    if (settings.reserveBottomRow)
        inner.bottom -= row;
    int reserve = 0;

    if (settings.showQuadrantMarks && image->hasQuadrantMarks()) {
        p.save();
        p.setFont(largeBaseFont);
        const QColor colour(static_cast<int>(colorRed(settings.quadrantColor)),
                            static_cast<int>(colorGreen(settings.quadrantColor)),
                            static_cast<int>(colorBlue(settings.quadrantColor)));
        p.setPen(QPen(colour, 1));
        std::string labels[4];
        QSize sizes[4];
        for (int q = 0; q < 4; ++q) {
            labels[q] = image->quadrantLabels(q);
            if (!labels[q].empty()) {
                const QSize s = textSize(p, labels[q]);
                sizes[q] = QSize(s.width() + 6, s.height() + 6);
            }
        }
        const int colL = std::max(sizes[1].width(), sizes[3].width());
        const int colR = std::max(sizes[0].width(), sizes[2].width());
        const int rowTop = std::max(sizes[0].height(), sizes[1].height());
        const int rowBottom = std::max(sizes[2].height(), sizes[3].height());
        const int x0 = inner.left;
        const int base = inner.bottom - 3;
        const int y = base - rowBottom;
        const int single = Qt::TextSingleLine | Qt::AlignVCenter;
        drawText(p, RECT{x0 + colL + 3, y - rowTop + 3, x0 + colL + 3 + colR, y + 3}, labels[0], single | Qt::AlignLeft);
        drawText(p, RECT{x0 - 3, y - rowTop + 3, x0 - 3 + colL, y + 3}, labels[1], single | Qt::AlignRight);
        drawText(p, RECT{x0 + colL + 3, y + 3, x0 + colL + 3 + colR, y + 3 + rowBottom}, labels[2],
                 single | Qt::AlignLeft);
        drawText(p, RECT{x0 - 3, y + 3, x0 - 3 + colL, y + 3 + rowBottom}, labels[3], single | Qt::AlignRight);
        QPainterPath cross;
        if (colL + colR >= 1) {
            cross.moveTo(x0, y);
            cross.lineTo(x0 + colL + colR, y);
        }
        if (rowTop + rowBottom >= 1) {
            cross.moveTo(x0 + colL, y - rowTop);
            cross.lineTo(x0 + colL, base);
        }
        strokeWithPen(p, cross);
        reserve = rowTop + rowBottom + 6;
        p.restore();
        p.setFont(normalFont);
    }

    const OverlayImageView* tiled = image->tiledFrameCount() > 0 ? image->tiledFrame(0) : nullptr;
    const int mode = image->tilingMode();
    if (tiled && (mode == 1 || mode == 2)) {
        struct Block {
            const OverlayImageView* image;
            int code;
            int corner;
            int dy;
        };
        const Block blocks[4] = {
            mode == 1 ? Block{image, 6, 0, 0} : Block{image, 8, 0, 0},
            mode == 1 ? Block{image, 7, 1, reserve} : Block{image, 9, 2, 0},
            mode == 1 ? Block{tiled, 6, 2, 0} : Block{tiled, 8, 1, reserve},
            mode == 1 ? Block{tiled, 7, 3, 0} : Block{tiled, 9, 3, 0},
        };
        for (const Block& b : blocks) {
            const std::string text = blockText(b.image, 0, b.code, valueOf, model, context);
            const int align = b.corner >= 2 ? Qt::AlignRight : Qt::AlignLeft;
            drawText(p, cornerRect(p, inner, text, b.corner, 0, b.dy), text, align | Qt::AlignTop);
        }
    } else {
        for (int position = 0; position < kTextPositionCount; ++position) {
            const Lines& lines = getPosition(position);
            if (lines.empty())
                continue;
            const int dy = position == leftBottom ? reserve : 0;
            const int align = (position >= rightTop ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
            if (!largeFont[static_cast<std::size_t>(position)]) {
                const std::string text = blockText(image, 0, position, valueOf, model, context);
                drawText(p, cornerRect(p, inner, text, position, 0, dy), text, align);
                continue;
            }
            const bool top = position == leftTop || position == rightTop;
            const OverlayTagPart* big = top ? lines.front().get() : lines.back().get();
            const std::string bigText = lineText(image, position, big, valueOf, model, context);
            int shift = 0;
            if (!bigText.empty()) {
                p.setFont(enlargedFont(largeBaseFont, settings.fontHeight,
                                       magnification[static_cast<std::size_t>(position)]));
                const RECT r = cornerRect(p, inner, bigText, position, 0, dy);
                drawText(p, r, bigText, align);
                shift = r.bottom - r.top;
                p.setFont(normalFont);
            }
            if (lines.size() >= 2) {
                const std::string rest = blockText(image, top ? 1 : -1, position, valueOf, model, context);
                RECT r = cornerRect(p, inner, rest, position, 0, dy);
                const int move = top ? shift : -shift;
                r.top += move;
                r.bottom += move;
                drawText(p, r, rest, align);
            }
        }

        const POINT percent = settings.scaleLengthPercent;
        if (percent.x >= 1 && percent.y >= 1 && (scaleV || scaleH || orientation)) {
            const int height = frame.bottom - frame.top;
            const int width = frame.right - frame.left;
            const int vlen = height * percent.y / 100;
            const int t = frame.top + (height - vlen) / 2;
            const RECT rr{frame.right - row + 2, t, frame.right - 2, t + vlen};
            const RECT rl{frame.left + 2, t, frame.left + row - 2, t + vlen};
            const int hlen = width * percent.x / 100;
            const int l = frame.left + (width - hlen) / 2;
            const RECT rh{l, frame.bottom - row + 2, l + hlen, frame.bottom - 2};
            if (scaleV)
                drawScale(p, *this, *image, settings.scrollBarRight ? rl : rr, settings.scrollBarRight ? 1 : 0);
            if (scaleH && settings.horizontalScaleAllowed)
                drawScale(p, *this, *image, rh, 2);
            if (orientation) {
                static const char* const kLetters[] = {"", "A", "P", "R", "L", "H", "F"};
                const auto letter = [&](int edge) -> std::string {
                    const int label = image->orientationLabel(edge);
                    return label >= 0 && label < 7 ? kLetters[label] : "";
                };
                const double m = magnification[orientationLetters];
                const bool enlarged = largeFont[orientationLetters];
                if (enlarged)
                    p.setFont(enlargedFont(largeBaseFont, settings.fontHeight, m));
                const int single = Qt::TextSingleLine;
                if (!orientLROnly) {
                    if (rh.right <= rh.left) {
                        drawText(p, frame, letter(0), single | Qt::AlignHCenter | Qt::AlignTop);
                        drawText(p, frame, letter(1), single | Qt::AlignHCenter | Qt::AlignBottom);
                    } else {
                        const RECT side{rh.right + row, frame.top, frame.right, frame.bottom};
                        drawText(p, side, letter(0), single | Qt::AlignLeft | Qt::AlignTop);
                        drawText(p, side, letter(1), single | Qt::AlignLeft | Qt::AlignBottom);
                    }
                }
                if (enlarged) {
                    const RECT left{frame.left, rr.bottom + row, static_cast<int>(frame.left + row * m), frame.bottom};
                    const RECT right{static_cast<int>(frame.right - row * m), rr.bottom + row, frame.right,
                                     frame.bottom};
                    drawText(p, left, letter(2), single | Qt::AlignHCenter | Qt::AlignTop);
                    drawText(p, right, letter(3), single | Qt::AlignHCenter | Qt::AlignTop);
                    p.setFont(normalFont);
                } else if (rr.bottom <= rr.top) {
                    drawText(p, RECT{frame.left, frame.top, frame.left + row, frame.bottom}, letter(2),
                             single | Qt::AlignCenter);
                    drawText(p, RECT{frame.right - row, frame.top, frame.right, frame.bottom}, letter(3),
                             single | Qt::AlignCenter);
                } else {
                    drawText(p, RECT{frame.left, rr.bottom + row, frame.left + row, frame.bottom}, letter(2),
                             single | Qt::AlignHCenter | Qt::AlignTop);
                    drawText(p, RECT{frame.right - row, rr.bottom + row, frame.right, frame.bottom}, letter(3),
                             single | Qt::AlignHCenter | Qt::AlignTop);
                }
            }
        }
    }

    // The bottom row: the SUV and measurement line on the left, the group label on the right.
    const auto special = [&](int kind) {
        const OverlayTagPart part(kind, 0, 0, nullptr, nullptr, "", "", "");
        return valueOf ? valueOf(image, model, context, part) : std::string();
    };
    std::string leftText = special(-3) + ' ' + special(-5);
    while (!leftText.empty() && std::isspace(static_cast<unsigned char>(leftText.back())))
        leftText.pop_back();
    const int single = Qt::TextSingleLine;
    if (settings.reserveBottomRow)
        drawText(p, RECT{inner.left, inner.bottom, inner.right, inner.bottom + row}, leftText,
                 single | Qt::AlignLeft | Qt::AlignVCenter);
    else
        drawText(p, RECT{inner.left, frame.bottom - row, inner.right, frame.bottom}, leftText,
                 single | Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, RECT{inner.left, frame.bottom - row, inner.right, frame.bottom}, special(-4),
             single | Qt::AlignRight | Qt::AlignVCenter);
    p.restore();
}
