// Drawing an image record: the interpolation by display scale, the drawing
// of the record and its tiles, the base and overlay renderings of a fused
// display with the render cache, prepared bitmaps and pictures of the
// record written as BMP or JPEG files.

#include "model/ImageInfo.h"

#include "image/BitmapInfo.h"
#include "image/DIBImage.h"
#include "image/DrawBitmap.h"
#include "image/VMkImage.h"
#include "image/codec/Raw2Jpg.h"
#include "model/FusionParameter.h"
#include "model/ImageParam.h"
#include "mpr/MPRCache.h"
#include "util/NamedBuffer.h"
#include "util/TextUtil.h"

#include <cmath>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> renderCacheOption{false};

std::size_t rowBytesOf(int width, int bytesPerPixel)
{
    return (std::size_t(width) * std::size_t(bytesPerPixel) + 3) / 4 * 4;
}

util::Interpolation interpolationOf(int mode)
{
    return mode >= 0 && mode <= 5 ? static_cast<util::Interpolation>(mode) : util::Interpolation::Nearest;
}

// The view of a pane of width × height showing an image at a scale, turned
// and mirrored, centred at centre.
ViewTransform paneView(double scale, int rotation, bool mirror, int width, int height, POINT centre)
{
    ViewTransform view;
    view.zoom = scale;
    view.rotation = rotation;
    view.mirror = mirror;
    view.clip = RECT{0, 0, width, height};
    view.viewSize = {width, height};
    view.centre = centre;
    return view;
}

// The scroll position of a pane view that puts the record's corner at its
// display origin (centred when smaller than the pane, panned otherwise).
POINT scrollOf(const ImageInfo& record)
{
    double x = 0, y = 0;
    record.getDisplayOrigin(x, y, -1);
    return POINT{-util::roundToInt(x), -util::roundToInt(y)};
}

// A new file readable by its owner only (an existing one is cut to nothing
// and gets that mode); false when it cannot be made.
bool createPrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void ImageInfo::setUseRenderCache(bool on)
{
    renderCacheOption.store(on, std::memory_order_relaxed);
}

bool ImageInfo::getUseRenderCache()
{
    return renderCacheOption.load(std::memory_order_relaxed);
}

int ImageInfo::getInterpolationMode(double scale) const
{
    if (fixedInterpolation)
        return scale < 1 ? 0 : 4;
    if (scale < 1)
        return interpolationBelowOne;
    if (scale < interpolationThreshold)
        return interpolationMiddle;
    return interpolationAbove;
}

double ImageInfo::drawScale() const
{
    const double scale = getDisplayScale(0);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

int ImageInfo::draw(QPainter* dc, int mode, util::NamedBuffer* bufferA, util::NamedBuffer* bufferB, int /*p1*/,
                    int /*p2*/)
{
    if (!pixelImage)
        return 0;
    const double scale = drawScale();
    const int chosen = getInterpolationMode(scale);
    const int own = smoothOverride ? 5 : chosen;
    const int width = std::max(paneWidth, 1), height = std::max(paneHeight, 1);
    const auto paint = [&](VMkImage& image, POINT centre, int interpolation, POINT scroll) {
        if (mode == 8) {
            DrawOptions options;
            options.target = bufferA;
            options.scratch = bufferB;
            options.interpolation = interpolationOf(interpolation);
            ViewTransform view = paneView(scale, rotation, flipped, width, height, centre);
            view.origin = scroll;
            image.draw(dc, view, options);
        } else {
            const int w = int(image.getWidth() * scale), h = int(image.getHeight() * scale);
            image.drawToDC(dc, scale, rotation, flipped, POINT{0, 0},
                           RECT{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h});
        }
    };
    if ((tilingMode == kHorizontalStrip || tilingMode == kVerticalStrip) && !tiledFrames.empty()) {
        // The record first, then its tiles, each at the centre of its part.
        const int parts = int(tiledFrames.size()) + 1;
        for (int k = 0; k < parts; ++k) {
            ImageInfo* record = k == 0 ? this : tiledFrames[std::size_t(k - 1)];
            if (!record->pixelImage)
                continue;
            const POINT centre = tilingMode == kHorizontalStrip
                                     ? POINT{width * (2 * k + 1) / (2 * parts), height / 2}
                                     : POINT{width / 2, height * (2 * k + 1) / (2 * parts)};
            paint(*record->pixelImage, centre, k == 0 ? own : chosen, POINT{0, 0});
        }
        return 1;
    }
    // The view scrolls so that the image's corner lands at its display
    // origin (centred when it is smaller than the pane, panned otherwise).
    paint(*pixelImage, POINT{width / 2, height / 2}, own, scrollOf(*this));
    return 1;
}

int ImageInfo::renderForFusion(FusionParameter& parameter, bool asRgb)
{
    if (!pixelImage)
        return 0;
    const int width = std::max(paneWidth, 1), height = std::max(paneHeight, 1);
    DrawOptions options;
    options.target = &parameter.fusedBuffer;
    options.interpolation = interpolationOf(smoothOverride ? 5 : getInterpolationMode(drawScale()));
    POINT origin{};
    ViewTransform view = paneView(drawScale(), rotation, flipped, width, height, POINT{width / 2, height / 2});
    view.origin = scrollOf(*this);
    const VMkImage::Size size = pixelImage->draw(nullptr, view, options, &origin);
    if (size.width <= 0 || size.height <= 0)
        return 0;
    const int bytesPerPixel = pixelImage->getRenderBytesPerPixel();
    const std::size_t sourceRow = rowBytesOf(size.width, bytesPerPixel);
    if (parameter.fusedBuffer.size() < sourceRow * std::size_t(size.height))
        return 0;
    parameter.baseBytesPerPixel = bytesPerPixel;
    parameter.baseWidth = size.width;
    parameter.baseHeight = size.height;
    parameter.originX = -origin.x;
    parameter.originY = -origin.y;
    const std::uint8_t* source = parameter.fusedBuffer.data();
    const std::uint8_t* table = pixelImage->getColorLutTable();
    if (asRgb) {
        const std::size_t row = rowBytesOf(size.width, 3);
        std::uint8_t* out = nullptr;
        if (getUseRenderCache()) {
            if (!renderCache)
                renderCache = std::make_unique<RenderCache>();
            renderCache->bits.assign(row * std::size_t(size.height), 0);
            renderCache->originX = parameter.originX;
            renderCache->originY = parameter.originY;
            out = renderCache->bits.data();
        } else {
            if (!parameter.baseBitmap.allocate(row * std::size_t(size.height), true))
                return 0;
            out = parameter.baseBitmap.data();
        }
        for (int y = 0; y < size.height; ++y) {
            const std::uint8_t* in = source + std::size_t(y) * sourceRow;
            std::uint8_t* to = out + std::size_t(y) * row;
            for (int x = 0; x < size.width; ++x) {
                if (bytesPerPixel >= 3) {
                    std::memcpy(to + 3 * x, in + std::size_t(x) * std::size_t(bytesPerPixel), 3);
                } else if (table) {
                    std::memcpy(to + 3 * x, table + 4 * std::size_t(in[x]), 3);
                } else {
                    to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = in[x];
                }
            }
        }
        parameter.basePalette = nullptr;
        parameter.inPlace = true;
    } else {
        if (!parameter.baseBuffer.allocate(sourceRow * std::size_t(size.height), false))
            return 0;
        std::memcpy(parameter.baseBuffer.data(), source, sourceRow * std::size_t(size.height));
        parameter.basePalette = table;
        parameter.inPlace = false;
    }
    // The information block of the 24-bit base bitmap.
    if (getUseRenderCache()) {
        if (!renderCache)
            renderCache = std::make_unique<RenderCache>();
        std::unique_ptr<BITMAPINFO> info(pixelImage->makeBitmapInfo(nullptr, size.width, size.height, 8, 3));
        renderCache->info.resize(sizeof(BITMAPINFO));
        std::memcpy(renderCache->info.data(), info.get(), sizeof(BITMAPINFO));
    } else {
        parameter.bitmapInfo.reset(
            pixelImage->makeBitmapInfo(parameter.bitmapInfo.release(), size.width, size.height, 8, 3));
    }
    return 1;
}

int ImageInfo::drawFused(ImageInfo& base, FusionParameter& parameter, bool resetInvert)
{
    if (!pixelImage || &base == this)
        return 0;
    if (resetInvert && invert)
        setInvert(false);
    setRotation(base.rotation, base.flipped);
    double scale = base.drawScale();
    const ImageParam* own = getImageParam();
    const ImageParam* other = base.getImageParam();
    if (own && other && own->spacingX > 0 && other->spacingX > 0) {
        const double ownSpacing = own->spacingX / (own->magnification > 0 ? own->magnification : 1.0);
        const double baseSpacing = other->spacingX / (other->magnification > 0 ? other->magnification : 1.0);
        scale = ownSpacing / baseSpacing * base.drawScale();
    }
    if (scale > 0) {
        focusWidth *= drawScale() / scale;
        focusHeight *= drawScale() / scale;
    }
    panX = parameter.offsetX * base.drawScale() / (parameter.scale != 0 ? parameter.scale : 1.0) + base.panX;
    panY = parameter.offsetY * base.drawScale() / (parameter.scale != 0 ? parameter.scale : 1.0) + base.panY;
    zoomMode = 0;
    fitMode = 0;
    panScale = zoomFactor = scale;
    paneWidth = base.paneWidth;
    paneHeight = base.paneHeight;

    const int width = std::max(paneWidth, 1), height = std::max(paneHeight, 1);
    DrawOptions options;
    options.target = &parameter.fusedBuffer;
    options.interpolation = interpolationOf(smoothOverride ? 5 : getInterpolationMode(scale));
    POINT origin{};
    ViewTransform view = paneView(scale, rotation, flipped, width, height, POINT{width / 2, height / 2});
    view.origin = scrollOf(*this);
    const VMkImage::Size size = pixelImage->draw(nullptr, view, options, &origin);
    if (size.width <= 0 || size.height <= 0 || parameter.baseWidth <= 0 || parameter.baseHeight <= 0)
        return 0;
    const int overlayBytes = colorMap ? 3 : pixelImage->getRenderBytesPerPixel();
    if (parameter.fusedBuffer.size() < rowBytesOf(size.width, overlayBytes) * std::size_t(size.height))
        return 0;
    const int x = -origin.x - parameter.originX;
    const int y = -origin.y - parameter.originY;

    const std::size_t baseBytes = rowBytesOf(parameter.baseWidth, 3) * std::size_t(parameter.baseHeight);
    std::uint8_t* destination = nullptr;
    if (getUseRenderCache()) {
        if (!base.renderCache)
            base.renderCache = std::make_unique<RenderCache>();
        if (base.renderCache->bits.size() < baseBytes)
            base.renderCache->bits.resize(baseBytes);
        destination = base.renderCache->bits.data();
    } else {
        if (parameter.baseBitmap.size() < baseBytes && !parameter.baseBitmap.allocate(baseBytes, true))
            return 0;
        destination = parameter.baseBitmap.data();
    }
    const std::uint8_t* baseSource = nullptr;
    int baseBytesPerPixel = 3;
    if (!parameter.inPlace) {
        baseBytesPerPixel = parameter.baseBytesPerPixel;
        if (parameter.baseBuffer.size() < rowBytesOf(parameter.baseWidth, baseBytesPerPixel) *
                                              std::size_t(parameter.baseHeight))
            return 0;
        baseSource = parameter.baseBuffer.data();
    }
    const std::uint8_t* table = parameter.colorLut ? nullptr : pixelImage->getColorLutTable();
    MPRCache::resampleImage(destination, baseSource, parameter.baseWidth, parameter.baseHeight, baseBytesPerPixel,
                            static_cast<const std::uint8_t*>(parameter.basePalette), parameter.fusedBuffer.data(),
                            size.width, size.height, overlayBytes, table, parameter.rate, parameter.brightness, x, y,
                            parameter.blendFlag, parameter.fusionType, parameter.pattern, rescalePolicy == 3,
                            rescalePolicy == 3 ? fusionDrawScale : 1.0);
    base.displayChanged = false;
    return 1;
}

int ImageInfo::drawDib(QPainter* dc, FusionParameter* parameter)
{
    const RECT pane{0, 0, paneWidth, paneHeight};
    const POINT centre{paneWidth / 2, paneHeight / 2};
    if (getUseRenderCache()) {
        if (!renderCache || renderCache->bits.empty() || renderCache->info.size() < sizeof(BITMAPINFO))
            return 0;
        BITMAPINFO info;
        std::memcpy(&info, renderCache->info.data(), sizeof info);
        DrawUtil::drawDib(dc, POINT{renderCache->originX, renderCache->originY}, pane, rotation,
                          renderCache->bits.data(), &info, &centre);
        return 1;
    }
    if (!parameter || !parameter->bitmapInfo || !parameter->baseBitmap.data())
        return 0;
    DrawUtil::drawDib(dc, POINT{parameter->originX, parameter->originY}, pane, rotation, parameter->baseBitmap.data(),
                      parameter->bitmapInfo.get(), &centre);
    return 1;
}

const std::uint8_t* ImageInfo::getCachedDib(FusionParameter& parameter) const
{
    if (getUseRenderCache())
        return renderCache && !renderCache->bits.empty() ? renderCache->bits.data() : nullptr;
    return parameter.baseBitmap.data();
}

bool ImageInfo::hasRenderCache() const
{
    return !displayChanged && renderCache && !renderCache->bits.empty() && !renderCache->info.empty();
}

bool ImageInfo::drawBitmap(QPainter* dc, int width, int height, int a, int b)
{
    if (!dc || width <= 0 || height <= 0)
        return false;
    // The prepared bitmaps are drawn by the windows that made them; here the
    // same layout with the pixel images.
    const bool tiled = (tilingMode == kHorizontalStrip || tilingMode == kVerticalStrip) && !tiledFrames.empty();
    const int parts = tiled ? int(tiledFrames.size()) + 1 : 1;
    bool drawn = false;
    for (int k = 0; k < parts; ++k) {
        ImageInfo* record = k == 0 ? this : tiledFrames[std::size_t(k - 1)];
        if (!record->pixelImage)
            continue;
        int x = 0, y = 0, w = width, h = height;
        if (tiled && tilingMode == kHorizontalStrip)
            x = width * k / parts, w = width * (k + 1) / parts - x;
        else if (tiled)
            y = height * k / parts, h = height * (k + 1) / parts - y;
        record->pixelImage->stretchDraw(dc, x, y, w, h, a, b != 0);
        drawn = true;
    }
    return drawn;
}

bool ImageInfo::saveAsPicture(const std::string& path, int limit, int quality, const std::string& /*user*/)
{
    if (!pixelImage)
        return false;
    const int c = pixelImage->getWidth(), d = pixelImage->getHeight();
    if (c <= 0 || d <= 0)
        return false;
    int width = c, height = d;
    if (limit >= 0) {
        const long long larger = std::max(c, d), smaller = std::min(c, d);
        const int other = static_cast<int>(limit * smaller / larger);
        width = c >= d ? limit : other;
        height = c >= d ? other : limit;
    }
    if (width <= 0 || height <= 0)
        return false;
    const bool withLayers = annotation != nullptr || perfusionROI != nullptr;
    const int samples = withLayers || colorMap || pixelImage->getSamplesPerPixel() >= 3 ? 3 : 1;

    // Drawn on a colour surface, then taken into the bitmap's layout.
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull())
        return false;
    surface.fill(Qt::black);
    {
        QPainter painter(&surface);
        pixelImage->stretchDraw(&painter, 0, 0, width, height, -1, true);
    }
    RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i].rgbBlue = grey[i].rgbGreen = grey[i].rgbRed = static_cast<std::uint8_t>(i);
    DIBImage dib(width, height, samples == 3 ? 24 : 8, samples == 3 ? 3 : 1, samples == 3 ? nullptr : grey);
    std::vector<std::uint8_t> rows(std::size_t(dib.rowStride()) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        std::uint8_t* out = rows.data() + std::size_t(y) * std::size_t(dib.rowStride());
        for (int x = 0; x < width; ++x) {
            if (samples == 3) {
                out[3 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
                out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
                out[3 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
            } else {
                out[x] = static_cast<std::uint8_t>(qGreen(line[x]));
            }
        }
    }
    if (!dib.setBits(rows.data(), true))
        return false;
    if (quality < 1)
        return dib.saveBitmap(path);
    const Raw2Jpg* writer = Raw2Jpg::instance();
    if (!writer || !createPrivateFile(path))
        return false;
    try {
        PixelFormat format;
        format.size = {width, height};
        format.samplesPerPixel = samples;
        format.bitsStored = format.bitsAllocated = 8;
        writer->encodeJpeg(path, dib.bits(), std::size_t(dib.rowStride()), format, std::min(quality, 100));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
