// The drawing of an overlay layout over an image.

#include "settings/profile/OverlayData.h"

#include "image/draw/GdiPainter.h"
#include "settings/profile/OverlayImageView.h"
#include "settings/profile/OverlayTagPart.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kBigExtent = 1 << 20;
// Texts kept per font: values change from image to image, so when the table
// is full it starts afresh.
constexpr std::size_t kMaxTextsPerFont = 256;
// Fonts kept between draws: the two base fonts and the enlarged sizes last
// drawn (a draw uses at most five of them).
constexpr std::size_t kMaxFonts = 10;

// A text as it goes to the painter, with its extent once measured.
struct FontText {
    QString text;
    QSize size;
    bool measured = false;
};

// One font of the drawing: as set on the painter, its metrics on the device
// and the texts drawn in it.
struct DrawFont {
    DrawFont(const QFont& font, const QFont& onDevice, int pixelSize)
        : font(font), metrics(onDevice), pixelSize(pixelSize)
    {
    }
    QFont font;
    QFontMetrics metrics;
    int pixelSize;  // of an enlarged font; 0 for the base fonts
    std::unordered_map<std::string, FontText> texts;
};

bool sameFont(const QFont& a, const QFont& b)
{
    return a == b && a.resolveMask() == b.resolveMask();
}

// The fonts a thread draws overlays with. One painter draws on one thread at
// a time, so each thread has its own cache and none is shared.
class DrawFontCache {
public:
    // Holds the fonts of these base fonts on the painter's device from now
    // on; what was made of other base fonts or for another resolution goes.
    void prepare(const QPainter& painter, const QFont& normal, const QFont& large)
    {
        const QPaintDevice* device = painter.device();
        const int dpiX = device->logicalDpiX();
        const int dpiY = device->logicalDpiY();
        if (fonts_.size() >= 2 && dpiX == dpiX_ && dpiY == dpiY_ && sameFont(normal, fonts_[0]->font) &&
            sameFont(large, fonts_[1]->font)) {
            // Enlarged fonts are kept in the order of their last use; the
            // oldest go between draws, so none goes while a draw uses it.
            if (fonts_.size() > kMaxFonts)
                fonts_.erase(fonts_.begin() + 2, fonts_.end() - (kMaxFonts - 2));
            return;
        }
        fonts_.clear();
        dpiX_ = dpiX;
        dpiY_ = dpiY;
        fonts_.push_back(make(painter, normal, 0));
        fonts_.push_back(make(painter, large, 0));
        row_ = QFontMetrics(normal).height();
    }

    DrawFont& normal() { return *fonts_[0]; }
    DrawFont& large() { return *fonts_[1]; }
    // The height of a text row in the normal font.
    int row() const { return row_; }

    // The large base font at a pixel size.
    DrawFont& enlarged(const QPainter& painter, int pixelSize)
    {
        for (auto it = fonts_.begin() + 2; it != fonts_.end(); ++it)
            if ((*it)->pixelSize == pixelSize) {
                std::rotate(it, it + 1, fonts_.end());
                return *fonts_.back();
            }
        QFont font(large().font);
        font.setPixelSize(pixelSize);
        fonts_.push_back(make(painter, font, pixelSize));
        return *fonts_.back();
    }

    // A text in a font; measured when measure is set and not done before.
    // The reference holds until the next call.
    const FontText& text(DrawFont& font, const std::string& text, bool measure)
    {
        auto it = font.texts.find(text);
        if (it == font.texts.end()) {
            if (font.texts.size() >= kMaxTextsPerFont)
                font.texts.clear();
            it = font.texts.emplace(text, FontText{QString::fromStdString(text), QSize(), false}).first;
        }
        FontText& entry = it->second;
        if (measure && !entry.measured) {
            entry.size = font.metrics
                             .boundingRect(QRect(0, 0, kBigExtent, kBigExtent), Qt::AlignLeft | Qt::AlignTop,
                                           entry.text)
                             .size();
            entry.measured = true;
            ++counts_.textsMeasured;
        }
        return entry;
    }

    OverlayData::DrawCacheCounts counts() const { return counts_; }

private:
    // The metrics are those of the font as the painter would resolve it.
    std::unique_ptr<DrawFont> make(const QPainter& painter, const QFont& font, int pixelSize)
    {
        ++counts_.fontsMade;
        return std::make_unique<DrawFont>(font, QFont(font.resolve(painter.font()), painter.device()), pixelSize);
    }

    std::vector<std::unique_ptr<DrawFont>> fonts_;
    int dpiX_ = 0;
    int dpiY_ = 0;
    int row_ = 0;
    OverlayData::DrawCacheCounts counts_;
};

thread_local DrawFontCache drawFonts;

// The painter with the fonts of one draw; a font is set only when it changes.
class TextPainter {
public:
    TextPainter(QPainter& painter, DrawFontCache& cache) : p(painter), cache_(cache) {}

    void use(const DrawFont& font)
    {
        if (current_ != &font) {
            p.setFont(font.font);
            current_ = &font;
        }
    }
    // After the painter's state was restored to the font last used.
    void restored(const DrawFont& font) { current_ = &font; }

    QSize size(DrawFont& font, const std::string& text) { return cache_.text(font, text, true).size; }

    void draw(DrawFont& font, const RECT& r, const std::string& text, int flags)
    {
        if (text.empty())
            return;
        use(font);
        p.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), flags, cache_.text(font, text, false).text);
    }

    // Draws the text at its own size in a corner (0 left top, 1 left bottom, 2
    // right top, 3 right bottom) of the rectangle, dy in from its top or
    // bottom edge and moved down by shift; returns where it went.
    RECT drawInCorner(DrawFont& font, const RECT& r, const std::string& text, int corner, int dy, int shift, int flags)
    {
        const FontText& entry = cache_.text(font, text, true);
        const int w = entry.size.width();
        const int h = entry.size.height();
        RECT at;
        switch (corner) {
        case 0: at = RECT{r.left, r.top + dy, r.left + w, r.top + dy + h}; break;
        case 1: at = RECT{r.left, r.bottom - h - dy, r.left + w, r.bottom - dy}; break;
        case 2: at = RECT{r.right - w, r.top + dy, r.right, r.top + dy + h}; break;
        case 3: at = RECT{r.right - w, r.bottom - h - dy, r.right, r.bottom - dy}; break;
        default: at = RECT{0, 0, w, h}; break;
        }
        at.top += shift;
        at.bottom += shift;
        if (!text.empty()) {
            use(font);
            p.drawText(QRect(at.left, at.top, at.right - at.left, at.bottom - at.top), flags, entry.text);
        }
        return at;
    }

    QPainter& p;

private:
    DrawFontCache& cache_;
    const DrawFont* current_ = nullptr;
};

void strokeWithPen(QPainter& painter, const QPainterPath& path)
{
    using namespace DrawUtil::detail;
    const QPen pen = painter.pen();
    const QColor c = pen.color();
    GdiPainter gdi(painter, GdiPainter::Gdi);
    gdi.gdiStroke(path, DrawUtil::kPenSolid, std::max(1, pen.width()), makeColorRef(c.red(), c.green(), c.blue()));
}

// The straight lines of a scale bar, stroked in pieces of a few dozen pixels:
// the painter fills a longer run of single pixels on other threads, and the
// hand-over costs more than the pixels. Pieces of a line leave the same
// pixels as the whole, its end pixel being left out either way.
class BarStroke {
public:
    explicit BarStroke(QPainter& painter) : painter_(painter) {}
    ~BarStroke() { flush(); }

    // A horizontal or vertical line.
    void line(int x0, int y0, int x1, int y1)
    {
        if (painter_.pen().width() > 1) {
            path_.moveTo(x0, y0);
            path_.lineTo(x1, y1);
            return;
        }
        const bool vertical = x0 == x1;
        int from = vertical ? y0 : x0;
        const int to = vertical ? y1 : x1;
        const int direction = to >= from ? 1 : -1;
        while (from != to) {
            const int n = std::min(std::abs(to - from), kPiece);
            if (pixels_ + n > kPiece)
                flush();
            const int next = from + direction * n;
            path_.moveTo(vertical ? x0 : from, vertical ? from : y0);
            path_.lineTo(vertical ? x0 : next, vertical ? next : y0);
            pixels_ += n;
            from = next;
        }
    }

    void flush()
    {
        if (path_.isEmpty())
            return;
        strokeWithPen(painter_, path_);
        path_.clear();
        pixels_ = 0;
    }

private:
    static constexpr int kPiece = 64;
    QPainter& painter_;
    QPainterPath path_;
    int pixels_ = 0;
};

RECT normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

} // namespace

OverlayData::DrawCacheCounts OverlayData::drawCacheCounts()
{
    return drawFonts.counts();
}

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
void drawScale(TextPainter& painter, DrawFont& font, const OverlayData& layout, const OverlayImageView& image,
               const RECT& passed, int code)
{
    constexpr double kUnit = 10.0;
    RECT r = normalised(passed);
    QSize cm, mm;
    if (layout.useUnit) {
        cm = painter.size(font, "(cm)");
        mm = painter.size(font, "(mm)");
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

    BarStroke path(painter.p);
    const int half = (code == 2 ? r.bottom - r.top : r.right - r.left) / 2;
    int last = code == 2 ? r.left : r.top;
    const auto at = [&](int i, int origin) { return origin + static_cast<int>(std::lround(i * step)); };
    if (code == 2) {
        path.line(r.left, r.top, r.left, r.bottom);
        for (int i = 0;; ++i) {
            const int x = at(i, r.left);
            if (x >= r.right)
                break;
            path.line(x, i % 5 == 0 ? r.top : r.top + half, x, r.bottom);
            last = x;
        }
        path.line(r.left, r.bottom, last + 1, r.bottom);
    } else {
        const bool right = code == 0;
        path.line(right ? r.left : r.right, r.top, right ? r.right : r.left, r.top);
        for (int i = 0;; ++i) {
            const int y = at(i, r.top);
            if (y >= r.bottom)
                break;
            const int from = right ? (i % 5 == 0 ? r.left : r.left + half) : (i % 5 == 0 ? r.right : r.right - half);
            path.line(from, y, right ? r.right : r.left, y);
            last = y;
        }
        const int spine = right ? r.right : r.left;
        path.line(spine, r.top, spine, last + 1);
    }
    path.flush();

    if (layout.useUnit) {
        const QSize size = std::string(unit) == "(mm)" ? mm : cm;
        const int tw = size.width();
        const int th = size.height();
        if (code == 2)
            painter.draw(font, RECT{last + 5, passed.bottom - th, last + 5 + tw, passed.bottom + 2}, unit,
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine);
        else if (code == 0)
            painter.draw(font, RECT{passed.right - tw, last + 5, passed.right, last + 5 + th}, unit,
                     Qt::AlignRight | Qt::AlignTop);
        else
            painter.draw(font, RECT{passed.left, last + 5, passed.left + tw, last + 5 + th}, unit,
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
    painter->save();
    DrawFontCache& cache = drawFonts;
    cache.prepare(*painter, normalFont, largeBaseFont);
    DrawFont& normal = cache.normal();
    DrawFont& large = cache.large();
    const auto enlarged = [&](double m) -> DrawFont& {
        return cache.enlarged(*painter, std::max(1, static_cast<int>(settings.fontHeight * m)));
    };
    TextPainter tp(*painter, cache);
    QPainter& p = *painter;
    const int fw = settings.frameWidth;
    const RECT frame{area.left + fw, area.top + fw, area.right - fw, area.bottom - fw};
    tp.use(normal);
    const int row = cache.row();
    RECT inner{frame.left + row, frame.top + row, frame.right - row, frame.bottom - row};
    if (settings.reserveBottomRow)
        inner.bottom -= row;
    int reserve = 0;

    if (settings.showQuadrantMarks && image->hasQuadrantMarks()) {
        p.save();
        tp.use(large);
        const QColor colour(static_cast<int>(colorRed(settings.quadrantColor)),
                            static_cast<int>(colorGreen(settings.quadrantColor)),
                            static_cast<int>(colorBlue(settings.quadrantColor)));
        p.setPen(QPen(colour, 1));
        std::string labels[4];
        QSize sizes[4];
        for (int q = 0; q < 4; ++q) {
            labels[q] = image->quadrantLabels(q);
            if (!labels[q].empty()) {
                const QSize s = tp.size(large, labels[q]);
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
        tp.draw(large, RECT{x0 + colL + 3, y - rowTop + 3, x0 + colL + 3 + colR, y + 3}, labels[0],
                single | Qt::AlignLeft);
        tp.draw(large, RECT{x0 - 3, y - rowTop + 3, x0 - 3 + colL, y + 3}, labels[1], single | Qt::AlignRight);
        tp.draw(large, RECT{x0 + colL + 3, y + 3, x0 + colL + 3 + colR, y + 3 + rowBottom}, labels[2],
                single | Qt::AlignLeft);
        tp.draw(large, RECT{x0 - 3, y + 3, x0 - 3 + colL, y + 3 + rowBottom}, labels[3], single | Qt::AlignRight);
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
        tp.restored(normal);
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
            tp.drawInCorner(normal, inner, text, b.corner, b.dy, 0, align | Qt::AlignTop);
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
                tp.drawInCorner(normal, inner, text, position, dy, 0, align);
                continue;
            }
            const bool top = position == leftTop || position == rightTop;
            const OverlayTagPart* big = top ? lines.front().get() : lines.back().get();
            const std::string bigText = lineText(image, position, big, valueOf, model, context);
            int shift = 0;
            if (!bigText.empty()) {
                DrawFont& font = enlarged(magnification[static_cast<std::size_t>(position)]);
                const RECT r = tp.drawInCorner(font, inner, bigText, position, dy, 0, align);
                shift = r.bottom - r.top;
            }
            if (lines.size() >= 2) {
                const std::string rest = blockText(image, top ? 1 : -1, position, valueOf, model, context);
                tp.drawInCorner(normal, inner, rest, position, dy, top ? shift : -shift, align);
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
                drawScale(tp, normal, *this, *image, settings.scrollBarRight ? rl : rr,
                          settings.scrollBarRight ? 1 : 0);
            if (scaleH && settings.horizontalScaleAllowed)
                drawScale(tp, normal, *this, *image, rh, 2);
            if (orientation) {
                static const char* const kLetters[] = {"", "A", "P", "R", "L", "H", "F"};
                const auto letter = [&](int edge) -> std::string {
                    const int label = image->orientationLabel(edge);
                    return label >= 0 && label < 7 ? kLetters[label] : "";
                };
                const double m = magnification[orientationLetters];
                const bool isEnlarged = largeFont[orientationLetters];
                DrawFont& font = isEnlarged ? enlarged(m) : normal;
                const int single = Qt::TextSingleLine;
                if (!orientLROnly) {
                    if (rh.right <= rh.left) {
                        tp.draw(font, frame, letter(0), single | Qt::AlignHCenter | Qt::AlignTop);
                        tp.draw(font, frame, letter(1), single | Qt::AlignHCenter | Qt::AlignBottom);
                    } else {
                        const RECT side{rh.right + row, frame.top, frame.right, frame.bottom};
                        tp.draw(font, side, letter(0), single | Qt::AlignLeft | Qt::AlignTop);
                        tp.draw(font, side, letter(1), single | Qt::AlignLeft | Qt::AlignBottom);
                    }
                }
                if (isEnlarged) {
                    const RECT left{frame.left, rr.bottom + row, static_cast<int>(frame.left + row * m), frame.bottom};
                    const RECT right{static_cast<int>(frame.right - row * m), rr.bottom + row, frame.right,
                                     frame.bottom};
                    tp.draw(font, left, letter(2), single | Qt::AlignHCenter | Qt::AlignTop);
                    tp.draw(font, right, letter(3), single | Qt::AlignHCenter | Qt::AlignTop);
                } else if (rr.bottom <= rr.top) {
                    tp.draw(font, RECT{frame.left, frame.top, frame.left + row, frame.bottom}, letter(2),
                            single | Qt::AlignCenter);
                    tp.draw(font, RECT{frame.right - row, frame.top, frame.right, frame.bottom}, letter(3),
                            single | Qt::AlignCenter);
                } else {
                    tp.draw(font, RECT{frame.left, rr.bottom + row, frame.left + row, frame.bottom}, letter(2),
                            single | Qt::AlignHCenter | Qt::AlignTop);
                    tp.draw(font, RECT{frame.right - row, rr.bottom + row, frame.right, frame.bottom}, letter(3),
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
        tp.draw(normal, RECT{inner.left, inner.bottom, inner.right, inner.bottom + row}, leftText,
                single | Qt::AlignLeft | Qt::AlignVCenter);
    else
        tp.draw(normal, RECT{inner.left, frame.bottom - row, inner.right, frame.bottom}, leftText,
                single | Qt::AlignLeft | Qt::AlignVCenter);
    tp.draw(normal, RECT{inner.left, frame.bottom - row, inner.right, frame.bottom}, special(-4),
            single | Qt::AlignRight | Qt::AlignVCenter);
    p.restore();
}
