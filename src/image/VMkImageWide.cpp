#include "image/VMkImageWide.h"

#include "image/ImageOverlay.h"
#include "image/codec/Raw2Jpg.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <bit>
#include <cstring>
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
    ImageOverlay* copy = overlay.clone();
    if (!copy->bits()) {
        delete copy;
        return;
    }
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
    this->addOverlay(copy, true);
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
    if (!this->pixelBuffer)
        return;
    if (this->samplesPerPixel != 1)
        refuseColour();
    typename VMkImageT<T>::Pixels p(this->pixelBuffer);
    if (!p.data)
        return;
    fill(p.data, p.bytes);
    finishValues(p.data, p.bytes / sizeof(T), overlay, bitPosition, mask);
}

template<typename T>
void VMkImageWide<T>::decodeCompressed(unsigned codecKind, const std::uint8_t* data, std::size_t length, int,
                                       const std::uint8_t*, int, const ImageOverlay* overlay, int bitPosition,
                                       bool maskHighBits)
{
    fillValues(
        [&](T* values, std::size_t bytes) {
            Raw2Jpg::instance()->decode(codecKind, data, length, this->width, this->height, this->bitsStored,
                                        this->bitsAllocated, 1, values, bytes, true, this->isSigned);
        },
        overlay, bitPosition, maskHighBits);
}

template<typename T>
void VMkImageWide<T>::decodeRLE(const std::uint8_t* data, std::size_t length, int, const std::uint8_t*, int,
                                const ImageOverlay* overlay, int bitPosition, bool maskHighBits)
{
    fillValues(
        [&](T* values, std::size_t bytes) {
            Raw2Jpg::instance()->decodeRLE(data, length, this->width, this->height, this->bitsStored,
                                           this->bitsAllocated, 1, values, bytes, true);
        },
        overlay, bitPosition, maskHighBits);
}

template<typename T>
void VMkImageWide<T>::setRawPixels(const std::uint8_t* data, int, int, const std::uint8_t*, int,
                                   const ImageOverlay* overlay, int bitPosition)
{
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
