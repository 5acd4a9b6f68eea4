#include "util/CReplacement.h"

#include "util/CharsetConverter.h"
#include "util/CodePage.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace i18n {
namespace {

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Position of a valid section header: at a line start after blanks only.
std::size_t findHeader(std::string_view text, std::string_view header)
{
    std::size_t from = 0;
    while (true) {
        std::size_t hit = text.find(header, from);
        if (hit == std::string_view::npos)
            return hit;
        std::size_t lineStart = text.rfind('\n', hit);
        lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        bool atStart = true;
        for (std::size_t k = lineStart; k < hit; ++k)
            if (!isSpaceOrTab(text[k]))
                atStart = false;
        if (atStart)
            return hit;
        std::size_t next = text.find('\n', hit);
        if (next == std::string_view::npos)
            return std::string_view::npos;
        from = next + 1;
    }
}

} // namespace

bool CReplacement::load(const std::filesystem::path& file, std::string_view section)
{
    {
        std::lock_guard lock(mutex_);
        if (!loadedPath_.empty() && loadedPath_ == file.string())
            return true;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || bytes.empty()) {
        clear();
        return false;
    }
    return loadText(util::decodeLegacyText(bytes), section, file.string());
}

bool CReplacement::loadText(std::string_view text, std::string_view section, const std::string& path)
{
    std::lock_guard lock(mutex_);
    if (!path.empty() && path == loadedPath_)
        return true;
    rules_.clear();
    loadedPath_.clear();
    std::string header = section.starts_with('[') ? std::string(section) : "[" + std::string(section) + "]";
    std::size_t hit = findHeader(text, header);
    if (hit != std::string_view::npos) {
        std::size_t pos = text.find('\n', hit);
        while (pos != std::string_view::npos && pos + 1 <= text.size()) {
            std::size_t start = pos + 1;
            std::size_t end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (!parseLine(line))
                break;
            pos = end;
        }
    }
    loadedPath_ = path;
    return true;
}

bool CReplacement::parseLine(std::string_view line)
{
    std::size_t p = 0;
    while (p < line.size() && isSpaceOrTab(line[p]))
        ++p;
    if (p == line.size())
        return true;
    char first = line[p];
    if (first == '\r' || first == '#' || first == ';')
        return true;
    if (first == '[' && line.find(']', p) != std::string_view::npos)
        return false;
    std::size_t eq = line.find('=', p);
    if (eq == std::string_view::npos)
        return true;
    std::string_view key = line.substr(p, eq - p);
    while (!key.empty() && (isSpaceOrTab(key.back()) || key.back() == '\r' || key.back() == '\n'))
        key.remove_suffix(1);
    std::size_t v = eq + 1;
    while (v < line.size() && isSpaceOrTab(line[v]))
        ++v;
    std::string_view value = line.substr(v);
    std::size_t arrow = value.find("->");
    if (value.empty() || arrow == std::string_view::npos)
        return true;
    std::string_view from = value.substr(0, arrow);
    std::string_view to = value.substr(arrow + 2);
    while (!to.empty() && (to.back() == '\r' || to.back() == '\n'))
        to.remove_suffix(1);
    if (from.empty()) {
        logLine("i18n: replacement rule without a text to replace ignored: " + std::string(line));
        return true;
    }
    rules_.push_back(std::make_unique<ReplacementRule>(ReplacementRule{std::string(key), std::string(from), std::string(to)}));
    return true;
}

bool CReplacement::getRules(RuleMap& out, const char* key) const
{
    std::lock_guard lock(mutex_);
    std::string_view wanted = key ? key : "";
    bool any = false;
    for (const auto& rule : rules_) {
        if (rule->key != "*" && (wanted.empty() || rule->key != wanted))
            continue;
        if (out.emplace(rule->from, rule.get()).second)
            any = true;
    }
    return any;
}

void CReplacement::clear()
{
    std::lock_guard lock(mutex_);
    rules_.clear();
    loadedPath_.clear();
}

std::size_t CReplacement::size() const
{
    std::lock_guard lock(mutex_);
    return rules_.size();
}

CReplacement& replacementTable()
{
    static CReplacement table;
    return table;
}

std::string& replacementKey()
{
    static std::string key;
    return key;
}

} // namespace i18n

namespace util {

std::size_t replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return 0;
    std::string result;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(text, pos, hit - pos);
        result += to;
        pos = hit + from.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, pos, std::string::npos);
    text = std::move(result);
    return count;
}

int formatBuffer(char (&buffer)[1024], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof buffer)) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

} // namespace util
