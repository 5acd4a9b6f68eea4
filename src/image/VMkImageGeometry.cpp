// Geometry of the stored pixels of the image classes: square pixels, copies
// out in another geometry, quarter turns and mirrors in place, cropping. The
// value buffer undergoes the same change as the pixels, so the value reads
// keep indexing it with the image's size; renderings go stale.

#include "image/VMkImage.h"

#include "image/PixelGeometry.h"
#include "image/VMkImageElements.h"
#include "util/NamedBuffer.h"

#include <cstring>

namespace {

// Hands the rows an operation made to the geometry change below.
template<typename T>
bool takeRows(bool made, util::PixelRows<T>& result, std::vector<T>& out, int& newWidth, int& newHeight)
{
    if (!made)
        return false;
    out = std::move(result.samples);
    newWidth = result.width;
    newHeight = result.height;
    return true;
}

// Runs change(data, out, newWidth, newHeight) over the locked pixel rows and,
// when there is one, the value buffer's rows; store(pixels) puts the new
// pixels in place, then the size and the value buffer follow. False, nothing
// changed, when change refuses or store fails.
template<typename T, typename Change, typename Store>
bool changeGeometry(util::IBufferObject* pixelData, std::unique_ptr<util::IBufferObject>& valueData, int& width,
                    int& height, int samples, Change change, Store store)
{
    const auto run = [&](util::IBufferObject* buffer, std::vector<T>& out, int& newWidth, int& newHeight) {
        util::LockedRows<T> rows(buffer, width, height, samples);
        return rows && change(rows.data(), out, newWidth, newHeight);
    };
    std::vector<T> pixels, values;
    int newWidth = 0, newHeight = 0, valueWidth = 0, valueHeight = 0;
    if (!run(pixelData, pixels, newWidth, newHeight))
        return false;
    const bool keepValues = valueData && run(valueData.get(), values, valueWidth, valueHeight);
    if (!store(pixels))
        return false;
    width = newWidth;
    height = newHeight;
    valueData = keepValues ? util::newBufferWith<T>({}, values) : nullptr;
    return true;
}

// changeGeometry with the new pixels written into the pixel buffer itself
// (resized when their size differs). A buffer that cannot be resized is left
// without storage: the reads then see no rows, never rows of the old size.
template<typename Change>
bool changeInPlace(const VMkImage& image, util::IBufferObject* pixelData,
                   std::unique_ptr<util::IBufferObject>& valueData, int& width, int& height, int samples,
                   Change change)
{
    return util::visitElementType(
        image,
        [&](auto type) {
            using T = typename decltype(type)::type;
            return changeGeometry<T>(pixelData, valueData, width, height, samples, change,
                                     [&](const std::vector<T>& pixels) {
                                         return util::storeElements(*pixelData, pixels);
                                     });
        },
        false);
}

} // namespace

void VMkImage::geometryChanged()
{
    // The filtered copy, zoom cache and preview were made of the old geometry.
    dropDerivedBuffers();
    invalidateRender();
}

void VMkImage::stretchToAspect(double horizontalSize, double verticalSize)
{
    if (stretched || !storage.pixels || horizontalSize == 0 || verticalSize == 0 || horizontalSize == verticalSize)
        return;
    const int w = width, h = height, spp = samplesPerPixel;
    const auto change = [&](const auto* data, auto& out, int& newWidth, int& newHeight) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        util::PixelRows<T> result;
        return takeRows(util::stretchPixels(data, {w, h, spp}, horizontalSize, verticalSize, result), result, out, newWidth, newHeight);
    };
    const std::string bufferName = name.empty() ? std::string() : name + ":exp";
    const bool done = util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            return changeGeometry<T>(storage.pixels.get(), storage.values, width, height, spp, change,
                                     [&](const std::vector<T>& pixels) {
                                         std::unique_ptr<util::IBufferObject> fresh =
                                             util::newBufferWith<T>(bufferName, pixels);
                                         if (!fresh)
                                             return false;
                                         storage.pixels = std::move(fresh);
                                         return true;
                                     });
        },
        false);
    if (done) {
        stretched = true;
        geometryChanged();
    }
}

void VMkImage::copyPixelsTo(util::NamedBuffer* out, bool invert, int angle, bool mirror, const RECT* rect) const
{
    if (!out || !storage.pixels)
        return;
    util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            util::PixelRows<T> rotated;
            {
                const util::LockedRows<T> rows(storage.pixels.get(), width, height, samplesPerPixel);
                if (!rows)
                    return false;
                const util::SampleBlock<const T> block{rows.view.data, width, height,
                                                       static_cast<int>(rows.view.stride), samplesPerPixel};
                util::copyRotated(block, rect, {angle, mirror}, invert, rotated);
            }
            const std::vector<T>& copied = rotated.samples;
            const std::size_t bytes = copied.size() * sizeof(T);
            if (!out->allocate(bytes, true) || out->size() < bytes)
                return false;
            if (bytes)
                std::memcpy(out->data(), copied.data(), bytes);
            return true;
        },
        false);
}

void VMkImage::rotate(int angle, bool mirror)
{
    if (!storage.pixels || !util::isQuarterTurn(angle) || (angle == 0 && !mirror))
        return;
    const int w = width, h = height, spp = samplesPerPixel;
    const auto change = [&](const auto* data, auto& out, int& newWidth, int& newHeight) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        util::PixelRows<T> result;
        return takeRows(util::rotatePixels(data, {w, h, spp}, {angle, mirror}, result), result, out, newWidth, newHeight);
    };
    if (changeInPlace(*this, storage.pixels.get(), storage.values, width, height, spp, change))
        geometryChanged();
}

bool VMkImage::crop(int left, int top, int right, int bottom)
{
    if (!storage.pixels)
        return false;
    const int w = width, h = height, spp = samplesPerPixel;
    const auto change = [&](const auto* data, auto& out, int& newWidth, int& newHeight) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
        T* rows = const_cast<T*>(data);
        if (!util::cropPixels(rows, {w, h, spp}, RECT{left, top, right, bottom}, newWidth, newHeight))
            return false;
        out.assign(rows, rows + std::size_t(util::paddedStride(newWidth, spp)) * std::size_t(newHeight));
        return true;
    };
    if (!changeInPlace(*this, storage.pixels.get(), storage.values, width, height, spp, change))
        return false;
    geometryChanged();
    return true;
}
