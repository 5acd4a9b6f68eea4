#pragma once

// The handler of one image reply: the image as a column item, in DICOM mode
// (2) a DICOM object, in any other mode a compressed image of the JPEG
// family, decoded into the pixel image of the record; optionally a DICOM
// header, opacity data, annotation text and frame data as further items.
// Local image access hands whole files to onColumn as if they were a column.
//
// decodeJpegImage is the shared decoder of compressed bytes into a record's
// pixel image. The decoder comes from the stream's own header, whatever the
// caller's codec kind says; the header must agree with the record's own
// DICOM object when it has one and no JPEG file of its own.

#include "server/http/VMkHandler.h"

#include <cstddef>
#include <cstdint>

class CTagDic;
class ImageInfo;
class Logger;

class ImageResultHandler : public VMkHandler {
public:
    // mode 2: the column carries a DICOM object (headerOnly: attach the
    // header, no pixels; allFrames: also the pixel images of the sibling
    // frame records of a multi-frame object); any other mode: a compressed
    // image. image and dictionary are not owned; logger may be null.
    ImageResultHandler(Logger* logger, CTagDic* dictionary, ImageInfo* image, int mode, bool headerOnly,
                       bool allFrames);
    ~ImageResultHandler() override;

    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onDicomItem(VMkStream& stream, std::uint32_t length) override;
    void onOpacityItem(VMkStream& stream, std::uint32_t length) override;
    void onIniItem(VMkStream& stream, std::uint32_t length) override;
    void onImageItem(VMkStream& stream, std::uint32_t length) override;

    // The same as onColumn for a length that may pass 32 bits (a local file).
    void decode(VMkStream& stream, std::uint64_t length);

    // The codec kind of a stored compression kind (1 gives 12-bit JPEG, 2
    // JPEG-LS, anything else 8-bit JPEG); a hint only, see decodeJpegImage.
    static unsigned codecOfCompressionKind(int kind);

private:
    void decodeDicom(VMkStream& stream, std::uint64_t length);
    void decodeCompressed(VMkStream& stream, std::uint64_t length);

    int mode;
    ImageInfo* image;
    CTagDic* dictionary;
    Logger* logger;
    bool headerOnly;
    bool allFrames;
};

// Decodes length compressed bytes into a new pixel image of the record. The
// codec kind is what the caller expects; the stream's header decides. With
// strict a decoding failure throws VMkReadException (message 941), without
// it the record is left without a pixel image; a stream whose header cannot
// be read or disagrees with the record's own DICOM object always throws
// (message 940).
void decodeJpegImage(const std::uint8_t* data, std::size_t length, unsigned codec, ImageInfo& image, Logger* logger,
                     bool strict);
