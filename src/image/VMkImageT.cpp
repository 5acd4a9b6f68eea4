#include "image/VMkImageT.h"

#include "image/BufferPtr.h"
#include "image/IBufferObject.h"
#include "image/ImageOptions.h"
#include "image/OpacityData.h"
#include "util/NamedBuffer.h"

#include <cstring>
#include <type_traits>

template<typename T>
VMkImageT<T>::Pixels::Pixels(util::IBufferObject* b) : buffer(b)
{
    if (!buffer)
        return;
    buffer->lock();
    data = static_cast<T*>(buffer->data());
    bytes = data ? buffer->size() : 0;
}

template<typename T>
VMkImageT<T>::Pixels::~Pixels()
{
    if (buffer)
        buffer->unlock();
}

template<typename T>
VMkImageT<T>::~VMkImageT()
{
    releaseBuffers();
}

template<typename T>
std::size_t VMkImageT<T>::pixelDataSize() const
{
    return storage.pixels.get() ? storage.pixels->size() : 0;
}

template<typename T>
void VMkImageT<T>::replacePixelBuffer(std::unique_ptr<util::IBufferObject> buffer)
{
    storage.pixels = std::move(buffer);
    dropDerivedBuffers();
}

template<typename T>
void VMkImageT<T>::setFormat(Size size, int samples, int stored, int allocated, bool signedValues, bool monochrome1)
{
    VMkImage::setFormat(size, samples, stored, allocated, signedValues, monochrome1);
    replacePixelBuffer(nullptr);
    std::size_t count = 0;
    if (size.width <= 0 || size.height <= 0 || samples <= 0 ||
        !util::checkedProduct({(std::size_t(samples) * std::size_t(size.width) + 3) / 4 * 4, std::size_t(size.height)},
                              count))
        return;
    // A frame past the limit gets no pixels rather than gigabytes of zeros.
    if (count > ImageOptions::current().maxFrameBytes / sizeof(T))
        return;
    std::unique_ptr<util::IBufferObject> buffer = util::createBuffer<T>(name, count);
    if (!buffer)
        return;
    bool usable = false;
    {
        Pixels p(buffer.get());
        usable = p.data && p.bytes >= count * sizeof(T);
        if (usable)
            std::memset(p.data, 0, p.bytes);
    }
    if (usable)
        storage.pixels = std::move(buffer);
}

template<typename T>
void VMkImageT<T>::assignPixels(Size size, const VMkImage& source, const util::NamedBuffer* pixels,
                                const util::NamedBuffer* values)
{
    VMkImage::assignPixels(size, source, pixels, values);
    if (!pixels || pixels->isEmpty())
        return;
    replacePixelBuffer(newBufferWithBytes(sizeof(T), *pixels));
    if (values) {
        storage.values.reset();
        if (values->size() >= pixels->size()) {
            util::NamedBuffer first;
            if (first.allocate(pixels->size())) {
                std::memcpy(first.data(), values->data(), pixels->size());
                storage.values = newBufferWithBytes(sizeof(T), first, ":value");
            }
        }
    }
}

template<typename T>
void VMkImageT<T>::applyLUT(const OpacityData* lut)
{
    if (!lut || !storage.pixels)
        return;
    dropDerivedBuffers();
    Pixels p(storage.pixels.get());
    if (!p.data)
        return;
    const std::size_t stride = std::size_t(rowStride());
    const std::size_t values = std::size_t(width) * std::size_t(samplesPerPixel);
    for (int y = 0; y < height; ++y) {
        T* row = p.data + std::size_t(y) * stride;
        for (std::size_t x = 0; x < values; ++x) {
            if constexpr (sizeof(T) == 1)
                row[x] = lut->lookup8(row[x]);
            else
                row[x] = static_cast<T>(lut->lookup16(static_cast<std::uint16_t>(row[x]), bitsStored));
        }
    }
    display.valuesMapped = true;
}

template<typename T>
int VMkImageT<T>::getStoredValue(int x, int y, int sample) const
{
    const int outside = std::is_signed_v<T> ? -32766 : 0;
    if (x < 0 || y < 0 || x >= width || y >= height || sample < 0 || sample >= samplesPerPixel || !storage.pixels)
        return outside;
    // The values as delivered when the pixels have been mapped since.
    Pixels p(storage.values.get() ? storage.values.get() : storage.pixels.get());
    const std::size_t at = std::size_t(y) * std::size_t(rowStride()) + std::size_t(x) * std::size_t(samplesPerPixel) +
                           std::size_t(sample);
    if (!p.data || (at + 1) * sizeof(T) > p.bytes)
        return outside;
    return p.data[at];
}

template class VMkImageT<std::uint8_t>;
template class VMkImageT<std::int16_t>;
template class VMkImageT<std::uint16_t>;
