#pragma once

// The process-wide image options, read once at start-up from the common
// settings: which decoders to try on native data that is too short, whether
// overlays keep their own colour, and whether real-world value mappings are
// used; and the largest frame an image may hold.

#include <cstddef>

class IniFile;

struct ImageOptions {
    bool tryJpeg = false;                  // [MELT] "TRYAL_JPEG"
    bool tryJpegLossless = false;          // [MELT] "TRYAL_JPEGLL" (read, no trial follows)
    bool tryJpeg2000 = false;              // [MELT] "TRYAL_JPEG2K"
    bool tryRle = false;                   // [MELT] "TRYAL_RLE"
    bool overlayColorTag = true;           // [OPTION] "OVERLAY_COLOR_TAG"
    bool useRealWorldValueMapping = true;  // [OPTION] "USE_RealWorldValueMappingSequence"
    // The most bytes one frame's stored values may take: what a 16-bit
    // 16384 x 16384 frame needs, unless [OPTION] "MAX_FRAME_MB" raises it.
    // Larger frames are refused before anything is allocated.
    static constexpr std::size_t kDefaultMaxFrameBytes = std::size_t(16384) * 16384 * 2;
    std::size_t maxFrameBytes = kDefaultMaxFrameBytes;

    // Reads the keys; a null file leaves the options as they are.
    static void read(const IniFile* settings);
    // The current options (the defaults until read runs).
    static ImageOptions& current();
};
