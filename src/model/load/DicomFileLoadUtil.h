#pragma once

// Turns files, folders and media into study trees: studies of local files
// holding series holding image records, each record pointing at its DICOM
// file and at the annotation files beside it. One loader serves one
// request: construct, add paths, optionally set the UID filter, call
// loadStudies (or loadStudyFolder) once, read the first study's UID,
// destroy.
//
// Files are read on the worker of a progress run (the application
// context's), while the caller waits; the records reach the caller only
// when the call returns. Messages go through the application context.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CTagDic;
class FilePrefetch;
class ImageInfo;
class SFDicomFile;
class IniFileManager;
class SeriesInfo;
class StudyInfo;
class StudyInfoList;
class VMkLocalStreamCache;
struct StudyUidSources;
struct SubseriesOptions;

class DicomFileLoadUtil {
public:
    // The file names and extensions the loader knows (compared with ASCII
    // letters in any case and a trailing ";1" ignored, as media show them).
    static constexpr const char* kDicomDirName = "DICOMDIR";
    static constexpr const char* kDicomFolderName = "dicom";
    static constexpr const char* kReadingListName = "QXVindraS_ReadingInfo.lst";
    static constexpr const char* kDirectorySopClass = "1.2.840.10008.1.3.10";
    static constexpr const char* kReadFlag = "complete";
    // Bounds of a folder scan.
    static constexpr int kMaxFolderDepth = 256;
    static constexpr std::size_t kMaxFolderEntries = 1000000;

    DicomFileLoadUtil();
    virtual ~DicomFileLoadUtil();
    DicomFileLoadUtil(const DicomFileLoadUtil&) = delete;
    DicomFileLoadUtil& operator=(const DicomFileLoadUtil&) = delete;

    // What the application gives every loader: the tag dictionary (null: a
    // built-in one of the loader's own), the subseries settings of the final
    // arrangement, the reading-flag option and the read-ahead stream cache.
    void setTagDic(CTagDic* dictionary) { tagDic = dictionary; }
    void setSubseriesOptions(SubseriesOptions* options) { subseriesOptions = options; }
    void setReadingFlagOption(bool on) { readingFlagOption = on; }
    void setStreamCache(VMkLocalStreamCache* cache) { streamCache = cache; }
    // Threads that read a run's files ahead of the records being built
    // (0: a few, by the machine's cores; 1: each file in turn). The records
    // are the same either way.
    void setFileThreads(int threads) { fileThreads = threads; }

    void addFile(const std::string& path) { fileList.push_back(path); }
    void addFolder(const std::string& path) { folderList.push_back(path); }
    void setStudyUIDFilter(const std::vector<std::string>& uids, bool check);

    // Fills the caller's list; on success appends the folders and then the
    // files given to openedPaths.
    bool loadStudies(StudyInfoList& list, std::vector<std::string>& openedPaths);
    // Loads the files of a folder that belong to one study into it.
    bool loadStudyFolder(StudyInfo& study, const std::string& folder);
    const std::string& getFirstStudyUID() const { return firstStudyUID; }

    // The image files a DICOMDIR names, resolved inside the DICOMDIR's
    // folder, read into the target list.
    bool readDicomDir(const std::string& dicomDirPath, const std::string& folder);
    // The studies of a medium's index file ("index.qxx"), its files looked
    // up inside the media folder, appended to the target list.
    bool readMediaIndex(const std::string& indexPath, const std::string& mediaFolder);
    static constexpr const char* kMediaIndexName = "index.qxx";
    static constexpr const char* kTargetListExtension = ".tgt";

    // The steps the readers share.
    bool loadFileAt(int index);
    static bool loadFileCallback(int index, void* self);
    bool loadFolder(const std::string& folder);
    // Gives every study of the target list the folder it was read from.
    void markLoadFolders();
    // Appends the files below a folder to the load list: each folder's
    // entries in byte order of their names, its files before those of its
    // sub-folders; regular files only (a symlink to one inside the folder
    // counts), folder symlinks not followed, depth and count bounded.
    bool collectFolderFiles(const std::string& folder);

    const std::vector<std::string>& getLoadList() const { return loadList; }

    // The study UID search: the studies of the UIDs from every selected
    // source, added to the list (merged by the list's rules when asked).
    // False when there is nothing to search, no selection, or the local
    // database or the application server failed; studies found before a
    // failure stay in the list.
    void setUidSources(StudyUidSources sources);
    bool searchStudyUIDList(StudyInfoList* list, const std::vector<std::string>* uids, bool merge);
    // The UID-search mode of target lists ([STUDY:n] sections searched by
    // UID); off unless switched on.
    void setUidSearchMode(bool on) { uidSearchMode = on; }

protected:
    // Runs the load list from the first index; the skip question after an
    // unreadable file, else a message and failure.
    bool runLoadList(bool withSkipQuestion);
    // The studies a target list names, added to the target list.
    bool openTGT(const std::string& path);
    bool runOnce(int startIndex, int& stoppedIndex);
    void openReadingList(const std::string& path);
    bool finalCheck();
    StudyInfo* findOrCreateStudy(const std::string& uid, SFDicomFile& file, bool& passOver);
    SeriesInfo* findOrCreateSeries(StudyInfo& study, SFDicomFile& file, const std::string& uid);
    void findAnnotationFiles(ImageInfo& image, const std::string& path);
    void log(const std::string& text) const;
    CTagDic* dictionary();

    bool skipDirectoryObjects = false;
    StudyInfo* currentStudy = nullptr;
    StudyInfoList* targetList = nullptr;
    std::vector<std::string> loadList;
    std::vector<std::string> fileList;
    std::vector<std::string> folderList;
    bool skipErrors = false;
    bool loadFailed = false;
    std::string failedPath;
    std::string failedText;
    std::string attachFolder;
    std::string firstStudyUID;
    std::unique_ptr<IniFileManager> readingList;
    std::vector<std::string> uidFilter;
    bool checkUIDs = false;

    CTagDic* tagDic = nullptr;
    std::unique_ptr<CTagDic> ownTagDic;
    SubseriesOptions* subseriesOptions = nullptr;
    bool readingFlagOption = false;
    VMkLocalStreamCache* streamCache = nullptr;
    // The SOP Instance UIDs of each series met so far, and the files read.
    std::unordered_map<const SeriesInfo*, std::unordered_set<std::string>> seriesInstances;
    std::unordered_set<std::string> pathsRead;
    // Held around the UID search only.
    std::mutex searchLock;
    std::unique_ptr<StudyUidSources> uidSources;
    bool uidSearchMode = false;
    int fileThreads = 0;
    std::unique_ptr<FilePrefetch> prefetch;  // during a progress run
};
