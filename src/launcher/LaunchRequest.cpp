#include "launcher/LaunchRequest.h"

#include "platform/PathKey.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool existsAs(const fs::path& p, fs::file_type type)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == type;
}

// DICOM files below a folder, without following symbolic links, within the
// bounds; false when a bound was reached.
bool collectDicomFiles(const fs::path& folder, std::vector<std::string>& out)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return true;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (it.depth() >= LaunchRequest::kMaxDepth) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status st = it->symlink_status(ec);
        if (ec || st.type() != fs::file_type::regular)
            continue;
        // A line of the list file holds one path.
        if (it->path().string().find('\n') == std::string::npos && LaunchRequest::isDicomFile(it->path().string())) {
            if (out.size() >= LaunchRequest::kMaxFiles)
                return false;
            out.push_back(it->path().string());
        }
    }
    return true;
}

} // namespace

bool LaunchRequest::isStudyFolder(const std::string& folder)
{
    const fs::path f(folder);
    return existsAs(f / "index.qxx", fs::file_type::regular) || existsAs(f / "OTHER/index.qxx", fs::file_type::regular)
           || existsAs(f / "DICOMDIR", fs::file_type::regular) || existsAs(f / "dicom", fs::file_type::directory);
}

bool LaunchRequest::isDicomFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[132];
    return in.read(head, sizeof head) && head[128] == 'D' && head[129] == 'I' && head[130] == 'C' && head[131] == 'M';
}

bool LaunchRequest::fromArguments(const std::vector<std::string>& arguments, LaunchRequest& out, std::string& error)
{
    out = {};
    for (const std::string& a : arguments) {
        // The viewer's request text cannot carry a quote inside a path.
        if (a.find('"') != std::string::npos || a.find('\n') != std::string::npos) {
            error = "A path holding '\"' or a line break cannot be opened: " + a;
            return false;
        }
    }
    if (arguments.empty())
        return true;
    std::vector<fs::path> paths;
    for (const std::string& a : arguments) {
        std::error_code ec;
        fs::path p = fs::absolute(a, ec);
        if (ec || !fs::exists(p, ec)) {
            error = "No such file or folder: " + a;
            return false;
        }
        paths.push_back(p.lexically_normal());
    }
    if (paths.size() == 1 && fs::is_directory(paths[0]) && isStudyFolder(paths[0].string())) {
        out.kind = Kind::Folder;
        out.folder = paths[0].string();
        while (out.folder.size() > 1 && out.folder.back() == '/')
            out.folder.pop_back();
        return true;
    }
    out.kind = Kind::FileList;
    for (const fs::path& p : paths) {
        if (fs::is_directory(p)) {
            if (!collectDicomFiles(p, out.files)) {
                error = "Too many files below " + p.string();
                return false;
            }
        } else {
            out.files.push_back(p.string());
        }
    }
    if (out.files.empty()) {
        error = "No DICOM files found.";
        return false;
    }
    return true;
}

std::vector<std::string> LaunchRequest::viewerArguments() const
{
    if (kind != Kind::Folder)
        return {};
    return {"/File", folder, "/PathKey", util::makePathKey(folder)};
}

std::string LaunchRequest::requestText() const
{
    if (kind != Kind::Folder)
        return {};
    return "/File \"" + folder + "\" /PathKey " + util::makePathKey(folder);
}

std::string LaunchRequest::listText() const
{
    std::string text;
    for (const std::string& f : files)
        text += f + "\n";
    return text;
}
