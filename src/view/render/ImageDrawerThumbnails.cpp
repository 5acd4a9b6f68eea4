// Thumbnail cells: the image's small bitmap fitted into the cell (or the
// "no image", web placeholder or SOP-class picture), the caption of
// ImageDrawerCaptions.cpp, the cells of list items with attachment sizes,
// and the load of the image that stands for a study or series. Records are
// locked for at most kThumbnailLockWait on the painting thread.

#include "view/render/ImageDrawer.h"

#include "dicom/SFDicomFile.h"
#include "image/draw/DrawUtil.h"
#include "model/AttachInfo.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWebSourceKind = 8;
constexpr int kAttachmentName = 6;
constexpr int kAttachmentLabel = 2;
constexpr int kAttachmentSize = 7;

// The picture drawn fitted and centred into the cell, keeping its aspect.
void drawFittedPicture(QPainter* dc, const RECT& cell, const QImage& picture)
{
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    if (picture.isNull() || w <= 0 || h <= 0)
        return;
    const QSize size = picture.size().scaled(w, h, Qt::KeepAspectRatio);
    const QRect target(cell.left + (w - size.width()) / 2, cell.top + (h - size.height()) / 2, size.width(),
                       size.height());
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc->drawImage(target, picture);
    dc->restore();
}

QImage cellPicture(ImageDrawerHost::Picture kind, const RECT& cell, const std::string& sopClass = {})
{
    const int side = std::clamp(int(std::min(cell.right - cell.left, cell.bottom - cell.top)), 1, 256);
    return ImageDrawerHost::instance().picture(kind, side, sopClass);
}

bool isWebPlaceholderStudy(const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    return study && study->getSourceKind() == kWebSourceKind && ImageDrawerHost::instance().isWebPlaceholder(*study);
}

// The hexadecimal group numbers of [OPTION] REMOVE_PRIVATEGROUP.
std::vector<std::uint16_t> groupsToRemove(const std::string& setting)
{
    std::vector<std::uint16_t> groups;
    std::size_t start = 0;
    while (start <= setting.size()) {
        std::size_t end = setting.find(',', start);
        if (end == std::string::npos)
            end = setting.size();
        std::string part = setting.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X'))
            part.erase(0, 2);
        unsigned value = 0;
        const char* last = part.data() + part.size();
        const auto [ptr, ec] = std::from_chars(part.data(), last, value, 16);
        if (!part.empty() && ec == std::errc() && ptr == last && value <= 0xFFFF)
            groups.push_back(std::uint16_t(value));
        start = end + 1;
    }
    return groups;
}

SeriesInfo* seriesOfItem(TreeItem* item)
{
    if (!item)
        return nullptr;
    if (item->getLevel() == 1)
        return static_cast<StudyInfo*>(item)->getSeries(0);
    if (item->getLevel() == 2)
        return static_cast<SeriesInfo*>(item);
    return nullptr;
}

} // namespace

void ImageDrawer::drawThumbnail(QPainter* dc, const RECT& cellRect, SeriesInfo* series, ImageInfo* image, int style)
{
    const int w = cellRect.right - cellRect.left, h = cellRect.bottom - cellRect.top;
    if (!dc || w < 10 || h < 10)
        return;
    if (!image) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kNoImage, cellRect));
        return;
    }
    // A loader may hold the record for long: the painting thread waits a
    // little, then shows the placeholder and asks for another look.
    ImageInfoLocker locker(image);
    if (!locker.lockWithTimeout(kThumbnailLockWait)) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kNoImage, cellRect));
        repaintWanted = true;
        if (repaintRequest)
            repaintRequest();
        return;
    }
    if (image->hasImageError()) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kNoImage, cellRect));
        return;
    }
    if (isWebPlaceholderStudy(*image)) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kWebPlaceholder, cellRect));
        return;
    }
    const std::string& sopClass = image->getAttr(ImageAttr::SopClassUid);
    if (!image->hasImage() && !isDocumentSopClass(sopClass))
        ImageDrawerHost::instance().loadThumbnailImage(*image, 0);
    if (image->hasImageError()) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kNoImage, cellRect));
        return;
    }
    if (image->hasPixelImage()) {
        DrawUtil::WindowOriginShift shift(dc, cellRect.left, cellRect.top);
        image->drawBitmap(dc, w, h, -1, settings().pane.thumbnailSmooth ? 1 : 0);
    } else if (!image->hasImage()) {
        drawFittedPicture(dc, cellRect, cellPicture(ImageDrawerHost::kSopClassIcon, cellRect, sopClass));
    }
    drawThumbnailCaption(dc, cellRect, series, image, style);
}

void ImageDrawer::drawFileSize(QPainter* dc, const RECT& cellRect, TreeItem* item, int style)
{
    if (!dc || !item || cellRect.right - cellRect.left < 10 || cellRect.bottom - cellRect.top < 10)
        return;
    if (item->getLevel() == 1 || item->getLevel() == 2) {
        SeriesInfo* series = seriesOfItem(item);
        if (series)
            drawThumbnail(dc, cellRect, series, series->getThumbnailImage(false), style);
        return;
    }
    if (item->getLevel() != 4)
        return;
    auto* attachment = static_cast<AttachInfo*>(item);
    bool drawn = false;
    try {
        drawn = attachment->drawThumbnail(
            *dc, QRect(cellRect.left, cellRect.top, cellRect.right - cellRect.left, cellRect.bottom - cellRect.top));
    } catch (const std::exception&) {
        drawn = false;
    }
    if (!drawn)
        return;
    const ImageDrawerPaneSettings& p = settings().pane;
    std::uint64_t bytes = 0;
    const std::string& size = item->getValue(kAttachmentSize, 0);
    std::from_chars(size.data(), size.data() + size.size(), bytes);
    if (const QFont* font = thumbnailFont()) {
        const std::string caption = item->getValue(kAttachmentName, 0) + "\n" + item->getValue(kAttachmentLabel, 0) +
                                    "\n" + fileSizeText(bytes);
        DrawUtil::TextStyle style;
        style.align = DrawUtil::kAlignBottom;
        style.colour = p.attachColour;
        if (p.thumbnailDrawType == "invert") {
            style.kind = DrawUtil::kInverted;
        } else if (p.thumbnailDrawType == "shadow") {
            style.kind = DrawUtil::kShadow;
            style.shadowColour = DrawUtil::getContrastColor(p.attachColour);
        }
        const RECT box{cellRect.left + 4, cellRect.top + 4, cellRect.right - 4, cellRect.bottom - 4};
        DrawUtil::drawTextInRect(DrawUtil::Canvas{dc, true}, box, font, caption, style);
    }
    const QImage icon = ImageDrawerHost::instance().picture(ImageDrawerHost::kAttachmentIcon, 16);
    if (!icon.isNull())
        dc->drawImage(QPoint(cellRect.right - 20, cellRect.top), icon);
}

void ImageDrawer::pickThumbnailImage(TreeItem* item, bool wait)
{
    SeriesInfo* series = seriesOfItem(item);
    ImageInfo* image = series ? series->getThumbnailImage(false) : nullptr;
    if (!image || image->hasImageError())
        return;
    ImageInfoLocker locker(image);
    if (!locker.lock(wait))
        return;
    if (isWebPlaceholderStudy(*image))
        return;
    const std::string sopClass = image->getAttr(ImageAttr::SopClassUid);
    if (!image->getBitmap() && isDocumentSopClass(sopClass)) {
        if (Logger* logger = util::appLogger())
            logger->writeFormat(Logger::kDebug, "Don't search thumnail of document type:[SopClassUid=%s]",
                                sopClass.c_str());
        return;
    }
    if (!image->hasPixelImage())
        ImageDrawerHost::instance().loadThumbnailImage(*image, image->getBitmap() ? 2 : 0);
    if (SFDicomFile* file = image->getDicomFile()) {
        const std::vector<std::uint16_t> groups = groupsToRemove(settings().pane.removePrivateGroups);
        if (!groups.empty())
            file->removeGroups(groups);
    }
}
