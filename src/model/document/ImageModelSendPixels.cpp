// The pixels of one image of a stack for sending it as a secondary capture:
// the image as shown (packed RGB), the view as shown with its layers, or
// the image's own samples resampled to the output size. Fused renderings
// of a stack with a fusion child are not made here: the plain image is
// rendered.

#include "model/document/ImageModel.h"

#include "image/IBufferObject.h"
#include "image/VMkImage.h"
#include "image/ZoomResample.h"
#include "image/draw/PositionerFigure.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/document/IStackDrawer.h"
#include "model/document/QXImageDoc.h"
#include "mpr/VoxelData.h"
#include "util/NamedBuffer.h"

#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

bool validSize(int width, int height)
{
    return width > 0 && height > 0 && width <= ImageModel::kMaxSendSide && height <= ImageModel::kMaxSendSide;
}

// Packs an RGB32 picture as red, green, blue rows without padding.
bool packRgb(const QImage& picture, util::NamedBuffer* out)
{
    const int w = picture.width(), h = picture.height();
    if (!out->allocate(std::size_t(w) * std::size_t(h) * 3, true))
        return false;
    std::uint8_t* to = out->data();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *to++ = static_cast<std::uint8_t>(qRed(row[x]));
            *to++ = static_cast<std::uint8_t>(qGreen(row[x]));
            *to++ = static_cast<std::uint8_t>(qBlue(row[x]));
        }
    }
    return true;
}

// Draws the image fitted into a picture of width x height; its pane size
// is that of the picture for the drawing only.
bool drawImageInto(ImageInfo& image, QPainter& painter, int width, int height)
{
    const int paneWidth = image.getPaneWidth(), paneHeight = image.getPaneHeight();
    image.setPaneSize(width, height);
    const bool drawn = image.draw(&painter, 8, nullptr, nullptr, 0, 0) != 0;
    image.setPaneSize(paneWidth, paneHeight);
    return drawn;
}

} // namespace

int ImageModel::resampleInterpolation(double scale)
{
    return scale < 1 ? 0 : (scale > 1 ? 2 : 1);
}

bool ImageModel::renderImageRgb(util::NamedBuffer* out, ImageInfo* image)
{
    if (!out || !image)
        return false;
    ImageInfoLocker locker(image);
    locker.lock(true);
    if (!image->hasPixelImage())
        return false;
    const int w = image->getWidth(), h = image->getHeight();
    if (!validSize(w, h))
        return false;
    image->rescaleForWindow(w, h, true, nullptr, false);
    QImage picture(w, h, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        if (!drawImageInto(*image, painter, w, h))
            return false;
    }
    return packRgb(picture, out);
}

bool ImageModel::renderViewRgb(util::NamedBuffer* out, ImageInfo* image, int width, int height,
                               bool withPositioner, int overlayLevel)
{
    if (!out || !image || !validSize(width, height))
        return false;
    ImageInfoLocker locker(image);
    locker.lock(true);
    if (!image->hasPixelImage())
        return false;
    image->rescaleForWindow(width, height, false, nullptr, true);
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    picture.fill(Qt::black);
    const RECT rect{0, 0, width, height};
    {
        QPainter painter(&picture);
        if (!drawImageInto(*image, painter, width, height))
            return false;
        if (std::unique_ptr<IStackDrawer> drawer = IStackDrawer::create(document_, IStackDrawer::kModeNormal)) {
            ImageModel* active = document_ && document_->getActiveModel() ? document_->getActiveModel() : this;
            drawer->setOverlayOptions(active, overlayLevel);
            drawer->setGraphicLayers(true);
            drawer->drawColorMap(painter, rect, this, image, false);
            drawer->drawAnnotations(painter, rect, this, image, false);
            drawer->drawGraphicLayers(painter, rect, this, image, false);
        }
        PositionerFigure* figure = document_ ? document_->getPositionerFigure() : nullptr;
        if (withPositioner && figure && volume_) {
            dPain plane = obliquePlane_;
            if (volume_->convertPlane(plane, volumeOption_ ? 257 : 1) && figure->draw(plane, false, false, false))
                figure->blit(&painter, 0, height - figure->getHeight() - 10);
        }
    }
    return packRgb(picture, out);
}

bool ImageModel::resampleImagePixels(util::NamedBuffer* out, ImageInfo* image, int width, int height)
{
    if (!out || !image || !validSize(width, height))
        return false;
    ImageInfoLocker locker(image);
    locker.lock(true);
    image->rescaleForWindow(width, height, false, nullptr, true);
    const VMkImage* pixels = image->getPixelImage();
    util::IBufferObject* buffer = pixels ? pixels->getPixelBuffer() : nullptr;
    if (!buffer || !pixels->hasPixels())
        return false;
    const int bytes = (pixels->getBitsAllocated() - 1) / 8 + 1;
    const int samples = pixels->getSamplesPerPixel();
    const int sw = pixels->getWidth(), sh = pixels->getHeight();
    if (sw <= 0 || sh <= 0 || samples <= 0 || bytes < 1 || bytes > 2)
        return false;
    const int stride = (sw * samples + 3) / 4 * 4;  // samples per source row
    buffer->lock();
    const bool enough = buffer->size() >= std::size_t(stride) * std::size_t(sh) * std::size_t(bytes);
    const double scale = image->getDisplayScale(0);
    double panX = 0, panY = 0;
    image->getPanOffset(scale, panX, panY);
    static const util::Interpolation kModes[] = {util::Interpolation::Nearest, util::Interpolation::Bilinear,
                                                 util::Interpolation::Bicubic};
    const util::ZoomPlacement placement{width, height, scale, panX, panY, kModes[resampleInterpolation(scale)]};
    bool done = false;
    if (enough && scale > 0) {
        if (bytes == 1) {
            const util::Source<std::uint8_t> source{static_cast<const std::uint8_t*>(buffer->data()), sw, sh, stride,
                                                    samples};
            done = util::resample8(source, out, placement);
        } else if (pixels->getIsSigned()) {
            const util::Source<std::int16_t> source{static_cast<const std::int16_t*>(buffer->data()), sw, sh, stride,
                                                    samples};
            done = util::resample16(source, out, placement);
        } else {
            const util::Source<std::uint16_t> source{static_cast<const std::uint16_t*>(buffer->data()), sw, sh,
                                                     stride, samples};
            done = util::resample16u(source, out, placement);
        }
    }
    buffer->unlock();
    return done;
}
