// The filtered copy, zoom cache, preview and clones of the concrete image
// classes.

#include "image/BufferPtr.h"
#include "image/DisplayFilter.h"
#include "image/IBufferObject.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "image/VMkImageT.h"
#include "image/ZoomResample.h"

#include <type_traits>

namespace {

template<typename T>
bool runFilter(const T* source, T* destination, int width, int height, int samples, int kind)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return util::applyFilter8(source, destination, width, height, samples, kind);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return util::applyFilter16s(source, destination, width, height, samples, kind);
    else
        return util::applyFilter16u(source, destination, width, height, samples, kind);
}

// Rows of width × samples elements padded to 4, height of them; false when
// the count overflows.
bool cacheElements(int width, int height, int samples, std::size_t& count)
{
    return util::checkedProduct({(std::size_t(std::max(width, 0)) * std::size_t(samples) + 3) / 4 * 4,
                                 std::size_t(std::max(height, 0))},
                                count);
}

} // namespace

template<typename T>
util::IBufferObject* VMkImageT<T>::getPixelBuffer(bool unfiltered)
{
    if (!storage.pixels || storage.pixels->size() == 0)
        return nullptr;
    if (!unfiltered && display.filterKind != storage.filteredKind) {
        if (display.filterKind != FilterKind::None) {
            std::unique_ptr<util::IBufferObject> filtered =
                storage.filtered ? std::move(storage.filtered) : util::createBuffer<T>({}, 0);
            bool done = false;
            if (filtered && filtered->allocate(storage.pixels->size() / sizeof(T))) {
                util::BufferPtr<T> in(storage.pixels.get());
                util::BufferPtr<T> out(filtered.get());
                done = in.get() && out.get() &&
                       runFilter(in.get(), out.get(), width, height, samplesPerPixel, static_cast<int>(display.filterKind));
            }
            if (done) {
                storage.filtered = std::move(filtered);
                storage.filteredKind = display.filterKind;
            }
        } else {
            storage.filteredKind = FilterKind::None;
            storage.filtered.reset();
        }
    }
    if (!unfiltered && storage.filtered.get() && storage.filteredKind != FilterKind::None)
        return storage.filtered.get();
    return storage.pixels.get();
}

template<typename T>
void VMkImageT<T>::resampleInto(const T* source, T* target, double zoom, int targetWidth, int targetHeight,
                                util::Interpolation interpolation) const
{
    const int targetStride = (targetWidth * samplesPerPixel + 3) / 4 * 4;
    const util::Source<T> from{source, width, height, rowStride(), samplesPerPixel};
    const util::ZoomWindow<T> to{.data = target, .width = targetWidth, .height = targetHeight, .stride = targetStride};
    const util::ZoomSettings settings{.zoom = zoom, .mode = interpolation};
    if constexpr (std::is_same_v<T, std::uint8_t>)
        util::zoom8(from, to, settings);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        util::zoom16(from, to, settings);
    else
        util::zoom16u(from, to, settings);
}

template<typename T>
bool VMkImageT<T>::buildZoomCache(bool unfiltered, double zoom, int cacheWidth, int cacheHeight, util::Interpolation interpolation)
{
    if (!storage.pixels)
        return false;
    util::BufferPtr<T> source(getPixelBuffer(unfiltered));
    if (!source.get())
        return false;
    if (!caches.zoomCache)
        caches.zoomCache = util::createBuffer<T>({}, 0);
    if (!caches.zoomCache)
        return false;
    if (cacheWidth != zoomCacheWidth || cacheHeight != zoomCacheHeight) {
        std::size_t count = 0;
        if (!cacheElements(cacheWidth, cacheHeight, samplesPerPixel, count) || !caches.zoomCache->allocate(count))
            return false;
        zoomCacheWidth = cacheWidth;
        zoomCacheHeight = cacheHeight;
        if (count) {
            util::BufferPtr<T> cache(caches.zoomCache.get());
            if (!cache.get())
                return false;
            resampleInto(source.get(), cache.get(), zoom, cacheWidth, cacheHeight, interpolation);
        }
    }
    zoomCacheValid = true;
    return true;
}

template<typename T>
bool VMkImageT<T>::buildPreview(double zoom, int previewWidth, int previewHeight, util::Interpolation interpolation)
{
    if (!storage.pixels)
        return false;
    // The 8-bit preview shows the stored values, the 16-bit ones the
    // filtered values when a filter is set.
    util::BufferPtr<T> source(std::is_same_v<T, std::uint8_t> ? storage.pixels.get() : getPixelBuffer(false));
    if (!source.get())
        return false;
    std::size_t count = 0;
    if (!cacheElements(previewWidth, previewHeight, samplesPerPixel, count))
        return false;
    if (!caches.preview)
        caches.preview = util::createBuffer<T>({}, 0);
    if (!caches.preview || !caches.preview->allocate(count))
        return false;
    caches.preview->setValid(true);
    if (count) {
        util::BufferPtr<T> preview(caches.preview.get());
        if (!preview.get())
            return false;
        resampleInto(source.get(), preview.get(), zoom, previewWidth, previewHeight, interpolation);
    }
    return true;
}

template<typename T>
VMkImage* VMkImageT<T>::clone(bool shareBuffers) const
{
    VMkImageT<T>* copy;
    if constexpr (std::is_same_v<T, std::uint8_t>)
        copy = new VMkImage8(name, id);
    else if constexpr (std::is_same_v<T, std::int16_t>)
        copy = new VMkImage16(name, id);
    else
        copy = new VMkImage16u(name, id);
    copy->copyAttributes(*this);
    copy->copy(*this);
    // copyAttributes may have made pixels of its own: they are replaced.
    copy->releaseBuffers();
    const auto take = [shareBuffers](const std::unique_ptr<util::IBufferObject>& from) {
        std::unique_ptr<util::IBufferObject> to = from ? util::createBuffer<T>({}, 0) : nullptr;
        if (to && !(shareBuffers ? to->attach(*from) : to->copyFrom(*from)))
            to.reset();
        return to;
    };
    copy->storage.pixels = take(storage.pixels);
    copy->storage.values = take(storage.values);
    copy->storage.filtered = take(storage.filtered);
    copy->storage.filteredKind = copy->storage.filtered.get() ? storage.filteredKind : FilterKind::None;
    return copy;
}

#define QX_CACHE_MEMBERS(T)                                                                                        \
    template util::IBufferObject* VMkImageT<T>::getPixelBuffer(bool);                                              \
    template bool VMkImageT<T>::buildZoomCache(bool, double, int, int, util::Interpolation);                       \
    template bool VMkImageT<T>::buildPreview(double, int, int, util::Interpolation);                               \
    template VMkImage* VMkImageT<T>::clone(bool) const;                                                            \
    template void VMkImageT<T>::resampleInto(const T*, T*, double, int, int, util::Interpolation) const;

QX_CACHE_MEMBERS(std::uint8_t)
QX_CACHE_MEMBERS(std::int16_t)
QX_CACHE_MEMBERS(std::uint16_t)
