#pragma once

// Reads the files of a load list ahead of the loader on a few threads of
// its own. The loader takes the files one by one in list order and builds
// its records from them itself, so the records come out exactly as when it
// reads each file in turn; only the reading and parsing overlap. At most a
// window of files is held ahead of the one taken.

#include "dicom/SFDicomFile.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTagDic;

class FilePrefetch {
public:
    // One file as the per-file step needs it.
    struct Result {
        SFDicomFile::Ptr file;
        bool regular = false;  // a regular file (not a FIFO, device, folder)
        bool dicom = false;    // it may hold a DICOM stream
        bool loaded = false;   // and the DICOM reader read it
    };

    // Reads paths[start], paths[start + 1], ... for which wanted is true,
    // on threads threads.
    FilePrefetch(const std::vector<std::string>& paths, std::vector<bool> wanted, std::size_t start, int threads,
                 CTagDic* dictionary);
    ~FilePrefetch();
    FilePrefetch(const FilePrefetch&) = delete;
    FilePrefetch& operator=(const FilePrefetch&) = delete;

    // The file at index, read here when no thread read it; indexes are
    // taken in increasing order.
    Result take(std::size_t index);

    // Reads one file: regular files only, a stream that cannot be DICOM
    // passed over unread, pixel data left in the file.
    static Result read(const std::string& path, CTagDic* dictionary);

    // Files held ahead of the one taken.
    static constexpr std::size_t kWindow = 32;

private:
    struct Slot {
        bool ready = false;
        bool read = false;
        Result result;
    };
    void work();

    std::vector<std::string> paths;
    std::vector<bool> wanted;
    std::size_t start;
    CTagDic* dictionary;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> slots;
    std::size_t next;
    std::size_t taken;
    bool stopping = false;
    std::vector<std::thread> workers;
};
