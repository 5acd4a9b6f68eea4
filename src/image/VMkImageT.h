#pragma once

// The part of the concrete image classes that depends only on the element
// type T of the stored values: the pixel buffer, its format and the plain
// value operations.

#include "image/VMkImage.h"

template<typename T>
class VMkImageT : public VMkImage {
public:
    using Element = T;

    VMkImageT(std::string name, int id) : VMkImage(std::move(name), id) {}
    ~VMkImageT() override;

    bool hasPixels() const override { return storage.pixels.get() != nullptr; }
    std::size_t pixelDataSize() const override;
    void assignPixels(Size size, const VMkImage& source, const util::NamedBuffer* pixels,
                      const util::NamedBuffer* values) override;
    // Allocates height rows of rowStride() zeroed elements; without storage
    // (a size past the buffer limit) the image has no pixels.
    void setFormat(Size size, int samples, int bitsStored, int bitsAllocated, bool isSigned,
                   bool isMonochrome1) override;
    void applyLUT(const OpacityData* lut) override;
    int getStoredValue(int x, int y, int sample) const override;

    util::IBufferObject* getPixelBuffer(bool unfiltered) override;
    using VMkImage::getPixelBuffer;
    bool buildZoomCache(bool unfiltered, double zoom, int width, int height, util::Interpolation interpolation) override;
    bool buildPreview(double zoom, int width, int height, util::Interpolation interpolation) override;
    VMkImage* clone(bool shareBuffers) const override;
    bool renderToBuffer(util::NamedBuffer* target, bool usePreview, int rotation, bool mirror,
                        const RECT* rect) override;
    bool renderHighBit(util::NamedBuffer* target, int rotation, bool mirror) override;

protected:
    // The pixel buffer's elements with their count, for the fill operations;
    // null when there is no buffer.
    struct Pixels;
    void replacePixelBuffer(std::unique_ptr<util::IBufferObject> buffer);

private:
    // Resamples the whole source (width × height, rowStride()) at zoom into
    // target rows of (targetWidth × samples + 3) / 4 × 4 elements.
    void resampleInto(const T* source, T* target, double zoom, int targetWidth, int targetHeight,
                      util::Interpolation interpolation) const;
};

// The image's pixel buffer locked for the life of the holder.
template<typename T>
struct VMkImageT<T>::Pixels {
    explicit Pixels(util::IBufferObject* buffer);
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    util::IBufferObject* buffer;
    T* data = nullptr;
    std::size_t bytes = 0;
};

extern template class VMkImageT<std::uint8_t>;
extern template class VMkImageT<std::int16_t>;
extern template class VMkImageT<std::uint16_t>;
