#include "model/load/MediaIndexReader.h"

#include "dicom/CTagDic.h"
#include "model/load/FilePrefetch.h"
#include "model/load/MediaPathResolver.h"

#include "model/AttachInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/VMkLocalStreamCache.h"
#include "settings/IniFileManager.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"

#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileSection = "file";
constexpr const char* kStudyKey = "STUDYINFO";

void tellUser(int messageId)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(messageId, {});
}

void logDebug(const std::string& text)
{
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kDebug, text);
}

bool isPatientKey(const std::string& key)
{
    return key == "Patient_ID" || key == "Patient_Name" || key == "Birth_Date" || key == "Sex";
}

// A Windows drive path ("C:\...", "C:/...") or a UNC path.
bool isWindowsAbsolute(const std::string& ref)
{
    if (ref.size() >= 2 && ref[1] == ':' && ((ref[0] | 0x20) >= 'a' && (ref[0] | 0x20) <= 'z'))
        return true;
    return ref.rfind("\\\\", 0) == 0;
}

// The side folders of a medium, each the first of its two places that
// exists, empty when neither does.
struct MediaFolders {
    std::string dicom, jpeg, movie, attach, at5;  // references below the medium
};

std::string folderText(const fs::path& folder)
{
    std::string text = folder.string();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

class IndexRun {
public:
    IndexRun(const fs::path& media, VMkLocalStreamCache* cache) : resolver(media), media(media), cache(cache) {}

    std::string probeFolder(const char* first, const char* second) const
    {
        for (const char* name : {first, second}) {
            if (!name)
                continue;
            std::error_code ec;
            if (auto found = resolver.resolve(name); found.found() && fs::is_directory(found.path, ec))
                return name;
        }
        return {};
    }

    // The file a reference names below the folder, or empty.
    std::string findFile(const std::string& folder, const std::string& reference) const
    {
        if (folder.empty() || reference.empty())
            return {};
        return findFile(folder + "/" + reference);
    }
    std::string findFile(const std::string& reference) const
    {
        std::error_code ec;
        const MediaPathResolver::Result found = resolver.resolve(reference);
        if (!found.found() || fs::is_directory(found.path, ec))
            return {};
        return found.path.string();
    }

    // The DICOM file of a record's stored name.
    std::string dicomPath(const std::string& name, bool fullPath)
    {
        if (fullPath)
            return fullDicomPath(name);
        if (folders.dicom.empty())
            return {};
        if (!dcmDecided) {
            if (std::string bare = findFile(folders.dicom, name); !bare.empty()) {
                dcmDecided = true;
                return bare;
            }
            if (std::string withDcm = findFile(folders.dicom, name + ".dcm"); !withDcm.empty()) {
                dcmDecided = true;
                withDcmExtension = true;
                return withDcm;
            }
            logDebug("MediaIndexReader: image file not found or refused : " + name);
            return {};
        }
        std::string path = findFile(folders.dicom, withDcmExtension ? name + ".dcm" : name);
        if (path.empty())
            logDebug("MediaIndexReader: image file not found or refused : " + name);
        return path;
    }

    // A stored full path counts only inside the media folder.
    std::string fullDicomPath(const std::string& stored) const
    {
        if (isWindowsAbsolute(stored)) {
            logDebug("MediaIndexReader: Windows path refused : " + stored);
            return {};
        }
        std::string reference = stored;
        if (!reference.empty() && reference.front() == '/') {
            const fs::path normal = fs::path(reference).lexically_normal();
            fs::path rel = normal.lexically_relative(media.lexically_normal());
            if (rel.empty() || *rel.begin() == "..")
                rel = normal.lexically_relative(resolver.root());
            if (rel.empty() || *rel.begin() == "..") {
                logDebug("MediaIndexReader: path outside the medium refused : " + stored);
                return {};
            }
            reference = rel.string();
        }
        std::string path = findFile(reference);
        if (path.empty())
            logDebug("MediaIndexReader: image file not found or refused : " + stored);
        return path;
    }

    std::string moviePath(const std::string& name) const
    {
        for (const char* ext : {".mpg", ".mpeg", ".mov", ".avi"})
            if (std::string path = findFile(folders.movie, name + ext); !path.empty())
                return path;
        return {};
    }

    void setFramePaths(ImageInfo& record, const std::string& name, const std::string& position) const
    {
        const std::string p = position.empty() ? std::string("0") : position;
        record.setJpegPath(findFile(folders.jpeg, name + "." + p + ".jpg"));
        record.setAnnotationPath(findFile(folders.at5, name + "." + p + ".at5"));
    }

    // Mammography and tomosynthesis images are arranged from their data
    // sets: the object of the first position is read now (the file on the
    // medium first, else through the image access).
    void openAtOnce(ImageInfo& record)
    {
        if (record.getPositionNo() != 0 || !(util::isMammographyImage(record) || util::isTomosynthesisImage(record)))
            return;
        if (!dictionary) {
            ownDictionary = std::make_unique<CTagDic>();
            ownDictionary->loadResource(CTagDic::kTextResourceId);
            dictionary = ownDictionary.get();
        }
        if (const std::string& path = record.getDicomPath(); !path.empty()) {
            const FilePrefetch::Result read = FilePrefetch::read(path, dictionary);
            if (read.loaded) {
                record.setDicomFile(read.file.get(), true);
                return;
            }
        }
        if (!record.loadDicomFile(dictionary))
            logDebug("MediaIndexReader: DICOM file could not be opened : " + record.getDicomPath());
    }

    void enqueue(const ImageInfo& record, const std::string& path) const
    {
        if (cache && !path.empty())
            cache->enqueue(record, path);
    }

    MediaPathResolver resolver;
    fs::path media;
    VMkLocalStreamCache* cache;
    CTagDic* dictionary = nullptr;
    std::unique_ptr<CTagDic> ownDictionary;
    MediaFolders folders;
    bool dcmDecided = false;
    bool withDcmExtension = false;
};

// Closes the open series: added to the study when it holds images.
void closeSeries(StudyInfo& study, std::unique_ptr<SeriesInfo>& series)
{
    if (series && series->getImageCount() > 0)
        study.addChild(series.release());
    series.reset();
}

} // namespace

MediaIndexReader::MediaIndexReader(StudyInfoList& target_) : target(target_) {}

bool MediaIndexReader::read(const std::string& indexPath, const std::string& mediaFolder, std::string& firstStudyUID)
{
    IniFileManager index;
    if (!index.openFile(indexPath.c_str(), -1)) {
        tellUser(msg::FailedToReadTheIndexFile_1931);
        return false;
    }
    if (index.getBool(kFileSection, "lock", false)) {
        IAppContext* context = util::appContext();
        std::string stored = index.getString(kFileSection, "passWord", "");
        if (!context || !context->askPassword(stored, "0123456789abcdef"))
            return false;
    }
    const bool fullPath = index.getBool(kFileSection, "fullpath", false);
    const bool hasInformation = index.getBool(kFileSection, "hasInformation", false);

    IndexRun run(fs::path(mediaFolder), streamCache);
    run.dictionary = tagDic;
    run.folders.dicom = run.probeFolder("dicom", nullptr);
    run.folders.jpeg = run.probeFolder("jpeg", "OTHER/JPEG");
    run.folders.movie = run.probeFolder("movie", "OTHER/MOVIE");
    run.folders.attach = run.probeFolder("attach", "OTHER/ATTACH");
    run.folders.at5 = run.probeFolder("at5", "OTHER/AT5");
    if (!fullPath && run.folders.dicom.empty() && run.folders.jpeg.empty()) {
        tellUser(msg::TheImageCannotBeReferredTo_1932);
        return false;
    }
    if (fullPath)
        run.folders.jpeg = run.folders.movie = run.folders.at5 = std::string();

    std::vector<std::string> sections;
    index.getSectionNames(sections, "");
    for (const std::string& section : sections) {
        if (section == kFileSection)
            continue;
        auto study = std::make_unique<StudyInfo>(3);
        if (index.getValue(section, kStudyKey, "").size() > kMaxRecordBytes || !study->readFromIni(index, section))
            continue;
        if (firstStudyUID.empty())
            firstStudyUID = study->getValue(12, 0);
        if (hasInformation) {
            const auto take = [&](const char* key, int column) {
                study->setValueString(column, index.getString(section, key, study->getValue(column, 0)));
            };
            take("Patient_ID", 1);
            take("Patient_Name", 112);
            take("Birth_Date", 115);
            take("Sex", 8);
        }

        std::unique_ptr<SeriesInfo> series;
        index.forEachValue(section, [&](const std::string& key, const std::string& row) {
            if (key == kStudyKey || isPatientKey(key) || row.size() > kMaxRecordBytes)
                return;
            auto record = std::make_unique<ImageInfo>(study.get(), false, false);
            if (!record->readFromIniRow(row, key))
                return;
            // The key names the image shown under the index's patient: only
            // an object of that UID becomes its DICOM object.
            record->setRequiredInstanceUid(record->getAttr(ImageAttr::SopInstanceUid));
            if (!series || series->getValue(0, 0) != record->getAttr(ImageAttr::SeriesInstanceUid) ||
                series->getValue(1, 0) != record->getAttr(ImageAttr::SeriesNumber)) {
                closeSeries(*study, series);
                series = std::make_unique<SeriesInfo>(study.get(), false);
                series->setFromImage(record.get());
            }
            const std::string name = record->getFileBaseName(false);
            const std::string position = record->getAttr(ImageAttr::PositionNo);
            record->setDicomPath(run.dicomPath(name, fullPath));
            if (!fullPath) {
                run.setFramePaths(*record, name, position);
                record->setMoviePath(run.moviePath(name));
            }
            run.openAtOnce(*record);
            ImageInfo* first = record.get();
            const int frames = record->getFrameCount();
            series->addImage(record.release());
            run.enqueue(*first, first->getDicomPath());
            run.enqueue(*first, first->getJpegPath());
            if (frames > 1) {
                for (int i = 1; i < frames; ++i) {
                    std::unique_ptr<ImageInfo> frame(first->createFrameRecord(i));
                    if (!fullPath)
                        run.setFramePaths(*frame, name, std::to_string(i));
                    run.enqueue(*first, frame->getJpegPath());
                    series->addImage(frame.release());
                }
                series->setMultiFrame(true);
            }
        });
        closeSeries(*study, series);
        if (study->getChildCount() == 0)
            continue;
        if (!run.folders.attach.empty()) {
            study->setAttachFolder(folderText(run.resolver.resolve(run.folders.attach).path));
            // What the folder holds for the study; none is no failure.
            study->getAttachList(true)->load(study.get(), nullptr);
        }
        target.add(study.release());
    }
    return true;
}
