#include "view/tools/ToolImageUtil.h"

#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/MovieSettings.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/render/ImageDrawer.h"

#include <QImage>
#include <QPainter>

namespace {

void logMessage(int level, int number)
{
    if (Logger* log = Logger::processLogger())
        log->write(level, util::getMessage(static_cast<std::uint32_t>(number)));
}

// The focus image when the model shows a stereo movie pair, else null.
const ImageInfo* stereoMovieFocus(const ImageModel* model)
{
    if (!model || !model->isStereo())
        return nullptr;
    const ImageInfo* focus = model->getFocusImageEx(false);
    return focus && util::isMovieImage(focus) ? focus : nullptr;
}

} // namespace

bool util::isInFirstStereoTile(POINT p, const ImageModel* model)
{
    if (!model)
        return false;
    const SIZE tile = model->getPanelSize();
    return p.x >= 0 && p.y >= 0 && p.x < tile.cx && p.y < tile.cy;
}

ImageInfo* util::imageAtPoint(POINT point, const ImageModel* model)
{
    if (!model || !model->hasFocusImage())
        return nullptr;
    ImageInfo* focus = model->getFocusImage();
    if (!focus || !stereoMovieFocus(model))
        return focus;
    switch (model->getStereoArrangement()) {
    case 1:
        return isInFirstStereoTile(point, model) ? focus : focus->getPairedImage();
    case 2:
        return focus;
    case 3:
        return focus->getPairedImage();
    default:
        return nullptr;
    }
}

bool util::isPointOnSecondImage(POINT point, const ImageModel* model)
{
    if (!stereoMovieFocus(model))
        return false;
    switch (model->getStereoArrangement()) {
    case 1:
        return !isInFirstStereoTile(point, model);
    case 3:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<QImage> util::renderImageToDib(ImageModel* model, QXImageDoc*, ImageInfo* image, bool useSize,
                                               int width, int height)
{
    logMessage(Logger::kMessage, msg::CreatingBitmap_1898);
    VMkImage* pixels = image ? image->getPixelImage() : nullptr;
    if (!pixels) {
        logMessage(Logger::kError, msg::CouldNotAcquireVMkImageg_1899);
        return nullptr;
    }
    if (!useSize || width <= 0 || height <= 0) {
        width = pixels->getWidth();
        height = pixels->getHeight();
    }
    auto bitmap = width > 0 && height > 0 ? std::make_unique<QImage>(width, height, QImage::Format_RGB888) : nullptr;
    if (!bitmap || bitmap->isNull()) {
        logMessage(Logger::kError, msg::FailedToCreateDIB_1900);
        return nullptr;
    }
    bitmap->fill(Qt::black);
    QPainter painter(bitmap.get());
    if (!painter.isActive()) {
        logMessage(Logger::kError, msg::FailedToCreateCompatibleDC_1901);
        return nullptr;
    }
    ImageDrawer drawer(nullptr, 2);
    drawer.setOverlayOptions(true, model, false, true);
    const RECT none{};
    drawer.draw(&painter, model, image, 8, 0, 1, SIZE{width, height}, none, none, false, false);
    painter.end();
    return bitmap;
}
