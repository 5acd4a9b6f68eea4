#include "model/load/FilePrefetch.h"

#include "util/AppContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool regularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// False for what cannot be a DICOM stream: neither "DICM" after the
// preamble nor a non-zero first tag of a bare data set (a file of zeros,
// however large, is not parsed element by element).
bool mayBeDicom(const std::string& path)
{
    unsigned char head[132] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true;  // the reader reports why it cannot open the file
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof head)) {
        ssize_t n = ::read(fd, head + got, sizeof head - static_cast<std::size_t>(got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got == static_cast<ssize_t>(sizeof head) && std::memcmp(head + 128, "DICM", 4) == 0)
        return true;
    return got >= 4 && (head[0] | head[1] | head[2] | head[3]) != 0;
}

} // namespace

FilePrefetch::Result FilePrefetch::read(const std::string& path, CTagDic* dictionary)
{
    Result r;
    r.file = SFDicomFile::create(dictionary);
    // Only regular files are opened: a FIFO or a device would block or
    // never end.
    r.regular = regularFile(path);
    r.dicom = r.regular && mayBeDicom(path);
    // The pixel data stay in the file (their place is kept): the image
    // access reads them when the image is shown, so opening a medium reads
    // headers only.
    r.loaded = r.dicom && r.file->loadFile(path, true, "", util::appLogger(), nullptr);
    return r;
}

FilePrefetch::FilePrefetch(const std::vector<std::string>& paths_, std::vector<bool> wanted_, std::size_t start_,
                           int threads, CTagDic* dictionary_)
    : paths(paths_), wanted(std::move(wanted_)), start(start_), dictionary(dictionary_), slots(paths_.size()),
      next(start_), taken(start_)
{
    wanted.resize(paths.size(), false);
    for (int i = 0; i < threads; ++i) {
        try {
            workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads; take reads what none did
        }
    }
}

FilePrefetch::~FilePrefetch()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void FilePrefetch::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || (next < paths.size() && next < taken + kWindow); });
        if (stopping)
            return;
        const std::size_t index = next++;
        if (wanted[index]) {
            lock.unlock();
            Result r = read(paths[index], dictionary);
            lock.lock();
            slots[index].result = std::move(r);
            slots[index].read = true;
        }
        slots[index].ready = true;
        changed.notify_all();
    }
}

FilePrefetch::Result FilePrefetch::take(std::size_t index)
{
    std::unique_lock lock(mutex);
    if (index < start || index >= slots.size() || workers.empty()) {
        lock.unlock();
        return read(index < paths.size() ? paths[index] : std::string(), dictionary);
    }
    taken = std::max(taken, index);
    changed.notify_all();
    changed.wait(lock, [&] { return slots[index].ready; });
    Slot& slot = slots[index];
    if (!slot.read) {
        lock.unlock();
        return read(paths[index], dictionary);
    }
    Result r = std::move(slot.result);
    slot.result = Result();
    return r;
}
