// The pixel image and the DICOM files of an image record: attaching files
// (with the pixel-spacing mode of an alternate one), derived and resliced
// pixel images, overlays, and decoding a frame into the pixel image.

#include "model/ImageInfo.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/ImageOptions.h"
#include "image/ImageOverlay.h"
#include "image/ImageOverlayList.h"
#include "image/RealWorldValueMapping.h"
#include "image/VMkImage.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/StartupImageOptions.h"
#include "image/IBufferObject.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"
#include "util/VMkStream.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// The study columns the pixel-spacing profiles are matched with.
constexpr int kStudyModalityColumn = 27;
constexpr int kStudyAeTitleColumn = 39;
constexpr const char* kPetImageStorage = "1.2.840.10008.5.1.4.1.1.128";

std::string withText(int message, const std::string& text)
{
    return util::getMessage(static_cast<std::uint32_t>(message), text);
}

} // namespace

// Attached files ------------------------------------------------------------------

void ImageInfo::setDicomFile(SFDicomFile* file, bool primary)
{
    attachDicomFile(file, primary);
}

void ImageInfo::setAlternateDicomFile(SFDicomFile* file)
{
    attachDicomFile(file, false);
}

void ImageInfo::attachDicomFile(SFDicomFile* file, bool primary)
{
    if (file && !requiredInstanceUid.empty()) {
        std::string uid;
        file->getStringTrim(uid, tag::SOPInstanceUID);
        if (uid != requiredInstanceUid) {
            // Another image's object: shown under this record it would be
            // a wrong image.
            failImage(nullptr, util::getMessage(msg::DICOMFileIsIncorrect_1945));
            return;
        }
    }
    // The previous file keeps its count until the new one is held, so
    // attaching the file already held never lets it go.
    const boost::intrusive_ptr<SFDicomFile> previous = dicomFile;
    dicomFile = file;
    dicomFileIsPrimary = primary;
    if (!file)
        return;
    std::unique_ptr<ImageParam>& target = primary ? primaryParam : alternateParam;
    if (!target)
        target = std::make_unique<ImageParam>();
    if (!primary)
        choosePixelSpacingMode(*file);
    readDicomParameters();
}

void ImageInfo::choosePixelSpacingMode(SFDicomFile& file)
{
    const std::string modality = study_ ? std::string(study_->studyColumn(kStudyModalityColumn)) : std::string();
    const std::string aeTitle = study_ ? std::string(study_->studyColumn(kStudyAeTitleColumn)) : std::string();
    if (!pixelSpacingOverrideMatched)
        pixelSpacingOverrideMatched = util::hasPixelSpacingProfile(modality, aeTitle);
    if (!util::isPixelSpacingEnabled())
        return;
    int mode = util::getPixelSpacingDefaultMode();
    if (pixelSpacingOverrideMatched) {
        std::string device;
        file.getStringTrim(device, tag::ManufacturerModelName);
        int profileMode = 0;
        if (util::findPixelSpacingMode(modality, aeTitle, device, profileMode))
            mode = profileMode;
    }
    file.setPixelSpacingMode(mode);
}

// Derived pixel images and overlays ----------------------------------------------------

bool ImageInfo::createPixelImageFrom(const ImageInfo& source, bool horizontal, bool vertical)
{
    if (pixelImage || !source.pixelImage || &source == this)
        return false;
    // A copy of the pixels: the mirror turns the stored pixels in place, and
    // a record may outlive the source whose buffers it would share.
    pixelImage.reset(source.pixelImage->clone(false));
    if (horizontal || vertical)
        pixelImage->flip(horizontal, vertical);
    framesPrepared = source.framesPrepared;
    return true;
}

void ImageInfo::setPixelsFromBuffer(const ImageInfo& source, int width, int height, const std::uint8_t* bytes,
                                    std::size_t length, double slope, double intercept)
{
    const VMkImage* model = source.pixelImage.get();
    if (!model || width <= 0 || height <= 0)
        return;
    const auto setValues = [&] {
        pixelImage->setRescaleSlope(slope);
        pixelImage->setValueOffset(-intercept);
        pixelImage->setValueFactor(1.0);
        pixelImage->clearRenderFlags();
    };
    if (pixelImage && pixelImage->getWidth() == width && pixelImage->getHeight() == height) {
        if (util::IBufferObject* buffer = pixelImage->getPixelBuffer(); buffer && bytes) {
            buffer->lock();
            if (void* to = buffer->data())
                std::memcpy(to, bytes, std::min(length, buffer->size()));
            buffer->unlock();
        }
        pixelImage->dropDerivedBuffers();
        setValues();
        return;
    }
    releaseImage(false);
    std::unique_ptr<VMkImage> image;
    if (model->getBitsAllocated() <= 8)
        image = std::make_unique<VMkImage8>(model->getName(), model->getId());
    else if (model->getIsSigned())
        image = std::make_unique<VMkImage16>(model->getName(), model->getId());
    else
        image = std::make_unique<VMkImage16u>(model->getName(), model->getId());
    util::NamedBuffer pixels;
    if (!pixels.allocate(length, false))
        return;
    if (bytes && length)
        std::memcpy(pixels.data(), bytes, length);
    image->assignPixels({width, height}, *model, &pixels, nullptr);
    pixelImage = std::move(image);
    setValues();
}

bool ImageInfo::setOverlays(const ImageOverlayList* list)
{
    if (pixelImage)
        pixelImage->removeOverlays();
    overlays.reset();
    if (!list)
        return true;
    overlays = list->clone();
    if (pixelImage)
        for (std::size_t i = 0; i < overlays->size(); ++i)
            pixelImage->addOverlay((*overlays)[i]->clone(), false);
    return true;
}

// Decoding ---------------------------------------------------------------------------

int ImageInfo::colorCodeOf(const std::string& photometric, bool decodeYbr, int syntaxFlags)
{
    static const struct {
        const char* text;
        int code;
        bool keptByFlags; // RGB as well when the syntax's flags word is 1
    } table[] = {
        {"", 1, false},           {"MONOCHROME1", 1, false},    {"MONOCHROME2", 1, false},
        {"RGB", 2, false},        {"HSV", 3, false},            {"ARGB", 4, false},
        {"CMYK", 5, false},       {"YBR_FULL", 6, true},        {"YBR_FULL_422", 7, true},
        {"YBR_PARTIAL_422", 8, false}, {"YBR_RCP", 9, false},   {"YBR_ICT", 10, false},
        {"YBR_RCT", 11, false},   {"PALETTE COLOR", 2, false},
    };
    for (const auto& row : table) {
        if (photometric != row.text)
            continue;
        if (row.code >= 6 && (!decodeYbr || (row.keptByFlags && syntaxFlags == 1)))
            return 2;
        return row.code;
    }
    return -1;
}

bool ImageInfo::failImage(Logger* logger, const std::string& text)
{
    // Only a logger handed in gets the line (the factory's failure).
    releaseImage(false);
    imageError = true;
    imageErrorText = text;
    if (logger)
        logger->write(Logger::kError, text);
    return false;
}

bool ImageInfo::createPixelImage(Logger* logger, VMkStream* source, std::size_t sourceSize)
{
    releaseImage(false);
    if (!dicomFile)
        return false;
    SFDicomFile& file = *dicomFile;
    const CTagDic* dictionary = file.getDictionary();
    const bool hasPixelData = file.find(tag::PixelData) != nullptr;
    if (!hasPixelData && dictionary && dictionary->findSOPClass(getAttr(ImageAttr::SopClassUid)))
        return true;
    try {
        std::string photometric;
        file.getStringTrim(photometric, tag::PhotometricInterpretation);
        while (!photometric.empty() && (photometric.back() == ' ' || photometric.back() == '\0'))
            photometric.pop_back();
        const bool decodeYbr = dictionary && dictionary->decodeYBR;
        const int syntaxFlags = file.getSyntaxFlags();
        const int colorCode = colorCodeOf(photometric, decodeYbr, syntaxFlags);
        if (colorCode < 0)
            return failImage(nullptr, withText(msg::NotSupportedPhotometricInterpretation_924, photometric));
        const bool monochrome = colorCode == 1;
        const bool paletteColor = photometric == "PALETTE COLOR";
        int samples = monochrome ? 1 : 3;
        int bitsAllocated = file.getUShort(tag::BitsAllocated);
        int bitsStored = file.find(tag::BitsStored) ? file.getUShort(tag::BitsStored) : bitsAllocated;
        bool isSigned = false;
        bool invertRequest = false;
        int planar = 0;
        std::vector<std::uint8_t> palette;
        int paletteBits = 0;
        if (monochrome) {
            if (bitsAllocated == 16)
                isSigned = file.getUShort(tag::PixelRepresentation) != 0;
            std::string sopClass;
            file.getStringTrim(sopClass, tag::SOPClassUID);
            invertRequest = photometric == "MONOCHROME1" && sopClass != kPetImageStorage;
        } else {
            planar = file.getUShort(tag::PlanarConfiguration);
        }
        if (paletteColor) {
            // One table entry for every index a sample of bits allocated can
            // hold: only bytes and words make tables of a sensible size.
            if (bitsAllocated != 8 && bitsAllocated != 16)
                return failImage(nullptr, util::getMessage(msg::NotSupportedPaletteColor_923));
            paletteBits = bitsAllocated;
            const std::size_t entries = std::size_t(1) << paletteBits;
            palette.resize(3 * entries);
            for (int channel = 0; channel < 3; ++channel)
                if (!file.getPaletteLUT(palette.data() + std::size_t(channel) * entries, paletteBits, channel))
                    return failImage(nullptr, util::getMessage(msg::NotSupportedPaletteColor_923));
            samples = 3;
            bitsAllocated = bitsStored = 8;
        }
        const int rows = file.getUShort(tag::Rows);
        const int columns = file.getUShort(tag::Columns);

        // The frame's bytes, from the stream or from the object in memory.
        const std::uint8_t* bytes = nullptr;
        std::uint64_t length = 0;
        util::NamedBuffer streamed;
        const int noData = source ? msg::InvalidImageFrame_926 : msg::NoImageData_925;
        if (source && hasPixelData) {
            if (!file.readPixelData(streamed, source, positionNo))
                return failImage(nullptr, util::getMessage(msg::InvalidImageFrame_926));
            bytes = streamed.data();
            length = streamed.size();
        } else if (source) {
            if (sourceSize > ImageOptions::current().maxFrameBytes || !streamed.allocate(sourceSize, true))
                return failImage(nullptr, util::getMessage(msg::InvalidImageFrame_926));
            if (sourceSize && source->read(streamed.data(), sourceSize) != sourceSize)
                return failImage(nullptr, util::getMessage(msg::InvalidImageFrame_926));
            bytes = streamed.data();
            length = sourceSize;
        } else if (!file.getFrameData(bytes, length, positionNo)) {
            return failImage(nullptr, util::getMessage(msg::NoImageData_925));
        }
        // Native data must cover the whole matrix: only the trial decoders of
        // the image options may make something of less.
        bool shortNative = false;
        if (syntaxFlags <= 0) {
            const std::size_t sampleBytes = paletteColor ? std::size_t(paletteBits / 8)
                                                         : std::size_t(bitsAllocated > 8 ? 2 : 1);
            std::size_t expected = 0;
            const std::size_t perPixel = paletteColor ? 1 : std::size_t(samples);
            // Decoded 4:2:2 data holds two samples of luminance and one pair of
            // chrominance for every two pixels.
            const bool halfChroma = colorCode == 7 && bitsAllocated <= 8;
            const bool sized =
                rows > 0 && columns > 0 &&
                (halfChroma ? util::checkedProduct({(std::size_t(columns) + 1) / 2, std::size_t(rows), 4}, expected)
                            : util::checkedProduct(
                                  {std::size_t(rows), std::size_t(columns), perPixel, sampleBytes}, expected));
            const ImageOptions& options = ImageOptions::current();
            shortNative = !sized || length < expected || !bytes;
            if (shortNative && (!sized || !bytes || !(options.tryJpeg || options.tryJpeg2000 || options.tryRle)))
                return failImage(nullptr, util::getMessage(static_cast<std::uint32_t>(noData)));
        }

        int bitPosition = 0;
        const std::unique_ptr<ImageOverlay> embedded =
            palette.empty() && bitsAllocated > 8 ? VMkImage::embeddedOverlayOf(file, bitsAllocated, bitPosition)
                                                 : nullptr;
        char label[160];
        std::snprintf(label, sizeof label, "%s:%d", getAttr(0).c_str(), static_cast<int>(positionNo));
        const auto started = std::chrono::steady_clock::now();
        if (logger)
            logger->write(Logger::kPerform, withText(msg::StartExtracting_3009, label));
        const PixelFormat format{.size = {columns, rows},
                                 .samplesPerPixel = samples,
                                 .bitsStored = bitsStored,
                                 .bitsAllocated = bitsAllocated,
                                 .isSigned = isSigned,
                                 .isMonochrome1 = invertRequest,
                                 .photometric = colorCode,
                                 .planar = static_cast<PlanarConfiguration>(planar ? 1 : 0)};
        const PixelInput input{.data = bytes,
                               .length = static_cast<std::size_t>(length),
                               .palette = palette.empty() ? nullptr : palette.data(),
                               .paletteBits = paletteBits,
                               .overlay = embedded.get(),
                               .bitPosition = bitPosition,
                               .maskHighBits = !isSigned};
        std::unique_ptr<VMkImage> image = VMkImage::create(
            static_cast<int>(positionNo), format, static_cast<PixelCompression>(std::max(0, syntaxFlags)), input);
        if (logger) {
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            char number[32];
            std::snprintf(number, sizeof number, "%9.4f", elapsed);
            std::string line = withText(msg::FinishExtractingMsc_3010, label);
            if (const std::size_t at = line.find("%9.4f"); at != std::string::npos)
                line.replace(at, 5, number);
            logger->write(Logger::kPerform, line);
        }
        if (!image && shortNative)
            return failImage(nullptr, util::getMessage(static_cast<std::uint32_t>(noData)));
        if (!image)
            return failImage(logger, util::getMessage(msg::DecodeError_930));

        ImageOverlayList fileOverlays;
        fileOverlays.load(file);
        for (std::size_t i = 0; i < fileOverlays.size(); ++i)
            image->addOverlay(fileOverlays[i]->clone(), true);
        if (overlays)
            for (std::size_t i = 0; i < overlays->size(); ++i)
                image->addOverlay((*overlays)[i]->clone(), false);
        if (ImageOptions::current().useRealWorldValueMapping)
            image->setRealWorldMappings(RealWorldValueMapping::readList(&file));
        pixelImage = std::move(image);
        imageError = false;
        imageErrorText.clear();
        applyDisplaySettings();
        return true;
    } catch (const std::exception& error) {
        const std::string what = error.what();
        return failImage(nullptr, what.empty() ? util::getMessage(msg::DecodeError_929)
                                              : withText(msg::FailedToDecodeImage_928, what));
    } catch (...) {
        return failImage(nullptr, util::getMessage(msg::DecodeError_929));
    }
}
