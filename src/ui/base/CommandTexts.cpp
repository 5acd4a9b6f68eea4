#include "ui/base/CommandTexts.h"

#include "util/Messages.h"

#include <charconv>
#include <unordered_map>
#include <utility>

namespace {

struct Entry {
    std::string japanese;
    std::string english;
};

// Undoes the table's escapes: \n, \t and \\.
std::string unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::unordered_map<int, Entry> parseTable(std::string_view text)
{
    std::unordered_map<int, Entry> table;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos)
            continue;
        int id = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab1, id);
        if (ec != std::errc() || ptr != line.data() + tab1)
            continue;
        std::string_view rest = line.substr(tab1 + 1);
        const std::size_t tab2 = rest.find('\t');
        Entry entry{unescape(rest.substr(0, tab2)),
                    tab2 == std::string_view::npos ? std::string() : unescape(rest.substr(tab2 + 1))};
        table.insert_or_assign(id, std::move(entry));
    }
    return table;
}

const std::unordered_map<int, Entry>& table()
{
    static const std::unordered_map<int, Entry> parsed = parseTable(CommandTexts::tableText());
    return parsed;
}

} // namespace

std::string CommandTexts::text(int id, bool english)
{
    const auto found = table().find(id);
    if (found == table().end())
        return {};
    return english ? found->second.english : found->second.japanese;
}

std::string CommandTexts::text(int id)
{
    const bool english = util::getLanguageIndex() != 0;
    if (english) {
        std::string translated = text(id, true);
        if (!translated.empty())
            return translated;
    }
    return text(id, false);
}
