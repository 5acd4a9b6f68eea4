#include "image/VMkImage.h"

#include "image/BitmapInfo.h"
#include "image/BufferPtr.h"
#include "image/IBufferObject.h"
#include "image/ImageOptions.h"
#include "image/ImageOverlay.h"
#include "image/ImageOverlayList.h"
#include "image/LUTData.h"
#include "image/PaletteManager.h"
#include "util/NamedBuffer.h"

#include <cstring>

namespace {

template<typename T>
bool store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

int VMkImage::photometricKindOf(const std::string& text)
{
    static const struct {
        const char* name;
        int kind;
    } kinds[] = {
        {"", Monochrome},           {"MONOCHROME1", Monochrome},  {"MONOCHROME2", Monochrome},
        {"RGB", Rgb},               {"PALETTE COLOR", Rgb},       {"HSV", Hsv},
        {"ARGB", Argb},             {"CMYK", Cmyk},               {"YBR_FULL", YbrFull},
        {"YBR_FULL_422", YbrFull422}, {"YBR_PARTIAL_422", YbrPartial422}, {"YBR_PARTIAL_420", YbrRcp},
        {"YBR_ICT", YbrIct},        {"YBR_RCT", YbrRct},
    };
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\0'))
        trimmed.pop_back();
    for (const auto& k : kinds)
        if (trimmed == k.name)
            return k.kind;
    return 0;
}

VMkImage::VMkImage(std::string name, int id) : name(std::move(name)), id(id) {}

VMkImage::~VMkImage()
{
    releaseRenderState();
}

void VMkImage::copy(const VMkImage& other)
{
    display.windowWidth = other.display.windowWidth;
    display.windowCenter = other.display.windowCenter;
    display.rescaleSlope = other.display.rescaleSlope;
    display.valueFactor = other.display.valueFactor;
    display.previousValueFactor = other.display.previousValueFactor;
    display.valueOffset = other.display.valueOffset;
    display.voiFunction = other.display.voiFunction;
    display.inverted = other.display.inverted;
    display.hasPaddingValue = other.display.hasPaddingValue;
    display.paddingValue = other.display.paddingValue;
    display.hasPaddingLimit = other.display.hasPaddingLimit;
    display.paddingLimit = other.display.paddingLimit;
    display.opacityCurve = other.display.opacityCurve;
    display.colorLut = other.display.colorLut;
    display.colorMap = other.display.colorMap;
    display.displayLut = other.display.displayLut;
    display.filterKind = other.display.filterKind;
    display.overlayMode = other.display.overlayMode;
    if (&other != this)
        display.realWorldMappings = other.display.realWorldMappings;
    display.valuesMapped = other.display.valuesMapped;
}

void VMkImage::copyAttributes(const VMkImage& other)
{
    width = other.width;
    height = other.height;
    samplesPerPixel = other.samplesPerPixel;
    bitsStored = other.bitsStored;
    bitsAllocated = other.bitsAllocated;
    isSigned = other.isSigned;
    isMonochrome1 = other.isMonochrome1;
    stretched = other.stretched;
    if (&other == this)
        return;
    removeOverlays();
    if (other.overlays)
        overlays = other.overlays->clone();
    if (other.histogram)
        enableHistogram();
    else
        disableHistogram();
}

void VMkImage::assignPixels(Size size, const VMkImage& source, const util::NamedBuffer*, const util::NamedBuffer*)
{
    width = size.width;
    height = size.height;
    stretched = false;
    samplesPerPixel = source.samplesPerPixel;
    bitsStored = source.bitsStored;
    bitsAllocated = source.bitsAllocated;
    isSigned = source.isSigned;
    isMonochrome1 = source.isMonochrome1;
    dropWindowingTable();
    copy(source);
}

void VMkImage::setFormat(Size size, int samples, int stored, int allocated, bool isSignedValue, bool monochrome1)
{
    width = size.width;
    height = size.height;
    samplesPerPixel = samples;
    bitsStored = stored;
    bitsAllocated = allocated;
    isSigned = isSignedValue;
    isMonochrome1 = monochrome1;
    stretched = false;
    dropWindowingTable();
}

PixelFormat VMkImage::storedFormat() const
{
    return {.size = {width, height},
            .samplesPerPixel = samplesPerPixel,
            .bitsStored = bitsStored,
            .bitsAllocated = bitsAllocated,
            .isSigned = isSigned,
            .isMonochrome1 = isMonochrome1};
}

bool VMkImage::sameFormat(const VMkImage& other) const
{
    return width == other.width && height == other.height && samplesPerPixel == other.samplesPerPixel &&
           bitsStored == other.bitsStored && bitsAllocated == other.bitsAllocated && isSigned == other.isSigned &&
           isMonochrome1 == other.isMonochrome1;
}

void VMkImage::addOverlay(ImageOverlay* overlay, bool forceWhite, const ImageOptions& options)
{
    if (!overlay)
        return;
    if (!overlays)
        overlays = std::make_unique<ImageOverlayList>();
    if (forceWhite && !options.overlayColorTag)
        overlay->setColor(255, 255, 255);
    overlays->add(overlay);
}

void VMkImage::removeOverlays()
{
    overlays.reset();
}

void VMkImage::enableHistogram()
{
    if (!histogram)
        histogram = std::make_unique<std::vector<int>>(256, 0);
    histogramCount = 0;
}

void VMkImage::disableHistogram()
{
    histogram.reset();
}

bool VMkImage::setWindow(double w, double c)
{
    const bool changed = store(display.windowWidth, w) | store(display.windowCenter, c);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setRescaleSlope(double slope) { return store(display.rescaleSlope, slope); }

bool VMkImage::setValueFactor(double factor)
{
    if (factor == display.valueFactor)
        return false;
    display.previousValueFactor = display.valueFactor;
    display.valueFactor = factor;
    return true;
}

bool VMkImage::setValueOffset(double offset) { return store(display.valueOffset, offset); }

bool VMkImage::setVoiFunction(int function)
{
    const bool changed = store(display.voiFunction, function);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setInverted(bool value, const PaletteManager& palette)
{
    const bool changed = store(display.inverted, value);
    if (changed && !palette.paletteMode())
        clearRenderFlags();
    return changed;
}

bool VMkImage::setPaddingValue(bool enabled, int value)
{
    const bool changed = store(display.hasPaddingValue, enabled) | store(display.paddingValue, value);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setPaddingLimit(bool enabled, double limit)
{
    const bool changed = store(display.hasPaddingLimit, enabled) | store(display.paddingLimit, limit);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setColorLut(LUTData* lut, const PaletteManager& palette)
{
    display.colorLut = lut;
    if ((!palette.paletteMode() && display.inverted) || samplesPerPixel == 3)
        clearRenderFlags();
    return true;
}

bool VMkImage::setColorMap(ColorMapData* map)
{
    const bool changed = store(display.colorMap, map);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setOpacityCurve(OpacityData* curve)
{
    display.opacityCurve = curve;
    clearRenderFlags();
    return true;
}

bool VMkImage::setDisplayLut(OpacityData* lut)
{
    display.displayLut = lut;
    clearRenderFlags();
    return true;
}

bool VMkImage::setFilterKind(FilterKind kind)
{
    const bool changed = store(display.filterKind, kind);
    if (changed)
        clearRenderFlags();
    return changed;
}

bool VMkImage::setOverlayMode(OverlayMode mode)
{
    const bool changed = store(display.overlayMode, mode);
    if (!changed || !overlays || overlays->size() == 0)
        return false;
    clearRenderFlags();
    return true;
}

void VMkImage::setRegion(bool enabled, const RECT& rect)
{
    if (enabled == display.regionMode)
        return;
    display.regionMode = enabled;
    display.region = rect;
    display.regionChanged = 1;
    clearRenderFlags();
}

void VMkImage::setRealWorldMappings(const std::vector<RealWorldValueMapping>& mappings,
                                    const ImageOptions& options)
{
    if (options.useRealWorldValueMapping)
        display.realWorldMappings = mappings;
}

bool VMkImage::isDisplayInverted(const PaletteManager& palette) const
{
    const bool requested = display.inverted && !palette.paletteMode() && !display.colorLut;
    return requested != isMonochrome1;
}

const std::uint8_t* VMkImage::getColorLutTable() const
{
    if (!display.colorLut || display.colorMap || !display.colorLut->hasTable())
        return nullptr;
    return display.colorLut->getColor(0, isDisplayInverted());
}

void VMkImage::dropZoomCache(bool release)
{
    zoomCacheValid = false;
    if (release) {
        caches.zoomCache.reset();
        zoomCacheWidth = 0;
        zoomCacheHeight = 0;
    }
}

void VMkImage::dropPreview()
{
    caches.preview.reset();
}

void VMkImage::dropDerivedBuffers()
{
    storage.filtered.reset();
    storage.filteredKind = FilterKind::None;
    dropZoomCache(true);
    dropPreview();
}

void VMkImage::releaseBuffers()
{
    storage.pixels.reset();
    storage.values.reset();
    storage.filtered.reset();
    caches.zoomCache.reset();
    caches.preview.reset();
    zoomCacheValid = false;
    zoomCacheWidth = 0;
    zoomCacheHeight = 0;
}

void VMkImage::invalidateRender()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    renderValid = false;
    scaledRenderValid = false;
    fullRenderValid = false;
}

std::unique_ptr<util::IBufferObject> VMkImage::newBufferWithBytes(std::size_t elementSize,
                                                                  const util::NamedBuffer& bytes,
                                                                  std::string_view suffix) const
{
    const std::size_t n = bytes.size();
    const std::size_t count = (n + elementSize - 1) / elementSize;
    const std::string bufferName = name.empty() ? std::string() : name + std::string(suffix);
    std::unique_ptr<util::IBufferObject> buffer = elementSize == 1
                                                      ? util::createBuffer<std::uint8_t>(bufferName, count)
                                                      : util::createBuffer<std::uint16_t>(bufferName, count);
    if (!buffer)
        return nullptr;
    util::BufferPtr<std::uint8_t> p(buffer.get());
    if (!p.get() || p.size() < n) {
        p.release();
        return nullptr;
    }
    std::memset(p.get(), 0, p.size());
    std::memcpy(p.get(), bytes.data(), n);
    return buffer;
}

namespace {

// Output position of image position (t, w) of an image of H rows and W
// columns: rows run downward, rotation clockwise, the mirror after it.
void outputPosition(int t, int w, int H, int W, int rotation, bool mirror, int& d, int& e)
{
    const int tr = H - 1 - t;
    const int wr = W - 1 - w;
    switch (rotation) {
    case 90:
        d = w;
        e = mirror ? t : tr;
        break;
    case 180:
        d = tr;
        e = mirror ? w : wr;
        break;
    case 270:
        d = wr;
        e = mirror ? tr : t;
        break;
    default:
        d = t;
        e = mirror ? wr : w;
        break;
    }
}

template<typename T>
void burnOverlays(const ImageOverlayList* overlays, OverlayMode mode, int H, int W, T* output, std::size_t stride,
                  int valuesPerPixel, const RECT& clip, int rotation, bool mirror)
{
    if (!overlays || mode == OverlayMode::None || !output)
        return;
    for (std::size_t k = 0; k < overlays->size(); ++k) {
        const ImageOverlay& o = *(*overlays)[k];
        if ((mode == OverlayMode::GraphicsOnly && o.type != 0) || (mode == OverlayMode::RegionsOnly && o.type != 1) ||
            !o.bits())
            continue;
        const int R = o.rows(), C = o.columns();
        const T grey = static_cast<T>(sizeof(T) == 1 ? (o.gray & 0xFF) : std::uint16_t(o.gray));
        for (int i = 0; i < R; ++i) {
            const int t = o.top - 1 + i;
            if (t < 0 || t >= H)
                continue;
            for (int j = 0; j < C; ++j) {
                const int w = o.left - 1 + j;
                if (w < 0 || w >= W || !o.isBitSet(std::size_t(i) * std::size_t(C) + std::size_t(j)))
                    continue;
                int d = 0, e = 0;
                outputPosition(t, w, H, W, rotation, mirror, d, e);
                if (e < clip.left || e >= clip.right || d < clip.top || d >= clip.bottom)
                    continue;
                T* p = output + std::size_t(d) * stride + std::size_t(e) * std::size_t(valuesPerPixel);
                if (valuesPerPixel == 1) {
                    *p = grey;
                } else {
                    p[0] = static_cast<T>(colorBlue(o.color));
                    p[1] = static_cast<T>(colorGreen(o.color));
                    p[2] = static_cast<T>(colorRed(o.color));
                }
            }
        }
    }
}

} // namespace

void VMkImage::drawOverlays(std::uint8_t* output, std::size_t stride, int valuesPerPixel, const RECT& clip,
                            int rotation, bool mirror) const
{
    burnOverlays(overlays.get(), display.overlayMode, height, width, output, stride, valuesPerPixel, clip, rotation, mirror);
}

void VMkImage::drawOverlays(std::uint16_t* output, std::size_t stride, int valuesPerPixel, const RECT& clip,
                            int rotation, bool mirror) const
{
    burnOverlays(overlays.get(), display.overlayMode, height, width, output, stride, valuesPerPixel, clip, rotation, mirror);
}
