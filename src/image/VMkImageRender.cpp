// The display renderings of the concrete image classes: the display state
// brought into stored units, the source chosen (zoom cache, filtered values,
// preview), then the display pipeline over its rows and the overlays on top.

#include "image/BitmapInfo.h"
#include "image/BufferPtr.h"
#include "image/DisplayRender.h"
#include "image/IBufferObject.h"
#include "image/PaletteManager.h"
#include "image/VMkImageT.h"
#include "util/NamedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

bool mapThroughMappings(const void* context, int stored, double* value)
{
    for (const RealWorldValueMapping& m : *static_cast<const std::vector<RealWorldValueMapping>*>(context))
        if (m.map(value, stored))
            return true;
    return false;
}

// A padding setting of the 16-bit classes in stored units: the value when
// it lies in [low, high], else the fallback.
int paddingInRange(double value, double low, double high, int fallback)
{
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

// True when the source holds height rows of stride elements of T.
template<typename T>
bool holdsRows(const util::BufferPtr<T>& source, int stride, int height)
{
    std::size_t count = 0;
    return source.get() && util::checkedProduct({std::size_t(stride), std::size_t(height), sizeof(T)}, count) &&
           source.size() >= count;
}

template<typename T>
constexpr int elementKind()
{
    return std::is_same_v<T, std::uint8_t> ? 0 : std::is_same_v<T, std::int16_t> ? 1 : 2;
}

} // namespace

bool VMkImage::displaySettings(util::DisplaySettings& s, int elementKind) const
{
    s = util::DisplaySettings();
    if (display.windowWidth == 0 || bitsStored < 1 || bitsStored > 16)
        return false;
    s.voiFunction = display.voiFunction;
    s.opacityCurve = display.opacityCurve;
    s.displayLut = display.displayLut;
    s.inverted = isDisplayInverted();
    s.bitsStored = bitsStored;
    s.tableSize = 1 << bitsStored;
    s.colorMap = display.colorMap;
    if (!display.valuesMapped && !display.realWorldMappings.empty()) {
        s.mapValue = &mapThroughMappings;
        s.mapContext = &display.realWorldMappings;
    }
    s.colorLutTable = getColorLutTable();
    s.background = PaletteManager::instance().paletteMode() && display.inverted ? 255 : 0;
    s.highBitBackground = display.inverted ? 4095 : 0;
    s.hasPaddingLimit = display.hasPaddingLimit;
    s.hasPaddingValue = display.hasPaddingValue;
    if (elementKind == 0) {
        // 8-bit values are windowed as they are stored.
        s.centre = display.windowCenter;
        s.width = display.windowWidth;
        s.paddingLimit = display.paddingLimit >= 1 && display.paddingLimit <= 255 ? static_cast<int>(display.paddingLimit) : 0;
        s.paddingValue = display.paddingValue >= 1 && display.paddingValue <= 255 ? display.paddingValue : 0;
        return true;
    }
    const double scale = display.rescaleSlope * display.valueFactor;
    if (scale == 0 || !std::isfinite(scale))
        return false;
    s.centre = (display.windowCenter + display.valueOffset) / scale;
    s.width = display.windowWidth / scale;
    s.slope = scale;
    s.offset = display.valueOffset;
    const double limit = (display.paddingLimit + display.valueOffset) / scale;
    if (elementKind == 1) {
        s.isSigned = true;
        s.indexOffset = 1 << (bitsStored - 1);
        s.paddingLimit = paddingInRange(limit, -32765, 32767, -32766);
        s.paddingValue = paddingInRange(display.paddingValue, -32765, 32767, -32766);
    } else {
        s.paddingLimit = paddingInRange(limit, 1, 65535, 0);
        s.paddingValue = paddingInRange(display.paddingValue, 1, 65535, 0);
    }
    return true;
}

const std::uint8_t* VMkImage::prepareWindowingTable(util::DisplaySettings& settings)
{
    // The image's own values decide, also for a zoom cache or a preview.
    const std::size_t values = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) *
                               std::size_t(std::max(samplesPerPixel, 1));
    if (std::size_t(settings.tableSize) >= values)
        return nullptr;
    if (caches.windowingTable.get() && caches.windowingTable->size != settings.tableSize)
        dropWindowingTable();
    if (!caches.windowingTable)
        caches.windowingTable = std::make_unique<WindowingTable>(settings.tableSize);
    if (!caches.windowingTable->data)
        caches.windowingTable->data = std::make_unique<std::uint8_t[]>(std::size_t(caches.windowingTable->size));
    util::prepareTable(settings, caches.windowingTable->data.get());
    return caches.windowingTable->data.get();
}

void VMkImage::dropWindowingTable()
{
    caches.windowingTable.reset();
}

void VMkImage::releaseRenderState()
{
    dropWindowingTable();
    caches.previewBitmapInfo.reset();
    caches.bitmapInfo.reset();
    caches.scaledRender.reset();
    caches.fullRender.reset();
    caches.previewBits.reset();
}

BITMAPINFO* VMkImage::makeBitmapInfo(BITMAPINFO* existing, int bitmapWidth, int bitmapHeight, int bitsPerPixel,
                                     int samples) const
{
    if (existing) {
        util::setBitmapInfoSize(existing, bitmapWidth, bitmapHeight, samples);
        return existing;
    }
    const bool invert = PaletteManager::instance().paletteMode() && display.inverted;
    return util::createBitmapInfo(bitmapWidth, bitmapHeight, bitsPerPixel, samples,
                                  reinterpret_cast<const RGBQUAD*>(getColorLutTable()), invert)
        .release();
}

template<typename T>
bool VMkImageT<T>::renderToBuffer(util::NamedBuffer* target, bool usePreview, int rotation, bool mirror,
                                  const RECT* rect)
{
    constexpr bool is8 = std::is_same_v<T, std::uint8_t>;
    const int m = is8 ? (display.colorMap && samplesPerPixel == 1 ? 3 : samplesPerPixel) : (display.colorMap ? 3 : 1);
    util::IBufferObject* buffer = nullptr;
    int w = width;
    int h = height;
    if (!usePreview && hasZoomCache()) {
        buffer = caches.zoomCache.get();
        w = zoomCacheWidth;
        h = zoomCacheHeight;
    } else if (usePreview && hasPreview() && caches.previewBitmapInfo.get()) {
        buffer = caches.preview.get();
        w = caches.previewBitmapInfo->bmiHeader.biWidth;
        h = std::abs(caches.previewBitmapInfo->bmiHeader.biHeight);
    } else {
        buffer = getPixelBuffer(false);
    }
    util::BufferPtr<T> source(buffer);
    const int sourceStride = (w * samplesPerPixel + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || !holdsRows(source, sourceStride, h)) {
        if (!usePreview)
            renderBytesPerPixel = m;
        return false;
    }
    const int outputStride = (w * m + 3) / 4 * 4;
    std::size_t bytes = 0;
    if (!target || !util::checkedProduct({std::size_t(outputStride), std::size_t(h)}, bytes))
        return false;
    if (target->isAttached()) {
        if (target->size() != bytes)
            return false;
    } else if (target->size() != bytes && !target->allocate(bytes, false)) {
        return false;
    }
    std::uint8_t* output = target->data();
    if (!output)
        return false;

    RECT clip{0, 0, w, h};
    if (rect && !usePreview && rect->right > rect->left && rect->bottom > rect->top)
        clip = RECT{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, w),
                    std::min(rect->bottom, h)};

    util::DisplaySettings s;
    if (!displaySettings(s, elementKind<T>()))
        return false;
    int* bins = nullptr;
    if (histogram) {
        std::fill(histogram->begin(), histogram->end(), 0);
        bins = histogram->data();
    }
    s.table = prepareWindowingTable(s);
    const util::SampleBlock<const T> rows{source.get(), w, h, sourceStride, samplesPerPixel};
    const util::DisplayOutput out{output, outputStride, m, clip, mirror, bins};
    if constexpr (is8)
        util::renderDisplay8(rows, s, out);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        util::renderDisplay16(rows, s, out);
    else
        util::renderDisplay16u(rows, s, out);
    if (!usePreview) {
        drawOverlays(output, std::size_t(outputStride), m, clip, rotation, mirror);
        renderBytesPerPixel = m;
    }
    histogramCount = histogram ? *std::max_element(histogram->begin(), histogram->end()) : 0;
    return true;
}

template<typename T>
bool VMkImageT<T>::renderHighBit(util::NamedBuffer* target, int rotation, bool mirror)
{
    util::BufferPtr<T> source(getPixelBuffer(false));
    if (!target || width <= 0 || height <= 0 || !holdsRows(source, rowStride(), height))
        return false;
    util::DisplaySettings s;
    if (!displaySettings(s, elementKind<T>()))
        return false;
    const int outputStride = (width + 1) / 2 * 2;
    std::size_t bytes = 0;
    if (!util::checkedProduct({std::size_t(outputStride), std::size_t(height), 2}, bytes))
        return false;
    if (target->size() != bytes && !target->allocate(bytes, false))
        return false;
    auto* output = reinterpret_cast<std::uint16_t*>(target->data());
    if (!output)
        return false;
    const util::SampleBlock<const T> rows{source.get(), width, height, rowStride(), samplesPerPixel};
    const util::HighBitOutput out{output, outputStride, mirror};
    if constexpr (std::is_same_v<T, std::uint8_t>)
        util::renderHighBit8(rows, s, out);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        util::renderHighBit16(rows, s, out);
    else
        util::renderHighBit16u(rows, s, out);
    drawOverlays(output, std::size_t(outputStride), 1, RECT{0, 0, width, height}, rotation, mirror);
    return true;
}

template bool VMkImageT<std::uint8_t>::renderToBuffer(util::NamedBuffer*, bool, int, bool, const RECT*);
template bool VMkImageT<std::int16_t>::renderToBuffer(util::NamedBuffer*, bool, int, bool, const RECT*);
template bool VMkImageT<std::uint16_t>::renderToBuffer(util::NamedBuffer*, bool, int, bool, const RECT*);
template bool VMkImageT<std::uint8_t>::renderHighBit(util::NamedBuffer*, int, bool);
template bool VMkImageT<std::int16_t>::renderHighBit(util::NamedBuffer*, int, bool);
template bool VMkImageT<std::uint16_t>::renderHighBit(util::NamedBuffer*, int, bool);
