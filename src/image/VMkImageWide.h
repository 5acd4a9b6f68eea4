#pragma once

// The fill operations of the 16-bit image classes: one sample per pixel,
// values sign-extended (signed) or cut to the stored bits (unsigned) after
// an overlay held in the bits above them has been taken out.

#include "image/VMkImageT.h"

template<typename T>
class VMkImageWide : public VMkImageT<T> {
public:
    VMkImageWide(std::string name, int id) : VMkImageT<T>(std::move(name), id) {}

    void decodeCompressed(unsigned codecKind, const PixelInput& input, int photometric) override;
    void decodeRLE(const PixelInput& input, int photometric) override;
    void setRawPixels(const PixelInput& input, int photometric, PlanarConfiguration planar) override;

    // Reads the low bits of every value as a two's-complement number.
    static void signExtendRows(T* values, std::size_t count, int bits);
    // Clears every bit at or above bits.
    static void maskRows(T* values, std::size_t count, int bits);

private:
    // After the values are in: the embedded overlay (when given) is copied
    // out of bit bitPosition and added to the image, then the values are
    // brought to their stored bits.
    void finishValues(T* values, std::size_t count, const ImageOverlay* overlay, int bitPosition, bool mask);
    void extractOverlay(const T* values, const ImageOverlay& overlay, int bitPosition);
    // Locks the pixels of a one-sample image, lets fill write them, then
    // finishes the values.
    template<typename Fill>
    void fillValues(Fill fill, const ImageOverlay* overlay, int bitPosition, bool mask);
};

extern template class VMkImageWide<std::int16_t>;
extern template class VMkImageWide<std::uint16_t>;
