#pragma once

// The description of one frame's stored pixels: small value types shared by
// the image factory, the fill operations of the image classes and the codec
// access.

struct ImageSize {
    int width = 0;
    int height = 0;
};

// How colour samples are arranged in native data.
enum class PlanarConfiguration : int {
    Interleaved = 0, // each pixel's samples together
    Planar = 1,      // one plane per sample
};

struct PixelFormat {
    // How the samples of the pixel data are encoded, as image loading tells the
    // fill operations.
    enum PhotometricKind : int {
        Monochrome = 1,      // MONOCHROME1, MONOCHROME2 (and an empty value)
        Rgb = 2,             // RGB; PALETTE COLOR once its tables are read
        Hsv = 3,
        Argb = 4,
        Cmyk = 5,
        YbrFull = 6,
        YbrFull422 = 7,
        YbrPartial422 = 8,
        YbrRcp = 9,
        YbrIct = 10,
        YbrRct = 11,
    };

    ImageSize size{};
    int samplesPerPixel = 1;
    int bitsStored = 8;
    int bitsAllocated = 8;
    bool isSigned = false;
    bool isMonochrome1 = false;
    // A PhotometricKind, or another value the fill operations refuse.
    int photometric = Monochrome;
    PlanarConfiguration planar = PlanarConfiguration::Interleaved;
};
