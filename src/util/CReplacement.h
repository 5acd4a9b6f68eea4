#pragma once

// Text replacement rules that repair Specific Character Set values which are
// not defined terms (a misspelt term, a vendor's variant). The rules are one
// section of "i18n.ini": lines key=from->to, where key is the installation's
// selecting key or "*".

#include <cstdarg>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

struct ReplacementRule {
    std::string key;
    std::string from;
    std::string to;
};

using RuleMap = std::map<std::string, const ReplacementRule*>;

class CReplacement {
public:
    CReplacement() = default;
    virtual ~CReplacement() = default;
    CReplacement(const CReplacement&) = delete;
    CReplacement& operator=(const CReplacement&) = delete;

    // Loads the rules of one section of the file (UTF-8, else the legacy code
    // page). True also when the same path was loaded before. A missing,
    // unreadable or empty file answers false and leaves the table empty; a
    // missing section gives no rules and true.
    bool load(const std::filesystem::path& file, std::string_view section);
    // The same on the file's text; the path is remembered as loaded.
    bool loadText(std::string_view text, std::string_view section, const std::string& path = {});

    // Collects the rules whose key is "*" or equals key (null or empty: the
    // "*" rules only); the first rule for a from text wins. True when any.
    bool getRules(RuleMap& out, const char* key) const;

    // Deletes every rule and forgets the loaded path.
    void clear();

    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    // One line of the section; false at the next section header.
    bool parseLine(std::string_view line);

    mutable std::mutex mutex_;
    std::string loadedPath_;
    std::vector<std::unique_ptr<ReplacementRule>> rules_;
};

// The program's table, loaded once at start-up, and the selecting key
// ([I18N] REPL_KEY).
CReplacement& replacementTable();
std::string& replacementKey();

} // namespace i18n

namespace util {

// Replaces every occurrence of from (left to right, not overlapping); answers
// the count. An empty from text replaces nothing.
std::size_t replaceAll(std::string& text, std::string_view from, std::string_view to);

// The text with every occurrence of from replaced by to (as replaceAll).
inline std::string replacedAll(std::string text, std::string_view from, std::string_view to)
{
    replaceAll(text, from, to);
    return text;
}

// printf into a 1024-byte buffer; the length written, or -1 when formatting
// fails or the result does not fit.
int formatBuffer(char (&buffer)[1024], const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace util
