#include "server/ImageAccess.h"

#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"
#include "server/AnnotationFile.h"
#include "server/ImageAccessDicomWeb.h"
#include "server/ImageFileHandlers.h"
#include "server/http/VMkRequester.h"
#include "util/FileUtil.h"
#include "util/FileVMkStream.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextUtil.h"
#include "util/VMkReadException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace {

constexpr int kImageCreateDateColumn = 44;
constexpr int kImageStudyUidColumn = 12;
// Local files read whole only up to this size; larger ones are parsed from
// the open file.
constexpr std::uint64_t kMaxWholeFileRead = std::uint64_t(1) << 30;

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        size = fd >= 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    ~ReadOnlyFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd;
    std::uint64_t size;
};

void warnLine(Logger* logger, const std::string& text)
{
    if (logger)
        logger->write(Logger::kWarning, text);
}

std::string sopOf(const ImageInfo& image)
{
    return image.getAttr(ImageAttr::SopInstanceUid);
}

const std::string& position(const ImageInfo& image)
{
    static const std::string zero = "0";
    const std::string& text = image.getAttr(ImageAttr::PositionNo);
    return text.empty() ? zero : text;
}

// "getImage" parameters of an image type: key, position, type, disc, language.
std::string imageParams(VMkRequester& requester, const ImageInfo& image, const std::string& positionText,
                        const std::string& type)
{
    return imageKey(requester, image) + "&position=" + requester.encodeValue(positionText) +
           "&imageType=" + requester.encodeValue(type) + discParams(requester, image) +
           "&LANG=" + requester.encodeValue(util::getLanguageCode());
}

// The header through the version gate.
void requestHeader(VMkRequester& requester, const ImageInfo& image, VMkHandler& handler)
{
    if (isOlderServer(requester))
        requester.request("getImage", imageParams(requester, image, position(image), "G"), handler, -1);
    else
        requester.request("getDicomTag", imageKey(requester, image) + discParams(requester, image), handler, -1);
}

// Parses the local file at path into file (header only when asked): straight
// from the open file, or read whole first where small reads are slow.
// False (logged with message) when it cannot be opened.
bool parseLocalFile(Logger* logger, const std::string& path, SFDicomFile& file, bool headerOnly, int message)
{
    const ReadOnlyFile open(path);
    if (open.fd < 0) {
        warnLine(logger, util::getMessage(static_cast<std::uint32_t>(message), path));
        return false;
    }
    DicomFileResultHandler handler(&file, logger, headerOnly);
    FileVMkStream stream(open.fd, true);
    if (util::canReadInPlace(path) || open.size > kMaxWholeFileRead) {
        handler.onColumn(stream, static_cast<std::uint32_t>(std::min<std::uint64_t>(open.size, UINT32_MAX)));
        return true;
    }
    MemVMkStream whole;
    bool read = false;
    try {
        read = whole.resize(stream, static_cast<std::size_t>(open.size));
    } catch (const std::system_error&) {
        read = false;
    }
    if (!read)
        throw VMkReadException(util::getMessage(msg::CannotOpenTheFile_245, path));
    handler.onColumn(whole, static_cast<std::uint32_t>(open.size));
    return true;
}

bool usesServer(const StudyInfo& study)
{
    const int kind = study.getSourceKind();
    return kind == StudyInfo::kSourceServer ||
           (kind == StudyInfo::kSourceStandIn && study.getServer(false) && study.getLinkFlag());
}

// The codec kind and syntax of a stored compression kind.
struct StoredCoding {
    unsigned codec;
    int compression;
};
StoredCoding storedCoding(int kind)
{
    switch (kind) {
    case 1: return {2, SyntaxInfo::kJpegExtended};
    case 2: return {5, SyntaxInfo::kJpeg2000};
    default: return {1, SyntaxInfo::kJpegBaseline};
    }
}

SFDicomFile::Ptr fetchServerFile(Logger* logger, CTagDic* dictionary, VMkRequester& requester, ImageInfo& image,
                                 int kind)
{
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    if (kind == 3) {
        try {
            DicomFileResultHandler handler(file.get(), logger, true);
            requestHeader(requester, image, handler);
        } catch (const std::exception& e) {
            warnLine(logger, imageFileMessage(msg::CannotOpenTheTagFileSOP_249, sopOf(image), e.what()));
            return nullptr;
        }
        return file;
    }
    if (kind == 1) {
        try {
            DicomFileResultHandler handler(file.get(), logger, true);
            requestHeader(requester, image, handler);
        } catch (const std::exception& e) {
            warnLine(logger, imageFileMessage(msg::CannotOpenDICOMFileSOP_250, sopOf(image), e.what()));
            return nullptr;
        }
        file->remove(tag::PixelData);
        unsigned codec = 1;
        if (image.getPrimaryParam()) {
            const StoredCoding coding = storedCoding(image.getCompressionKind());
            codec = coding.codec;
            file->setTransferSyntax(SyntaxInfo::kExplicitLittle, coding.compression);
        }
        const int frames = image.getFrameCount() > 0 ? image.getFrameCount() : 1;
        try {
            JpegFileResultHandler handler(file.get(), logger, codec);
            for (int i = 0; i < frames; ++i)
                requester.request("getImage", imageParams(requester, image, std::to_string(i), "N"), handler, -1);
        } catch (const std::exception& e) {
            warnLine(logger, imageFileMessage(msg::CannotOpenJpegFileSOP_242, sopOf(image), e.what()));
            return nullptr;
        }
        return file;
    }
    const std::string& path = image.getAttr(ImageAttr::StoragePath);
    try {
        DicomFileResultHandler handler(file.get(), logger, false);
        if (!path.empty())
            requester.request("getAnyPath", "anyPath=" + requester.encodeValue(path), handler, -1);
        else
            requester.request("getImage", imageParams(requester, image, position(image), "D"), handler, -1);
    } catch (const std::exception& e) {
        warnLine(logger, imageFileMessage(path.empty() ? msg::CannotOpenDICOMFileSOP_243 : msg::CannotOpenDICOMFileSOP_244,
                                      sopOf(image), e.what()));
        return nullptr;
    }
    return file;
}

// The server's header for getDicomFile: "G", else the whole object "D"
// with its pixel bytes released; null when both fail.
SFDicomFile::Ptr serverHeader(Logger* logger, CTagDic* dictionary, VMkRequester& requester, ImageInfo& image)
{
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    try {
        DicomFileResultHandler handler(file.get(), logger, true);
        requester.request("getImage", imageParams(requester, image, position(image), "G"), handler, -1);
        return file;
    } catch (const std::exception& e) {
        warnLine(logger, imageFileMessage(msg::CannotOpenTheTagFileSOP_267, sopOf(image), e.what()));
    }
    file = SFDicomFile::create(dictionary);
    try {
        DicomFileResultHandler handler(file.get(), logger, true);
        requester.request("getImage", imageParams(requester, image, position(image), "D"), handler, -1);
    } catch (const std::exception& e) {
        warnLine(logger, imageFileMessage(msg::CannotOpenDICOMFileSOP_269, sopOf(image), e.what()));
        return nullptr;
    }
    file->releasePixelBytes();
    return file;
}

} // namespace

// Shared ------------------------------------------------------------------------------

VMkRequester* imageRequester(const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    return study ? study->getServer(image.isViaParentServer()) : nullptr;
}

bool isOlderServer(VMkRequester& requester)
{
    return util::compareVersions(requester.getVersion(), "1.9.1.0", ".") < 0;
}

std::string imageKey(VMkRequester& requester, const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    const std::string createDate = study ? study->getValue(kImageCreateDateColumn, 0) : std::string();
    const std::string studyUid = study ? study->getValue(kImageStudyUidColumn, 0) : std::string();
    return "createDate=" + requester.encodeValue(createDate) + "&studyIUID=" + requester.encodeValue(studyUid) +
           "&seriesIUID=" + requester.encodeValue(image.getAttr(ImageAttr::SeriesInstanceUid)) +
           "&sopIUID=" + requester.encodeValue(image.getAttr(ImageAttr::SopInstanceUid));
}

std::string discParams(VMkRequester& requester, const ImageInfo& image)
{
    return "&discNo=" + requester.encodeValue(image.getAttr(ImageAttr::DiscNo)) +
           "&discSide=" + requester.encodeValue(image.getAttr(ImageAttr::DiscSide));
}

void shareWithSiblings(ImageInfo& image, SFDicomFile& file, bool primary)
{
    const int frames = image.getFrameCount() > 0 ? image.getFrameCount() : 1;
    for (int i = 0; i < frames; ++i) {
        ImageInfo* sibling = image.findFrame(i, true);
        if (!sibling || sibling == &image)
            continue;
        ImageInfoLocker lock(sibling);
        if (lock.lock(false) && !sibling->getDicomFile())
            sibling->setDicomFile(&file, primary);
    }
}

char imageTypeLetter(int index)
{
    static constexpr char letters[] = "SNDGLPMA";
    return index >= 0 && index < 8 ? letters[index] : '?';
}

// Operations ----------------------------------------------------------------------------

SFDicomFile::Ptr fetchImageFile(Logger* logger, CTagDic* dictionary, ImageInfo& image, int kind)
{
    const StudyInfo* study = image.getStudy();
    const int source = study ? study->getSourceKind() : 0;
    if (source == StudyInfo::kSourceDicomWeb) {
        IDicomWebAccess* web = dicomWebOfStudy(study);
        if (!web)
            return nullptr;
        if (kind == 3) {
            SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
            web->retrieveMetadata(image, logger, *file);
            return file;
        }
        return web->retrieveInstance(image, dictionary, logger);
    }
    if (source == StudyInfo::kSourceServer) {
        VMkRequester* requester = imageRequester(image);
        return requester ? fetchServerFile(logger, dictionary, *requester, image, kind) : nullptr;
    }
    const std::string& path = image.getDicomPath();
    if (path.empty())
        return nullptr;
    SFDicomFile::Ptr file = SFDicomFile::create(dictionary);
    if (!parseLocalFile(logger, path, *file, false, msg::CannotOpenDICOMFilePath_246))
        return nullptr;
    return file;
}

bool getDicomFile(Logger* logger, CTagDic* dictionary, ImageInfo& image)
{
    ImageInfoLocker locker(&image);
    locker.lock(true);
    if (!image.getDicomFile()) {
        StudyInfo* study = image.getStudy();
        const int source = study ? study->getSourceKind() : 0;
        VMkRequester* requester = study && usesServer(*study) ? imageRequester(image) : nullptr;
        IDicomWebAccess* web = source == StudyInfo::kSourceDicomWeb ? dicomWebOfStudy(study) : nullptr;
        SFDicomFile::Ptr file;
        if (requester) {
            file = serverHeader(logger, dictionary, *requester, image);
            if (!file)
                return false;
        } else if (web) {
            file = SFDicomFile::create(dictionary);
            if (!web->retrieveMetadata(image, logger, *file))
                return false;
        } else if (!image.getDicomPath().empty()) {
            file = SFDicomFile::create(dictionary);
            if (!parseLocalFile(logger, image.getDicomPath(), *file, true, msg::CannotOpenDICOMFilePath_268))
                file.reset();
        }
        if (file) {
            image.setDicomFile(file.get(), true);
            shareWithSiblings(image, *file, true);
        }
    }
    for (ImageInfo* tile : image.getTiledFrames())
        if (tile && tile != &image)
            getDicomFile(logger, dictionary, *tile);
    if (ImageInfo* paired = image.getPairedImage(); paired && paired != &image)
        getDicomFile(logger, dictionary, *paired);
    return true;
}

bool getDicomTags(Logger* logger, SFDicomFile& file, ImageInfo& image)
{
    ImageInfoLocker locker(&image);
    locker.lock(true);
    StudyInfo* study = image.getStudy();
    const int source = study ? study->getSourceKind() : 0;
    if (study && usesServer(*study)) {
        VMkRequester* requester = imageRequester(image);
        if (!requester)
            return false;
        try {
            DicomFileResultHandler handler(&file, logger, true);
            const std::string& path = image.getAttr(ImageAttr::StoragePath);
            if (!path.empty())
                requester->request("getAnyPath", "anyPath=" + requester->encodeValue(path), handler, -1);
            else
                requestHeader(*requester, image, handler);
        } catch (const std::exception& e) {
            warnLine(logger, imageFileMessage(msg::CannotOpenTheTagFileSOP_267, sopOf(image), e.what()));
            return false;
        }
        return true;
    }
    if (source == StudyInfo::kSourceDicomWeb) {
        IDicomWebAccess* web = dicomWebOfStudy(study);
        return web ? web->retrieveMetadata(image, logger, file) : true;
    }
    if (image.getDicomPath().empty())
        return true;
    return parseLocalFile(logger, image.getDicomPath(), file, true, msg::CannotOpenDICOMFilePath_268);
}

void saveImageFile(Logger* logger, ImageInfo& image, int kind, const std::string& target)
{
    StudyInfo* study = image.getStudy();
    const int source = study ? study->getSourceKind() : 0;
    if (source != StudyInfo::kSourceServer && source != StudyInfo::kSourceDicomWeb) {
        std::string from;
        if (kind == 2 || kind == 3)
            from = image.getDicomPath();
        else if (kind == 5 && !image.getDicomPath().empty())
            from = annotationFilePath(image, image.getDicomPath());
        struct stat st {};
        if (from.empty() || ::stat(from.c_str(), &st) != 0) {
            warnLine(logger, util::getMessage(msg::ThereIsNoFile_248, from));
            throw VMkReadException(util::getMessage(msg::FailedToReadDICOMFile_960));
        }
        FileUtil::copyFileViaWorkFile(from, target, ".tmp");
        return;
    }
    if (source == StudyInfo::kSourceDicomWeb) {
        IDicomWebAccess* web = dicomWebOfStudy(study);
        if (!web)
            throw VMkReadException("DicomWeb is empty");
        if (!web->retrieveInstanceToFile(image, logger, target))
            throw VMkReadException(util::getMessage(msg::FailedToReadDICOMFile_960));
        return;
    }
    VMkRequester* requester = imageRequester(image);
    if (!requester)
        throw VMkReadException(util::getMessage(msg::GetRequestErrorHTTP_954));
    FileSaveHandler handler(target);
    requester->request("getImage",
                       imageParams(*requester, image, position(image), std::string(1, imageTypeLetter(kind))), handler,
                       -1);
}
