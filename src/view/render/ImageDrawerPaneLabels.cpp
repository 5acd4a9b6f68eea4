// What a pane draws over its texts: the status icons and flag frame, the
// key-object note boxes, and in the label rectangle the study mark, the
// corner brackets of another study, the clinical-trial label and
// "REGISTERED"; also the study labels of the stack's own drawing.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kStudyPositionColumn = 131;

QColor labelColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

RECT shrunk(const RECT& r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

QFontMetrics metricsOf(QPainter* dc, const QFont& font)
{
    return dc && dc->device() ? QFontMetrics(font, dc->device()) : QFontMetrics(font);
}

// A one-line label on the top line of the rectangle in the colour, with a
// contrast shadow for DRAWTYPE "shadow".
void writeTopLabel(QPainter* dc, const RECT& rect, const QFont& font, const std::string& text, COLORREF colour,
                   int align)
{
    DrawUtil::TextStyle style;
    style.align = align;
    style.colour = colour;
    if (ImageDrawer::settings().drawType == "shadow") {
        style.kind = DrawUtil::kShadow;
        style.shadowColour = DrawUtil::getContrastColor(colour);
    }
    DrawUtil::drawTextInRect(DrawUtil::Canvas{dc}, rect, &font, text, style);
}

// A bar filled in the contrast colour, then, 1 pixel smaller, in colour.
void fillBar(QPainter* dc, const QRect& bar, const QColor& colour, const QColor& contrast)
{
    dc->fillRect(bar, contrast);
    dc->fillRect(bar.adjusted(1, 1, -1, -1), colour);
}

// The L-shaped brackets of another study at the chosen corners of rect.
void drawStudyBrackets(QPainter* dc, const RECT& rect, const QFont& font, bool topLeft)
{
    const ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    const int d = std::max(1, metricsOf(dc, font).boundingRect(QStringLiteral("W")).height() / 2);
    const QColor c = labelColourOf(p.otherStudyBracketColour);
    const QColor contrast = labelColourOf(DrawUtil::getContrastColor(p.otherStudyBracketColour));
    const auto bracket = [&](const QRect& first, const QRect& second) {
        fillBar(dc, first, c, contrast);
        fillBar(dc, second, c, contrast);
        // The second bar's border must not cut through the first.
        dc->fillRect(first.adjusted(1, 1, -1, -1), c);
    };
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (topLeft)
        bracket(QRect(l, t, 3 * d, d), QRect(l, t, d, 3 * d));
    bracket(QRect(l, b - d, 3 * d, d), QRect(l, b - 3 * d, d, 3 * d));
    bracket(QRect(r - 3 * d, b - d, 3 * d, d), QRect(r - d, b - 3 * d, d, 3 * d));
}

// The study mark right-aligned on the top line; the label's width, -1
// when there is none.
int drawStudyMarkLabel(QPainter* dc, const RECT& rect, const QFont& font, const StudyInfo& study)
{
    ImageDrawerHost::StudyMark mark;
    if (!ImageDrawerHost::instance().studyMark(study, mark) || mark.label.empty())
        return -1;
    writeTopLabel(dc, rect, font, mark.label, mark.colour, DrawUtil::kAlignRight);
    return metricsOf(dc, font).horizontalAdvance(QString::fromStdString(mark.label));
}

bool hasOtherStudyPosition(const StudyInfo& study)
{
    const std::string_view position = study.studyColumn(kStudyPositionColumn);
    return !position.empty() && position != "0";
}

QFont fontOrOverlay(const std::string& description, const QFont* overlay)
{
    QFont font = overlay ? *overlay : QFont(QStringLiteral("DejaVu Sans"));
    if (!description.empty())
        font.fromString(QString::fromStdString(description));
    return font;
}

} // namespace

void ImageDrawer::drawStatusIcons(QPainter* dc, const RECT& paneRect, ImageInfo* image)
{
    if (!dc || !image)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    if (host.isFlagged(*image)) {
        const QImage icon = host.picture(ImageDrawerHost::kFlagIcon, 16);
        if (!icon.isNull())
            dc->drawImage(QPoint(paneRect.right - 21, paneRect.bottom - 21), icon);
        if (s.pane.drawFlagRect && s.pane.flagRectWidth > 0) {
            const RECT inner{paneRect.left, paneRect.top, paneRect.right - 1, paneRect.bottom - 1};
            DrawUtil::Stroke stroke;
            stroke.colour = s.pane.flagRectColour;
            stroke.width = s.pane.flagRectWidth;
            DrawUtil::drawRect(DrawUtil::Canvas{dc}, shrunk(inner, s.focusFrameWidth + s.pane.flagRectWidth), false,
                               stroke, DrawUtil::Fill{});
        }
    }
    if (host.hasSecondStatus(*image)) {
        const QImage icon = host.picture(ImageDrawerHost::kSecondStatusIcon, 16);
        if (!icon.isNull())
            dc->drawImage(QPoint(paneRect.right - 41, paneRect.bottom - 21), icon);
    }
}

void ImageDrawer::drawKeyObjectCaptions(QPainter* dc, const RECT& paneRect, ImageInfo* image)
{
    if (!dc || !showKeyObjectCaptions || !image)
        return;
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const std::vector<ImageDrawerHost::KeyObjectNote> notes = host.keyObjectNotes(*image);
    if (notes.empty())
        return;
    const ImageDrawerPaneSettings& p = settings().pane;
    const std::array<QFont, 3> fonts{fontOrOverlay(p.conceptCodeFont, overlayFont),
                                     fontOrOverlay(p.personsNameFont, overlayFont),
                                     fontOrOverlay(p.descriptionFont, overlayFont)};
    const QImage icon = host.picture(ImageDrawerHost::kKeyObjectIcon, 24);
    int bottom = paneRect.bottom - 4;
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        const std::array<QString, 3> lines{
            QString::fromStdString(note->title + " : " + note->titleDetail),
            QString::fromStdString(note->observer), QString::fromStdString(note->description)};
        int widest = 0, height = 0;
        std::array<int, 3> heights{};
        for (std::size_t i = 0; i < 3; ++i) {
            const QFontMetrics metrics = metricsOf(dc, fonts[i]);
            widest = std::max(widest, metrics.horizontalAdvance(lines[i]));
            heights[i] = metrics.height();
            height += heights[i];
        }
        const int boxWidth = widest + 24 + 4 + 4, boxHeight = std::max(height, 24) + 8;
        const int left = paneRect.left + (paneRect.right - paneRect.left - boxWidth) / 2;
        const QRect box(left, bottom - boxHeight, boxWidth, boxHeight);
        dc->save();
        dc->fillRect(box, labelColourOf(0xCCFFFF));
        dc->setPen(QPen(Qt::black, 1));
        dc->setBrush(Qt::NoBrush);
        dc->drawRect(box.adjusted(0, 0, -1, -1));
        if (!icon.isNull())
            dc->drawImage(QPoint(box.left() + 4, box.top() + 4), icon);
        int y = box.top() + 4;
        for (std::size_t i = 0; i < 3; ++i) {
            dc->setFont(fonts[i]);
            dc->drawText(QRect(box.left() + 4 + 24 + 4, y, widest + 1, heights[i]),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
            y += heights[i];
        }
        dc->restore();
        bottom = box.top() - 4;
    }
}

void ImageDrawer::drawPaneLabels(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image)
{
    if (!dc || !overlayFont || !image)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    RECT rect = shrunk(paneRect, s.focusFrameWidth);
    const QFont& font = *overlayFont;
    int markWidth = -1;
    if (const StudyInfo* study = image->getStudy()) {
        // 1. Study mark, 2. brackets of another study.
        markWidth = drawStudyMarkLabel(dc, rect, font, *study);
        if (s.otherStudyBracket && hasOtherStudyPosition(*study)) {
            const std::size_t patients = owner ? host.patients(*owner).size() : 1;
            const bool reference = owner && host.isReferenceStudy(*owner, *study);
            drawStudyBrackets(dc, rect, font, patients == 1 && !reference);
        }
    }
    if (!model)
        return;
    // 3. Clinical-trial label.
    if (s.pane.clinicalTrial) {
        const int type = host.judgingType(*model);
        if (type == 1 || type == 2)
            writeTopLabel(dc, rect, font, type == 1 ? "RECIST" : "WHO", s.overlayColour, 0);
    }
    // 4. Registration, left of the study mark.
    if (host.isRegistered(*model)) {
        if (markWidth >= 0)
            rect.right -= markWidth + 2;
        writeTopLabel(dc, rect, font, "REGISTERED", s.overlayColour, DrawUtil::kAlignRight);
    }
}

void ImageDrawer::drawStudyLabels(QPainter* dc, const RECT& rect, ImageInfo* image)
{
    if (!dc || !image || !overlayFont)
        return;
    const ImageDrawerSettings& s = settings();
    const RECT labels = shrunk(shrunk(rect, s.pane.drawMargin), s.focusFrameWidth);
    const StudyInfo* study = image->getStudy();
    if (!study)
        return;
    drawStudyMarkLabel(dc, labels, *overlayFont, *study);
    if (s.otherStudyBracket && hasOtherStudyPosition(*study))
        drawStudyBrackets(dc, labels, *overlayFont, true);
}
