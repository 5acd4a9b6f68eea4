#include "server/ImageFileHandlers.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/Tags.h"
#include "image/codec/Raw2Jpg.h"
#include "image/codec/StreamHeader.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"
#include "util/VMkStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace {

std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The byte after the component table of the first scan header of a JPEG
// or JPEG-LS stream: the predictor of lossless JPEG, NEAR of JPEG-LS; -1
// when there is no scan header.
int firstScanParameter(const std::uint8_t* data, std::size_t length)
{
    std::size_t p = 2;  // after SOI
    while (p + 4 <= length) {
        if (data[p] != 0xFF) {
            ++p;
            continue;
        }
        const std::uint8_t marker = data[p + 1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            p += marker == 0xFF ? 1 : 2;
            continue;
        }
        const std::size_t segment = be16(data + p + 2);
        if (marker == 0xDA) {
            if (p + 5 > length)
                return -1;
            const std::size_t at = p + 5 + 2 * std::size_t(data[p + 4]);
            return at < length && at < p + 2 + segment ? data[at] : -1;
        }
        p += 2 + segment;
    }
    return -1;
}

struct J2kCoding {
    bool colourTransform = false;
    bool reversible = false;
};

// The coding style of the main header of a JPEG 2000 code stream (bare or
// inside JP2 boxes).
bool j2kCoding(const std::uint8_t* data, std::size_t length, J2kCoding& out)
{
    std::size_t p = 0;
    // A JP2 file: the code stream begins with SOC followed by SIZ.
    while (p + 4 <= length && !(data[p] == 0xFF && data[p + 1] == 0x4F && data[p + 2] == 0xFF && data[p + 3] == 0x51))
        ++p;
    if (p + 4 > length)
        return false;
    p += 2;
    while (p + 4 <= length) {
        if (data[p] != 0xFF)
            return false;
        const std::uint8_t marker = data[p + 1];
        if (marker == 0x90 || marker == 0x93 || marker == 0xD9)  // tile part, data or end: main header over
            return false;
        const std::size_t segment = be16(data + p + 2);
        if (marker == 0x52) {
            if (segment < 12 || p + 14 > length)
                return false;
            out.colourTransform = data[p + 8] != 0;
            out.reversible = data[p + 13] == 1;
            return true;
        }
        p += 2 + segment;
    }
    return false;
}

std::string twoValues(int message, const std::string& first, const std::string& second)
{
    std::string text = util::getMessage(static_cast<std::uint32_t>(message));
    std::size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    text.replace(at, 2, first);
    at = text.find("%s", at + first.size());
    if (at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

[[noreturn]] void failFrameAnalysis(Logger* logger)
{
    if (logger)
        logger->write(Logger::kError, "jpeg analize exception");
    throw VMkReadException(util::getMessage(msg::FailedToAnalyzeJpeg_270));
}

// Writes bytes to a new file beside path and renames it over path.
void writeFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t length)
{
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
    const std::filesystem::path work = folder / ("." + target.filename().string() + suffix);
    const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw VMkReadException(path + ": " + std::strerror(errno));
    bool ok = true;
    int error = 0;
    std::size_t done = 0;
    while (ok && done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            error = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0)
        ok = false, error = errno;
    if (::close(fd) != 0 && ok)
        ok = false, error = errno;
    if (ok && ::rename(work.c_str(), target.c_str()) != 0)
        ok = false, error = errno;
    if (!ok) {
        ::unlink(work.c_str());
        throw VMkReadException(path + ": " + std::strerror(error));
    }
}

// The item's payload in a buffer of its own; message 957 when the stream
// holds fewer bytes.
std::unique_ptr<std::uint8_t[]> readPayload(VMkStream& stream, std::uint32_t length)
{
    VMkHandler::checkAvailable(stream, length);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[length]);
    if (stream.read(buffer.get(), length) != length)
        throw VMkReadException(VMkHandler::formatMessage(msg::FailedToReadBytes_957, length));
    return buffer;
}

} // namespace

bool compressedFrameCoding(const std::uint8_t* data, std::size_t length, CompressedFrameCoding& out)
{
    StreamHeader header;
    if (!data || length == 0 || !StreamHeader::scan(data, length, header))
        return false;
    switch (header.coding) {
    case StreamHeader::JpegLossy8:
        out.transferSyntax = header.marker == 0xC0 ? "1.2.840.10008.1.2.4.50" : "1.2.840.10008.1.2.4.51";
        out.colourPhotometric = header.subsampled ? "YBR_FULL_422" : "YBR_FULL";
        return true;
    case StreamHeader::JpegLossy12:
        out.transferSyntax = "1.2.840.10008.1.2.4.51";
        out.colourPhotometric = header.subsampled ? "YBR_FULL_422" : "YBR_FULL";
        return true;
    case StreamHeader::JpegLossless:
        out.transferSyntax = header.marker == 0xC3 && firstScanParameter(data, length) == 1 ? "1.2.840.10008.1.2.4.70"
                                                                                            : "1.2.840.10008.1.2.4.57";
        out.colourPhotometric = "RGB";
        return true;
    case StreamHeader::JpegLS:
        out.transferSyntax = firstScanParameter(data, length) == 0 ? "1.2.840.10008.1.2.4.80" : "1.2.840.10008.1.2.4.81";
        out.colourPhotometric = "RGB";
        return true;
    case StreamHeader::J2kCodestream:
    case StreamHeader::Jp2File: {
        J2kCoding coding;
        if (!j2kCoding(data, length, coding))
            return false;
        out.transferSyntax = coding.reversible ? "1.2.840.10008.1.2.4.90" : "1.2.840.10008.1.2.4.91";
        out.colourPhotometric = !coding.colourTransform ? "RGB" : coding.reversible ? "YBR_RCT" : "YBR_ICT";
        return true;
    }
    default: return false;
    }
}

// DicomFileResultHandler -------------------------------------------------------------

DicomFileResultHandler::DicomFileResultHandler(SFDicomFile* file, Logger* logger, bool headerOnly)
    : file(file), logger(logger), headerOnly(headerOnly)
{
}

DicomFileResultHandler::~DicomFileResultHandler() = default;

void DicomFileResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    checkAvailable(stream, length);
    if (!file->parse(&stream, length, headerOnly, std::string(), logger, nullptr))
        throw VMkReadException(file->getLastError());
}

// JpegFileResultHandler --------------------------------------------------------------

JpegFileResultHandler::JpegFileResultHandler(SFDicomFile* file, Logger* logger, unsigned codec)
    : file(file), logger(logger), codec(codec)
{
}

JpegFileResultHandler::~JpegFileResultHandler() = default;

void JpegFileResultHandler::writePixelModule(const std::uint8_t* data, std::size_t length)
{
    StreamHeader header;
    CompressedFrameCoding coding;
    if (!StreamHeader::scan(data, length, header) || !compressedFrameCoding(data, length, coding))
        failFrameAnalysis(logger);
    std::uint16_t width = std::uint16_t(header.width), height = std::uint16_t(header.height);
    std::uint16_t bitsStored = std::uint16_t(header.precision);
    std::uint16_t bitsAllocated = bitsStored > 8 ? 16 : 8;
    int samples = header.components;
    const bool jpegFamily = header.coding == StreamHeader::JpegLossy8 || header.coding == StreamHeader::JpegLossy12 ||
                            header.coding == StreamHeader::JpegLossless;
    if (jpegFamily) {
        const unsigned kind = header.coding == StreamHeader::JpegLossy8    ? unsigned(Raw2Jpg::Jpeg8)
                              : header.coding == StreamHeader::JpegLossy12 ? unsigned(Raw2Jpg::Jpeg12)
                              : bitsStored > 8                             ? unsigned(Raw2Jpg::Lossless16)
                                                                           : unsigned(Raw2Jpg::Lossless8);
        try {
            Raw2Jpg::instance()->getSizeInfo(kind, data, length, width, height, bitsStored, bitsAllocated, samples);
        } catch (const std::exception&) {
            failFrameAnalysis(logger);
        }
    }
    if (samples != 1 && samples != 3)
        failFrameAnalysis(logger);
    if (samples > 1) {
        file->putUInt16(tag::SamplesPerPixel, "US", 3);
        file->setString(tag::PhotometricInterpretation, "CS", coding.colourPhotometric);
        file->putUInt16(tag::PlanarConfiguration, "US", 0);
    } else {
        file->putUInt16(tag::SamplesPerPixel, "US", 1);
        file->setString(tag::PhotometricInterpretation, "CS", "MONOCHROME2");
    }
    file->putUInt16(tag::Rows, "US", height);
    file->putUInt16(tag::Columns, "US", width);
    file->putUInt16(tag::BitsAllocated, "US", bitsAllocated);
    file->putUInt16(tag::BitsStored, "US", bitsStored);
    file->putUInt16(tag::HighBit, "US", static_cast<std::uint16_t>(bitsStored - 1));
    file->putUInt16(tag::PixelRepresentation, "US", 0);
    file->setTransferSyntaxUID(coding.transferSyntax);
    // Encapsulated pixel data is always OB.
    file->newElementVR(tag::PixelData, "OB");
}

void JpegFileResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (length == 0)
        return;
    std::unique_ptr<std::uint8_t[]> buffer = readPayload(stream, length);
    if (!file->find(tag::PixelData))
        writePixelModule(buffer.get(), length);
    auto* pixels = dynamic_cast<SFElementOBOW*>(file->find(tag::PixelData));
    if (!pixels)
        failFrameAnalysis(logger);
    pixels->addFrame(buffer.release(), length, false);
}

// FileSaveHandler ----------------------------------------------------------------------

FileSaveHandler::FileSaveHandler(std::string path) : path(std::move(path)) {}

FileSaveHandler::~FileSaveHandler() = default;

void FileSaveHandler::parse(VMkStream& stream)
{
    VMkHandler::parse(stream);
}

void FileSaveHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (length == 0)
        return;
    std::unique_ptr<std::uint8_t[]> buffer = readPayload(stream, length);
    writeFileAtomically(path, buffer.get(), length);
}

std::string imageFileMessage(int message, const std::string& first, const std::string& second)
{
    return twoValues(message, first, second);
}
