#include "server/DicomWebWado.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/DicomWeb.h"
#include "server/DicomWebExchange.h"
#include "server/DicomWebThumbnailResultHandler.h"
#include "server/ImageResultHandler.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr int kKindMultipartDicom = 3;
constexpr int kKindOctetStream = 4;
constexpr int kKindJson = 0;

// The decimal value of a text; fallback when it is none.
long decimalOf(const std::string& text, long fallback)
{
    long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr != text.data() ? value : fallback;
}

std::string instanceUidOf(const ImageInfo& image)
{
    return image.getWebInstanceUID(false);
}

// The metadata reply as kept: each line feed stored as CR LF.
std::string withCrLf(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (const std::uint8_t b : bytes) {
        if (b == '\n')
            out += '\r';
        out += static_cast<char>(b);
    }
    return out;
}

} // namespace

struct DicomWebWado::Reply {
    std::vector<std::uint8_t> part;
};

DicomWebWado::DicomWebWado(DicomWeb* owner_, const std::string& baseUrl_) : owner(owner_), baseUrl(baseUrl_) {}

void DicomWebWado::loadSettings(IniFile* optionIni, IniFile* ini, const std::string& section)
{
    if (section.find("SERVER") != std::string::npos) {
        if (optionIni) {
            transferSyntax = optionIni->getString("OPTION", "WADO_TRANSFER_SYNTAX", "");
            transferSyntaxSingle = optionIni->getString("OPTION", "WADO_TRANSFER_SYNTAX_SINGLE", "");
        }
    } else if (ini) {
        transferSyntax = ini->getString(section, "WADO_TRANSFER_SYNTAX", "");
        transferSyntaxSingle = ini->getString(section, "WADO_TRANSFER_SYNTAX_SINGLE", "");
    }
    if (!ini)
        return;
    metadataTransfer = ini->getBool(section, "METADATA_TRANSFER", false);
    saveDicom = ini->getBool(section, "SAVE_DICOM", false);
    saveFrame = ini->getBool(section, "SAVE_FRAME", false);
    saveTag = ini->getBool(section, "SAVE_TAG", false);
    saveThumbnail = ini->getBool(section, "SAVE_THUMBNAIL", false);
    renderedFrames = ini->getInt(section, "RETRIEVE_FRAME_TYPE", 0, 0, 0) > 0;
    connectTimeout = ini->getInt(section, "WADO_CONNECT_TIMEOUT", 30, 0, 0);
    receiveTimeout = ini->getInt(section, "WADO_RECV_TIMEOUT", 180, 0, 0);
    sendTimeout = ini->getInt(section, "WADO_SEND_TIMEOUT", 180, 0, 0);
}

std::string DicomWebWado::buildInstanceUrl(const ImageInfo* image) const
{
    if (!image || !image->getStudy())
        return {};
    const std::string study = image->getStudy()->getValue(12, 0);
    const std::string series = image->getAttr(42);
    const std::string instance = instanceUidOf(*image);
    if (!DicomWebExchange::isPlainUid(study) || !DicomWebExchange::isPlainUid(series) ||
        !DicomWebExchange::isPlainUid(instance))
        return {};
    return DicomWebExchange::baseWithSlash(baseUrl) + "studies/" + study + "/series/" + series + "/instances/" +
           instance;
}

bool DicomWebWado::canRetrieveInstance(const ImageInfo* image) const
{
    if (!image || baseUrl.empty())
        return false;
    return image->getAttr(30) == "0" ||
           (image->getStudy() && image->getStudy()->getSourceKind() == StudyInfo::kSourceDicomWeb);
}

long DicomWebWado::frameNumberOf(const ImageInfo& image)
{
    const long position = decimalOf(image.getAttr(4), 0);
    return std::max(1L, position + 1);
}

void DicomWebWado::frameRequestOf(const std::string& syntax, int& acceptKind, int& compression)
{
    struct Row {
        const char* uid;
        int kind;
        int code;
    };
    static const Row kRows[] = {
        {"1.2.840.10008.1.2", 4, SyntaxInfo::kNone},
        {"1.2.840.10008.1.2.1", 4, SyntaxInfo::kNone},
        {"1.2.840.10008.1.2.2", 4, SyntaxInfo::kNone},
        {"1.2.840.10008.1.2.4.50", 5, SyntaxInfo::kJpegBaseline},
        {"1.2.840.10008.1.2.4.51", 6, SyntaxInfo::kJpegExtended},
        {"1.2.840.10008.1.2.4.70", 7, SyntaxInfo::kJpegLossless},
        {"1.2.840.10008.1.2.4.90", 8, SyntaxInfo::kJpeg2000},
        {"1.2.840.10008.1.2.4.91", 8, SyntaxInfo::kJpeg2000},
        {"1.2.840.10008.1.2.5", 9, SyntaxInfo::kRle},
        {"1.2.840.10008.1.2.4.80", 10, SyntaxInfo::kJpegLS},
        {"1.2.840.10008.1.2.4.81", 10, SyntaxInfo::kJpegLS},
    };
    for (const Row& row : kRows)
        if (syntax == row.uid) {
            acceptKind = row.kind;
            compression = row.code;
            return;
        }
    // Unknown or none: the uncompressed bytes.
    acceptKind = kKindOctetStream;
    compression = SyntaxInfo::kNone;
}

std::string DicomWebWado::instanceTransferSyntax(const ImageInfo& image) const
{
    const std::string& own = image.getAttr(31);
    return own.empty() ? transferSyntaxSingle : own;
}

bool DicomWebWado::fetch(const std::string& url, int acceptKind, const std::string& syntax, Logger* log,
                         bool useContentLength, int bufferSize, const char* noBoundary, const char* noData,
                         Reply& reply) const
{
    const DicomWebExchange exchange(log, DicomWebExchange::kWado);
    if (url.empty()) {
        if (log)
            log->write(Logger::kError, "invalid UID: the request is not made");
        return false;
    }
    VMkRequesterDicomWeb requester(url, log, 180, connectTimeout, sendTimeout, receiveTimeout);
    requester.setAcceptKind(acceptKind);
    if (!syntax.empty())
        requester.setTransferSyntax(syntax);
    requester.setUseContentLength(useContentLength);
    requester.setReadSizeKiB(bufferSize);
    if (!exchange.run(requester, url, true))
        return false;
    if (!requester.parseResponse()) {
        if (log)
            log->write(Logger::kError, noBoundary);
        return false;
    }
    const VMkRequesterDicomWeb::Part* part = requester.getPart(0);
    if (!part) {
        if (log)
            log->write(Logger::kError, noData);
        return false;
    }
    if (acceptKind != kKindJson)
        exchange.writeSub(Logger::kDebug, requester.getHeadersText());
    reply.part = requester.takePartData(0);
    return true;
}

bool DicomWebWado::readInstance(SFDicomFile& file, ImageInfo* image, Logger* log, bool useContentLength,
                                int bufferSize) const
{
    if (!image)
        return false;
    Reply reply;
    if (!fetch(buildInstanceUrl(image), kKindMultipartDicom, instanceTransferSyntax(*image), log, useContentLength,
               bufferSize, "not found boundary", "Cannot acquire data", reply))
        return false;
    if (saveDicom) {
        const DicomWebExchange exchange(log, DicomWebExchange::kWado);
        exchange.saveCopy("wadors_dicom_" + DicomWebExchange::fileSafe(instanceUidOf(*image)) + "_" +
                              DicomWebExchange::localTime() + ".dcm",
                          reply.part.data(), reply.part.size());
    }
    MemVMkStream stream;
    stream.attach(reply.part.data(), reply.part.size());
    if (!file.parse(&stream, reply.part.size(), false, "", log, nullptr)) {
        if (log)
            log->write(Logger::kError, "dicomFile open error");
        return false;
    }
    return true;
}

boost::intrusive_ptr<SFDicomFile> DicomWebWado::retrieveInstance(ImageInfo* image, CTagDic* dic, Logger* log,
                                                                 bool useContentLength, int bufferSize) const
{
    SFDicomFile::Ptr file = SFDicomFile::create(dic);
    if (!readInstance(*file, image, log, useContentLength, bufferSize))
        return nullptr;
    return file;
}

boost::intrusive_ptr<SFDicomFile> DicomWebWado::retrieveInstanceByUID(StudyInfo* study, const std::string& seriesUid,
                                                                      const std::string& sopInstanceUid,
                                                                      const std::string& syntax, CTagDic* dic,
                                                                      Logger* log, bool useContentLength,
                                                                      int bufferSize) const
{
    ImageInfo image(study, false, false);
    image.setAttrString(42, seriesUid);
    image.setAttrString(0, sopInstanceUid);
    image.setAttrString(31, syntax);
    return retrieveInstance(&image, dic, log, useContentLength, bufferSize);
}

bool DicomWebWado::retrieveInstanceToFile(ImageInfo* image, Logger* log, const std::string& path,
                                          bool useContentLength, int bufferSize) const
{
    if (!image || path.empty())
        return false;
    Reply reply;
    if (!fetch(buildInstanceUrl(image), kKindMultipartDicom, instanceTransferSyntax(*image), log, useContentLength,
               bufferSize, "not found boundary", "Cannot acquire data", reply))
        return false;
    if (!DicomWebExchange::writeFileAtomically(path, reply.part.data(), reply.part.size())) {
        if (log)
            log->write(Logger::kError, "cannot write " + path);
        return false;
    }
    return true;
}

bool DicomWebWado::retrieveFramePixels(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const
{
    return renderedFrames ? retrieveRendered(image, log, useContentLength, bufferSize)
                          : retrieveFrame(image, log, useContentLength, bufferSize);
}

bool DicomWebWado::buildFrame(ImageInfo* image, Logger* log, const Reply& reply, int compression) const
{
    SFDicomFile* file = image->getDicomFile();
    if (!file)
        return false;
    file->setTransferSyntax(SyntaxInfo::kExplicitLittle, compression);
    if (compression == SyntaxInfo::kJpegLS) {
        // The byte-order table has no JPEG-LS syntax to mark the object
        // with: the frame is decoded by its own stream header, checked
        // against the object's size.
        try {
            decodeJpegImage(reply.part.data(), reply.part.size(),
                            ImageResultHandler::codecOfCompressionKind(2), *image, log, true);
        } catch (const VMkReadException& e) {
            if (log)
                log->write(Logger::kError, std::string("createByDicomIF error [") + e.what() + "]");
            return false;
        }
        image->updateFromCompressedImage();
        return image->hasPixelImage();
    }
    MemVMkStream stream;
    stream.attach(reply.part.data(), reply.part.size());
    if (!image->createPixelImage(log, &stream, reply.part.size())) {
        if (log)
            log->write(Logger::kError, "createByDicomIF error [" + image->getImageErrorText() + "]");
        return false;
    }
    return true;
}

bool DicomWebWado::retrieveFrame(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const
{
    if (!image)
        return false;
    std::string syntax = image->getAttr(31);
    if (syntax.empty())
        syntax = transferSyntax;
    if (metadataTransfer && image->getDicomFile())
        syntax = image->getDicomFile()->getTransferSyntaxUID();
    int kind = kKindOctetStream;
    int compression = SyntaxInfo::kNone;
    frameRequestOf(syntax, kind, compression);
    const std::string instance = buildInstanceUrl(image);
    const long frame = frameNumberOf(*image);
    Reply reply;
    if (!fetch(instance.empty() ? instance : instance + "/frames/" + std::to_string(frame), kind, "", log,
               useContentLength, bufferSize, "not found boundary.", "Cannot acquire data.", reply))
        return false;
    if (saveFrame) {
        const DicomWebExchange exchange(log, DicomWebExchange::kWado);
        exchange.saveCopy("wadors_frame_" + DicomWebExchange::fileSafe(instanceUidOf(*image)) + "_" +
                              std::to_string(frame) + "_" + DicomWebExchange::localTime() + ".frame",
                          reply.part.data(), reply.part.size());
    }
    return buildFrame(image, log, reply, compression);
}

bool DicomWebWado::retrieveBulkData(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const
{
    if (!image)
        return false;
    const std::string instance = buildInstanceUrl(image);
    const long frame = frameNumberOf(*image);
    Reply reply;
    if (!fetch(instance.empty() ? instance : instance + "/frames/" + std::to_string(frame) + "/BulkData",
               kKindOctetStream, "", log, useContentLength, bufferSize, "not found boundary.", "Cannot acquire data.",
               reply))
        return false;
    if (saveFrame) {
        const DicomWebExchange exchange(log, DicomWebExchange::kWado);
        exchange.saveCopy("wadors_bulkdata_" + DicomWebExchange::fileSafe(instanceUidOf(*image)) + "_" +
                              std::to_string(frame) + "_" + DicomWebExchange::localTime() + ".frame",
                          reply.part.data(), reply.part.size());
    }
    return buildFrame(image, log, reply, SyntaxInfo::kNone);
}

std::string DicomWebWado::renderedUrl(const ImageInfo& image, const std::string& resource, int width, int height,
                                      bool seriesOnly) const
{
    if (!image.getStudy())
        return {};
    const std::string study = image.getStudy()->getValue(12, 0);
    const std::string series = image.getAttr(42);
    const std::string instance = instanceUidOf(image);
    if (!DicomWebExchange::isPlainUid(study) || !DicomWebExchange::isPlainUid(series) ||
        (!seriesOnly && !DicomWebExchange::isPlainUid(instance)))
        return {};
    std::string url = DicomWebExchange::baseWithSlash(baseUrl) + "studies/" + study + "/series/" + series + "/";
    if (!seriesOnly) {
        url += "instances/" + instance + "/";
        if (image.getFrameCount() > 1)
            url += "frames/" + std::to_string(decimalOf(image.getAttr(4), 0) + 1) + "/";
    }
    // PS3.18 reads the viewport as width,height.
    return url + resource + "?viewport=" + std::to_string(width) + "," + std::to_string(height);
}

bool DicomWebWado::retrieveRendered(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const
{
    if (!image || !image->getDicomFile() || !image->getStudy())
        return false;
    const SFDicomFile& file = *image->getDicomFile();
    const int rows = file.getUShort(0x0028, 0x0010);
    const int columns = file.getUShort(0x0028, 0x0011);
    const std::string url = renderedUrl(*image, "rendered", columns, rows, false);
    if (url.empty()) {
        if (log)
            log->write(Logger::kError, "invalid UID: the request is not made");
        return false;
    }
    DicomWebThumbnailResultHandler handler(log, image);
    handler.fetch(DicomWebThumbnailResultHandler::kRendered, url, saveThumbnail, useContentLength, bufferSize,
                  connectTimeout, receiveTimeout, sendTimeout);
    return true;
}

bool DicomWebWado::retrieveMetadata(ImageInfo* image, Logger* log, SFDicomFile* file, bool useContentLength,
                                    int bufferSize) const
{
    if (!image || !file)
        return false;
    const std::string instance = buildInstanceUrl(image);
    Reply reply;
    if (!fetch(instance.empty() ? instance : instance + "/metadata", kKindJson, "", log, useContentLength,
               bufferSize, "not found boundary", "Cannot acquire data", reply))
        return false;
    const DicomWebExchange exchange(log, DicomWebExchange::kWado);
    const std::string name = "wadors_metadata_" + DicomWebExchange::fileSafe(instanceUidOf(*image)) + "_" +
                             DicomWebExchange::localTime();
    if (saveTag && exchange.subLog()) {
        const std::string text = withCrLf(reply.part);
        exchange.saveCopy(name + ".json", text.data(), text.size());
    }
    std::string syntax = image->getAttr(31);
    if (syntax.empty())
        syntax = transferSyntax;
    const bool ok = file->readJson(std::string(reply.part.begin(), reply.part.end()), log, syntax);
    if (ok && saveTag && exchange.subLog() && !exchange.subLog()->getFolder().empty())
        file->save(exchange.copyPath(name + ".dcm"), false);
    return ok;
}

void DicomWebWado::retrieveThumbnail(int type, ImageInfo* image, Logger* log, int width, int height,
                                     bool useContentLength, int bufferSize) const
{
    if (!image || !image->getStudy())
        return;
    const bool seriesOnly = owner && owner->isSeriesThumbnailMode();
    const std::string url = renderedUrl(*image, type == 3 ? "thumbnail" : "rendered", width, height, seriesOnly);
    if (url.empty()) {
        if (log)
            log->write(Logger::kError, "invalid UID: the request is not made");
        throw VMkReadException("invalid UID");
    }
    DicomWebThumbnailResultHandler handler(log, image);
    handler.fetch(type, url, saveThumbnail, useContentLength, bufferSize, connectTimeout, receiveTimeout,
                  sendTimeout);
}

bool DicomWebWado::retrieveThumbnailImage(ImageInfo* image, CTagDic* dic, Logger* log, bool useContentLength,
                                          int bufferSize) const
{
    if (owner && owner->isSeriesThumbnailMode())
        throw VMkReadException("not supported.");
    if (!image)
        throw VMkReadException("failed to retrieve.");
    if (image->getFrameCount() > 1) {
        if (!retrieveFramePixels(image, log, useContentLength, bufferSize))
            throw VMkReadException("failed to retrieve.");
        return true;
    }
    SFDicomFile::Ptr file = retrieveInstance(image, dic, log, useContentLength, bufferSize);
    if (!file)
        throw VMkReadException("failed to retrieve.");
    image->setDicomFile(file.get(), true);
    if (image->hasPixelImage())
        return true;
    if (image->createPixelImage(log, nullptr, 0))
        return true;
    const std::string text = "createByDicomIF error [" + image->getImageErrorText() + "]";
    image->setDicomFile(nullptr, true);
    if (log)
        log->write(Logger::kError, text);
    throw VMkReadException(text);
}
