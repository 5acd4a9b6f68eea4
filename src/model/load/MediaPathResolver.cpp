#include "model/load/MediaPathResolver.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// References longer than this or with more components are refused: no
// medium names files that deep, and the walk stays bounded.
constexpr std::size_t maxReferenceBytes = 4096;
constexpr std::size_t maxComponents = 256;

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isDriveReference(std::string_view text)
{
    return text.size() >= 2 && text[1] == ':'
        && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// The components of a reference with "\" as "/"; empty and "." components
// dropped. False (with a reason) for what the confined walk refuses.
bool splitReference(std::string_view reference, bool confined, std::vector<std::string>& parts,
                    std::string& reason)
{
    if (reference.size() > maxReferenceBytes) {
        reason = "reference too long";
        return false;
    }
    if (reference.find('\0') != std::string_view::npos) {
        reason = "reference holds a NUL byte";
        return false;
    }
    std::string text(reference);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (confined && (text.starts_with('/') || isDriveReference(text))) {
        reason = "absolute reference";
        return false;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && confined) {
            reason = "reference leaves its folder (\"..\")";
            return false;
        }
        parts.push_back(std::move(part));
        if (parts.size() > maxComponents) {
            reason = "reference too deep";
            return false;
        }
    }
    return true;
}

bool existsNoFollow(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Folded name to the entry's own name, first in byte order winning.
using FolderIndex = std::unordered_map<std::string, std::string>;

FolderIndex indexFolder(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().native());
    std::sort(names.begin(), names.end());
    FolderIndex index;
    for (auto& name : names)
        index.emplace(MediaPathResolver::foldName(name), name);
    return index;
}

} // namespace

struct MediaPathResolver::Cache {
    std::unordered_map<std::string, FolderIndex> folders;

    const FolderIndex& get(const fs::path& folder)
    {
        auto it = folders.find(folder.native());
        if (it == folders.end())
            it = folders.emplace(folder.native(), indexFolder(folder)).first;
        return it->second;
    }
};

namespace {

// Walks the components from start; a component that does not exist as it
// stands is looked up in its folder. False when one is not found.
bool walk(fs::path current, const std::vector<std::string>& parts, MediaPathResolver::Cache* cache,
          fs::path& out, std::string& reason)
{
    MediaPathResolver::Cache local;
    MediaPathResolver::Cache& folders = cache ? *cache : local;
    for (const auto& part : parts) {
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        fs::path next = current / part;
        if (!existsNoFollow(next)) {
            const auto& index = folders.get(current);
            auto it = index.find(MediaPathResolver::foldName(part));
            std::string name = it != index.end() ? it->second : std::string();
            if (name.empty()) {
                reason = "not found: " + next.native();
                return false;
            }
            next = current / name;
        }
        current = std::move(next);
    }
    out = std::move(current);
    return true;
}

} // namespace

MediaPathResolver::MediaPathResolver(const fs::path& root) : cache_(std::make_unique<Cache>())
{
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    if (!ec && fs::is_directory(canonical, ec))
        root_ = std::move(canonical);
}

MediaPathResolver::~MediaPathResolver() = default;
MediaPathResolver::MediaPathResolver(MediaPathResolver&&) noexcept = default;
MediaPathResolver& MediaPathResolver::operator=(MediaPathResolver&&) noexcept = default;

MediaPathResolver::Result MediaPathResolver::resolve(std::string_view reference) const
{
    Result result;
    if (root_.empty()) {
        result.reason = "medium folder does not exist";
        return result;
    }
    std::vector<std::string> parts;
    if (!splitReference(reference, true, parts, result.reason)) {
        result.status = Status::Refused;
        return result;
    }
    if (parts.empty()) {
        result.status = Status::Refused;
        result.reason = "empty reference";
        return result;
    }
    fs::path found;
    if (!walk(root_, parts, cache_.get(), found, result.reason))
        return result;
    std::error_code ec;
    fs::path canonical = fs::canonical(found, ec);
    if (ec) {
        result.reason = "not found: " + found.native();
        return result;
    }
    fs::path relative = canonical.lexically_relative(root_);
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        result.status = Status::Refused;
        result.reason = "leaves the medium: " + found.native() + " -> " + canonical.native();
        return result;
    }
    result.status = Status::Found;
    result.path = std::move(canonical);
    return result;
}

MediaPathResolver::Result MediaPathResolver::lookUp(std::string_view reference, const fs::path& base)
{
    Result result;
    std::vector<std::string> parts;
    if (!splitReference(reference, false, parts, result.reason)) {
        result.status = Status::Refused;
        return result;
    }
    std::string text(reference);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (parts.empty() && !text.starts_with('/')) {
        result.status = Status::Refused;
        result.reason = "empty reference";
        return result;
    }
    fs::path start = text.starts_with('/') ? fs::path("/") : base;
    fs::path found;
    if (!walk(start, parts, nullptr, found, result.reason))
        return result;
    result.status = Status::Found;
    result.path = std::move(found);
    return result;
}

std::string MediaPathResolver::foldName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (char c : name)
        folded.push_back(lowerAscii(c));
    if (folded.size() > 2 && folded.ends_with(";1")) {
        folded.resize(folded.size() - 2);
        if (folded.size() > 1 && folded.back() == '.')
            folded.pop_back();
    }
    return folded;
}

bool MediaPathResolver::isMediaName(std::string_view fileName, std::string_view expected)
{
    return foldName(fileName) == foldName(expected);
}

bool MediaPathResolver::hasMediaExtension(std::string_view fileName, std::string_view extension)
{
    std::string name = foldName(fileName);
    std::string ext = foldName(extension);
    return name.size() > ext.size() && name.ends_with(ext);
}
