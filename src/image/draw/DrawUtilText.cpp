// Texts placed at an anchor or in a rectangle, and their measurement.
#include "image/draw/DrawUtil.h"

#include "image/draw/DrawFigures.h"
#include "image/draw/GdiPainter.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QGlyphRun>
#include <QTextLayout>
#include <QThread>
#include <QStringList>

#include <cmath>

namespace DrawUtil {

using namespace detail;

namespace {

enum HAlign { kLeft, kCentre, kRight };

// A text cut into lines and measured on the painter's device: GDI mode in
// whole pixels, GDI+ mode as truncated real sizes.
struct TextBlock {
    QFont font;
    QStringList lines;
    int width = 0;
    int height = 0;
    double lineHeight = 0;
    double ascent = 0;
};

// One line shaped on a device: its glyphs placed from the line's top-left,
// the line's ascent (fallback fonts included) and its advance as the font
// metrics give it.
struct LaidLine {
    QList<QGlyphRun> runs;
    double ascent = 0;
    double advance = 0;
};

LaidLine layOut(const QString& line, const QFont& font, QPaintDevice* device)
{
    LaidLine out;
    QTextLayout layout(line, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    if (laid.isValid())
        laid.setLineWidth(1e6);
    layout.endLayout();
    out.runs = layout.glyphRuns();
    out.ascent = laid.isValid() ? laid.ascent() : 0;
    out.advance = QFontMetricsF(font, device).horizontalAdvance(line);
    return out;
}

// Lines laid out once and kept: corner texts, captions and labels repeat
// from one paint to the next, and shaping a line costs more than drawing
// it. Kept per font and device resolution, for the GUI thread only, and let
// go before the application takes its fonts down. Other threads lay out
// each time, the same way.
class LineCache {
public:
    static LineCache* forThisThread()
    {
        static LineCache* cache = nullptr;
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return nullptr;
        if (!cache) {
            cache = new LineCache;
            qAddPostRoutine([] {
                delete cache;
                cache = nullptr;
            });
        }
        return cache;
    }

    // The laid-out line; valid until the next call.
    const LaidLine& get(const QString& line, const QFont& font, QPaintDevice* device)
    {
        Key key{font, device ? device->logicalDpiY() : 0, line};
        auto found = lines_.constFind(key);
        if (found != lines_.constEnd())
            return found.value();
        if (lines_.size() >= kMaxLines)
            lines_.clear();
        return lines_.insert(std::move(key), layOut(line, font, device)).value();
    }

private:
    struct Key {
        QFont font;
        int dpi = 0;
        QString line;
        bool operator==(const Key& other) const
        {
            return dpi == other.dpi && line == other.line && font == other.font;
        }
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.dpi, key.line); }
    };
    static constexpr qsizetype kMaxLines = 2048;
    QHash<Key, LaidLine> lines_;
};

// The line from the cache, or laid out into scratch without one.
const LaidLine& laidLine(LineCache* cache, const QString& line, const QFont& font, QPaintDevice* device,
                         LaidLine& scratch)
{
    if (cache)
        return cache->get(line, font, device);
    scratch = layOut(line, font, device);
    return scratch;
}

TextBlock measure(QPainter& p, const QFont* font, const std::string& text)
{
    TextBlock b;
    b.font = font ? *font : p.font();
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    b.lines = s.split(QLatin1Char('\n'));
    const QFontMetricsF fm(b.font, p.device());
    double w = 0;
    LineCache* cache = LineCache::forThisThread();
    for (const QString& line : b.lines)
        w = std::max(w, cache ? cache->get(line, b.font, p.device()).advance : fm.horizontalAdvance(line));
    b.lineHeight = std::ceil(fm.height());
    b.ascent = std::ceil(fm.ascent());
    b.width = int(std::ceil(w));
    b.height = int(b.lineHeight * double(b.lines.size()));
    return b;
}

// The lines in a box of the block's width from topLeft, each aligned in it.
void drawBlock(QPainter& p, const TextBlock& b, QPoint topLeft, HAlign align, COLORREF colour)
{
    p.setFont(b.font);
    p.setPen(toColor(colour));
    LineCache* cache = LineCache::forThisThread();
    LaidLine scratch;
    double y = topLeft.y() + b.ascent;
    for (const QString& line : b.lines) {
        const LaidLine& laid = laidLine(cache, line, b.font, p.device(), scratch);
        const double lw = laid.advance;
        const double x = align == kLeft ? topLeft.x() : align == kRight ? topLeft.x() + b.width - lw
                                                                        : topLeft.x() + (b.width - lw) / 2;
        // A laid-out line is placed by its top; its baseline stays where
        // the block puts it.
        for (const QGlyphRun& run : laid.runs)
            p.drawGlyphRun(QPointF(x, y - laid.ascent), run);
        y += b.lineHeight;
    }
}

// The glyph outlines stroked 2 pixels wide in shadowColour and filled.
void drawOutlined(QPainter& p, const TextBlock& b, QPoint topLeft, HAlign align, COLORREF colour,
                  COLORREF shadowColour)
{
    const QFontMetricsF fm(b.font, p.device());
    QPainterPath path;
    double y = topLeft.y() + b.ascent;
    for (const QString& line : b.lines) {
        const double lw = fm.horizontalAdvance(line);
        const double x = align == kLeft ? topLeft.x() : align == kRight ? topLeft.x() + b.width - lw
                                                                        : topLeft.x() + (b.width - lw) / 2;
        path.addText(QPointF(x, y), b.font, line);
        y += b.lineHeight;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.strokePath(path, QPen(toColor(shadowColour), 2));
    p.fillPath(path, toColor(colour));
    p.restore();
}

// Kinds 0 to 3 of one text: shadow one pixel right and down, outline in
// GDI+ mode only, everything else plain.
void drawKinds(QPainter& p, bool plus, const TextBlock& b, QPoint topLeft, HAlign align, COLORREF colour, int kind,
               COLORREF shadowColour)
{
    if (kind == kOutline && plus) {
        drawOutlined(p, b, topLeft, align, colour, shadowColour);
        return;
    }
    if (kind == kShadow) {
        WindowOriginShift shift(&p, 1, 1);
        drawBlock(p, b, topLeft, align, shadowColour);
    }
    drawBlock(p, b, topLeft, align, colour);
}

// The top-left of a text of size (w, h) placed at anchor by the align flags.
QPoint placeAtAnchor(QPoint anchor, int w, int h, int align, bool moveForRight)
{
    int x = anchor.x(), y = anchor.y();
    if (align & kAlignCentre)
        x -= w / 2;
    else if (moveForRight && (align & kAlignRight))
        x -= w;
    if (align & kAlignMiddle)
        y -= h / 2;
    else if (align & kAlignBottom)
        y -= h;
    return {x, y};
}

}  // namespace

void detail::drawTextAt(bool useGdiplus, QPainter* dc, QPoint anchor, const QFont* font, const std::string& text, int align,
                bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle, QPoint centre)
{
    if (!dc)
        return;
    const bool plus = plusMode(useGdiplus);
    if (!plus && text.empty())
        return;
    RECT frame;
    {
        GdiPainter gp(*dc, plus ? GdiPainter::PlusAliased : GdiPainter::Gdi, false, angle, centre);
        QPainter& p = gp.painter();
        const TextBlock b = measure(p, font, text);
        if (plus) {
            const QPoint tl = placeAtAnchor(anchor, b.width, b.height, align, false);
            // Far alignment: with flag 2 the text ends at the rectangle's left.
            const bool far = align & kAlignRight;
            const QPoint at = far ? QPoint(tl.x() - b.width, tl.y()) : tl;
            drawKinds(p, true, b, at, far ? kRight : kLeft, colour, kind, shadowColour);
            frame = RECT{at.x(), tl.y(), at.x() + b.width, tl.y() + b.height};
        } else {
            const QPoint tl = placeAtAnchor(anchor, b.width, b.height, align, true);
            const HAlign h = (align & kAlignCentre) ? kLeft : (align & kAlignRight) ? kRight : kLeft;
            drawKinds(p, false, b, tl, h, colour, kind, shadowColour);
            frame = RECT{tl.x() - 2, tl.y() - 2, tl.x() + b.width + 2, tl.y() + b.height + 2};
        }
    }
    if (selected)
        drawRectGdip(dc, frame, colour, angle, centre);
}

void detail::drawTextInRect(bool useGdiplus, QPainter* dc, const RECT& rect, const QFont* font, const std::string& text,
                    int align, bool selected, COLORREF colour, int kind, COLORREF shadowColour, int angle,
                    QPoint centre)
{
    if (!dc)
        return;
    if (kind == kInverted) {
        // White text on a cleared black scratch bitmap, combined by exclusive or:
        // the destination inverts exactly where the text is.
        const int w = rect.width(), h = rect.height();
        constexpr int kMaxSide = 1 << 14;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return;
        QImage scratch(w, h, QImage::Format_RGB32);
        scratch.fill(Qt::black);
        scratch.setDotsPerMeterX(dc->device()->logicalDpiX() * 10000 / 254);
        scratch.setDotsPerMeterY(dc->device()->logicalDpiY() * 10000 / 254);
        const QFont resolved = font ? *font : dc->font();
        {
            QPainter sp(&scratch);
            drawTextInRect(useGdiplus, &sp, RECT{0, 0, w, h}, &resolved, text, align, selected, 0xFFFFFF, kPlain,
                           shadowColour, angle, centre);
        }
        dc->save();
        dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc->drawImage(rect.left, rect.top, scratch);
        dc->restore();
        return;
    }
    const bool plus = plusMode(useGdiplus);
    if (plus || !text.empty()) {
        GdiPainter gp(*dc, plus ? GdiPainter::PlusAliased : GdiPainter::Gdi, false, angle, centre);
        QPainter& p = gp.painter();
        const TextBlock b = measure(p, font, text);
        int y = rect.top, x = rect.left;
        if (align & kAlignMiddle)
            y = (rect.top + rect.bottom) / 2 - b.height / 2;
        else if (align & kAlignBottom)
            y = rect.bottom - b.height;
        HAlign h = kLeft;
        if (align & kAlignCentre) {
            x = (rect.left + rect.right) / 2 - b.width / 2;
            h = kCentre;
        } else if (align & kAlignRight) {
            x = rect.right - b.width;
            h = kRight;
        }
        drawKinds(p, plus, b, {x, y}, plus ? kLeft : h, colour, kind, shadowColour);
    }
    if (selected)
        drawRectGdip(dc, rect, colour, angle, centre);
}

RECT getTextRect(bool useGdiplus, QPainter* dc, QPoint anchor, const QFont* font, const std::string& text, int align,
                 int angle, QPoint centre)
{
    if (!dc) {
        QImage surface(1, 1, QImage::Format_RGB32);
        QPainter p(&surface);
        return getTextRect(useGdiplus, &p, anchor, font, text, align, 0, {});
    }
    (void)angle;
    (void)centre;
    if (text.empty())
        return RECT{};
    const TextBlock b = measure(*dc, font, text);
    const QPoint tl = placeAtAnchor(anchor, b.width, b.height, align, true);
    return RECT{tl.x(), tl.y(), tl.x() + b.width, tl.y() + b.height};
}

}  // namespace DrawUtil
