#pragma once

// The header of a device-independent bitmap and the helpers around it: the
// four pixel layouts the viewer uses (1-bit two-colour, 8-bit with a
// 256-entry colour table, 24-bit blue-green-red, 16-bit grey for 10- to
// 12-bit displays), scaled sizes, fit and fill ratios, and windowing of
// samples to 8-bit grey rows. Rows are top-down (a negative height) and
// padded to a multiple of 4 bytes.

#include <cstdint>
#include <memory>

namespace util {
class NamedBuffer;
}

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

// The 40-byte header, fields as the BMP format stores them.
struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

// The header and its colour table: the colours of an 8-bit or 1-bit
// layout, or the red, green and blue masks of the 16-bit layout as three
// 32-bit words.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];

    // The three masks of a bit-field header.
    std::uint32_t mask(int index) const;
    void setMask(int index, std::uint32_t mask);
};

namespace util {

// The header for a bitmap of this layout: 1 bit per sample gives the 1-bit
// layout (the first two palette colours, else black and white); more than
// one sample the 24-bit layout; 2 to 8 bits the 8-bit layout with the
// palette's 256 colours, else the display palette's grey ramp (inverted
// when asked); 9 to 16 bits the 16-bit grey layout with masks 0x3FF, 0x7FF
// or 0xFFF for 10, 11 or 12 bits (0 otherwise).
std::unique_ptr<BITMAPINFO> createBitmapInfo(int width, int height, int bitsPerSample, int samplesPerPixel,
                                             const RGBQUAD* palette, bool inverted);
// Sets the width, the top-down height and the image size; returns the
// image size.
std::uint32_t setBitmapInfoSize(BITMAPINFO* info, int width, int height, int samplesPerPixel);
// Bytes of a row of the header's layout.
int bitmapRowBytes(const BITMAPINFOHEADER& header);

// Each side trunc(value × scale + 0.5), at least 1.
void scaleSize(int width, int height, double scale, int* outWidth, int* outHeight);
// The smaller (fit) or larger (fill) of the two side ratios target / source.
double getFitRatio(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
double getFitRatioD(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight);
double getFillRatio(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
double getFillRatioD(double sourceWidth, double sourceHeight, double targetWidth, double targetHeight);

// The window of a grey rendering: value = sample × slope − offset against
// the window of width about centre (a full 8-bit window, centre 127..128 and
// width 256, is 0..255).
struct GrayWindow {
    double width = 0;
    double centre = 0;
    double slope = 1;
    double offset = 0;
};

// Windows samples to 8-bit grey. Source and destination rows hold ((width ×
// samples + 3) / 4) × 4 elements; the destination is sized to height such
// rows. Nothing is written when the source is shorter than that.
void windowToGray8(const NamedBuffer* source, int width, int height, int samplesPerPixel, const GrayWindow& window,
                   NamedBuffer* destination);
void windowToGray8S(const NamedBuffer* source, int width, int height, int samplesPerPixel, const GrayWindow& window,
                    NamedBuffer* destination);
void windowToGray8U(const NamedBuffer* source, int width, int height, int samplesPerPixel, const GrayWindow& window,
                    NamedBuffer* destination);

} // namespace util
