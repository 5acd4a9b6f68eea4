#include "image/VMkImageWide.h"

#include "image/ImageOverlay.h"
#include "image/codec/Raw2Jpg.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "pixel bytes are held little-endian");

template<typename T>
void VMkImageWide<T>::signExtendRows(T* values, std::size_t count, int bits)
{
    if (bits <= 0 || bits >= 16)
        return;
    const int mask = (1 << bits) - 1;
    const int sign = 1 << (bits - 1);
    for (std::size_t i = 0; i < count; ++i) {
        int v = static_cast<std::uint16_t>(values[i]) & mask;
        if (v & sign)
            v -= 1 << bits;
        values[i] = static_cast<T>(v);
    }
}

template<typename T>
void VMkImageWide<T>::maskRows(T* values, std::size_t count, int bits)
{
    if (bits <= 0 || bits >= 16)
        return;
    const auto mask = static_cast<std::uint16_t>((1u << bits) - 1);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<T>(static_cast<std::uint16_t>(values[i]) & mask);
}

template<typename T>
void VMkImageWide<T>::extractOverlay(const T* values, const ImageOverlay& overlay, int bitPosition)
{
    if (bitPosition < 0 || bitPosition > 15 || !overlay.bits())
        return;
    std::unique_ptr<ImageOverlay> copy(overlay.clone());
    if (!copy->bits())
        return;
    const int rows = copy->rows(), columns = copy->columns();
    const std::size_t stride = std::size_t(this->rowStride());
    std::memset(copy->bits(), 0, copy->planeBytes());
    for (int r = 0; r < rows; ++r) {
        const int y = copy->top - 1 + r;
        if (y < 0 || y >= this->height)
            continue;
        for (int c = 0; c < columns; ++c) {
            const int x = copy->left - 1 + c;
            if (x < 0 || x >= this->width)
                continue;
            if ((static_cast<std::uint16_t>(values[std::size_t(y) * stride + std::size_t(x)]) >> bitPosition) & 1)
                copy->setBit(std::size_t(r) * std::size_t(columns) + std::size_t(c));
        }
    }
    this->addOverlay(copy.release(), true);
}

template<typename T>
void VMkImageWide<T>::finishValues(T* values, std::size_t count, const ImageOverlay* overlay, int bitPosition,
                                   bool mask)
{
    if (overlay)
        extractOverlay(values, *overlay, bitPosition);
    if constexpr (std::is_signed_v<T>)
        signExtendRows(values, count, this->bitsStored);
    else if (mask || overlay)
        maskRows(values, count, this->bitsStored);
}

namespace {

[[noreturn]] void refuseColour() { throw VMkReadException(util::getMessage(msg::UnsupportedImageFormatColorImageOf_226)); }

} // namespace

template<typename T>
template<typename Fill>
void VMkImageWide<T>::fillValues(Fill fill, const ImageOverlay* overlay, int bitPosition, bool mask)
{
    if (!this->storage.pixels)
        return;
    if (this->samplesPerPixel != 1)
        refuseColour();
    typename VMkImageT<T>::Pixels p(this->storage.pixels.get());
    if (!p.data)
        return;
    fill(p.data, p.bytes);
    finishValues(p.data, p.bytes / sizeof(T), overlay, bitPosition, mask);
}

template<typename T>
void VMkImageWide<T>::decodeCompressed(unsigned codecKind, const PixelInput& input, int)
{
    fillValues(
        [&](T* values, std::size_t bytes) {
            PixelFormat format = this->storedFormat();
            format.samplesPerPixel = 1;
            Raw2Jpg::instance()->decode(codecKind, input.data, input.length, format,
                                        {values, bytes, Raw2Jpg::RowLayout::Bitmap});
        },
        input.overlay, input.bitPosition, input.maskHighBits);
}

template<typename T>
void VMkImageWide<T>::decodeRLE(const PixelInput& input, int)
{
    fillValues(
        [&](T* values, std::size_t bytes) {
            PixelFormat format = this->storedFormat();
            format.samplesPerPixel = 1;
            Raw2Jpg::instance()->decodeRLE(input.data, input.length, format,
                                           {values, bytes, Raw2Jpg::RowLayout::Bitmap});
        },
        input.overlay, input.bitPosition, input.maskHighBits);
}

template<typename T>
void VMkImageWide<T>::setRawPixels(const PixelInput& input, int, PlanarConfiguration)
{
    const std::uint8_t* data = input.data;
    const ImageOverlay* overlay = input.overlay;
    const int bitPosition = input.bitPosition;
    if (!data)
        return;
    // Bits above the stored ones are no part of the value (an overlay, or
    // nothing defined): they are never shown.
    fillValues(
        [&](T* values, std::size_t) {
            const std::size_t stride = std::size_t(this->rowStride());
            const std::size_t rowBytes = std::size_t(this->width) * sizeof(T);
            for (int y = 0; y < this->height; ++y)
                std::memcpy(values + std::size_t(y) * stride, data + std::size_t(y) * rowBytes, rowBytes);
        },
        overlay, bitPosition, true);
}

template class VMkImageWide<std::int16_t>;
template class VMkImageWide<std::uint16_t>;
