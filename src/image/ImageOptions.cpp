#include "image/ImageOptions.h"

#include "settings/IniFile.h"

#include <algorithm>

ImageOptions& ImageOptions::current()
{
    static ImageOptions options;
    return options;
}

void ImageOptions::read(const IniFile* settings)
{
    if (!settings)
        return;
    ImageOptions& o = current();
    o.tryJpeg = settings->getBool("MELT", "TRYAL_JPEG", false);
    o.tryJpegLossless = settings->getBool("MELT", "TRYAL_JPEGLL", false);
    o.tryJpeg2000 = settings->getBool("MELT", "TRYAL_JPEG2K", false);
    o.tryRle = settings->getBool("MELT", "TRYAL_RLE", false);
    o.overlayColorTag = settings->getBool("OPTION", "OVERLAY_COLOR_TAG", true);
    o.useRealWorldValueMapping = settings->getBool("OPTION", "USE_RealWorldValueMappingSequence", true);
    // Only a larger limit is taken: a setting never makes ordinary images fail.
    constexpr int kDefaultMegabytes = int(kDefaultMaxFrameBytes >> 20);
    const int megabytes = settings->getInt("OPTION", "MAX_FRAME_MB", kDefaultMegabytes, kDefaultMegabytes, 1 << 20);
    o.maxFrameBytes = std::max(kDefaultMaxFrameBytes, std::size_t(megabytes) << 20);
}
