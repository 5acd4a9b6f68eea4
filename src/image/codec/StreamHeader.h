#pragma once

// What a compressed frame says about itself before anything is decoded: the
// coding (JPEG process, JPEG-LS, JPEG 2000), the precision, the size and the
// number of components, read by a small marker scanner. The codec access
// picks its decoder from it and compares it with the frame's attributes.

#include <cstddef>
#include <cstdint>

struct StreamHeader {
    enum Coding {
        Unknown = 0,
        JpegLossy8,      // DCT process (baseline, extended, progressive), 8 bits
        JpegLossy12,     // DCT process of 12 bits
        JpegLossless,    // lossless process (SOF3, SOF7, SOF11, SOF15)
        JpegLS,          // SOF55
        J2kCodestream,   // raw JPEG 2000 code stream (SOC, SIZ)
        Jp2File,         // JP2 boxes around a code stream
    };

    Coding coding = Unknown;
    int marker = 0;      // the SOF marker's second byte; 0x51 for JPEG 2000
    int precision = 0;   // bits of the first component
    int width = 0;
    int height = 0;
    int components = 0;
    bool isSigned = false;       // JPEG 2000 components can be signed
    bool subsampled = false;     // some component has other sampling factors

    // Fills the header from the stream's markers. False when no frame header
    // can be found or its fields are outside what any decoder takes (size 0,
    // precision 0 or above 16, no component).
    static bool scan(const std::uint8_t* data, std::size_t length, StreamHeader& out);
};
