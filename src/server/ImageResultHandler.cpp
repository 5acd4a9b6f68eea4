#include "server/ImageResultHandler.h"

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/ImageDecodeLock.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "image/codec/Raw2Jpg.h"
#include "image/codec/StreamHeader.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"
#include "util/VMkStream.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The records of the object's frames other than the image itself: those
// with position numbers 0 to frame count - 1 in the image's series.
std::vector<ImageInfo*> siblingFrames(const ImageInfo& image)
{
    std::vector<ImageInfo*> out;
    const int count = image.getFrameCount() > 0 ? image.getFrameCount() : 1;
    for (int position = 0; position < count; ++position) {
        ImageInfo* frame = image.findFrame(position, true);
        if (frame && frame != &image)
            out.push_back(frame);
    }
    return out;
}

// The payload of an item in memory; message 957 when the stream holds
// fewer bytes.
std::vector<std::uint8_t> readItem(VMkStream& stream, std::uint64_t length)
{
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw VMkReadException(VMkHandler::formatMessage(msg::FailedToReadBytes_957, length));
    return VMkHandler::readBytes(stream, static_cast<std::uint32_t>(length));
}

struct StreamCodec {
    unsigned kind = 0;
    PixelCompression compression = PixelCompression::Native;
};

// The decoder a stream's header asks for.
StreamCodec codecOfHeader(const StreamHeader& header)
{
    switch (header.coding) {
    case StreamHeader::JpegLossy8: return {Raw2Jpg::Jpeg8, PixelCompression::JpegBaseline};
    case StreamHeader::JpegLossy12: return {Raw2Jpg::Jpeg12, PixelCompression::JpegExtended};
    case StreamHeader::JpegLossless:
        return {header.precision > 8 ? unsigned(Raw2Jpg::Lossless16) : unsigned(Raw2Jpg::Lossless8),
                PixelCompression::JpegLossless};
    case StreamHeader::JpegLS: return {Raw2Jpg::JpegLS, PixelCompression::JpegLS};
    case StreamHeader::J2kCodestream:
    case StreamHeader::Jp2File: return {Raw2Jpg::Jpeg2000, PixelCompression::Jpeg2000};
    default: return {};
    }
}

[[noreturn]] void failAnalyze(Logger* logger)
{
    if (logger)
        logger->write(Logger::kError, "jpeg analyze exception");
    throw VMkReadException(util::getMessage(msg::FailedToAnalyzeJpeg_940));
}

} // namespace

void decodeJpegImage(const std::uint8_t* data, std::size_t length, unsigned codec, ImageInfo& image, Logger* logger,
                     bool strict)
{
    (void)codec;  // the stream's header decides
    StreamHeader header;
    if (!data || length == 0 || !StreamHeader::scan(data, length, header))
        failAnalyze(logger);
    const StreamCodec chosen = codecOfHeader(header);
    if (chosen.kind == 0)
        failAnalyze(logger);
    std::uint16_t width = std::uint16_t(header.width), height = std::uint16_t(header.height);
    std::uint16_t bitsStored = std::uint16_t(header.precision);
    std::uint16_t bitsAllocated = bitsStored > 8 ? 16 : 8;
    int samples = header.components;
    if (chosen.kind <= Raw2Jpg::Lossless16) {
        try {
            Raw2Jpg::instance()->getSizeInfo(chosen.kind, data, length, width, height, bitsStored, bitsAllocated,
                                             samples);
        } catch (const std::exception&) {
            failAnalyze(logger);
        }
    }
    // The frame of a record's own DICOM object (a server reply of the
    // object's image) must be the size the object gives; a JPEG file beside
    // a local image is a picture of its own and may be smaller.
    const SFDicomFile* file = image.isDicomFilePrimary() && !image.hasJpegPath() ? image.getDicomFile() : nullptr;
    if (file) {
        const int rows = file->getUShort(tag::Rows), columns = file->getUShort(tag::Columns);
        const int fileSamples = file->find(tag::SamplesPerPixel) ? file->getUShort(tag::SamplesPerPixel) : samples;
        if ((rows && rows != height) || (columns && columns != width) || fileSamples != samples)
            failAnalyze(logger);
    }
    if (samples != 1 && samples != 3)
        failAnalyze(logger);

    char name[160];
    std::snprintf(name, sizeof name, "%s:%d", image.getAttr(ImageAttr::SopInstanceUid).c_str(),
                  static_cast<int>(image.getPositionNo()));
    const PixelFormat format{.size = {width, height},
                             .samplesPerPixel = samples,
                             .bitsStored = bitsStored,
                             .bitsAllocated = bitsAllocated,
                             .isSigned = header.isSigned,
                             .photometric = samples == 3 ? PixelFormat::Rgb : PixelFormat::Monochrome};
    std::unique_ptr<VMkImage> decoded;
    try {
        decoded = VMkImage::create(static_cast<int>(image.getPositionNo()), format, chosen.compression,
                                   PixelInput{.data = data, .length = length});
        if (!decoded)
            throw VMkReadException(util::getMessage(msg::FailedToExtractJpeg_941));
    } catch (const std::exception& error) {
        if (logger)
            logger->write(Logger::kError, std::string("jpeg decode exception ") + name + ": " + error.what());
        if (strict)
            throw VMkReadException(util::getMessage(msg::FailedToExtractJpeg_941));
        decoded.reset();
    }
    image.setPixelImage(decoded.release());
}

ImageResultHandler::ImageResultHandler(Logger* logger, CTagDic* dictionary, ImageInfo* image, int mode,
                                       bool headerOnly, bool allFrames)
    : mode(mode), image(image), dictionary(dictionary), logger(logger), headerOnly(headerOnly), allFrames(allFrames)
{
}

ImageResultHandler::~ImageResultHandler() = default;

unsigned ImageResultHandler::codecOfCompressionKind(int kind)
{
    return kind == 1 ? Raw2Jpg::Jpeg12 : kind == 2 ? Raw2Jpg::JpegLS : Raw2Jpg::Jpeg8;
}

void ImageResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    decode(stream, length);
}

void ImageResultHandler::decode(VMkStream& stream, std::uint64_t length)
{
    if (!image)
        throw VMkReadException(util::getMessage(msg::FailedToGetImage_959));
    const ImageDecodeLock lock;
    if (mode == 2)
        decodeDicom(stream, length);
    else
        decodeCompressed(stream, length);
}

void ImageResultHandler::decodeDicom(VMkStream& stream, std::uint64_t length)
{
    checkAvailable(stream, length);
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    if (!file->parse(&stream, length, headerOnly, std::string(), logger, nullptr)) {
        if (logger)
            logger->write(Logger::kError, "DICOM File Open Error!");
        throw VMkReadException(formatMessage(msg::DICOMFileOpenError_938, file->getLastError()));
    }
    image->setAlternateDicomFile(file.get());
    if (headerOnly)
        return;
    if (!image->hasPixelImage() && !image->createPixelImage(logger, nullptr, 0))
        throw VMkReadException(image->getImageErrorText());
    if (allFrames) {
        for (ImageInfo* frame : siblingFrames(*image)) {
            if (frame->hasPixelImage())
                continue;
            frame->setAlternateDicomFile(file.get());
            if (!frame->createPixelImage(logger, nullptr, 0))
                throw VMkReadException(frame->getImageErrorText());
        }
    }
    file->releasePixelBytes();
}

void ImageResultHandler::decodeCompressed(VMkStream& stream, std::uint64_t length)
{
    if (length == 0)
        throw VMkReadException(util::getMessage(msg::InvalidJpegFileSize_939));
    const std::vector<std::uint8_t> bytes = readItem(stream, length);
    image->prepareCompressedImage();
    decodeJpegImage(bytes.data(), bytes.size(), codecOfCompressionKind(image->getCompressionKind()), *image, logger,
                    true);
    image->updateFromCompressedImage();
}

void ImageResultHandler::onDicomItem(VMkStream& stream, std::uint32_t length)
{
    if (length == 0 || !image)
        return;
    checkAvailable(stream, length);
    ImageInfoLocker locker(image);
    locker.lock(true);
    if (image->getDicomFile()) {
        skipBytes(stream, length);
        return;
    }
    // The header is read from the item's own bytes, so however the parse
    // ends the reply goes on after the item.
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    MemVMkStream item;
    item.attach(bytes.data(), bytes.size());
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    if (!file->parse(&item, bytes.size(), true, std::string(), logger, nullptr))
        return;
    image->setDicomFile(file.get(), true);
    for (ImageInfo* frame : siblingFrames(*image)) {
        ImageInfoLocker frameLock(frame);
        if (frameLock.lock(false) && !frame->getDicomFile())
            frame->setDicomFile(file.get(), true);
    }
}

void ImageResultHandler::onOpacityItem(VMkStream& stream, std::uint32_t length)
{
    if (length == 0 || !image)
        return;
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    if (std::unique_ptr<OpacityData> data = OpacityData::createFromTable(bytes.data(), bytes.size()))
        image->setReplyOpacity(std::move(data));
}

void ImageResultHandler::onIniItem(VMkStream& stream, std::uint32_t length)
{
    if (length == 0 || !image)
        return;
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    IniFileManager ini;
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()) ||
        !ini.parseText(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())))
        throw VMkReadException(formatMessage(msg::FailedToReadBytes_957, length));
    image->loadAnnotations(ini);
}

void ImageResultHandler::onImageItem(VMkStream& stream, std::uint32_t length)
{
    if (length == 0)
        throw VMkReadException(util::getMessage(msg::InvalidDICOMFile_958));
    if (!image)
        return;
    checkAvailable(stream, length);
    if (!image->createPixelImage(logger, &stream, length))
        throw VMkReadException(image->getImageErrorText());
}
