#include "util/ResourceLibrary.h"

#include "util/CodePage.h"
#include "util/FileUtil.h"

namespace {

// Resolves the escapes of a text; false for a backslash that starts none.
bool unescape(std::string_view raw, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= raw.size())
            return false;
        switch (raw[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<ResourceLibrary> ResourceLibrary::load(const std::string& path)
{
    std::string bytes;
    if (FileUtil::readSmallFile(path, bytes, kMaxSize) != FileUtil::ReadResult::ok || !util::isValidUtf8(bytes))
        return nullptr;
    std::unique_ptr<ResourceLibrary> library(new ResourceLibrary);
    library->path_ = path;
    std::string_view rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            return nullptr;
        std::string text;
        if (!unescape(line.substr(equals + 1), text))
            return nullptr;
        library->texts_.insert_or_assign(std::string(line.substr(0, equals)), std::move(text));
    }
    return library;
}

std::optional<std::string> ResourceLibrary::text(std::string_view key) const
{
    if (auto it = texts_.find(key); it != texts_.end())
        return it->second;
    return std::nullopt;
}
