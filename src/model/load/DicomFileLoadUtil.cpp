#include "model/load/DicomFileLoadUtil.h"

#include "dicom/CTagDic.h"
#include "model/AttachInfoList.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageDicomConvUtil.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/FilePrefetch.h"
#include "model/load/MediaPathResolver.h"
#include "model/load/StudyUidSources.h"
#include "server/VMkLocalStreamCache.h"
#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ProgressWorker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kPatientIdColumn = 1;
constexpr int kSeriesUidColumn = 0;
constexpr int kLocalFileSource = 3;

// The text with each "%s" in turn replaced by the next argument.
std::string fillText(std::string text, std::initializer_list<std::string> args)
{
    std::size_t at = 0;
    for (const auto& arg : args) {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, arg);
        at += arg.size();
    }
    return text;
}

int ask(const std::string& text, int style)
{
    IAppContext* context = util::appContext();
    return context ? context->showText(text, style) : IAppContext().showText(text, style);
}

void tell(int messageId, int style)
{
    ask(util::getMessage(static_cast<std::uint32_t>(messageId)), style);
}

bool isNeverLoaded(const fs::path& name)
{
    std::string ext = name.extension().native();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return ext == ".AT5" || ext == ".TAG" || ext == ".LUT";
}

std::string trimmed(const SFDicomFile& file, DicomTag tag)
{
    std::string value;
    file.getStringTrim(value, tag);
    return value;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

DicomFileLoadUtil::DicomFileLoadUtil() = default;
DicomFileLoadUtil::~DicomFileLoadUtil() = default;

void DicomFileLoadUtil::log(const std::string& text) const
{
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kDebug, text);
}

void DicomFileLoadUtil::setStudyUIDFilter(const std::vector<std::string>& uids, bool check)
{
    if (&uids != &uidFilter)
        uidFilter = uids;
    checkUIDs = check;
}

// Reading -------------------------------------------------------------------------------

bool DicomFileLoadUtil::loadStudies(StudyInfoList& list, std::vector<std::string>& openedPaths)
{
    targetList = &list;
    skipErrors = false;
    firstStudyUID.clear();

    bool special = false;
    for (const auto& path : fileList) {
        const std::string name = fs::path(path).filename().native();
        if (MediaPathResolver::isMediaName(name, kMediaIndexName)) {
            if (!readMediaIndex(path, fs::path(path).parent_path().native() + "/"))
                return false;
            special = true;
            break;
        }
        if (MediaPathResolver::isMediaName(name, kDicomDirName)) {
            std::string folder = fs::path(path).parent_path().native();
            if (folder.empty())
                folder = ".";
            openReadingList(folder);
            if (!readDicomDir(path, folder))
                return false;
            special = true;
            break;
        }
        if (MediaPathResolver::hasMediaExtension(name, kTargetListExtension)) {
            if (!openTGT(path))
                return false;
            special = true;
            break;
        }
    }
    if (!special) {
        loadList = fileList;
        if (!loadList.empty() && !runLoadList(true))
            return false;
        for (const auto& folder : folderList) {
            // The reading-state list lies beside the medium's folder.
            std::string trimmedFolder = folder;
            while (trimmedFolder.size() > 1 && trimmedFolder.back() == '/')
                trimmedFolder.pop_back();
            openReadingList(fs::path(trimmedFolder).parent_path().native());
            MediaPathResolver medium(folder);
            auto index = medium.resolve(kMediaIndexName);
            if (!index.found() || !isRegularFile(index.path.native()))
                index = medium.resolve(std::string("OTHER/") + kMediaIndexName);
            if (index.found() && isRegularFile(index.path.native())) {
                if (!readMediaIndex(index.path.native(), medium.root().native() + "/"))
                    return false;
                break;
            }
            auto dicomDir = medium.resolve(kDicomDirName);
            if (dicomDir.found() && isRegularFile(dicomDir.path.native())) {
                if (!readDicomDir(dicomDir.path.native(), medium.root().native()))
                    return false;
                break;
            }
            skipDirectoryObjects = true;
            auto dicom = medium.resolve(kDicomFolderName);
            bool ok = true;
            if (dicom.found()) {
                ok = loadFolder(dicom.path.native());
            } else if (dicom.status == MediaPathResolver::Status::Refused) {
                log("Refused folder : " + dicom.reason);
            }
            skipDirectoryObjects = false;
            if (!ok)
                return false;
        }
    }
    if (!finalCheck())
        return false;
    markLoadFolders();
    targetList = nullptr;
    openedPaths.insert(openedPaths.end(), folderList.begin(), folderList.end());
    openedPaths.insert(openedPaths.end(), fileList.begin(), fileList.end());
    return true;
}

void DicomFileLoadUtil::markLoadFolders()
{
    // Each study read from files keeps the folder it came from: the given
    // folder, or the folder of a given file, that holds its first image.
    std::vector<fs::path> roots;
    for (const auto& folder : folderList)
        roots.push_back(fs::path(folder).lexically_normal());
    for (const auto& file : fileList)
        roots.push_back(fs::path(file).lexically_normal().parent_path());
    const auto inside = [](const fs::path& root, const fs::path& path) {
        auto r = root.begin();
        auto p = path.begin();
        for (; r != root.end() && p != path.end(); ++r, ++p)
            if (*r != *p && !r->empty())
                return false;
        return r == root.end() || (std::next(r) == root.end() && r->empty());
    };
    for (StudyInfo* study : targetList->studies()) {
        if (!study || !study->getLoadFolder().empty())
            continue;
        const ImageInfo* first = nullptr;
        for (int i = 0; !first && i < study->getChildCount(); ++i)
            if (const SeriesInfo* series = study->getSeries(i))
                first = series->getFirstImage();
        if (!first || first->getDicomPath().empty())
            continue;
        const fs::path image = fs::path(first->getDicomPath()).lexically_normal();
        for (const fs::path& root : roots)
            if (!root.empty() && inside(root, image)) {
                study->setLoadFolder(root.native());
                break;
            }
    }
}

bool DicomFileLoadUtil::finalCheck()
{
    if (targetList->size() == 0) {
        tell(msg::NoImageExist_1930, IAppContext::kStyleOk | IAppContext::kIconExclamation);
        return false;
    }
    std::vector<StudyInfo*> studies = targetList->studies();
    for (StudyInfo* study : studies) {
        const std::string& uid = study->getValue(StudyInfo::kUidColumn, 0);
        if (checkUIDs && std::find(uidFilter.begin(), uidFilter.end(), uid) == uidFilter.end()) {
            log("Incorrect UID : " + uid);
            targetList->remove(study);
            seriesInstances.clear();
            delete study;
            continue;
        }
        study->updateSeriesSummary();
        study->organizeSeries(true, subseriesOptions, false, true);
    }
    if (targetList->size() == 0) {
        tell(msg::NoImageExist_1930, IAppContext::kStyleOk | IAppContext::kIconExclamation);
        return false;
    }
    return true;
}

bool DicomFileLoadUtil::loadStudyFolder(StudyInfo& study, const std::string& folder)
{
    currentStudy = &study;
    bool ok = loadFolder(folder);
    if (ok)
        study.updateSeriesSummary();
    currentStudy = nullptr;
    return ok;
}

void DicomFileLoadUtil::openReadingList(const std::string& folder)
{
    if (!readingFlagOption)
        return;
    MediaPathResolver place(folder);
    auto found = place.resolve(kReadingListName);
    if (!found.found() || !isRegularFile(found.path.native()))
        return;
    if (!readingList)
        readingList = std::make_unique<IniFileManager>();
    if (!readingList->openFile(found.path.c_str(), -1)) {
        readingList.reset();
        log("Could not open file : " + found.path.native());
    }
}

// DICOMDIR ------------------------------------------------------------------------------

CTagDic* DicomFileLoadUtil::dictionary()
{
    if (!tagDic) {
        if (!ownTagDic) {
            ownTagDic = std::make_unique<CTagDic>();
            ownTagDic->loadResource(CTagDic::kTextResourceId);
        }
        tagDic = ownTagDic.get();
    }
    return tagDic;
}

bool DicomFileLoadUtil::readDicomDir(const std::string& dicomDirPath, const std::string& folder)
{
    SFDicomFile::Ptr dir = SFDicomFile::create(dictionary());
    if (!isRegularFile(dicomDirPath) || !dir->load(util::appLogger(), dicomDirPath, false, "")) {
        tell(msg::FailedToReadDICOMDIR_1933, IAppContext::kStyleOk | IAppContext::kIconExclamation);
        return false;
    }
    loadList.clear();
    // References resolve inside the DICOMDIR's folder only; the records are
    // walked in stored order, their offsets are not followed.
    MediaPathResolver medium(folder);
    std::string patient, study, series;
    std::unordered_set<std::string> listed;
    std::unordered_set<std::string> seen;
    if (const SFElementSQ* records = dir->getSequence(tag::DirectoryRecordSequence)) {
        const int count = records->getItemCount();
        for (int i = 0; i < count; ++i) {
            const SFElementSet* record = records->getItem(i);
            if (!record)
                continue;
            std::string type, reference;
            record->getStringTrim(type, tag::DirectoryRecordType);
            record->getStringTrim(reference, tag::ReferencedFileID);
            if (type == "PATIENT") {
                patient = reference, study.clear(), series.clear();
            } else if (type == "STUDY") {
                study = reference, series.clear();
            } else if (type == "SERIES") {
                series = reference;
            } else if (type == "IMAGE" && !reference.empty()) {
                std::string path;
                for (const std::string* prefix : {&patient, &study, &series}) {
                    if (prefix->empty())
                        continue;
                    path += *prefix;
                    if (path.back() != '\\' && path.back() != '/')
                        path += '\\';
                }
                path += reference;
                // A reference named again (one file for many records) is
                // resolved once.
                if (!seen.insert(path).second)
                    continue;
                auto found = medium.resolve(path);
                if (!found.found()) {
                    log((found.status == MediaPathResolver::Status::Refused ? "Refused reference : "
                                                                             : "Missing file : ")
                        + path + " (" + found.reason + ")");
                    continue;
                }
                if (!isRegularFile(found.path.native())) {
                    log("Not a regular file : " + found.path.native());
                    continue;
                }
                // A file named twice is read once; the second record would
                // only be dropped as a duplicate.
                if (listed.insert(found.path.native()).second)
                    loadList.push_back(found.path.native());
            }
        }
    }
    if (loadList.empty())
        return true;
    auto attach = medium.resolve("OTHER/ATTACH");
    std::error_code ec;
    if (attach.found() && fs::is_directory(attach.path, ec))
        attachFolder = attach.path.native() + "/";
    return runLoadList(false);
}

// Folders -------------------------------------------------------------------------------

bool DicomFileLoadUtil::loadFolder(const std::string& folder)
{
    loadList.clear();
    collectFolderFiles(folder);
    if (loadList.empty())
        return true;
    return runLoadList(true);
}

bool DicomFileLoadUtil::collectFolderFiles(const std::string& folder)
{
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec)
        return true;
    struct Pending {
        fs::path path;
        int depth;
    };
    std::vector<Pending> stack{{root, 0}};
    std::set<std::pair<dev_t, ino_t>> visited;
    std::size_t entries = 0;
    while (!stack.empty()) {
        Pending current = std::move(stack.back());
        stack.pop_back();
        struct stat st {};
        if (::lstat(current.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!visited.insert({st.st_dev, st.st_ino}).second)
            continue;
        std::vector<fs::path> names;
        for (fs::directory_iterator it(current.path, ec), end; !ec && it != end; it.increment(ec)) {
            if (++entries > kMaxFolderEntries) {
                log("Too many files below : " + root.native());
                return true;
            }
            names.push_back(it->path().filename());
        }
        ec.clear();
        std::sort(names.begin(), names.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
        std::vector<fs::path> subFolders;
        for (const auto& name : names) {
            fs::path entry = current.path / name;
            struct stat es {};
            if (::lstat(entry.c_str(), &es) != 0)
                continue;
            if (S_ISDIR(es.st_mode)) {
                subFolders.push_back(std::move(entry));
            } else if (S_ISREG(es.st_mode)) {
                if (!isNeverLoaded(name))
                    loadList.push_back(entry.native());
            } else if (S_ISLNK(es.st_mode)) {
                // A link to a file inside the folder counts; folder links
                // and links out of it are passed over.
                fs::path target = fs::canonical(entry, ec);
                if (ec) {
                    ec.clear();
                    continue;
                }
                fs::path relative = target.lexically_relative(root);
                if (!relative.empty() && *relative.begin() != ".." && isRegularFile(target.native())
                    && !isNeverLoaded(name))
                    loadList.push_back(entry.native());
                else
                    log("Passed over link : " + entry.native());
            }
            // FIFOs, sockets and devices are passed over.
        }
        if (current.depth + 1 > kMaxFolderDepth) {
            if (!subFolders.empty())
                log("Folders too deep below : " + current.path.native());
            continue;
        }
        for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it)
            stack.push_back({std::move(*it), current.depth + 1});
    }
    return true;
}

// Progress runs -------------------------------------------------------------------------

bool DicomFileLoadUtil::loadFileCallback(int index, void* self)
{
    return static_cast<DicomFileLoadUtil*>(self)->loadFileAt(index);
}

bool DicomFileLoadUtil::runOnce(int startIndex, int& stoppedIndex)
{
    // Each run starts without a failure, so that a cancel after a skipped
    // file is not taken for that file's failure again.
    loadFailed = false;
    failedPath.clear();
    failedText.clear();
    const std::size_t first = static_cast<std::size_t>(std::max(startIndex, 0));
    const int threads = fileThreads > 0 ? fileThreads
                                        : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (threads > 1 && first + 1 < loadList.size()) {
        // Only files the run will read: the first naming of a path not
        // read before.
        std::vector<bool> wanted(loadList.size(), false);
        std::unordered_set<std::string_view> named;
        for (std::size_t i = first; i < loadList.size(); ++i)
            wanted[i] = !pathsRead.count(loadList[i]) && named.insert(loadList[i]).second;
        prefetch = std::make_unique<FilePrefetch>(loadList, std::move(wanted), first, threads, dictionary());
    }
    auto job = std::make_shared<ProgressWorker>();
    job->setWorker(util::getMessage(msg::ReadingImages_1928), static_cast<int>(loadList.size()), this,
                   &DicomFileLoadUtil::loadFileCallback);
    job->setRange(startIndex);
    bool ok = util::runProgress(job);
    stoppedIndex = job->lastIndex();
    prefetch.reset();
    return ok;
}

bool DicomFileLoadUtil::runLoadList(bool withSkipQuestion)
{
    int start = 0;
    for (;;) {
        int stopped = 0;
        if (runOnce(start, stopped))
            return true;
        if (!withSkipQuestion) {
            ask(failedPath + "\n" + failedText, IAppContext::kStyleOk | IAppContext::kIconQuestion);
            loadList.clear();
            return false;
        }
        if (!loadFailed || skipErrors)
            return false;
        const int answer = ask(fillText(util::getMessage(msg::DoYouWantToSkipError_1929), {failedPath, failedText}),
                               IAppContext::kStyleYesNoCancel | IAppContext::kIconQuestion);
        if (answer == IAppContext::kAnswerYes)
            skipErrors = true;
        else if (answer != IAppContext::kAnswerNo)
            return false;
        start = stopped + 1;
    }
}

// The per-file step ---------------------------------------------------------------------

StudyInfo* DicomFileLoadUtil::findOrCreateStudy(const std::string& uid, SFDicomFile& file, bool& passOver)
{
    passOver = false;
    if (!targetList) {
        if (!currentStudy)
            return nullptr;
        if (currentStudy->getValue(StudyInfo::kUidColumn, 0) != uid) {
            passOver = true;
            return nullptr;
        }
        if (currentStudy->getChildCount() == 0)
            ImageDicomConvUtil::readStudyRecord(file, *currentStudy);
        return currentStudy;
    }
    for (StudyInfo* study : targetList->studies())
        if (study->getValue(StudyInfo::kUidColumn, 0) == uid)
            return study;
    auto* study = new StudyInfo(kLocalFileSource);
    ImageDicomConvUtil::readStudyRecord(file, *study);
    if (!attachFolder.empty()) {
        study->setAttachFolder(attachFolder);
        if (!study->getAttachList(true)->load(study, nullptr))
            study->releaseAttachList();
    }
    targetList->add(study);
    return study;
}

SeriesInfo* DicomFileLoadUtil::findOrCreateSeries(StudyInfo& study, SFDicomFile& file, const std::string& uid)
{
    for (int i = 0; i < study.getChildCount(); ++i)
        if (SeriesInfo* series = study.getSeries(i); series && series->getValue(kSeriesUidColumn, 0) == uid)
            return series;
    auto* series = new SeriesInfo(&study, false);
    ImageDicomConvUtil::readSeriesRecord(file, *series);
    study.addChild(series);
    return series;
}

bool DicomFileLoadUtil::loadFileAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= loadList.size())
        return false;
    const std::string path = loadList[static_cast<std::size_t>(index)];
    if (!pathsRead.insert(path).second)
        return true;
    // Read here, or ahead by the run's threads; the records are built here
    // in list order either way.
    FilePrefetch::Result read = prefetch ? prefetch->take(static_cast<std::size_t>(index))
                                         : FilePrefetch::read(path, dictionary());
    SFDicomFile::Ptr file = read.file;
    if (!read.loaded) {
        if (skipErrors)
            return true;
        loadFailed = true;
        failedPath = path;
        failedText = !read.regular ? "Not a regular file" : !read.dicom ? "Not a DICOM file" : file->getLastError();
        return false;
    }
    // A directory object is never an image record.
    if (file->getMediaStorageSOPClassUID() == kDirectorySopClass
        || trimmed(*file, tag::SOPClassUID) == kDirectorySopClass)
        return true;
    if (!file->containsPixelData() && (file->getUShort(tag::Rows) != 0 || file->getUShort(tag::Columns) != 0))
        return true;
    const std::string studyUid = trimmed(*file, tag::StudyInstanceUID);
    if (firstStudyUID.empty())
        firstStudyUID = studyUid;
    bool passOver = false;
    StudyInfo* study = findOrCreateStudy(studyUid, *file, passOver);
    if (!study) {
        if (passOver)
            return true;
        loadFailed = true;
        failedPath = path;
        failedText.clear();
        return false;
    }
    SeriesInfo* series = findOrCreateSeries(*study, *file, trimmed(*file, tag::SeriesInstanceUID));
    const std::string sopUid = trimmed(*file, tag::SOPInstanceUID);
    if (!seriesInstances[series].insert(sopUid).second)
        return true;
    auto* image = new ImageInfo(study, false, false);
    image->setDicomPath(path);
    ImageDicomConvUtil::readImageRecord(*file, series, *image, false);
    image->setAlternateDicomFile(file.get());
    if (readingFlagOption && readingList) {
        const std::string& patientId = study->getValue(kPatientIdColumn, 0);
        if (readingList->getInt(patientId, image->getAttr(ImageAttr::SopInstanceUid), 0, INT_MIN, INT_MAX) > 0)
            image->setAttr(ImageAttr::CheckStatus, kReadFlag);
    }
    findAnnotationFiles(*image, path);
    if (streamCache)
        streamCache->enqueue(*image, path);
    return true;
}

void DicomFileLoadUtil::findAnnotationFiles(ImageInfo& image, const std::string& path)
{
    const fs::path p(path);
    const std::string base = (p.parent_path() / p.stem()).native();
    int first = 0;
    if (isRegularFile(base + ".at5")) {
        image.setAnnotationPath(base + ".at5");
        first = 1;
    }
    const int frames = std::min(image.getFrameCount(), 65535);
    for (int i = first; i < frames; ++i) {
        const std::string side = base + "." + std::to_string(i) + ".at5";
        if (!isRegularFile(side))
            continue;
        if (ImageInfo* frame = image.findFrame(i, true))
            frame->setAnnotationPath(side);
    }
}
