#pragma once

// One DICOM overlay plane: a bit per position over part of an image
// (graphics or a region of interest), with its texts and display colour.
// Overlay positions count from 1 as the Overlay Origin does.

#include "util/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace util {
class NamedBuffer;
}

class ImageOverlay {
public:
    ImageOverlay();
    virtual ~ImageOverlay();
    ImageOverlay(const ImageOverlay&) = delete;
    ImageOverlay& operator=(const ImageOverlay&) = delete;

    void clear();
    // Type "R" is a region of interest, anything else graphics. The plane is
    // made for rows × columns bits and filled from data (at most
    // dataLength bytes, the rest zero), or zero without data. False when the
    // plane cannot be had.
    bool setData(const std::string& typeText, int originColumn, int originRow, int columns, int rows,
                 const std::uint8_t* data, std::size_t dataLength);
    void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { color = makeColorRef(red, green, blue); }
    void setGray(std::int16_t value) { gray = value; }
    // The plane's bytes; null without a plane.
    std::uint8_t* bits() const;
    std::size_t planeBytes() const;
    // Bytes of a plane of so many bits: whole 32-bit words; 0 for no bits.
    static std::size_t planeSizeOf(std::size_t bitCount);
    bool isBitSet(std::size_t index) const;
    void setBit(std::size_t index);

    void copyFrom(const ImageOverlay& other);
    ImageOverlay* clone() const;

    int rows() const { return bottom - top; }
    int columns() const { return right - left; }

    int type = 0;  // 0 graphics, 1 region of interest
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::string description;
    std::string extraText;
    std::string activationLayer;
    std::int16_t gray = -1;
    COLORREF color = makeColorRef(255, 255, 255);

private:
    std::unique_ptr<util::NamedBuffer> plane;
};
