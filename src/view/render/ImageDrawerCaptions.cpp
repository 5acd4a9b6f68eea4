// The captions of thumbnail cells in their six styles, the icons beside
// them and the study-pool mark, and the size texts of attachments.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <charconv>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStudyColumnDate = 117;
constexpr int kStudyColumnDescription = 114;
constexpr int kSeriesColumnState = 11;
constexpr int kSeriesColumnNote = 18;

// A message text with its escaped line breaks made real and its first
// "%d" replaced by the number (message texts are never format strings).
std::string messageWithNumber(int message, long long number)
{
    std::string text = util::getMessage(std::uint32_t(message));
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    const std::size_t field = text.find("%d");
    if (field != std::string::npos)
        text.replace(field, 2, std::to_string(number));
    return text;
}

std::string columnOf(const TreeItem* item, int column)
{
    return item ? item->getValue(column, 0) : std::string();
}

std::string studyColumnOf(const ImageInfo& image, int column)
{
    const StudyInfo* study = image.getStudy();
    return study ? std::string(study->studyColumn(column)) : std::string();
}

bool isDocumentImage(const ImageInfo& image)
{
    return ImageDrawer::isDocumentSopClass(image.getAttr(ImageAttr::SopClassUid));
}

std::string documentTitleOf(const ImageInfo& image)
{
    return image.getAttr(ImageAttr::ConceptCodeMeaning);
}

// "%.2f" of a slice location text; empty when it holds no number.
std::string sliceLocationText(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    while (begin != end && *begin == ' ')
        ++begin;
    if (begin == end || std::from_chars(begin, end, value).ec != std::errc())
        return {};
    char out[64];
    std::snprintf(out, sizeof out, "%.2f", value);
    return out;
}

// Style 3, and the lower part of style 1.
std::string seriesCaption(const SeriesInfo* series, const ImageInfo& image)
{
    const ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    std::string text;
    if (series && ImageDrawerHost::instance().isThinSlice(*series))
        text = p.thinSliceComment;
    if (p.showNumber)
        text += "\n[" + image.getSeriesNumberKey() + "]";
    if (p.showCount && series) {
        const int count = series->getImageCount();
        text += messageWithNumber(count < 2 ? msg::Image_2219 : msg::Images_2220, count);
    }
    if (!isDocumentImage(image)) {
        text += "\n" + ImageDrawer::modalityLine(image);
        if (p.showProtocol)
            text += "\n" + image.getAttr(ImageAttr::ProtocolName);
        if (p.showThickness && !image.getAttr(ImageAttr::SliceThickness).empty())
            text += "\n" + image.getAttr(ImageAttr::SliceThickness);
        if (p.showSeriesDescription)
            text += "\n" + image.getAttr(ImageAttr::SeriesDescription);
        if (p.showSeriesTime)
            text += "\n" + image.getAttr(ImageAttr::SeriesTimeText);
    } else {
        text += "\n" + documentTitleOf(image);
    }
    if (p.showReaded && series) {
        const long long read = series->getViewedCount(), count = series->getImageCount();
        text += "\n";
        if (read < count) {
            if (read != 0 && count != 0) {
                char share[16];
                std::snprintf(share, sizeof share, "%3d %%", int(read * 100 / count));
                text += share;
            }
        } else {
            text += util::getMessage(msg::Done_2221);
        }
    }
    return text;
}

DrawUtil::TextStyle captionStyle(COLORREF colour, int align)
{
    const ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    DrawUtil::TextStyle style;
    style.align = align;
    style.colour = colour;
    if (p.thumbnailDrawType == "invert") {
        style.kind = DrawUtil::kInverted;
    } else if (p.thumbnailDrawType == "shadow") {
        style.kind = DrawUtil::kShadow;
        style.shadowColour = DrawUtil::getContrastColor(p.thumbnailColour);
    }
    return style;
}

} // namespace

const QFont* ImageDrawer::thumbnailFont()
{
    // Cells are drawn by the thousand: the text is parsed once.
    thread_local std::string text;
    thread_local std::unique_ptr<QFont> font;
    const std::string& setting = settings().pane.thumbnailFont;
    if (setting != text || (!font && !setting.empty())) {
        text = setting;
        font.reset();
        QFont parsed;
        if (!setting.empty() && parsed.fromString(QString::fromStdString(setting)))
            font = std::make_unique<QFont>(parsed);
    }
    return font.get();
}

bool ImageDrawer::isDocumentSopClass(const std::string& uid)
{
    static const std::string encapsulated = "1.2.840.10008.5.1.4.1.1.104.";
    static const std::string reports = "1.2.840.10008.5.1.4.1.1.88.";
    return uid.compare(0, encapsulated.size(), encapsulated) == 0 || uid.compare(0, reports.size(), reports) == 0;
}

std::string ImageDrawer::fileSizeText(std::uint64_t bytes)
{
    if (bytes == 0)
        return "-- byte";
    if (bytes < 1024)
        return std::to_string(bytes) + " byte";
    if (bytes < 1048576)
        return std::to_string(bytes / 1024) + " Kbyte";
    if (bytes <= 1073741823)
        return std::to_string(bytes / 1048576) + " Mbyte";
    return std::to_string(bytes / 1073741824) + " Gbyte";
}

std::string ImageDrawer::modalityLine(const ImageInfo& image)
{
    const ImageDrawerPaneSettings& p = settings().pane;
    if (p.showModality && p.showBodyPart)
        return image.getAttr(ImageAttr::Modality) + " " + image.getAttr(ImageAttr::BodyPartExamined);
    if (p.showModality)
        return image.getAttr(ImageAttr::Modality);
    if (p.showBodyPart)
        return image.getAttr(ImageAttr::BodyPartExamined);
    return {};
}

ImageDrawer::ThumbnailCaption ImageDrawer::thumbnailCaption(const SeriesInfo* series, const ImageInfo& image,
                                                            int style)
{
    const ImageDrawerPaneSettings& p = settings().pane;
    ThumbnailCaption caption;
    caption.multiFrame = (style == 1 || style == 3) && p.showMultiFrame && image.getFrameCount() > 1;
    switch (style) {
    case 0:
        caption.top = studyColumnOf(image, kStudyColumnDate) + "\n" + modalityLine(image);
        caption.poolMark = true;
        break;
    case 1:
        caption.top = (caption.multiFrame ? "\n" : "") + studyColumnOf(image, kStudyColumnDate);
        caption.bottom = seriesCaption(series, image);
        break;
    case 2:
        caption.top = image.getAttr(ImageAttr::BodyPartExamined) + "\n" +
                      studyColumnOf(image, kStudyColumnDescription);
        caption.poolMark = true;
        break;
    case 3:
        caption.bottom = seriesCaption(series, image);
        break;
    case 4: {
        const std::string& instance = image.getAttr(ImageAttr::InstanceNumber);
        caption.bottom = (instance.empty() ? std::string() : "[" + instance + "]") + "\n" +
                         (isDocumentImage(image) ? documentTitleOf(image)
                                                 : sliceLocationText(image.getAttr(ImageAttr::SliceLocation)));
        if (p.showReaded)
            caption.bottom += "\n" + (image.seriesMarks().viewed ? util::getMessage(msg::Done_2221) : std::string());
        caption.poolMark = true;
        break;
    }
    case 5:
        caption.top = studyColumnOf(image, kStudyColumnDate) + "\nSr:" + image.getSeriesNumberKey() + "\n" +
                      image.getAttr(ImageAttr::ProtocolName);
        caption.poolMark = true;
        break;
    default:
        break;
    }
    return caption;
}

void ImageDrawer::drawThumbnailCaption(QPainter* dc, const RECT& cellRect, SeriesInfo* series, ImageInfo* image,
                                       int style)
{
    const ImageDrawerPaneSettings& p = settings().pane;
    if (!dc || !showOverlayText || !image || !image->getStudy())
        return;
    const QFont* captionFont = thumbnailFont();
    if (!captionFont)
        return;
    const QFont& font = *captionFont;
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const ThumbnailCaption caption = thumbnailCaption(series, *image, style);
    const DrawUtil::Canvas canvas{dc, true};
    const RECT box{cellRect.left + 4, cellRect.top + 4, cellRect.right - 4, cellRect.bottom - 4};
    const QFontMetrics metrics(font, dc->device());
    if (!caption.top.empty())
        DrawUtil::drawTextInRect(canvas, box, &font, caption.top, captionStyle(p.thumbnailColour, 0));

    if (style == 1 || style == 3) {
        int iconTop = cellRect.top;
        if (caption.multiFrame) {
            DrawUtil::drawTextInRect(canvas, box, &font, "MultiFrame", captionStyle(p.thumbnailColour, 0));
            iconTop += metrics.height();
        }
        const bool movie = image->getMovieFlag() || (p.seriesMovieIcon && series && series->hasMovie());
        QImage icon;
        if (p.movieIcon && movie)
            icon = host.picture(ImageDrawerHost::kMovieIcon, 16);
        else if (host.hasSubImages(*image))
            icon = host.picture(ImageDrawerHost::kImageListIcon, 16);
        if (!icon.isNull())
            dc->drawImage(QPoint(cellRect.left, iconTop), icon);
        if (p.showAnnotationMark && series && series->hasAnnotationMark()) {
            const QImage mark = host.picture(ImageDrawerHost::kAnnotationIcon, 16);
            if (!mark.isNull())
                dc->drawImage(QPoint(cellRect.right - 4 - 16, cellRect.top + 4 + 15), mark);
        }
    }
    if (!caption.bottom.empty())
        DrawUtil::drawTextInRect(canvas, box, &font, caption.bottom,
                                 captionStyle(p.thumbnailColour, DrawUtil::kAlignBottom));

    if (!caption.poolMark)
        return;
    ImageDrawerHost::StudyMark mark;
    if (host.poolMark(*image->getStudy(), mark) && !mark.label.empty()) {
        DrawUtil::TextStyle style = captionStyle(mark.colour, DrawUtil::kAlignRight);
        if (p.thumbnailDrawType != "shadow")
            style.kind = DrawUtil::kPlain;
        DrawUtil::drawTextInRect(canvas, box, &font, mark.label, style);
    }
    if (series && columnOf(series, kSeriesColumnState) == "0") {
        const QString blank = QString::fromStdString(util::getMessage(msg::Message_2222));
        const int line = metrics.size(Qt::TextSingleLine, blank.isEmpty() ? QStringLiteral(" ") : blank).height();
        const RECT lower{box.left, box.top + line, box.right, box.bottom};
        DrawUtil::drawTextInRect(canvas, lower, &font, columnOf(series, kSeriesColumnNote),
                                 captionStyle(p.thumbnailColour, DrawUtil::kAlignRight));
    }
}
