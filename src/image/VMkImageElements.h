#pragma once

// Typed access to the stored values of an image for the operations of the
// base class: the element type of the concrete class, and a buffer locked
// for the life of a holder together with a view of its rows.

#include "image/BufferPtr.h"
#include "image/IBufferObject.h"
#include "image/RegionStatistics.h"
#include "image/VMkImageT.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace util {

// Calls f(std::type_identity<T>{}) with the element type of the image's
// class; fallback when the class is none of the three.
template<typename F, typename R>
R visitElementType(const VMkImage& image, F&& f, R fallback)
{
    if (dynamic_cast<const VMkImageT<std::uint8_t>*>(&image))
        return f(std::type_identity<std::uint8_t>{});
    if (dynamic_cast<const VMkImageT<std::int16_t>*>(&image))
        return f(std::type_identity<std::int16_t>{});
    if (dynamic_cast<const VMkImageT<std::uint16_t>*>(&image))
        return f(std::type_identity<std::uint16_t>{});
    return fallback;
}

// The value of a point outside an image of element type T.
template<typename T>
constexpr double outsideValue()
{
    return std::is_signed_v<T> ? -32766.0 : 0.0;
}

// A buffer of whole rows locked for the holder's life; the view has no data
// when the buffer is missing or smaller than its rows claim.
template<typename T>
struct LockedRows {
    LockedRows(IBufferObject* buffer, int width, int height, int samples) : ptr(buffer)
    {
        view.outside = outsideValue<T>();
        std::size_t elements = 0;
        const int stride = (samples * width + 3) / 4 * 4;
        if (!ptr.get() || width <= 0 || height <= 0 || samples <= 0 || buffer->elementSize() != sizeof(T) ||
            !checkedProduct({std::size_t(stride), std::size_t(height), sizeof(T)}, elements) || ptr.size() < elements)
            return;
        view = {ptr.get(), width, height, samples, stride, outsideValue<T>()};
    }
    T* data() const { return const_cast<T*>(view.data); }
    explicit operator bool() const { return view.data != nullptr; }

    BufferPtr<T> ptr;
    SampleView<T> view;
};

// Writes the elements into the buffer, resizing it when its size differs;
// false when the storage cannot be had.
template<typename T>
bool storeElements(IBufferObject& buffer, const std::vector<T>& elements)
{
    const std::size_t bytes = elements.size() * sizeof(T);
    {
        BufferPtr<T> p(&buffer);
        if (p.get() && p.size() == bytes) {
            std::memcpy(p.get(), elements.data(), bytes);
            return true;
        }
    }
    if (!buffer.allocate(elements.size()))
        return false;
    BufferPtr<T> p(&buffer);
    if (!p.get() || p.size() < bytes)
        return false;
    std::memcpy(p.get(), elements.data(), bytes);
    return true;
}

// A new buffer of the given name holding the elements; null when it cannot
// be had.
template<typename T>
std::unique_ptr<IBufferObject> newBufferWith(const std::string& name, const std::vector<T>& elements)
{
    std::unique_ptr<IBufferObject> buffer = createBuffer<T>(name, elements.size());
    if (buffer && !storeElements(*buffer, elements))
        buffer.reset();
    return buffer;
}

} // namespace util
