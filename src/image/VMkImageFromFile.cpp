// VMkImage::createFromFile: the factory's inputs read from a loaded file.
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/ImageOverlay.h"
#include "image/ParallelRows.h"
#include "image/VMkImage.h"
#include "image/codec/Raw2Jpg.h"

#include <exception>
#include <memory>
#include <vector>

std::unique_ptr<ImageOverlay> VMkImage::embeddedOverlayOf(const SFDicomFile& file, int bitsAllocated,
                                                          int& bitPosition)
{
    for (unsigned k = 0; k <= 254; k += 2) {
        const auto g = static_cast<std::uint16_t>(0x6000 + k);
        const std::uint8_t* bytes = nullptr;
        std::uint64_t length = 0;
        if (!file.find(g, 0x0102) || file.getUShort(g, 0x0100) != bitsAllocated ||
            file.getOverlayData(bytes, length, g))
            continue;
        const int bit = file.getUShort(g, 0x0102);
        if (bit <= 0 || bit > 15)
            continue;
        std::string type;
        file.getStringTrim(type, g, 0x0040);
        auto overlay = std::make_unique<ImageOverlay>();
        if (!overlay->setData(type, static_cast<std::int16_t>(file.getUShort(g, 0x0050, 1)),
                              static_cast<std::int16_t>(file.getUShort(g, 0x0050, 0)), file.getUShort(g, 0x0011),
                              file.getUShort(g, 0x0010), nullptr, 0))
            continue;
        bitPosition = bit;
        return overlay;
    }
    return nullptr;
}

std::unique_ptr<VMkImage> VMkImage::createFromFile(const SFDicomFile& file, int frameIndex, int id)
{
    const std::uint8_t* bytes = nullptr;
    std::uint64_t length = 0;
    if (!file.getFrameData(bytes, length, frameIndex))
        return nullptr;
    const int width = file.getUShort(tag::Columns);
    const int height = file.getUShort(tag::Rows);
    int samples = file.find(tag::SamplesPerPixel) ? file.getUShort(tag::SamplesPerPixel) : 1;
    int bitsAllocated = file.getUShort(tag::BitsAllocated);
    int bitsStored = file.find(tag::BitsStored) ? file.getUShort(tag::BitsStored) : bitsAllocated;
    const bool isSigned = file.getUShort(tag::PixelRepresentation) != 0;
    const int planar = file.getUShort(tag::PlanarConfiguration);
    std::string photometricText;
    file.getStringTrim(photometricText, tag::PhotometricInterpretation);
    const int photometric = photometricKindOf(photometricText);
    const int compression = std::max(0, file.getSyntaxFlags());

    // Palette colour: indices of bits allocated, expanded into 8-bit
    // blue-green-red pixels.
    std::vector<std::uint8_t> palette;
    int paletteBits = 0;
    if (photometricText == "PALETTE COLOR" && samples == 1) {
        paletteBits = bitsAllocated > 8 ? 16 : 8;
        const std::size_t entries = std::size_t(1) << paletteBits;
        palette.resize(3 * entries);
        for (int channel = 0; channel < 3; ++channel)
            if (!file.getPaletteLUT(palette.data() + std::size_t(channel) * entries, paletteBits, channel))
                return nullptr;
        samples = 3;
        bitsAllocated = bitsStored = 8;
    }
    int bitPosition = 0;
    const std::unique_ptr<ImageOverlay> overlay =
        palette.empty() && bitsAllocated > 8 ? embeddedOverlayOf(file, bitsAllocated, bitPosition) : nullptr;
    const PixelFormat format{.size = {width, height},
                             .samplesPerPixel = samples,
                             .bitsStored = bitsStored,
                             .bitsAllocated = bitsAllocated,
                             .isSigned = isSigned,
                             .isMonochrome1 = photometricText == "MONOCHROME1",
                             .photometric = photometric,
                             .planar = static_cast<PlanarConfiguration>(planar)};
    const PixelInput input{.data = bytes,
                           .length = static_cast<std::size_t>(length),
                           .palette = palette.empty() ? nullptr : palette.data(),
                           .paletteBits = paletteBits,
                           .overlay = overlay.get(),
                           .bitPosition = bitPosition,
                           .maskHighBits = !isSigned};
    return create(id, format, static_cast<PixelCompression>(compression), input);
}

std::vector<std::unique_ptr<VMkImage>> VMkImage::createFramesFromFile(const SFDicomFile& file, int firstFrame,
                                                                      int count, int id)
{
    std::vector<std::unique_ptr<VMkImage>> images;
    if (count <= 0)
        return images;
    images.resize(static_cast<std::size_t>(count));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    // Each frame is a band of its own: work far above the pool's threshold.
    const std::size_t work = static_cast<std::size_t>(count) << 20;
    util::parallelRows(count, work, [&](int begin, int end) {
        // Frames decoded beside others take one JPEG 2000 thread each.
        std::optional<Raw2Jpg::SerialJpeg2000> serial;
        if (end - begin < count)
            serial.emplace();
        for (int k = begin; k < end; ++k) {
            try {
                images[static_cast<std::size_t>(k)] = createFromFile(file, firstFrame + k, id);
            } catch (...) {
                failures[static_cast<std::size_t>(k)] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return images;
}
