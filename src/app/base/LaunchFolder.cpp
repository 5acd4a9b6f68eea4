// Per-launch folders: mkdtemp under the temporary root, named after the
// process that made them, so clean-up knows whose they are.

#include "app/base/LaunchFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id in a launch folder's name, 0 when the name is not one.
long ownerOf(const std::string& name)
{
    const std::string prefix = LaunchFolder::kPrefix;
    if (name.rfind(prefix, 0) != 0)
        return 0;
    const std::size_t end = name.find('-', prefix.size());
    if (end == std::string::npos)
        return 0;
    const std::string digits = name.substr(prefix.size(), end - prefix.size());
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

template<typename Keep>
void removeWhere(const fs::path& root, Keep remove)
{
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Never follow a link out of the root.
        if (!it->is_directory(ec) || it->is_symlink(ec))
            continue;
        if (const long owner = ownerOf(it->path().filename().string()); owner > 0 && remove(owner))
            doomed.push_back(it->path());
    }
    for (const fs::path& folder : doomed)
        fs::remove_all(folder, ec);
}

} // namespace

fs::path LaunchFolder::create(const fs::path& root)
{
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec && !fs::is_directory(root))
        return {};
    std::string pattern = (root / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    ::chmod(pattern.c_str(), 0700);
    return pattern;
}

void LaunchFolder::removeOwn(const fs::path& root)
{
    const long self = ::getpid();
    removeWhere(root, [self](long owner) { return owner == self; });
}

void LaunchFolder::removeStale(const fs::path& root)
{
    const long self = ::getpid();
    removeWhere(root, [self](long owner) {
        return owner != self && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
    });
}
