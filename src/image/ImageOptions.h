#pragma once

// The process-wide image options, read once at start-up from the common
// settings: which decoders to try on native data that is too short, whether
// overlays keep their own colour, and whether real-world value mappings are
// used.

class IniFile;

struct ImageOptions {
    bool tryJpeg = false;                  // [MELT] "TRYAL_JPEG"
    bool tryJpegLossless = false;          // [MELT] "TRYAL_JPEGLL" (read, no trial follows)
    bool tryJpeg2000 = false;              // [MELT] "TRYAL_JPEG2K"
    bool tryRle = false;                   // [MELT] "TRYAL_RLE"
    bool overlayColorTag = true;           // [OPTION] "OVERLAY_COLOR_TAG"
    bool useRealWorldValueMapping = true;  // [OPTION] "USE_RealWorldValueMappingSequence"

    // Reads the six keys; a null file leaves the options as they are.
    static void read(const IniFile* settings);
    // The current options (the defaults until read runs).
    static ImageOptions& current();
};
