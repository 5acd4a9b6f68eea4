// Drawing an image at a zoom, rotation and mirror into a painter or a
// caller's buffer, the render caches behind it, the preview of thumbnails,
// flips of the stored pixels and the value read-out under the cursor.

#include "image/BitmapInfo.h"
#include "image/BufferPtr.h"
#include "image/DrawBitmap.h"
#include "image/IBufferObject.h"
#include "image/OpacityData.h"
#include "image/PaletteManager.h"
#include "image/VMkImage.h"
#include "image/ZoomResample.h"
#include "util/NamedBuffer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

int paddedRow(int bytesPerPixel, int width)
{
    return (bytesPerPixel * width + 3) / 4 * 4;
}

// A coordinate of a rotated corner: truncated, and raised by 1 when it had
// a fraction and is not negative.
int cornerCoordinate(double value)
{
    const double truncated = std::trunc(value);
    return static_cast<int>(truncated) + (truncated != value && truncated >= 0 ? 1 : 0);
}

// The mean stored value of a pixel's samples × slope × factor − offset.
double meanValue(const VMkImage& image, util::IBufferObject* pixels, int x, int y, double factor)
{
    const int samples = image.getSamplesPerPixel();
    if (!image.hasPixels() || samples < 1)
        return 0;
    util::BufferPtr<std::uint8_t> locked(pixels);
    double sum = 0;
    for (int s = 0; s < samples; ++s)
        sum += image.getStoredValue(x, y, s);
    return sum / samples * image.getRescaleSlope() * factor - image.getValueOffset();
}

} // namespace

void util::invertTable256(std::uint8_t* table)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(~table[i]);
}

void util::applyLutToTable256(std::uint8_t* table, const OpacityData& lut)
{
    for (int i = 0; i < 256; ++i)
        table[i] = lut.bits() <= 8 ? lut.lookup8(table[i]) : static_cast<std::uint8_t>(lut.lookup16(table[i], 8));
}

bool VMkImage::render(double zoom, int rotation, bool mirror, util::NamedBuffer* target, util::Interpolation interpolation,
                      long long byteLimit)
{
    renderValid = true;
    int zoomedWidth = 0, zoomedHeight = 0;
    util::scaleSize(width, height, zoom, &zoomedWidth, &zoomedHeight);
    const auto fullSize = [this] {
        renderWidth = width;
        renderHeight = height;
        renderZoom = 1;
        scaledRenderValid = false;
        fullRenderValid = false;
        return true;
    };
    if (display.regionMode) {
        if (hasZoomCache())
            dropZoomCache(true);
        return fullSize();
    }
    if (hasZoomCache())
        dropZoomCache(false);
    if (display.directRender) {
        if (!fullRenderValid) {
            if (!caches.fullRender)
                caches.fullRender = std::make_unique<util::NamedBuffer>();
            if (!renderToBuffer(caches.fullRender.get(), false, rotation, mirror, nullptr))
                return false;
            renderWidth = width;
            renderHeight = height;
            renderZoom = 1;
            fullRenderValid = true;
        }
        scaledRenderValid = false;
        return true;
    }
    if (zoom == 1.0)
        return fullSize();
    if (byteLimit >= 0 && byteLimit / zoomedHeight <= paddedRow(samplesPerPixel, zoomedWidth))
        return fullSize();
    if (zoom == renderZoom && scaledRenderValid && caches.scaledRender.get())
        return true;
    if (!target || !renderToBuffer(target, false, rotation, mirror, nullptr))
        return false;
    if (!caches.scaledRender)
        caches.scaledRender = util::createBuffer<std::uint8_t>({}, 0);
    const int sourceRow = paddedRow(renderBytesPerPixel, width);
    const int row = paddedRow(renderBytesPerPixel, zoomedWidth);
    std::size_t bytes = 0;
    if (!caches.scaledRender || !util::checkedProduct({std::size_t(row), std::size_t(zoomedHeight)}, bytes) ||
        !caches.scaledRender->allocate(bytes))
        return false;
    caches.scaledRender->setValid(true);
    {
        util::BufferPtr<std::uint8_t> out(caches.scaledRender.get());
        if (!out.get() || out.size() < bytes || target->size() < std::size_t(sourceRow) * std::size_t(height))
            return false;
        const bool invert = !PaletteManager::instance().paletteMode() && display.inverted && !display.colorLut;
        util::zoom8({target->data(), width, height, sourceRow, renderBytesPerPixel},
                    {.data = out.get(), .width = zoomedWidth, .height = zoomedHeight, .stride = row},
                    {.zoom = zoom, .mode = interpolation, .borderHigh = invert});
    }
    renderWidth = zoomedWidth;
    renderHeight = zoomedHeight;
    renderZoom = zoom;
    scaledRenderValid = true;
    fullRenderValid = false;
    return true;
}

RECT VMkImage::computeVisibleArea(Size* sizeOut, POINT* originOut, const ViewTransform& view, int renderedWidth,
                                  int renderedHeight)
{
    const POINT origin = view.origin, centre = view.centre;
    const RECT& clip = view.clip;
    const Size viewSize = view.viewSize;
    const int rotation = view.rotation;
    const double zoom = view.zoom;
    RECT area = clip;
    const double angle = -rotation * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int w = viewSize.width, h = viewSize.height;
    const POINT corners[] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    for (const POINT& p : corners) {
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        const int x = cornerCoordinate(centre.x + dx * c - dy * s);
        const int y = cornerCoordinate(centre.y + dx * s + dy * c);
        area.left = std::min(area.left, x);
        area.top = std::min(area.top, y);
        area.right = std::max(area.right, x);
        area.bottom = std::max(area.bottom, y);
    }
    // The zoomed image lies at (clip.left - origin.x, clip.top - origin.y).
    const int imageLeft = clip.left - origin.x;
    const int imageTop = clip.top - origin.y;
    if (zoom > std::numeric_limits<double>::min() && renderedWidth > 0 && renderedHeight > 0) {
        area.left = std::max(area.left, imageLeft);
        area.top = std::max(area.top, imageTop);
        area.right = std::min(area.right, imageLeft + static_cast<int>(renderedWidth * zoom));
        area.bottom = std::min(area.bottom, imageTop + static_cast<int>(renderedHeight * zoom));
    }
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    if (originOut)
        *originOut = POINT{clip.left - area.left, clip.top - area.top};
    if (sizeOut)
        *sizeOut = Size{area.right - area.left, area.bottom - area.top};
    return area;
}

bool VMkImage::scaleFullRender(util::NamedBuffer* target, const std::uint8_t* source, Size sourceSize,
                               const RECT& visible, const util::ZoomSettings& settings) const
{
    const int sourceWidth = sourceSize.width, sourceHeight = sourceSize.height;
    const int visibleWidth = visible.width(), visibleHeight = visible.height();
    const int row = paddedRow(renderBytesPerPixel, visibleWidth);
    std::size_t bytes = 0;
    if (!target || visibleWidth <= 0 || visibleHeight <= 0 ||
        !util::checkedProduct({std::size_t(row), std::size_t(visibleHeight)}, bytes) ||
        (target->size() != bytes && !target->allocate(bytes, false)))
        return false;
    return util::zoom8({source, sourceWidth, sourceHeight, paddedRow(renderBytesPerPixel, sourceWidth),
                        renderBytesPerPixel},
                       {target->data(), visible.left, visible.top, visibleWidth, visibleHeight, row}, settings);
}

VMkImage::Size VMkImage::draw(QPainter* dc, const ViewTransform& view, const DrawOptions& options, POINT* originOut)
{
    const double zoom = view.zoom;
    const int rotation = view.rotation;
    const POINT origin = view.origin;
    const RECT& clip = view.clip;
    POINT centre = view.centre;
    util::NamedBuffer* target = options.target;
    util::NamedBuffer* scratch = options.scratch;
    std::unique_ptr<util::NamedBuffer> ownTarget;
    if (!target) {
        ownTarget = std::make_unique<util::NamedBuffer>();
        target = ownTarget.get();
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    Size size;
    if (originOut)
        *originOut = origin;
    if (!render(zoom, rotation, view.mirror, target, options.interpolation, options.byteLimit))
        return size;
    const bool invert = !PaletteManager::instance().paletteMode() && display.inverted && !display.colorLut;
    // Resamples the visible part of a full-size rendering and draws it.
    const auto drawVisible = [&](const std::uint8_t* bits, int bitsWidth, int bitsHeight) {
        POINT shifted;
        const RECT area = computeVisibleArea(&size, &shifted, view, bitsWidth, bitsHeight);
        const int x0 = area.left - (clip.left - origin.x);
        const int y0 = area.top - (clip.top - origin.y);
        if (!scaleFullRender(target, bits, {bitsWidth, bitsHeight}, {x0, y0, x0 + size.width, y0 + size.height},
                             {zoom, options.interpolation, invert, options.fit})) {
            size = Size();
            return;
        }
        if (originOut)
            *originOut = shifted;
        if (dc) {
            caches.bitmapInfo.reset(
                makeBitmapInfo(caches.bitmapInfo.release(), size.width, size.height, 8, renderBytesPerPixel));
            DrawUtil::drawDib(dc, shifted, clip, rotation, target->data(), caches.bitmapInfo.get(), &centre);
        }
    };
    if (scaledRenderValid && caches.scaledRender.get() && caches.scaledRender->size()) {
        util::BufferPtr<std::uint8_t> bits(caches.scaledRender.get());
        if (dc) {
            caches.bitmapInfo.reset(
                makeBitmapInfo(caches.bitmapInfo.release(), renderWidth, renderHeight, 8, renderBytesPerPixel));
            DrawUtil::drawDib(dc, origin, clip, rotation, bits.get(), caches.bitmapInfo.get(), &centre);
        } else if (!target->allocate(bits.size(), false)) {
            display.regionChanged = 0;
            return size;
        } else {
            std::memcpy(target->data(), bits.get(), bits.size());
        }
        size = Size{renderWidth, renderHeight};
    } else if (fullRenderValid && caches.fullRender.get() && caches.fullRender->size()) {
        drawVisible(caches.fullRender->data(), renderWidth, renderHeight);
    } else {
        std::unique_ptr<util::NamedBuffer> ownScratch;
        if (!scratch) {
            ownScratch = std::make_unique<util::NamedBuffer>();
            scratch = ownScratch.get();
        }
        const RECT part = display.regionMode && !display.regionChanged ? display.region : RECT{};
        if (renderToBuffer(scratch, false, rotation, view.mirror, &part))
            drawVisible(scratch->data(), width, height);
    }
    display.regionChanged = 0;
    return size;
}

void VMkImage::drawToDC(QPainter* dc, double zoom, int rotation, bool mirror, POINT pan, const RECT& destination)
{
    if (!dc)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    util::NamedBuffer grey;
    if (!renderHighBit(&grey, rotation, mirror))
        return;
    const int sourceWidth = (width + 1) / 2 * 2;
    const int outWidth = (destination.right - destination.left + 1) / 2 * 2;
    const int outHeight = destination.bottom - destination.top;
    if (outWidth <= 0 || outHeight <= 0)
        return;
    std::vector<std::uint16_t> zoomed(std::size_t(outWidth) * std::size_t(outHeight));
    util::zoom12({reinterpret_cast<const std::uint16_t*>(grey.data()), width, height, sourceWidth, 1},
                 {zoomed.data(), pan.x, pan.y, outWidth, outHeight, outWidth},
                 {.zoom = zoom,
                  .mode = zoom >= 1 ? util::Interpolation::Bicubic : util::Interpolation::AreaAverage,
                  .borderHigh = display.inverted});
    const std::unique_ptr<BITMAPINFO> info = util::createBitmapInfo(outWidth, outHeight, 12, 1, nullptr, display.inverted);
    DrawUtil::drawDib(dc, POINT{}, destination, 0, reinterpret_cast<const std::uint8_t*>(zoomed.data()), info.get(),
                      nullptr);
}

void VMkImage::stretchDraw(QPainter* dc, int x, int y, int w, int h, int maxSide, bool halftone)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (maxSide < 0)
        maxSide = std::max(w, h);
    if (!caches.previewBitmapInfo || !caches.previewBits || maxSide != previewSize) {
        previewSize = maxSide;
        int previewWidth = width, previewHeight = height;
        const int longer = std::max(width, height);
        if (longer > maxSide && maxSide > 0) {
            const double scale = double(maxSide) / longer;
            previewWidth = width >= height ? maxSide : std::max(1, int(std::lround(width * scale)));
            previewHeight = width >= height ? std::max(1, int(std::lround(height * scale))) : maxSide;
            if (!buildPreview(scale, previewWidth, previewHeight,
                              halftone ? util::Interpolation::AreaAverage : util::Interpolation::Bilinear)) {
                dropPreview();
                previewWidth = width;
                previewHeight = height;
            }
        } else {
            dropPreview();
        }
        caches.previewBitmapInfo.reset(
            makeBitmapInfo(nullptr, previewWidth, previewHeight, 8, display.colorMap ? 3 : samplesPerPixel));
        if (!caches.previewBits)
            caches.previewBits = std::make_unique<util::NamedBuffer>();
        if (!renderToBuffer(caches.previewBits.get(), true, 0, false, nullptr)) {
            caches.previewBitmapInfo.reset();
            return;
        }
    }
    if (!dc)
        return;
    const int bitmapWidth = caches.previewBitmapInfo->bmiHeader.biWidth;
    const int bitmapHeight = std::abs(caches.previewBitmapInfo->bmiHeader.biHeight);
    const double s = util::getFitRatio(bitmapWidth, bitmapHeight, w, h);
    const int boxWidth = int(bitmapWidth * s), boxHeight = int(bitmapHeight * s);
    const int left = x + (w - boxWidth) / 2, top = y + (h - boxHeight) / 2;
    DrawUtil::stretchDib(dc, RECT{left, top, left + boxWidth, top + boxHeight}, caches.previewBits->data(),
                         caches.previewBitmapInfo.get(), halftone && s != 1);
}

void VMkImage::flip(bool horizontal, bool vertical)
{
    if (horizontal)
        mirroredHorizontally = !mirroredHorizontally;
    if (vertical)
        mirroredVertically = !mirroredVertically;
    if (!horizontal && !vertical)
        return;
    // Horizontal: the mirror alone; both: half a turn; vertical: half a
    // turn and the mirror.
    rotate(horizontal && !vertical ? 0 : 180, horizontal != vertical);
}

double VMkImage::getMeanValue(int x, int y) const
{
    return meanValue(*this, storage.pixels.get(), x, y, display.valueFactor);
}

double VMkImage::getValueAt(int x, int y, bool useFactor, double factor) const
{
    double mapped = 0;
    if (getMappedMean(mapped, x, y))
        return mapped;
    return meanValue(*this, storage.pixels.get(), x, y, useFactor ? factor : display.valueFactor);
}
