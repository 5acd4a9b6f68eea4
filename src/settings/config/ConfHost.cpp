#include "settings/config/ConfHost.h"

#include <sys/stat.h>

#include <filesystem>

std::string ConfHost::getMediumRoot()
{
    return mountPointOf(getProgramFolder());
}

std::string ConfHost::mountPointOf(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    if (ec)
        return {};
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return {};
    const dev_t device = st.st_dev;
    while (p.has_parent_path() && p.parent_path() != p) {
        struct stat up {};
        if (::stat(p.parent_path().c_str(), &up) != 0 || up.st_dev != device)
            break;
        p = p.parent_path();
    }
    std::string out = p.string();
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}
