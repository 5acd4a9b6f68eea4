#include "util/FileUtil.h"

#include "util/SystemUtil.h"

#include "util/CodePage.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FileUtil {
namespace {

constexpr std::string_view kForbidden = "\\/:,;*?\"<>|";
constexpr int kMaxFolderDepth = 1024;

std::string errorText(int error)
{
    return std::system_category().message(error);
}

// Fills the "%s" fields of a message text in order.
std::string fillMessage(std::uint32_t number, std::initializer_list<std::string_view> values)
{
    std::string text = util::getMessage(number);
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (value != values.end())
                out += *value++;
            ++i;
        } else {
            out += text[i];
        }
    }
    // A text that is missing from the table still tells what failed.
    if (text.empty())
        for (; value != values.end(); ++value)
            (out += out.empty() ? "" : "\n") += *value;
    return out;
}

bool asciiEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y)))
            return false;
    }
    return true;
}

std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = util::charLength(text, i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The names in a folder (not "." and ".."); false when it cannot be read.
bool readNames(int dirFd, std::vector<std::string>& names)
{
    int fd = ::dup(dirFd);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    ::rewinddir(dir);
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
        errno = 0;
    }
    bool ok = errno == 0;
    ::closedir(dir);
    return ok;
}

bool removeTree(int parentFd, const std::string& name, int depth);

// Removes one entry of a folder: a folder with all it holds, anything else
// (symbolic links too) by unlinking it.
bool removeEntry(int dirFd, const std::string& name, int depth)
{
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return removeTree(dirFd, name, depth + 1);
    return ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

// Opens a folder of ours without following a link, giving the owner the
// access that removing its entries needs.
int openForRemoval(int parentFd, const std::string& name)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parentFd, name.c_str(), flags);
    if (fd < 0 && errno == EACCES) {
        struct stat st {};
        if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid() && ::fchmodat(parentFd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, 0) == 0)
            fd = ::openat(parentFd, name.c_str(), flags);
    }
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU && st.st_uid == ::geteuid())
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    return fd;
}

bool removeTree(int parentFd, const std::string& name, int depth)
{
    if (depth > kMaxFolderDepth)
        return false;
    int fd = openForRemoval(parentFd, name);
    if (fd < 0)
        return false;
    std::vector<std::string> names;
    bool ok = readNames(fd, names);
    for (std::size_t i = 0; ok && i < names.size(); ++i)
        ok = removeEntry(fd, names[i], depth);
    ::close(fd);
    return ok && ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// A name that would climb out of its folder gets its dots replaced.
void neutraliseDots(std::string& name, char replacement)
{
    if (name == "." || name == "..")
        name.assign(name.size(), replacement);
}

std::string sanitise(std::string_view text, char replacement, bool keepSlash)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t n = util::charLength(text, i);
            if (n > 1 && util::isValidUtf8(text.substr(i, n))) {
                out.append(text.substr(i, n));
                i += n;
            } else {
                out += replacement;
                ++i;
            }
            continue;
        }
        if (keepSlash && c == '/')
            out += '/';
        else if (c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos)
            out += replacement;
        else
            out += static_cast<char>(c);
        ++i;
    }
    return out;
}

} // namespace

// Path text -------------------------------------------------------------------

std::string addBackslash(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string removeBackslash(std::string_view path)
{
    std::string out(path);
    if (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

std::string removeBackslashes(std::string_view path)
{
    std::string out(path);
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

std::string getFolder(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string getFileName(std::string_view path, bool withExtension)
{
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!withExtension) {
        std::string ext = getExtension(name);
        name.remove_suffix(ext.size());
    }
    return std::string(name);
}

std::string getExtension(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return std::string(name.substr(dot));
}

std::string toAbsolutePath(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        return std::string(path);
    return util::getModuleFolder() + std::string(path);
}

std::string getRelativePath(std::string_view from, bool fromIsFolder, std::string_view to, bool /*toIsFolder*/)
{
    if (from.empty() || to.empty() || (from.front() == '/') != (to.front() == '/'))
        return {};
    fs::path base = fs::path(std::string(from)).lexically_normal();
    if (!fromIsFolder)
        base = base.parent_path();
    std::string baseText = removeBackslashes(base.string());
    std::string toText = removeBackslashes(fs::path(std::string(to)).lexically_normal().string());
    if (baseText.empty() && from.front() == '/')
        baseText = "/";
    if (toText.empty() && to.front() == '/')
        toText = "/";
    if (baseText.empty())
        baseText = ".";
    fs::path rel = fs::path(toText).lexically_relative(fs::path(baseText));
    std::string out = rel.string();
    if (out.size() > 1 && out.front() == '/')
        out.erase(0, 1);
    return out;
}

std::string quoteIfBlank(std::string_view text)
{
    bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    if (text.size() > 2 && text.find(' ') != std::string_view::npos && !quoted)
        return "\"" + std::string(text) + "\"";
    return std::string(text);
}

// File system -------------------------------------------------------------------

int getPathType(std::string_view path)
{
    std::string p = removeBackslashes(path);
    if (p.empty() && !path.empty())
        p = "/";
    if (p.empty())
        return 2;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 1 : 0;
    // A link whose target is gone is still something in the way.
    if (::lstat(p.c_str(), &st) == 0)
        return 0;
    return 2;
}

std::uint64_t getFileSize(std::string_view path)
{
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool hasEntries(std::string_view folder)
{
    int fd = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<std::string> names;
    readNames(fd, names);
    ::close(fd);
    return !names.empty();
}

int countFiles(std::string_view folder)
{
    std::error_code ec;
    int count = 0;
    for (fs::directory_iterator it(std::string(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        if (!asciiEqualNoCase(it->path().filename().string(), "Thumbs.db"))
            ++count;
    }
    return count;
}

void listFiles(std::vector<std::string>& list, std::string_view folder, std::string_view extension)
{
    std::string pattern = extension.empty() ? std::string("*") : "*." + std::string(extension);
    std::string prefix = addBackslash(folder);
    std::error_code ec;
    for (fs::directory_iterator it(std::string(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (matchesPattern(name, pattern))
            list.push_back(prefix + name);
    }
}

bool makeFolder(std::string_view path, mode_t mode)
{
    if (path.empty())
        return false;
    std::string current;
    std::size_t pos = 0;
    if (path.front() == '/') {
        current = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        pos = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        if (!current.empty() && current.back() != '/')
            current += '/';
        current += part;
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (errno != ENOENT)
            return false;
        if (::mkdir(current.c_str(), mode) != 0) {
            // Another thread or process may have made it meanwhile.
            if (errno != EEXIST || ::stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return false;
        }
    }
    return true;
}

std::string makeTimeStampSubFolder(std::string_view parentFolder, std::string_view prefix, int digits)
{
    std::string parent = removeBackslashes(parentFolder);
    if (parent.empty())
        return {};
    if (getPathType(parent) == 2)
        makeFolder(parent);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    digits = std::clamp(digits, 1, 9);
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    const std::string base = addBackslash(parent) + std::string(prefix) + stamp + "-";
    // mkdir is atomic: of two savers in the same second only one gets a name.
    for (int counter = 0; counter < limit; ++counter) {
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", digits, counter);
        std::string candidate = base + number;
        if (::mkdir(candidate.c_str(), 0777) == 0)
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool clearReadOnly(std::string_view path)
{
    std::string p(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR))
        return true;
    return ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool removeFile(std::string_view path)
{
    // The mode of a file does not keep it from being deleted here; only its
    // folder's does. unlink never follows a link.
    std::string p(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(p.c_str()) == 0;
}

bool removeFolder(const char* path)
{
    if (!path || !*path)
        return false;
    std::string p = removeBackslashes(path);
    if (p.empty())
        return false;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return ::unlink(p.c_str()) == 0;
    if (!S_ISDIR(st.st_mode))
        return false;
    return removeTree(AT_FDCWD, p, 0);
}

bool removeFolderContents(std::string_view folder, std::string_view pattern)
{
    int fd = openForRemoval(AT_FDCWD, removeBackslashes(folder));
    if (fd < 0)
        return false;
    std::vector<std::string> names;
    bool ok = readNames(fd, names);
    std::vector<std::string> folders;
    for (std::size_t i = 0; ok && i < names.size(); ++i) {
        if (!matchesPattern(names[i], pattern))
            continue;
        struct stat st {};
        if (::fstatat(fd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            ok = false;
        else if (S_ISDIR(st.st_mode))
            folders.push_back(names[i]);
        else
            ok = ::unlinkat(fd, names[i].c_str(), 0) == 0;
    }
    for (std::size_t i = 0; ok && i < folders.size(); ++i)
        ok = removeTree(fd, folders[i], 1);
    ::close(fd);
    return ok;
}

void copyFileViaWorkFile(const std::string& source, const std::string& destination, std::string_view workExtension)
{
    struct stat st {};
    if (::lstat(destination.c_str(), &st) == 0)
        throw FileException(fillMessage(531, {destination}));
    const std::string work = getFolder(destination) + getFileName(destination, false) + std::string(workExtension);
    if (::lstat(work.c_str(), &st) == 0 && ::unlink(work.c_str()) != 0)
        throw FileException(fillMessage(534, {work, errorText(errno)}));
    std::error_code ec;
    if (!fs::copy_file(source, work, fs::copy_options::overwrite_existing, ec))
        throw FileException(fillMessage(532, {source, work, errorText(ec ? ec.value() : EIO)}));
    // Never replaces a destination that appeared meanwhile.
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            error = ::link(work.c_str(), destination.c_str()) == 0 ? 0 : errno;
            if (error == 0) {
                ::unlink(work.c_str());
                return;
            }
        }
        ::unlink(work.c_str());
        throw FileException(fillMessage(533, {work, destination, errorText(error)}));
    }
}

// File names ---------------------------------------------------------------------

std::string makeValidBaseName(std::string_view text, char replacement)
{
    std::string out = sanitise(text, replacement, false);
    neutraliseDots(out, replacement);
    return out;
}

std::string makeValidFileName(std::string_view text, char replacement)
{
    std::string sane = sanitise(text, replacement, true);
    std::vector<std::string> parts = util::splitString(sane, "/");
    for (auto& part : parts)
        neutraliseDots(part, replacement);
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        (out += i ? "/" : "") += parts[i];
    return out;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ReadResult readSmallFile(const std::string& path, std::string& bytes, std::size_t maxSize)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::missing : ReadResult::failed;
    ReadResult result = ReadResult::ok;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxSize) {
        result = ReadResult::failed;
    } else {
        bytes.clear();
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > maxSize) {
                result = ReadResult::failed;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

void reloadMessages()
{
    // The texts are read from the active table when they are needed.
}

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*")
        pattern = "*";
    const auto n = characters(name);
    const auto p = characters(pattern);
    std::size_t ni = 0, pi = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == "?" || asciiEqualNoCase(p[pi], n[ni]))) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == "*") {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == "*")
        ++pi;
    return pi == p.size();
}

} // namespace FileUtil

namespace util {

std::string resolvePath(std::string_view basePath, std::string_view path)
{
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (!p.empty() && p.front() == '/')
        return p;
    std::string folder = FileUtil::getFolder(basePath);
    return fs::path(folder + p).lexically_normal().string();
}

} // namespace util
