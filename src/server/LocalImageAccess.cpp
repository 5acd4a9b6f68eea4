#include "server/LocalImageAccess.h"

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageInfo.h"
#include "server/AnnotationFile.h"
#include "server/ImageResultHandler.h"
#include "server/VMkLocalStreamCache.h"
#include "server/http/VMkHandler.h"
#include "util/BufferedFileVMkStream.h"
#include "util/FileVMkStream.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"
#include "util/VMkReadException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Files on media read whole only up to this size; larger ones are parsed
// from the open file like any other.
constexpr std::uint64_t kMaxWholeRead = std::uint64_t(1) << 30;

std::atomic<bool> readWholeAlways{false};

void debugLine(Logger* logger, const std::string& text)
{
    if (logger)
        logger->write(Logger::kDebug, text);
}

std::string threadLine(const char* format)
{
    char line[96];
    std::snprintf(line, sizeof line, format, static_cast<unsigned>(::gettid()));
    return line;
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

// Decodes the record's image from the stream of its whole file.
void decodeFile(Logger* logger, CTagDic* dictionary, ImageInfo& image, int mode, VMkStream& stream,
                std::uint64_t size, bool fromCache)
{
    if (image.getFrameCount() > 1 && mode == 2) {
        // A multi-frame object: its header once for all frame records, then
        // this record's frame from the stream.
        const SFDicomFile* held = image.getDicomFile();
        if (!held || !held->find(tag::PixelData)) {
            ImageInfo* first = image.findFrame(0, true);
            if (first && first != &image && first->getDicomFile()) {
                image.setAlternateDicomFile(first->getDicomFile());
            } else {
                ImageResultHandler header(logger, dictionary, &image, 2, true, false);
                header.decode(stream, size);
            }
        }
        if (!image.getDicomFile())
            throw VMkReadException(
                util::getMessage(fromCache ? msg::NoExistingDICOMTag_263 : msg::NoExistingDICOMTag_266));
        stream.setPosition(0);
        if (!image.createPixelImage(logger, &stream, static_cast<std::size_t>(size)))
            throw VMkReadException(image.getImageErrorText());
        return;
    }
    ImageResultHandler handler(logger, dictionary, &image, mode, false, false);
    handler.decode(stream, size);
}

// The cached copy of the file, decoded under the cache's lock; true when
// the image came from it.
bool decodeFromCache(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache& cache, ImageInfo& image, int mode,
                     const std::string& path)
{
    const std::lock_guard<std::recursive_mutex> guard(cache.getLock());
    VMkLocalStreamCache::CacheData* entry = cache.find(path);
    if (!entry)
        return false;
    debugLine(logger, "getLocalImage() cache in");
    bool loaded = false;
    if (entry->getData() || cache.loadEntry(*entry)) {
        const util::NamedBuffer* data = entry->getData();
        MemVMkStream stream;
        stream.attach(data->data(), data->size());
        decodeFile(logger, dictionary, image, mode, stream, data->size(), true);
        loaded = true;
    }
    debugLine(logger, "getLocalImage() cache out");
    return loaded;
}

} // namespace

void getLocalImage(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode)
{
    if (mode == 0) {
        if (image.getBitmap() || image.hasPixelImage())
            return;
        if (!image.hasSideBitmapFailed() && image.loadSideBitmap())
            return;
        mode = image.hasJpegPath() ? 1 : 2;
        image.setImageMode(mode);
    }
    if (image.hasPixelImage())
        return;
    const std::string& path = mode == 2 ? image.getDicomPath() : image.getJpegPath();
    if (path.empty())
        throw VMkReadException(util::getMessage(msg::NoExistingFile_262));

    // An image decoded from the cache reads its annotation file as well, so
    // a later save of the annotations does not write over those on disk.
    if (cache && decodeFromCache(logger, dictionary, *cache, image, mode, path)) {
        loadAnnotationFile(image, path);
        return;
    }

    const OpenFile file(path);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw VMkReadException(VMkHandler::formatMessage(msg::CannotOpenTheFile_264, path));
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const bool whole = readWholeAlways.load() || !util::canReadInPlace(path);
    if (!whole || size > kMaxWholeRead) {
        // Parsed through a buffer: a data set's many small elements cost
        // no system call each.
        BufferedFileVMkStream fileStream(file.fd);
        decodeFile(logger, dictionary, image, mode, fileStream, size, false);
    } else {
        FileVMkStream fileStream(file.fd, true);
        debugLine(logger, threadLine("getLocalImage() CD/UNC in(id:%x)"));
        MemVMkStream whole;
        if (!whole.resize(fileStream, static_cast<std::size_t>(size)))
            throw VMkReadException(util::getMessage(msg::CouldNotOpenTheFile_265));
        decodeFile(logger, dictionary, image, mode, whole, size, false);
        debugLine(logger, threadLine("getLocalImage() CD/UNC out(id:%x)"));
    }
    loadAnnotationFile(image, path);
}

void setLocalImageReadWhole(bool always)
{
    readWholeAlways = always;
}
