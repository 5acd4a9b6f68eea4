#pragma once

// Path texts and the file system: folders made, listed, counted and removed,
// files removed and copied through a work file, and outside texts turned into
// valid file names. Paths are UTF-8 texts with "/" between folders. Failures
// are told by the result; only copyFileViaWorkFile throws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// The program's own exception base.
class TAppException {
public:
    explicit TAppException(std::string message) : message_(std::move(message)) {}
    virtual ~TAppException() = default;
    TAppException(const TAppException&) = default;
    TAppException& operator=(const TAppException&) = default;

    virtual const char* getMessage() const { return message_.c_str(); }

private:
    std::string message_;
};

namespace FileUtil {

class FileException : public TAppException {
public:
    using TAppException::TAppException;
};

// Path text -------------------------------------------------------------------

// The path with "/" appended unless it ends with one; empty stays empty.
std::string addBackslash(std::string_view path);
// Removes one trailing "/".
std::string removeBackslash(std::string_view path);
// Removes every trailing "/".
std::string removeBackslashes(std::string_view path);
// The folder part with its trailing "/", empty when the path has none.
std::string getFolder(std::string_view path);
// The name without its folder, with or without its extension.
std::string getFileName(std::string_view path, bool withExtension);
// The extension with its dot; empty when there is none (".profile" has none).
std::string getExtension(std::string_view path);
// A relative path put below the program's folder; other paths unchanged.
std::string toAbsolutePath(std::string_view path);
// The relative path from one place to another ("../b/c", "x"); empty when
// one is absolute and the other not, or either is empty.
std::string getRelativePath(std::string_view from, bool fromIsFolder, std::string_view to, bool toIsFolder);
// The text in double quotes when it is longer than 2 characters, holds a
// blank and is not quoted already.
std::string quoteIfBlank(std::string_view text);

// File system -------------------------------------------------------------------

// 2 when nothing is there, 1 for a folder, 0 for anything else.
int getPathType(std::string_view path);
// The size of a file in bytes (read-only files included); 0 when it cannot be
// read or is not a regular file.
std::uint64_t getFileSize(std::string_view path);
// True when the folder holds any entry.
bool hasEntries(std::string_view folder);
// The entries of a folder that are not folders, "Thumbs.db" (any case) left out.
int countFiles(std::string_view folder);
// Appends the paths of the files of a folder (all, or those whose extension
// is the given one, any case); folders are neither listed nor entered.
void listFiles(std::vector<std::string>& list, std::string_view folder, std::string_view extension);
// Creates every missing folder of the path (new folders get mode, less the
// umask). False when a folder cannot be made or a part of the path is there
// but is not a folder.
bool makeFolder(std::string_view path, mode_t mode = 0777);
// Makes a new folder <parent>/<prefix><YYYYMMDDHHMMSS>-<counter of digits>
// and returns its path; empty when none can be made. Safe against other
// threads and processes making one in the same second.
std::string makeTimeStampSubFolder(std::string_view parentFolder, std::string_view prefix, int digits);
// Gives the owner write access to a file or folder (symbolic links are left
// alone); true when it is writable by the owner afterwards.
bool clearReadOnly(std::string_view path);
// Deletes a file, a read-only one too; a symbolic link is removed itself,
// never its target. True when it was deleted.
bool removeFile(std::string_view path);
// Removes a folder with everything in it. Symbolic links inside are removed,
// never followed; a path that is a symbolic link loses only the link.
// Read-only files and folders of the owner are removed too. Stops at the
// first failure.
bool removeFolder(const char* path);
// Removes the entries of a folder whose names match a pattern of "*" and "?"
// ("*.*" and "*" match every name); matching folders are removed whole.
bool removeFolderContents(std::string_view folder, std::string_view pattern);
// Copies source to a work file beside the destination (the destination's name
// with workExtension in place of its extension), then renames it to the
// destination. Throws FileException (messages 531 to 534).
void copyFileViaWorkFile(const std::string& source, const std::string& destination, std::string_view workExtension);

// File names from outside texts --------------------------------------------------

// One valid name: trailing blanks dropped; control characters, bytes that
// begin no UTF-8 character and \ / : , ; * ? " < > | replaced. A name that
// would climb out of its folder ("." or "..") has its dots replaced.
std::string makeValidBaseName(std::string_view text, char replacement);
// The same for a path: "/" is kept, and "." and ".." parts are replaced.
std::string makeValidFileName(std::string_view text, char replacement);

// Writes all bytes to a file descriptor, resuming after interruptions and
// partial writes; false on an error.
bool writeAll(int fd, const void* data, std::size_t size);

// Reads a whole regular file of at most maxSize bytes into bytes. The file is
// opened without blocking, so a FIFO at the path cannot stall the reader.
enum class ReadResult { ok, missing, failed };
ReadResult readSmallFile(const std::string& path, std::string& bytes, std::size_t maxSize);

// Re-reads the cached message texts after the language changed.
void reloadMessages();

// True when the name matches a pattern of "*" (any run) and "?" (one
// character), compared per UTF-8 character, ASCII letters in any case.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace FileUtil

namespace util {

// A path read from a file, made absolute against the folder of the file at
// basePath: absolute paths come back unchanged, "\" counts as "/", and "."
// and ".." are resolved. Empty when nothing can be resolved.
std::string resolvePath(std::string_view basePath, std::string_view path);

} // namespace util
