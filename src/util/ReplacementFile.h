#pragma once

// A file's new content, written to a temporary file beside it and renamed
// over it only when complete, so a reader sees the old file or the new one and
// never a part. The temporary is named ".<file name>.<8 letters or digits>"
// and held under an exclusive flock while it is written: a temporary that is
// not locked belongs to a writer that died (killed between writing and
// renaming), and the next replacement of the same file removes it.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

class ReplacementFile {
public:
    // The step of the last failure.
    enum class Step { none, create, write, sync, close, rename };

    // Removes stale temporaries of target, then creates a new temporary with
    // mode (applied exactly, whatever the umask). isOpen() tells whether that
    // worked; error() holds the errno of a failure.
    ReplacementFile(const std::filesystem::path& target, mode_t mode);
    // Removes the temporary unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    int descriptor() const { return fd; }
    const std::filesystem::path& temporaryPath() const { return temporary; }

    // Writes all bytes; false (step write) on an error.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // Flushes the temporary to the disk, closes it and renames it over the
    // target, then flushes the folder. A failed close fails the commit only
    // when closeFailureFails; otherwise closeFailed() tells of it. On a
    // failure the temporary is removed.
    bool commit(bool closeFailureFails = true);

    Step failedStep() const { return step; }
    int error() const { return errorNumber; }
    bool closeFailed() const { return closeError; }
    // The system's text for error().
    std::string errorText() const;

    // Removes the temporaries of target that no live writer holds: same
    // folder, the name pattern above, a regular file of ours, last changed at
    // least minAge ago and not locked. Returns how many were removed.
    static int removeStaleTemporaries(const std::filesystem::path& target,
                                      std::chrono::seconds minAge = std::chrono::seconds(60));
    // True when name is a temporary's name for the file name targetName.
    static bool isTemporaryName(std::string_view name, std::string_view targetName);

private:
    bool fail(Step failed, int error);
    void closeAll();

    std::filesystem::path target;
    std::filesystem::path temporary;
    int fd = -1;
    int lockFd = -1;  // a second descriptor of the same open file, holding the lock until the rename
    Step step = Step::none;
    int errorNumber = 0;
    bool closeError = false;
};
