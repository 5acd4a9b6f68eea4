#pragma once

// Reads a medium written by the save-to-media feature: its "index.qxx"
// lists every study (section name = the study's key, STUDYINFO = the study
// record) and every image row (key = SOP Instance UID), and the folders
// beside it hold the DICOM files, JPEG renderings, movies, annotation side
// files and attachments. The index and its rows come from the medium and
// are not trusted: every file name is looked up below the media folder
// through the medium's path lookup, which refuses whatever leaves it.

#include <cstddef>
#include <string>

class CTagDic;
class StudyInfoList;
class VMkLocalStreamCache;

class MediaIndexReader {
public:
    explicit MediaIndexReader(StudyInfoList& target);

    // Queues the DICOM and JPEG files of every record (null: none).
    void setStreamCache(VMkLocalStreamCache* cache) { streamCache = cache; }
    // The dictionary the objects read at once are parsed with (null: the
    // file reader's own).
    void setTagDic(CTagDic* dictionary) { tagDic = dictionary; }

    // Appends the medium's studies to the target list; firstStudyUID, when
    // empty, becomes the first study's UID. False after a message (index
    // unreadable 1931, nothing to refer to 1932) or a refused password
    // (no message); true when the index was read, also when it held no
    // usable study.
    bool read(const std::string& indexPath, const std::string& mediaFolder, std::string& firstStudyUID);

    // Longest line of an index row or study record that is read; a longer
    // value is passed over.
    static constexpr std::size_t kMaxRecordBytes = 64 * 1024;

private:
    StudyInfoList& target;
    VMkLocalStreamCache* streamCache = nullptr;
    CTagDic* tagDic = nullptr;
};
