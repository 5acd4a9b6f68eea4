#pragma once

// The resource data of one language: the texts of dialogs, menus and string
// resources, keyed by the same resource ids as the program's own Japanese
// resources. It lies beside the program as "lang/<code>/<program>.res", a
// UTF-8 text of "key=text" lines; blank lines and lines beginning with "#"
// are skipped, and "\n", "\t" and "\\" in a text stand for a line break, a
// tab and a backslash. Keys name their kind and ids, e.g. "string.61446",
// "menu.32771" or "dialog.131.c1001".

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ResourceLibrary {
public:
    // Resource data larger than this is not loaded.
    static constexpr std::size_t kMaxSize = 16u << 20;

    // Null when the file is missing, unreadable, too large, not UTF-8, or has
    // a line that is neither blank, a comment nor "key=text" with a key.
    static std::unique_ptr<ResourceLibrary> load(const std::string& path);

    const std::string& path() const { return path_; }
    // The text of a key, or nothing when the language does not have it.
    std::optional<std::string> text(std::string_view key) const;
    std::size_t size() const { return texts_.size(); }

private:
    ResourceLibrary() = default;

    std::string path_;
    std::map<std::string, std::string, std::less<>> texts_;
};
