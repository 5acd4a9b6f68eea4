#pragma once

// One decoded image frame in memory: geometry and sample format, the stored
// values, the display state that decides how they are shown (window,
// rescale, LUTs, colour map, inversion, padding, overlays, filter) and the
// image's lock. VMkImage8, VMkImage16 and VMkImage16u differ only in the
// element type of the stored values; VMkImage::create picks one and fills it
// from the pixel data of a frame.
//
// Stored values are held in rows of rowStride() = (samples × width + 3) / 4
// × 4 elements; colour pixels as blue, green, red.

#include "image/ImageCodes.h"
#include "image/ImageOptions.h"
#include "image/PaletteManager.h"
#include "image/PixelInput.h"
#include "image/RealWorldValueMapping.h"
#include "image/RegionPeak.h"
#include "image/ViewTransform.h"
#include "image/ZoomParams.h"
#include "util/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ColorMapData;
class HistogramTable;
class MappedValueCache;
class SFDicomFile;
class ImageOverlay;
class ImageOverlayList;
class LUTData;
class OpacityData;
class QPainter;
struct BITMAPINFO;

namespace util {
class IBufferObject;
class NamedBuffer;
struct RegionStats;
struct DisplaySettings;
// Each of 256 bytes bitwise inverted, or replaced by the LUT's output.
void invertTable256(std::uint8_t* table);
void applyLutToTable256(std::uint8_t* table, const OpacityData& lut);
} // namespace util

class VMkImage {
public:
    // How the samples of the pixel data are encoded (PixelFormat).
    using PhotometricKind = PixelFormat::PhotometricKind;
    using enum PixelFormat::PhotometricKind;
    // The kind of a Photometric Interpretation (0028,0004) text; 0 for a
    // text none of the kinds names.
    static int photometricKindOf(const std::string& text);

    // Compression kinds of the factory (the pixel compression of a transfer
    // syntax).
    using CompressionKind = PixelCompression;
    using enum PixelCompression;

    using Size = ImageSize;

    VMkImage(std::string name, int id);
    virtual ~VMkImage();
    VMkImage(const VMkImage&) = delete;
    VMkImage& operator=(const VMkImage&) = delete;

    // A new image of the format filled from one frame's pixel data. Null when
    // the frame holds no image that can be made: MPEG-2, native data shorter
    // than the frame (after any trial decoders the options name), an empty
    // size or a frame too large to hold. Every other failure throws
    // VMkReadException: sample sizes or photometric interpretations the
    // image classes cannot take, and decoder failures (JPEGConvertException,
    // a kind of VMkReadException). options default to the process-wide ones.
    static std::unique_ptr<VMkImage> create(int id, const PixelFormat& format, PixelCompression compression,
                                            const PixelInput& input);
    static std::unique_ptr<VMkImage> create(int id, const PixelFormat& format, PixelCompression compression,
                                            const PixelInput& input, const ImageOptions& options);

    // The image of one frame of a loaded file: its pixel attributes,
    // compression, photometric interpretation, palette and an overlay held
    // in the bits above the stored ones. Null when the frame's bytes are
    // not in memory or create gives none; throws as create does.
    static std::unique_ptr<VMkImage> createFromFile(const SFDicomFile& file, int frameIndex, int id);
    // An overlay plane of the file held in the bits of its pixel data (the
    // group's bits allocated equal the image's, a bit position 1 to 15, no
    // overlay data of its own), with its bit; null when none.
    static std::unique_ptr<ImageOverlay> embeddedOverlayOf(const SFDicomFile& file, int bitsAllocated,
                                                           int& bitPosition);

    // The images of frames [firstFrame, firstFrame + count) of a loaded
    // file, decoded on all cores: entry k is what createFromFile(file,
    // firstFrame + k, id) gives. Every frame is tried; then the failure of
    // the first frame that threw is thrown again, as a serial loop over the
    // frames would throw it. Empty for a count of 0 or less.
    static std::vector<std::unique_ptr<VMkImage>> createFramesFromFile(const SFDicomFile& file, int firstFrame,
                                                                       int count, int id);

    // Pixel operations of the concrete classes ----------------------------------

    virtual bool hasPixels() const = 0;
    virtual util::IBufferObject* getPixelBuffer() const { return storage.pixels.get(); }
    // The values the display shows: the filtered copy for the current filter
    // kind (made on first use) unless unfiltered is asked, else the pixel
    // buffer; null without pixels.
    virtual util::IBufferObject* getPixelBuffer(bool unfiltered) = 0;

    // Caches and copies ----------------------------------------------------------

    // Resamples the shown values at zoom into a cache of width × height
    // pixels (rows of (width × samples + 3) / 4 × 4 elements) with the
    // interpolation of the zoom routines; a cache already of that size is
    // kept as it is. False without pixels.
    virtual bool buildZoomCache(bool unfiltered, double zoom, int width, int height, util::Interpolation interpolation) = 0;
    void dropZoomCache(bool release);
    bool hasZoomCache() const { return zoomCacheValid && caches.zoomCache; }
    // The same for the thumbnail preview, always recomputed.
    virtual bool buildPreview(double zoom, int width, int height, util::Interpolation interpolation) = 0;
    void dropPreview();
    bool hasPreview() const { return caches.preview != nullptr; }
    // Deletes the pixel, value, filtered, zoom and preview buffers.
    void releaseBuffers();
    // Deletes the filtered copy, the zoom cache and the preview, which no
    // longer match once the stored values change.
    void dropDerivedBuffers();
    // A new image of the same class, name and id, with this image's
    // attributes and display state; its buffers share this image's storage
    // (shareBuffers, memory buffers only: the clone must not outlive this
    // image) or copy it. Caches are not copied.
    virtual VMkImage* clone(bool shareBuffers) const = 0;
    util::IBufferObject* getZoomCache() const { return caches.zoomCache.get(); }
    util::IBufferObject* getPreviewBuffer() const { return caches.preview.get(); }
    int getZoomCacheWidth() const { return zoomCacheWidth; }
    int getZoomCacheHeight() const { return zoomCacheHeight; }
    // Bytes of the pixel buffer.
    virtual std::size_t pixelDataSize() const = 0;
    // Size, format and display state from the source; pixel bytes (and the
    // optional value bytes, as many as the pixels) copied from the buffers.
    virtual void assignPixels(Size size, const VMkImage& source, const util::NamedBuffer* pixels,
                              const util::NamedBuffer* values);
    // Geometry and format; the concrete classes allocate zeroed pixels.
    virtual void setFormat(Size size, int samples, int bitsStored, int bitsAllocated, bool isSigned,
                           bool isMonochrome1);
    // Fills the pixels from a compressed frame through the codec access
    // (codecKind of Raw2Jpg).
    virtual void decodeCompressed(unsigned codecKind, const PixelInput& input, int photometric) = 0;
    virtual void decodeRLE(const PixelInput& input, int photometric) = 0;
    // Native data of at least the frame's length (checked by the caller);
    // the input's length and mask flag are not used.
    virtual void setRawPixels(const PixelInput& input, int photometric, PlanarConfiguration planar) = 0;
    // The image's size, samples and bits as the codec access takes them.
    PixelFormat storedFormat() const;
    // Every stored value through the LUT; real-world mappings no longer
    // apply afterwards.
    virtual void applyLUT(const OpacityData* lut) = 0;
    int rowStride() const { return (samplesPerPixel * width + 3) / 4 * 4; }
    // The stored value (from the value buffer when there is one), or 0
    // (-32766 for signed 16-bit images) outside.
    virtual int getStoredValue(int x, int y, int sample) const = 0;
    // The value at a point through the first real-world mapping whose range
    // holds the stored value; false when none does or the values are mapped.
    bool getRealWorldValue(double* out, int x, int y, int sample, RealWorldValueMapping::Texts* texts) const;

    // Stored values, region values and histograms (VMkImageRegion.cpp) ----------
    // Real values are m × rescaleSlope × f − valueOffset with f the given
    // factor or valueFactor. Reads prefer the value buffer when there is one;
    // region walks take the pixels of the region inside the image only.

    // As getStoredValue, for coordinates inside the image.
    virtual double getStoredValueUnchecked(int x, int y, int sample) const;
    // Counts the first sample of every pixel, as getStoredValue reads it,
    // at row value + offset of the table's column 0 (values outside the
    // table are left out), in one pass over the rows; false, counting
    // nothing, when the buffer does not hold whole rows of the image.
    bool countStoredValues(HistogramTable& table, int offset) const;
    // The first sample, or the mean of the three samples of a colour pixel
    // (the value buffer's first sample when there is one).
    virtual double getPixelValue(int x, int y) const;
    // getRealWorldValue with the texts wanted given one by one (each may be
    // null).
    bool getRealWorldValue(double* out, int x, int y, int sample, std::string* label, std::string* explanation,
                           std::string* unitsCode, std::string* unitsMeaning) const;
    // The mean real-world value over the samples; false when one does not map.
    bool getMappedMean(double& out, int x, int y) const;
    // Histogram of the stored samples (one column each) of a rectangle, an
    // ellipse or the polygon through points, rotated by angle about centre
    // (null: the rectangle's centre); an empty rectangle is the whole image.
    virtual bool collectRegionHistogram(HistogramTable* table, RegionKind kind, const RECT* rect,
                                        const std::vector<POINT>* points, int angle, const POINT* centre) const;
    bool collectRegionHistogram(HistogramTable* table, int kind, const RECT* rect, const std::vector<POINT>* points,
                                int angle, const POINT* centre) const
    {
        return collectRegionHistogram(table, static_cast<RegionKind>(kind), rect, points, angle, centre);
    }
    virtual bool collectShapeHistogram(HistogramTable* table, bool ellipse, const RECT* rect, int angle,
                                       const POINT* centre) const;

    // Value collectors: values appended, sums and counts added; false, nothing
    // changed, without pixels. Every value is the pixel's real-world value
    // when all pixels of the region map, else its real value. With peakKind 1
    // the peak is the circle mean (radius, diameter) at the largest value,
    // with 2 the largest circle mean about any pixel of the region.
    bool collectEllipseValues(std::vector<double>& values, double& sum, const RECT& rect, int angle,
                              const POINT& centre) const;
    bool collectEllipseStats(double x, double y, double width, double height, double angle, const double centre[2],
                             std::optional<double> factor, util::RegionStats& stats) const;
    bool collectEllipseValuesWithPeak(std::vector<double>& values, double& sum, double& peak, const RECT& rect,
                                      int angle, const POINT& centre, const RegionPeak& peakOptions) const;
    bool collectRectValues(std::vector<double>& values, double& sum, const RECT& rect, int angle,
                           const POINT& centre) const;
    bool collectRectValuesWithPeak(std::vector<double>& values, double& sum, double& peak, const RECT& rect,
                                   int angle, const POINT& centre, const RegionPeak& peakOptions) const;
    // The polygon through the vertices moved by offset; at least 3 vertices.
    bool collectPolygonValues(std::vector<double>& values, int& count, double& sum,
                              const std::vector<POINT>& vertices, const POINT& offset) const;
    bool collectPolygonValuesWithPeak(std::vector<double>& values, int& count, double& sum, double& peak,
                                      const std::vector<POINT>& vertices, const POINT& offset,
                                      const RegionPeak& peakOptions) const;
    // Largest pixel value (ellipse) or sum of stored samples (rectangle,
    // clamped to the image), not rescaled; first ignores the passed-in max.
    bool getEllipseMax(double& max, const RECT& rect, int angle, const POINT& centre, bool first) const;
    bool getRectMax(double& max, const RECT& rect, int angle, const POINT& centre, bool first) const;
    // Mean real value of the circle (radius, diameter) about (cx, cy); 0 for
    // an empty circle.
    double getCircleMean(int cx, int cy, int radius, int diameter, double factor) const;
    // The same over real-world values read through the cache, the circle
    // limited to width × height; false at a pixel that does not map.
    bool getCircleMappedMean(double& out, int cx, int cy, int radius, int diameter, int width, int height,
                             MappedValueCache& cache) const;
    // Interpolated sample means at length / scale points from start to end
    // (each x, y), scaled down by scale; points outside the image skipped.
    bool collectLineProfile(std::vector<double>& values, double& sum, const double start[2], const double end[2],
                            double scale) const;
    // Sets the mask bit (rows rowBytes apart, most significant bit first) of
    // every ellipse pixel inside the image whose value exceeds threshold and
    // counts it; false when the mask cannot hold the image.
    bool makeThresholdMask(const RECT& rect, int angle, const POINT& centre, std::optional<double> factor,
                           std::size_t rowBytes, std::span<std::uint8_t> mask, double threshold, int& count) const;

    // Geometry of the stored pixels (VMkImageGeometry.cpp) ------------------------
    // The value buffer follows the pixels; renderings are invalidated.

    // Stretches one axis so the pixels become square (once per image).
    virtual void stretchToAspect(double horizontalSize, double verticalSize);
    // Whether stretchToAspect has widened one axis.
    bool isAspectResampled() const { return stretched; }
    // The image or the rectangle, rotated and mirrored, into out: packed rows,
    // samples in reverse order, inverted with invert.
    virtual void copyPixelsTo(util::NamedBuffer* out, bool invert, int angle, bool mirror, const RECT* rect) const;
    // In place by 0, 90, 180 or 270 degrees clockwise, then mirrored.
    virtual void rotate(int angle, bool mirror);
    // Cuts the margins off; false when nothing would remain.
    virtual bool crop(int left, int top, int right, int bottom);

    // Combining images (VMkImageCombine.cpp) --------------------------------------
    // Results go to the pixels of this image, which has the sources' geometry.

    // Running average, maximum or minimum with other at a column shift.
    virtual bool accumulate(VMkImage* other, int count, AccumulateMode mode, int shift);
    bool accumulate(VMkImage* other, int count, int mode, int shift)
    {
        return accumulate(other, count, static_cast<AccumulateMode>(mode), shift);
    }
    // Keeps deep copies of this image and other for synthesizeFromPair.
    virtual bool setSourcePair(VMkImage* other);
    // Log-linear value at t of acquisitions a (at ta) and b (at tb); zero
    // where limit > 0 and the decay coefficient × 1000 is below limit.
    virtual bool synthesize(VMkImage* a, VMkImage* b, double ta, double tb, double t, double limit);
    virtual bool synthesizeFromPair(double ta, double tb, double t, double limit);
    // (a − b) / 2a in hundredths of a percent; signed 16-bit images only.
    virtual bool computeFatFraction(VMkImage* a, bool aSigned, VMkImage* b, bool bSigned);
    // Each pixel's mean real value × numerator / denominator as a
    // percentage; 16-bit images only.
    virtual bool toPercent(double numerator, double denominator);

    // State moved between images ------------------------------------------------

    void copy(const VMkImage& other);
    void copyAttributes(const VMkImage& other);
    bool sameFormat(const VMkImage& other) const;
    // Takes the overlay; with forceWhite it turns white unless the options
    // keep overlays in their own colour.
    void addOverlay(ImageOverlay* overlay, bool forceWhite, const ImageOptions& options = ImageOptions::current());
    void removeOverlays();
    const ImageOverlayList* getOverlays() const { return overlays.get(); }
    void enableHistogram();
    void disableHistogram();
    bool hasHistogram() const { return histogram != nullptr; }

    // Burns the set bits of the overlays into a rendering following
    // overlayMode, the rotation (0, 90, 180, 270) and the mirror; output
    // rows stride elements apart, valuesPerPixel 1 (grey) or 3 (blue, green,
    // red); positions outside the clip rectangle are left. The output is as
    // large as the rotated image.
    void drawOverlays(std::uint8_t* output, std::size_t stride, int valuesPerPixel, const RECT& clip, int rotation,
                      bool mirror) const;
    void drawOverlays(std::uint16_t* output, std::size_t stride, int valuesPerPixel, const RECT& clip, int rotation,
                      bool mirror) const;

    // Display rendering ---------------------------------------------------------

    // The display byte of every table index (2^bitsStored entries, fixed
    // when made); the entries are rewritten by every rendering that uses it.
    struct WindowingTable {
        explicit WindowingTable(int entries) : size(entries) {}
        std::unique_ptr<std::uint8_t[]> data;
        int size = 0;
    };
    // The shown values (or the preview) as top-down rows of 8-bit grey or
    // blue-green-red bytes padded to 4, into target; only the pixels of rect
    // (all for an empty rect or a preview) are written. False when nothing
    // was rendered (no source, zero window, a borrowed target of another
    // size). rotation only turns the overlays.
    virtual bool renderToBuffer(util::NamedBuffer* target, bool usePreview, int rotation, bool mirror,
                                const RECT* rect) = 0;
    // 12-bit grey words (0..4095) of the whole image, rows of (width + 1) /
    // 2 × 2 words.
    virtual bool renderHighBit(util::NamedBuffer* target, int rotation, bool mirror) = 0;
    // existing resized, or a new header (owned by the caller) for a
    // rendering of this image: the colour LUT's colours or the grey ramp.
    BITMAPINFO* makeBitmapInfo(BITMAPINFO* existing, int width, int height, int bitsPerPixel, int samples) const;
    int getRenderBytesPerPixel() const { return renderBytesPerPixel; }
    const std::vector<int>* getHistogram() const { return histogram.get(); }
    int getHistogramCount() const { return histogramCount; }
    const WindowingTable* getWindowingTable() const { return caches.windowingTable.get(); }

    // Drawing and value read-out ------------------------------------------------

    // Brings the render caches up to date for a drawing at zoom: the 1:1
    // rendering into target, a scaled copy when it fits byteLimit (-1 for
    // none), or nothing beyond the flags for the full-size paths. Callers
    // hold the lock.
    bool render(double zoom, int rotation, bool mirror, util::NamedBuffer* target, util::Interpolation interpolation,
                long long byteLimit);
    // Draws into dc (or, without dc, fills the options' target with the
    // bits) as the view shows it. Returns the drawn size; originOut (when
    // given) the origin the bits were drawn with.
    Size draw(QPainter* dc, const ViewTransform& view, const DrawOptions& options = {}, POINT* originOut = nullptr);
    // The 12-bit grey rendering zoomed into destination, moved by pan.
    void drawToDC(QPainter* dc, double zoom, int rotation, bool mirror, POINT pan, const RECT& destination);
    // The preview (a side of maxSide, or the box's larger side for a negative
    // one) centred in the box, smoothed when halftone.
    void stretchDraw(QPainter* dc, int x, int y, int w, int h, int maxSide, bool halftone);
    // The part of a rendering of width × height at the view's zoom that the
    // view (rotated about its centre) shows, in view coordinates; sizeOut
    // its size, originOut the origin that draws a block of it at its place.
    static RECT computeVisibleArea(Size* sizeOut, POINT* originOut, const ViewTransform& view, int width, int height);
    // The visible block (a rectangle of the zoomed image) of a full-size
    // rendering of sourceSize resampled into target; borderHigh of the
    // settings for an inverted rendering.
    bool scaleFullRender(util::NamedBuffer* target, const std::uint8_t* source, Size sourceSize, const RECT& visible,
                         const util::ZoomSettings& settings) const;
    void flip(bool horizontal, bool vertical);
    double getMeanValue(int x, int y) const;
    double getValueAt(int x, int y, bool useFactor, double factor) const;
    bool getMirroredHorizontally() const { return mirroredHorizontally; }
    bool getMirroredVertically() const { return mirroredVertically; }
    int getRenderWidth() const { return renderWidth; }
    int getRenderHeight() const { return renderHeight; }
    double getRenderZoom() const { return renderZoom; }

    // Display state -------------------------------------------------------------

    bool setWindow(double width, double center);
    bool setRescaleSlope(double slope);
    bool setValueFactor(double factor);
    bool setValueOffset(double offset);
    bool setVoiFunction(int function);
    // In palette mode the inversion is the palette's: renderings stay.
    bool setInverted(bool value, const PaletteManager& palette = PaletteManager::instance());
    bool setPaddingValue(bool enabled, int value);
    bool setPaddingLimit(bool enabled, double limit);
    bool setColorLut(LUTData* lut, const PaletteManager& palette = PaletteManager::instance());
    bool setColorMap(ColorMapData* map);
    bool setOpacityCurve(OpacityData* curve);
    bool setDisplayLut(OpacityData* lut);
    bool setFilterKind(FilterKind kind);
    bool setFilterKind(int kind) { return setFilterKind(static_cast<FilterKind>(kind)); }
    bool setOverlayMode(OverlayMode mode);
    bool setOverlayMode(int mode) { return setOverlayMode(static_cast<OverlayMode>(mode)); }
    void setRegion(bool enabled, const RECT& rect);
    void setDirectRender(bool enabled) { display.directRender = enabled; }
    // Stored only while the image option "USE_RealWorldValueMappingSequence"
    // is on.
    void setRealWorldMappings(const std::vector<RealWorldValueMapping>& mappings,
                              const ImageOptions& options = ImageOptions::current());

    bool isRenderBypassed() const { return display.regionMode || display.directRender; }
    bool isDisplayInverted(const PaletteManager& palette = PaletteManager::instance()) const;
    // The colour LUT's table for the current inversion; null without a
    // colour LUT or with a colour map.
    const std::uint8_t* getColorLutTable() const;
    bool getValuesMapped() const { return display.valuesMapped; }
    void clearRenderFlags() { renderValid = scaledRenderValid = fullRenderValid = false; }
    void invalidateRender();
    // Area-limited windowing: the switch and its rectangle in the image's
    // pixels. Nothing (false) when the switch is unchanged; a change marks
    // the render caches stale.
    bool setWindowingArea(bool on, const RECT& area)
    {
        if (on == windowingAreaOn)
            return false;
        windowingAreaOn = on;
        windowingArea = area;
        clearRenderFlags();
        return true;
    }
    bool isWindowingAreaOn() const { return windowingAreaOn; }
    const RECT& getWindowingArea() const { return windowingArea; }
    bool isRenderValid() const { return renderValid; }
    bool isScaledRenderValid() const { return scaledRenderValid; }
    bool isFullRenderValid() const { return fullRenderValid; }
    // Marks the renderings as made (the renderer's part).
    void markRendered() { renderValid = scaledRenderValid = fullRenderValid = true; }

    // Fields (read by the renderer, the value read-out and the tests).
    const std::string& getName() const { return name; }
    int getId() const { return id; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getSamplesPerPixel() const { return samplesPerPixel; }
    int getBitsStored() const { return bitsStored; }
    int getBitsAllocated() const { return bitsAllocated; }
    bool getIsSigned() const { return isSigned; }
    bool getIsMonochrome1() const { return isMonochrome1; }
    double getWindowWidth() const { return display.windowWidth; }
    double getWindowCenter() const { return display.windowCenter; }
    double getRescaleSlope() const { return display.rescaleSlope; }
    double getValueFactor() const { return display.valueFactor; }
    double getPreviousValueFactor() const { return display.previousValueFactor; }
    double getValueOffset() const { return display.valueOffset; }
    OverlayMode getOverlayMode() const { return display.overlayMode; }
    FilterKind getFilterKind() const { return display.filterKind; }
    bool getInverted() const { return display.inverted; }
    int getVoiFunction() const { return display.voiFunction; }
    bool getPaddingValue(int& value) const { return value = display.paddingValue, display.hasPaddingValue; }
    bool getPaddingLimit(double& limit) const { return limit = display.paddingLimit, display.hasPaddingLimit; }
    OpacityData* getDisplayLut() const { return display.displayLut; }
    OpacityData* getOpacityCurve() const { return display.opacityCurve; }
    ColorMapData* getColorMap() const { return display.colorMap; }
    LUTData* getColorLut() const { return display.colorLut; }
    const std::vector<RealWorldValueMapping>& getRealWorldMappings() const { return display.realWorldMappings; }
    std::recursive_mutex& getLock() const { return lock; }

protected:
    // The display pipeline's settings for this image's state in stored
    // units (elementKind 0 for 8-bit values, 1 signed and 2 unsigned 16-bit
    // ones); false for a zero window width or rescale.
    bool displaySettings(util::DisplaySettings& settings, int elementKind) const;
    // The windowing table with its entries made for settings, when a table
    // beats per-pixel work for this image; null otherwise.
    const std::uint8_t* prepareWindowingTable(util::DisplaySettings& settings);
    void dropWindowingTable();
    // Render state freed with the image.
    void releaseRenderState();

    // After the stored geometry changed: renderings go stale.
    void geometryChanged();
    // A deep copy with unnamed buffers of its own; null when it cannot be had.
    VMkImage* copyForPair() const;

    // Copies the bytes into a new zero-filled buffer of the given element size
    // holding at least as many bytes, shared under the image's name with
    // suffix appended (buffers of one name share one block, so every buffer of
    // an image but its pixels needs a suffix of its own); null when it cannot
    // be had.
    std::unique_ptr<util::IBufferObject> newBufferWithBytes(std::size_t elementSize, const util::NamedBuffer& bytes,
                                            std::string_view suffix = {}) const;

    const std::string name;
    int id = 0;
    int width = 0;
    int height = 0;
    int samplesPerPixel = 0;
    int bitsStored = 0;
    int bitsAllocated = 0;
    bool isSigned = false;
    bool isMonochrome1 = false;
    int renderBytesPerPixel = 0;
    std::unique_ptr<ImageOverlayList> overlays;
    bool stretched = false;
    // How the stored values are shown: window, rescale, value factor and
    // offset, VOI function, inversion, padding, the curves, LUTs and colour
    // map (shared with their lists, not owned), filter, overlay mode, the
    // region, the real-world mappings. copy moves it between images.
    struct DisplayState {
        double windowWidth = 0;
        double windowCenter = 0;
        double rescaleSlope = 1.0;
        double valueFactor = 1.0;
        double previousValueFactor = 1.0;
        double valueOffset = 0;
        int voiFunction = 0;
        bool inverted = false;
        bool hasPaddingValue = false;
        int paddingValue = 0;
        bool hasPaddingLimit = false;
        double paddingLimit = 0;
        OpacityData* opacityCurve = nullptr;
        OpacityData* displayLut = nullptr;
        LUTData* colorLut = nullptr;
        ColorMapData* colorMap = nullptr;
        FilterKind filterKind = FilterKind::None;
        OverlayMode overlayMode = OverlayMode::All;
        bool regionMode = false;
        RECT region;
        std::uint8_t regionChanged = 1;
        bool directRender = false;
        std::vector<RealWorldValueMapping> realWorldMappings;
        bool valuesMapped = false;
    };
    DisplayState display;
    // The stored values: the pixels, the values read in their place when
    // there are any, and the filtered copy for filteredKind.
    struct StoredPixels {
        std::unique_ptr<util::IBufferObject> pixels;
        std::unique_ptr<util::IBufferObject> values;
        std::unique_ptr<util::IBufferObject> filtered;
        FilterKind filteredKind = FilterKind::None;
    };
    // What drawing keeps between calls: the zoom cache and preview of the
    // stored values, the windowing table, the renderings and their headers.
    struct RenderCaches {
        std::unique_ptr<util::IBufferObject> zoomCache;
        std::unique_ptr<util::IBufferObject> preview;
        std::unique_ptr<WindowingTable> windowingTable;
        std::unique_ptr<BITMAPINFO> previewBitmapInfo;
        std::unique_ptr<util::NamedBuffer> previewBits;
        std::unique_ptr<util::IBufferObject> scaledRender;
        std::unique_ptr<util::NamedBuffer> fullRender;
        std::unique_ptr<BITMAPINFO> bitmapInfo;
    };
    StoredPixels storage;
    RenderCaches caches;
    bool zoomCacheValid = false;
    int zoomCacheWidth = 0;
    int zoomCacheHeight = 0;
    bool renderValid = false;
    bool scaledRenderValid = false;
    bool fullRenderValid = false;
    std::unique_ptr<std::vector<int>> histogram;
    int histogramCount = 0;
    std::unique_ptr<VMkImage> pairFirst;
    std::unique_ptr<VMkImage> pairSecond;
    mutable std::recursive_mutex lock;
    double renderZoom = 1;
    int renderWidth = 0;
    int renderHeight = 0;
    int previewSize = 0;
    bool mirroredHorizontally = false;
    bool mirroredVertically = false;
    bool windowingAreaOn = false;
    RECT windowingArea{};
};
