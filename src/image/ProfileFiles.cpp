#include "image/ProfileFiles.h"

#include "util/FileUtil.h"
#include "util/SystemUtil.h"

#include <algorithm>
#include <fstream>

namespace util {

std::string resolveProfileFolder(const std::string& folder)
{
    if (folder.empty())
        return {};
    return FileUtil::addBackslash(resolvePath(getModuleFolder(), FileUtil::addBackslash(folder)));
}

std::vector<ProfileFile> listProfileFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> paths;
    FileUtil::listFiles(paths, folder, extension);
    std::vector<ProfileFile> files;
    const std::size_t suffix = extension.size() + 1;
    for (std::string& path : paths) {
        std::string name = FileUtil::getFileName(path, true);
        if (name.size() > suffix)
            files.push_back({name.substr(0, name.size() - suffix), std::move(path)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

} // namespace util
