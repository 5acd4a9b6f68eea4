#include "settings/IniFileMap.h"

#include "server/db/DBException.h"
#include "server/db/DBManager.h"
#include "util/CodePage.h"

#include <istream>
#include <sstream>

namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// White space removed at both ends; UTF-8 sequences hold no ASCII bytes.
std::string trimSpace(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

// Rows of a settings table: section, key, value in columns 0 to 2.
class IniFileMap::TableReader : public DBResultReader {
public:
    explicit TableReader(std::map<std::string, Section>& sections) : sections_(sections) {}
    void onBegin() override {}
    void onEnd() override {}
    void onRowBegin(int) override
    {
        section_ = nullptr;
        key_.clear();
    }
    void onRowEnd() override {}
    void onValue(int index, const std::string& value) override
    {
        if (index == 0)
            section_ = &sections_[value];
        else if (index == 1)
            key_ = value;
        else if (index == 2 && section_ && !key_.empty())
            (*section_)[key_] = value;
    }

private:
    std::map<std::string, Section>& sections_;
    Section* section_ = nullptr;
    std::string key_;
};

IniFileMap::~IniFileMap() = default;

bool IniFileMap::hasKey(const std::string& section, const std::string& key) const
{
    auto s = sections.find(section);
    return s != sections.end() && s->second.contains(key);
}

bool IniFileMap::hasSection(const std::string& section) const
{
    return sections.contains(section);
}

bool IniFileMap::removeSection(const std::string& section, bool keysOnly)
{
    if (!keysOnly) {
        sections.erase(section);
    } else if (auto s = sections.find(section); s != sections.end()) {
        s->second.clear();
    }
    return true;
}

bool IniFileMap::getSectionNames(std::vector<std::string>& out, const std::string& prefix) const
{
    out.clear();
    for (const auto& [name, keys] : sections)
        if (name.starts_with(prefix))
            out.push_back(name);
    return !out.empty();
}

bool IniFileMap::getKeyNames(std::vector<std::string>& out, const std::string& section,
                             const std::string& prefix) const
{
    out.clear();
    if (section.empty())
        return false;
    auto s = sections.find(section);
    if (s == sections.end())
        return false;
    for (const auto& [key, value] : s->second)
        if (key.starts_with(prefix))
            out.push_back(key);
    return !out.empty();
}

bool IniFileMap::open(DBManager* db, const char* table, int retries, int waitMs)
{
    (void)retries;
    (void)waitMs;
    // A table name cannot be a bound parameter: only a plain identifier goes
    // into the statement.
    if (!db || !table || !DBManager::isValidIdentifier(table))
        return false;
    TableReader reader(sections);
    try {
        db->select(std::string("SELECT iniSection, iniKey, iniValue FROM ") + table, reader);
    } catch (const DBException&) {
        return false;
    }
    return true;
}

bool IniFileMap::parseFile(std::istream& file)
{
    Section* current = nullptr;
    bool afterKey = false;  // the last key line named a key
    // The value that a TAB line continues: the one the last key line stored.
    // A header or a key line that was ignored ends it, so that a value never
    // runs into another section or over a key read earlier.
    std::string* continued = nullptr;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::size_t nul = line.find('\0'); nul != std::string::npos)
            line.resize(nul);
        line = util::decodeLegacyText(line);
        std::size_t close = line.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string::npos) {
            current = &sections[line.substr(1, close - 1)];
            continued = nullptr;
            continue;
        }
        if (!current)
            continue;
        if (afterKey && !line.empty() && line.front() == '\t') {
            if (continued) {
                *continued += '\n';
                continued->append(line, 1, std::string::npos);
            }
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::size_t begin = 0;
        while (begin < equals && isSpace(line[begin]))
            ++begin;
        auto [entry, inserted] = current->try_emplace(line.substr(begin, equals - begin),
                                                      trimSpace(std::string_view(line).substr(equals + 1)));
        afterKey = !entry->first.empty();
        continued = inserted && afterKey ? &entry->second : nullptr;
    }
    return true;
}

bool IniFileMap::openFile(const char* path, int retries)
{
    if (!path || !*path)
        return false;
    std::string bytes;
    if (readFileWithRetries(path, retries, bytes) != ReadOutcome::ok)
        return false;
    std::istringstream in(bytes);
    return parseFile(in);
}

bool IniFileMap::saveTable(DBManager*, const char*, int, int)
{
    return false;
}

bool IniFileMap::save(const char*, int, int)
{
    return false;
}

bool IniFileMap::save2(Logger*, const char*, int, int)
{
    return false;
}

bool IniFileMap::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    sections[section][key] = value;
    return true;
}

std::string IniFileMap::getValue(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    auto s = sections.find(section);
    if (s == sections.end())
        return defaultValue;
    auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}
