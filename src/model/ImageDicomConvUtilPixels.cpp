// The pixels of an exported image: the Image Pixel module, window and
// rescale of the new values, the bytes of every frame (for stand-in
// studies in the displayed geometry with the annotations burnt in) and the
// plane geometry of a turned, flipped or cropped pixel grid.

#include "model/ImageDicomConvUtil.h"

#include "annotation/AntDrawContext.h"
#include "annotation/Annotation.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/Tags.h"
#include "image/VMkImage.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/NamedBuffer.h"
#include "util/TextUtil.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

dPoint pointDifference(const dPoint& a, const dPoint& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

dPoint normalised(const dPoint& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? dPoint{v.x / length, v.y / length, v.z / length} : v;
}

int sourceKindOf(const ImageInfo& image)
{
    return image.getStudy() ? image.getStudy()->getSourceKind() : 0;
}

bool isQuarterTurned(int angle)
{
    return angle == 90 || angle == 270;
}

// The crop of the record in stored coordinates, clipped to the image; false
// when cropping is off or nothing of the rectangle lies on the image.
bool storedCropRect(const ImageInfo& image, const VMkImage& pixels, RECT& rect)
{
    const ImageInfo::ExportState& state = image.exportState();
    if (!state.cropEnabled)
        return false;
    rect = state.crop;
    const SIZE size{pixels.getWidth(), pixels.getHeight()};
    ImageDicomConvUtil::mapCropRect(rect, size, image.getRotation(), image.isFlipped());
    rect.left = std::clamp<int>(rect.left, 0, size.cx);
    rect.right = std::clamp<int>(rect.right, 0, size.cx);
    rect.top = std::clamp<int>(rect.top, 0, size.cy);
    rect.bottom = std::clamp<int>(rect.bottom, 0, size.cy);
    return rect.right > rect.left && rect.bottom > rect.top;
}

// Columns and rows of the exported pixels.
SIZE exportedSize(const ImageInfo& image, const VMkImage& pixels)
{
    SIZE size{pixels.getWidth(), pixels.getHeight()};
    if (sourceKindOf(image) != StudyInfo::kSourceStandIn)
        return size;
    if (RECT rect; storedCropRect(image, pixels, rect))
        size = {rect.right - rect.left, rect.bottom - rect.top};
    if (isQuarterTurned(image.getRotation()))
        std::swap(size.cx, size.cy);
    return size;
}

// Inverts the stored values within their range: M - v for unsigned values
// of M = 2^bitsStored - 1, -v for signed ones.
void invertValues(util::NamedBuffer& buffer, const VMkImage& pixels)
{
    std::uint8_t* data = buffer.data();
    const std::size_t size = buffer.size();
    if (!data)
        return;
    const int bits = std::clamp(pixels.getBitsStored(), 1, 16);
    if (pixels.getBitsAllocated() <= 8) {
        const std::uint8_t top = std::uint8_t((1u << std::min(bits, 8)) - 1);
        for (std::size_t i = 0; i < size; ++i)
            data[i] = std::uint8_t(top - std::min(data[i], top));
        return;
    }
    const std::size_t count = size / 2;
    if (pixels.getIsSigned()) {
        for (std::size_t i = 0; i < count; ++i) {
            std::int16_t v;
            std::memcpy(&v, data + 2 * i, 2);
            v = std::int16_t(v == -32768 ? 32767 : -v);
            std::memcpy(data + 2 * i, &v, 2);
        }
        return;
    }
    const std::uint32_t top = (1u << bits) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t v;
        std::memcpy(&v, data + 2 * i, 2);
        v = std::uint16_t(top - std::min<std::uint32_t>(v, top));
        std::memcpy(data + 2 * i, &v, 2);
    }
}

// Loads the record's pixels through the image-data service, else from its
// own DICOM object.
bool loadPixels(void* context, ImageInfo& image, int loadOption)
{
    if (ImageDataService* service = ImageDataService::instance())
        service->requestImageData(context, image, loadOption == 0 ? 2 : loadOption);
    if (!image.getPixelImage() && image.getDicomFile())
        image.createPixelImage(nullptr, nullptr, 0);
    return image.getPixelImage() != nullptr;
}

// Draws the record's annotations onto a transparent layer of the output
// size, the crop origin at the layer's origin.
QImage annotationLayer(const ImageInfo& image, Annotation& annotation, int width, int height, POINT origin)
{
    QImage layer(width, height, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.translate(-origin.x, -origin.y);
    AntDrawContext context;
    context.dc = &painter;
    context.image = &image;
    context.handles = false;
    annotation.drawAll(context);
    painter.end();
    return layer;
}

// Calls visit(x, y, pixel, alpha) for every pixel of the layer that a
// drawing covered (alpha above 0).
template<typename Visit>
void forEachCovered(const QImage& layer, Visit visit)
{
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (const int alpha = qAlpha(row[x]); alpha > 0)
                visit(x, y, row[x], alpha);
    }
}

// Burns the covered pixels of the layer into the exported values: 8-bit
// samples take the layer's grey blended over them; wider values the grey
// the drawing has over white, mapped through the window into stored units.
void burnIn(util::NamedBuffer& target, const QImage& layer, const ImageInfo& image, const VMkImage& pixels,
            bool invert, bool keepMonochrome1)
{
    const int width = layer.width(), height = layer.height();
    const int samples = pixels.getSamplesPerPixel();
    std::uint8_t* data = target.data();
    if (!data)
        return;
    if (pixels.getBitsAllocated() <= 8) {
        if (target.size() < std::size_t(width) * height * samples)
            return;
        forEachCovered(layer, [&](int x, int y, QRgb pixel, int alpha) {
            // ARGB32 holds the colour unpremultiplied.
            const int colour[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            std::uint8_t* out = data + (std::size_t(y) * width + x) * samples;
            for (int s = 0; s < samples; ++s) {
                const int drawn = samples == 3 ? colour[s] : qGray(pixel);
                out[s] = std::uint8_t((drawn * alpha + out[s] * (255 - alpha) + 127) / 255);
            }
        });
        return;
    }
    if (target.size() < std::size_t(width) * height * 2)
        return;
    const int bitsStored = std::clamp(pixels.getBitsStored(), 1, 16);
    const int drawBits = std::min(bitsStored, 12);
    const double d = double((1 << drawBits) - 1);
    const double m = double((1 << bitsStored) - 1);
    double windowWidth = 0, centre = 0;
    image.getWindow(windowWidth, centre);
    const double unit = pixels.getRescaleSlope() * pixels.getValueFactor();
    const double w = unit != 0 ? windowWidth / unit : windowWidth;
    double c = unit != 0 ? (centre + pixels.getValueOffset()) / unit : centre;
    if (invert)
        c = pixels.getIsSigned() ? -c : m - c;
    const int lo = util::roundToInt(c - w / 2);
    const int span = util::roundToInt(c + w / 2) - lo;
    const bool isSigned = pixels.getIsSigned();
    forEachCovered(layer, [&](int x, int y, QRgb pixel, int alpha) {
        // The drawing over a white ground, in drawBits bits.
        const double grey = (qGray(pixel) * alpha + 255.0 * (255 - alpha)) / 255.0;
        long long v = std::llround(grey / 255.0 * d);
        if (keepMonochrome1)
            v = (long long)d - v;
        const long long value = lo + v * span / (long long)d;
        std::uint8_t* out = data + (std::size_t(y) * width + x) * 2;
        if (isSigned) {
            const std::int16_t stored = std::int16_t(std::clamp<long long>(value, -32766, 32767));
            std::memcpy(out, &stored, 2);
        } else {
            const std::uint16_t stored = std::uint16_t(std::clamp<long long>(value, 0, 65535));
            std::memcpy(out, &stored, 2);
        }
    });
}

void setStoredDs(SFElementSet& set, DicomTag t, double value)
{
    set.setString(t, "DS", util::formatG(value));
}

} // namespace

void ImageDicomConvUtil::mapCropRect(RECT& rect, const SIZE& size, int angle, bool flip)
{
    // The displayed image is the stored one turned by angle, then flipped;
    // undo the flip in displayed coordinates, then the turn.
    const int displayedWidth = isQuarterTurned(angle) ? size.cy : size.cx;
    if (flip) {
        const int left = displayedWidth - rect.right, right = displayedWidth - rect.left;
        rect.left = left, rect.right = right;
    }
    const RECT r = rect;
    const int w = size.cx, h = size.cy;
    switch (angle) {
    case 90:  // displayed (row, column) = (c, h - 1 - r)
        rect = {r.top, h - r.right, r.bottom, h - r.left};
        break;
    case 180:
        rect = {w - r.right, h - r.bottom, w - r.left, h - r.top};
        break;
    case 270:  // displayed (row, column) = (w - 1 - c, r)
        rect = {w - r.bottom, r.left, w - r.top, r.right};
        break;
    default:
        break;
    }
}

void ImageDicomConvUtil::transformGeometry(int columns, int rows, int angle, bool flip,
                                           const ImagePlaneTransform& plane, dPoint& position, dPoint& rowDirection,
                                           dPoint& columnDirection)
{
    if (angle != 90 && angle != 180 && angle != 270 && !flip)
        return;
    const double w1 = std::max(columns - 1, 0), h1 = std::max(rows - 1, 0);
    // The stored pixel that becomes the first one, and the stored pixels one
    // step along the new row and the new column, as VMkImage::copyPixelsTo
    // places them.
    double first[2], alongRow[2], alongColumn[2];
    switch (angle) {
    case 90:
        if (flip)
            first[0] = 0, first[1] = 0, alongRow[0] = 0, alongRow[1] = 1, alongColumn[0] = 1, alongColumn[1] = 0;
        else
            first[0] = 0, first[1] = h1, alongRow[0] = 0, alongRow[1] = h1 - 1, alongColumn[0] = 1,
            alongColumn[1] = h1;
        break;
    case 180:
        if (flip)
            first[0] = 0, first[1] = h1, alongRow[0] = 1, alongRow[1] = h1, alongColumn[0] = 0,
            alongColumn[1] = h1 - 1;
        else
            first[0] = w1, first[1] = h1, alongRow[0] = w1 - 1, alongRow[1] = h1, alongColumn[0] = w1,
            alongColumn[1] = h1 - 1;
        break;
    case 270:
        if (flip)
            first[0] = w1, first[1] = h1, alongRow[0] = w1, alongRow[1] = h1 - 1, alongColumn[0] = w1 - 1,
            alongColumn[1] = h1;
        else
            first[0] = w1, first[1] = 0, alongRow[0] = w1, alongRow[1] = 1, alongColumn[0] = w1 - 1,
            alongColumn[1] = 0;
        break;
    default:  // flipped only
        first[0] = w1, first[1] = 0, alongRow[0] = w1 - 1, alongRow[1] = 0, alongColumn[0] = w1, alongColumn[1] = 1;
        break;
    }
    const dPoint p0 = plane.at(first[0], first[1]);
    position = p0;
    rowDirection = normalised(pointDifference(plane.at(alongRow[0], alongRow[1]), p0));
    columnDirection = normalised(pointDifference(plane.at(alongColumn[0], alongColumn[1]), p0));
}

bool ImageDicomConvUtil::renderImage(void* context, util::NamedBuffer& target, ImageInfo& image, bool invert,
                                     bool keepMonochrome1, int loadOption)
{
    bool loadedHere = false;
    if (!image.getPixelImage()) {
        if (!loadPixels(context, image, loadOption))
            return false;
        loadedHere = true;
    }
    struct Release {
        ImageInfo& image;
        bool on;
        ~Release()
        {
            if (on)
                image.releaseImage(true);
        }
    } release{image, loadedHere};

    const VMkImage& pixels = *image.getPixelImage();
    if (sourceKindOf(image) != StudyInfo::kSourceStandIn) {
        pixels.copyPixelsTo(&target, false, 0, false, nullptr);
        if (invert)
            invertValues(target, pixels);
        return !target.isEmpty();
    }
    RECT crop{};
    const bool cropped = storedCropRect(image, pixels, crop);
    pixels.copyPixelsTo(&target, false, image.getRotation(), image.isFlipped(), cropped ? &crop : nullptr);
    if (target.isEmpty())
        return false;
    if (invert)
        invertValues(target, pixels);
    Annotation* annotation = image.getAnnotation(false);
    if (!annotation || annotation->getCount() == 0)
        return true;
    const SIZE size = exportedSize(image, pixels);
    // The displayed crop origin: the annotations lie in displayed coordinates.
    const POINT origin = image.exportState().cropEnabled ? POINT{std::max<int>(image.exportState().crop.left, 0),
                                                                 std::max<int>(image.exportState().crop.top, 0)}
                                                         : POINT{0, 0};
    image.setZoom(0, 1.0, true);
    const QImage layer = annotationLayer(image, *annotation, size.cx, size.cy, origin);
    if (layer.isNull())
        return false;
    burnIn(target, layer, image, pixels, invert, keepMonochrome1);
    return true;
}

bool ImageDicomConvUtil::setPixelData(SFDicomFile& target, int byteOrder, ImageInfo& image, bool toMonochrome2,
                                      bool asSecondaryCapture, bool frameFlag, int loadOption)
{
    const VMkImage* pixels = image.getPixelImage();
    if (!pixels)
        return false;
    const DicomOutOptions& options = getOptions();
    const int sourceKind = sourceKindOf(image);
    bool invert = false, keepMonochrome1 = false;
    if (pixels->getSamplesPerPixel() == 3) {
        if (asSecondaryCapture)
            invert = image.getInvert();
        target.setString(tag::PhotometricInterpretation, "CS", "RGB");
        target.putUInt16(tag::SamplesPerPixel, "US", std::uint16_t(3));
        target.putUInt16(tag::PlanarConfiguration, "US", std::uint16_t(0));
        target.putUInt16(tag::BitsAllocated, "US", std::uint16_t(8));
        target.putUInt16(tag::BitsStored, "US", std::uint16_t(8));
        for (std::uint16_t e : {0x1101, 0x1102, 0x1103, 0x1201, 0x1202, 0x1203, 0x1221, 0x1222, 0x1223})
            target.remove(0x0028, e);
        if (options.use8bitPixelRepresentation)
            target.putUInt16(tag::PixelRepresentation, "US", std::uint16_t(0));
        else
            target.remove(tag::PixelRepresentation);
    } else {
        if (!pixels->getIsMonochrome1()) {
            target.setString(tag::PhotometricInterpretation, "CS", "MONOCHROME2");
        } else if (toMonochrome2) {
            target.setString(tag::PhotometricInterpretation, "CS", "MONOCHROME2");
            invert = true;
        } else {
            target.setString(tag::PhotometricInterpretation, "CS", "MONOCHROME1");
            keepMonochrome1 = true;
        }
        target.putUInt16(tag::SamplesPerPixel, "US", std::uint16_t(1));
        target.remove(tag::PlanarConfiguration);
        if (pixels->getBitsAllocated() == 8) {
            if (options.use8bitPixelRepresentation)
                target.putUInt16(tag::PixelRepresentation, "US", std::uint16_t(0));
            else
                target.remove(tag::PixelRepresentation);
        } else {
            target.putUInt16(tag::PixelRepresentation, "US", std::uint16_t(pixels->getIsSigned() ? 1 : 0));
        }
        const bool suvKept = image.getDicomFile() && image.isSuvActive();
        if (!suvKept) {
            if (image.getInvert() && asSecondaryCapture)
                invert = !invert;
            double width = 0, centre = 0;
            image.getWindow(width, centre);
            double intercept = -pixels->getValueOffset();
            const double slope = pixels->getRescaleSlope();
            if (invert) {
                if (pixels->getBitsAllocated() == 8)
                    centre = 255 - centre;
                else if (pixels->getIsSigned())
                    centre = -centre;
                else
                    centre = (std::pow(2.0, pixels->getBitsStored()) - 1) * slope - centre;
                intercept = pixels->getValueOffset();
            }
            if (sourceKind == StudyInfo::kSourceStandIn && util::isTomosynthesisImage(image)) {
                if (SFElementSet* voi = target.getSharedItem(tag::FrameVOILUTSequence)) {
                    setStoredDs(*voi, tag::WindowCenter, centre);
                    setStoredDs(*voi, tag::WindowWidth, width);
                }
                if (SFElementSet* transform = target.getSharedItem(tag::PixelValueTransformationSequence)) {
                    setStoredDs(*transform, tag::RescaleIntercept, intercept);
                    setStoredDs(*transform, tag::RescaleSlope, slope);
                }
            } else if (sourceKind == StudyInfo::kSourceStandIn || !image.getDicomFile() || invert) {
                // Inverted values need the inverted window and rescale, even
                // over an object that had its own.
                setStoredDs(target, tag::WindowCenter, centre);
                setStoredDs(target, tag::WindowWidth, width);
                setStoredDs(target, tag::RescaleIntercept, intercept);
                setStoredDs(target, tag::RescaleSlope, slope);
            }
            target.remove(tag::WindowCenterWidthExplanation);
        }
    }

    const SIZE size = exportedSize(image, *pixels);
    target.putUInt16(tag::Rows, "US", std::uint16_t(size.cy));
    target.putUInt16(tag::Columns, "US", std::uint16_t(size.cx));
    if (pixels->getId() == 2) {
        if (pixels->isAspectResampled())
            target.remove(tag::PixelAspectRatio);
    } else {
        target.putUInt16(tag::BitsAllocated, "US", std::uint16_t(pixels->getBitsAllocated()));
        target.putUInt16(tag::BitsStored, "US", std::uint16_t(pixels->getBitsStored()));
        target.putUInt16(tag::HighBit, "US", std::uint16_t(pixels->getBitsStored() - 1));
        target.remove(tag::PixelAspectRatio);
    }

    target.remove(tag::PixelSpacing);
    double rowSpacing = image.getPixelSpacingY(true), columnSpacing = image.getPixelSpacingX(true);
    if (sourceKind == StudyInfo::kSourceStandIn && isQuarterTurned(image.getRotation()))
        std::swap(rowSpacing, columnSpacing);
    if (rowSpacing != 0 && columnSpacing != 0)
        target.setString(tag::PixelSpacing, "DS", util::formatG(rowSpacing) + "\\" + util::formatG(columnSpacing));

    if (asSecondaryCapture)
        removeOverlayGroups(target);

    // The VR follows the allocated bits, so big-endian output swaps 16-bit
    // values and leaves bytes alone.
    target.remove(tag::NumberOfFrames);
    target.remove(tag::PixelData);
    auto* element = dynamic_cast<SFElementOBOW*>(
        target.newElementVR(tag::PixelData, target.getInt(tag::BitsAllocated) <= 8 ? "OB" : "OW"));
    if (!element)
        return false;
    const int frames = image.getFrameCount();
    if (frames < 2) {
        util::NamedBuffer buffer;
        if (!renderImage(nullptr, buffer, image, invert, keepMonochrome1, 0))
            return false;
        element->addFrame(buffer.data(), buffer.size(), true);
    } else {
        for (int i = 0; i < frames; ++i) {
            std::unique_ptr<ImageInfo> owned;
            ImageInfo* frame = &image;
            if (i != image.getPositionNo()) {
                owned.reset(image.createFrameRecord(i));
                if (!owned)
                    return false;
                owned->releaseImage(true);
                frame = owned.get();
            }
            frame->exportState().frameMode = frameFlag ? 1 : 0;
            util::NamedBuffer buffer;
            if (!renderImage(nullptr, buffer, *frame, invert, keepMonochrome1, loadOption))
                return false;
            element->addFrame(buffer.data(), buffer.size(), true);
        }
        target.setString(tag::NumberOfFrames, "IS", std::to_string(frames));
    }

    target.remove(tag::LossyImageCompression);
    target.setString(tag::LossyImageCompression, "CS", "00");
    target.setTransferSyntax(byteOrder, 0);
    return true;
}

void ImageDicomConvUtil::removeOverlayGroups(SFElementSet& data)
{
    for (std::uint16_t group = 0x6000; group <= 0x601E; group += 2)
        data.removeGroup(group);
}
