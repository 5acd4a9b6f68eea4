#pragma once

// The reply handlers of the image file requests: a DICOM object (or its
// header) parsed into a file object, JPEG-family frames assembled into an
// encapsulated object, and a file written to a local path.

#include "server/http/VMkHandler.h"

#include <cstdint>
#include <string>

class Logger;
class SFDicomFile;

// Each column is one DICOM object parsed into the file (not owned); with
// headerOnly the pixel data stays unread. A parse failure raises
// VMkReadException with the file's error text.
class DicomFileResultHandler : public VMkHandler {
public:
    DicomFileResultHandler(SFDicomFile* file, Logger* logger, bool headerOnly);
    ~DicomFileResultHandler() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    SFDicomFile* file;
    Logger* logger;
    bool headerOnly;
};

// Each column is one compressed frame appended to the file's Pixel Data
// (OB, one fragment per frame). The first frame's own header gives the
// image pixel attributes, the photometric interpretation of its coding and
// the transfer syntax; the codec kind of the stored compression is a hint
// only. A frame whose header cannot be read raises VMkReadException
// (message 270).
class JpegFileResultHandler : public VMkHandler {
public:
    JpegFileResultHandler(SFDicomFile* file, Logger* logger, unsigned codec);
    ~JpegFileResultHandler() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    void writePixelModule(const std::uint8_t* data, std::size_t length);

    SFDicomFile* file;
    Logger* logger;
    unsigned codec;
};

// Each column's bytes become the file at the target path: written to a
// temporary file beside it (owner read and write only) and renamed into
// place, so a failure leaves no partial file. A short payload raises
// message 957, a write failure VMkReadException with the system's reason.
class FileSaveHandler : public VMkHandler {
public:
    explicit FileSaveHandler(std::string path);
    ~FileSaveHandler() override;
    void parse(VMkStream& stream) override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

private:
    std::string path;
};

// The transfer syntax and colour photometric interpretation of a
// compressed frame by its own header; false when it cannot be read.
struct CompressedFrameCoding {
    std::string transferSyntax;
    std::string colourPhotometric;
};
bool compressedFrameCoding(const std::uint8_t* data, std::size_t length, CompressedFrameCoding& out);

// A numbered message with two "%s" places ("SOP=%s\n%s").
std::string imageFileMessage(int message, const std::string& first, const std::string& second);
