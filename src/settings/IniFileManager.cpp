#include "settings/IniFileManager.h"

#include "server/db/DBException.h"
#include "server/db/DBManager.h"
#include "util/CodePage.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <optional>
#include <sstream>
#include <thread>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A message text with its "%s" and "%d" filled in order by the given texts.
std::string formatMessage(std::uint32_t number, std::initializer_list<std::string> args)
{
    std::string format = util::getMessage(number);
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            char d = format[i + 1];
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
            if ((d == 's' || d == 'd') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t skipBlanks(const std::string& line, std::size_t pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return pos;
}

// The key expressions of a line: for files "^\s*([^=]*)\s*=\s*(.*)\s*$"
// (blanks before the "=" belong to the key), for memory texts
// "^\s*([^\s=]*)\s*=\s*(.*)\s*$" (a key holds no blanks).
bool matchKeyLine(const std::string& line, bool fileRule, std::string& key, std::string& value)
{
    std::size_t begin = skipBlanks(line, 0);
    std::size_t equals;
    std::size_t keyEnd;
    if (fileRule) {
        equals = line.find('=', begin);
        if (equals == std::string::npos)
            return false;
        keyEnd = equals;
    } else {
        keyEnd = begin;
        while (keyEnd < line.size() && line[keyEnd] != '=' && !isBlank(line[keyEnd]))
            ++keyEnd;
        equals = skipBlanks(line, keyEnd);
        if (equals >= line.size() || line[equals] != '=')
            return false;
    }
    key = line.substr(begin, keyEnd - begin);
    value = line.substr(skipBlanks(line, equals + 1));
    return true;
}

// A value as written: CR dropped, each LF followed by a TAB (a continuation line).
void appendWrittenValue(std::string& out, const std::string& value)
{
    for (char c : value) {
        if (c == '\r')
            continue;
        out += c;
        if (c == '\n')
            out += '\t';
    }
}

bool startsWith(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

bool samePath(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    fs::path pa = fs::absolute(a, ec).lexically_normal();
    fs::path pb = fs::absolute(b, ec).lexically_normal();
    return pa == pb;
}

void makeFoldersOf(const std::string& path)
{
    std::string folder = FileUtil::getFolder(path);
    if (!folder.empty())
        FileUtil::makeFolder(folder);  // a failure shows when the file is opened
}

} // namespace

struct IniFileManager::ParseState {
    std::string pending;
    SectionData* current = nullptr;
    KeyData* lastKey = nullptr;
    // The keys of each section met so far, so that a large file (a media
    // index of many thousand rows) reads in linear time. The views point
    // into the keys' own strings, which never move.
    std::unordered_map<const SectionData*, std::unordered_map<std::string_view, KeyData*>> keysBySection;
};

IniFileManager::~IniFileManager()
{
    if (!save2Target) {
        save(nullptr, 0, 1000);
        writeLog(logger(), Logger::kDebug, formatMessage(3120, {path}));
    } else {
        writeLog(logger(), Logger::kDebug, formatMessage(3121, {path}));
    }
}

// Lookups and changes ---------------------------------------------------------------

IniFileManager::SectionData* IniFileManager::findSection(const std::string& name) const
{
    for (const auto& s : sections)
        if (s->name == name)
            return s.get();
    return nullptr;
}

IniFileManager::KeyData* IniFileManager::findKey(const SectionData& section, const std::string& key)
{
    for (const auto& k : section.keys)
        if (k->key == key)
            return k.get();
    return nullptr;
}

bool IniFileManager::hasKey(const std::string& section, const std::string& key) const
{
    const SectionData* s = findSection(section);
    return s && findKey(*s, key);
}

bool IniFileManager::hasSection(const std::string& section) const
{
    return findSection(section) != nullptr;
}

namespace {
std::string unquotedValue(const std::string& v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}
} // namespace

std::string IniFileManager::getValue(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    const SectionData* s = findSection(section);
    const KeyData* k = s ? findKey(*s, key) : nullptr;
    if (!k)
        return defaultValue;
    return unquotedValue(k->value);
}

bool IniFileManager::forEachValue(const std::string& section,
                                  const std::function<void(const std::string& key, const std::string& value)>& visit) const
{
    const SectionData* s = findSection(section);
    if (!s)
        return false;
    for (const auto& k : s->keys)
        visit(k->key, unquotedValue(k->value));
    return true;
}

bool IniFileManager::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    if (section.empty() || key.empty())
        return false;
    SectionData* s = findSection(section);
    if (!s) {
        auto created = std::make_unique<SectionData>();
        created->name = section;
        s = created.get();
        sections.push_back(std::move(created));
    }
    if (KeyData* k = findKey(*s, key)) {
        k->value = value;
    } else {
        auto created = std::make_unique<KeyData>();
        created->key = key;
        created->value = value;
        s->keys.push_back(std::move(created));
    }
    s->modified = true;
    modified = true;
    return true;
}

bool IniFileManager::removeSection(const std::string& section, bool keysOnly)
{
    if (section.empty())
        return false;
    auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s->name == section; });
    if (it == sections.end())
        return false;
    if (keysOnly) {
        (*it)->keys.clear();
        (*it)->modified = true;
    } else {
        auto place = std::lower_bound(removedSections.begin(), removedSections.end(), section);
        if (place == removedSections.end() || *place != section)
            removedSections.insert(place, section);
        sections.erase(it);
    }
    modified = true;
    return true;
}

bool IniFileManager::getKeyNames(std::vector<std::string>& out, const std::string& section,
                                 const std::string& prefix) const
{
    out.clear();
    if (section.empty())
        return false;
    const SectionData* s = findSection(section);
    if (!s)
        return false;
    for (const auto& k : s->keys)
        if (startsWith(k->key, prefix))
            out.push_back(k->key);
    return !out.empty();
}

bool IniFileManager::getSectionNames(std::vector<std::string>& out, const std::string& prefix) const
{
    for (const auto& s : sections)
        if (startsWith(s->name, prefix))
            out.push_back(s->name);
    return !out.empty();
}

bool IniFileManager::copyTo(IniFile* target) const
{
    if (!target)
        return false;
    for (const auto& s : sections)
        for (const auto& k : s->keys)
            target->setString(s->name, k->key, k->value);
    return true;
}

void IniFileManager::clear()
{
    sections.clear();
    removedSections.clear();
    path.clear();
    trailingText.clear();
    modified = false;
    loadedFromTable = false;
    unreadPath.clear();
    crlf = true;
}

// Settings tables ---------------------------------------------------------------------

namespace {

// Column sizes of a settings table, in bytes. Longer names and values are
// refused rather than cut, since cut names collide and cut values are lost.
constexpr std::size_t kMaxSectionBytes = 512;
constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::size_t kMaxValueBytes = 4096;

void logTableError(const std::string& text)
{
    if (Logger* log = IniFile::logger())
        log->write(Logger::kWarning, "IniFileManager: " + text, "");
}

// The table name goes into the statements as it stands: only plain
// identifiers are accepted.
bool checkTableName(const char* table)
{
    if (table && DBManager::isValidIdentifier(table))
        return true;
    logTableError("invalid settings table name (table=" + std::string(table ? table : "") + ")");
    return false;
}

std::string createTableStatement(DBDialect::Kind kind, const std::string& table)
{
    const std::string columns = "(iniSection varchar(512) NOT NULL, iniKey varchar(256) NOT NULL, "
                                "iniValue varchar(4096) NOT NULL,CONSTRAINT PK_" +
                                table + " PRIMARY KEY CLUSTERED (iniSection ASC, iniKey ASC)) ON [PRIMARY]";
    if (kind == DBDialect::Kind::SqlServer)
        return "IF OBJECT_ID(N'" + table + "', N'U') IS NULL CREATE TABLE " + table + columns;
    return "CREATE TABLE IF NOT EXISTS " + table + columns;
}

// The reason a text does not fit its column, or empty.
std::string tooLong(const char* what, const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return {};
    return std::string(what) + " of " + std::to_string(text.size()) + " bytes is longer than " +
           std::to_string(limit);
}

} // namespace

// Receives the rows of a settings table: section, key, value.
class IniFileManager::IniRecordReader : public DBResultReader {
public:
    explicit IniRecordReader(IniFileManager& target) : target_(target) {}

    void onBegin() override {}
    void onEnd() override { pending_.reset(); }
    void onRowBegin(int) override {}
    void onRowEnd() override {}
    void onValue(int index, const std::string& value) override
    {
        switch (index) {
        case 0:
            if (!current_ || current_->name != value)
                current_ = sectionNamed(value);
            break;
        case 1:
            pending_ = std::make_unique<KeyData>();
            pending_->key = value;
            break;
        case 2:
            if (pending_ && current_) {
                pending_->value = value;
                // Like a file read into a filled object: a key it already
                // holds keeps its value.
                if (!findKey(*current_, pending_->key))
                    current_->keys.push_back(std::move(pending_));
                pending_.reset();
            }
            break;
        default:
            break;
        }
    }

private:
    // A section the object already holds is filled, never doubled.
    SectionData* sectionNamed(const std::string& name)
    {
        if (SectionData* s = target_.findSection(name))
            return s;
        auto created = std::make_unique<SectionData>();
        created->name = name;
        target_.sections.push_back(std::move(created));
        return target_.sections.back().get();
    }

    IniFileManager& target_;
    SectionData* current_ = nullptr;
    std::unique_ptr<KeyData> pending_;
};

bool IniFileManager::open(DBManager* db, const char* table, int /*retries*/, int /*waitMs*/)
{
    if (!db || !checkTableName(table))
        return false;
    IniRecordReader reader(*this);
    try {
        db->select("SELECT iniSection, iniKey, iniValue FROM " + std::string(table) + " ORDER BY iniSection ASC",
                   reader);
    } catch (const DBException& e) {
        logTableError("settings table not read (table=" + std::string(table) + "): " + e.what());
        return false;
    }
    loadedFromTable = true;
    return true;
}

std::vector<const IniFileManager::SectionData*> IniFileManager::sectionsToStore() const
{
    std::vector<const SectionData*> out;
    for (const auto& s : sections)
        if (!loadedFromTable || s->modified)
            out.push_back(s.get());
    return out;
}

bool IniFileManager::saveTable(DBManager* db, const char* table, int retries, int waitMs)
{
    if (!db)
        return false;
    if (!modified)
        return true;
    if (!checkTableName(table))
        return false;
    const std::string name = table;
    const std::vector<const SectionData*> stored = sectionsToStore();
    for (const SectionData* s : stored) {
        std::string where = "section=" + s->name;
        std::string why = tooLong("section name", s->name, kMaxSectionBytes);
        for (std::size_t i = 0; why.empty() && i < s->keys.size(); ++i) {
            const KeyData& k = *s->keys[i];
            why = tooLong("key name", k.key, kMaxKeyBytes);
            if (why.empty())
                why = tooLong("value", k.value, kMaxValueBytes);
            if (!why.empty())
                where += ", key=" + k.key;
        }
        if (!why.empty()) {
            logTableError("settings not stored (table=" + name + ", " + where + "): the " + why);
            return false;
        }
    }

    const std::string deleteSection = "DELETE FROM " + name + " WHERE iniSection=?";
    const std::string insertKey = "INSERT INTO " + name + "(iniSection, iniKey, iniValue) VALUES (?, ?, ?)";
    try {
        if (!loadedFromTable)
            db->execute(createTableStatement(db->dialect(), name), retries, waitMs);
        if (!db->beginTrans())
            throw DBException("no transaction");
        for (const std::string& removed : removedSections)
            db->execute(deleteSection, {removed}, retries, waitMs);
        // Each stored section replaces its rows, so a store never meets the
        // rows of an earlier one.
        for (const SectionData* s : stored) {
            db->execute(deleteSection, {s->name}, retries, waitMs);
            for (const auto& k : s->keys)
                db->execute(insertKey, {s->name, k->key, k->value}, retries, waitMs);
        }
        if (!db->commitTrans())
            throw DBException("commit failed");
    } catch (const DBException& e) {
        db->rollbackTrans();
        logTableError("settings not stored (table=" + name + "): " + e.what());
        return false;
    }
    removedSections.clear();
    modified = false;
    return true;
}

// Text layout ---------------------------------------------------------------------------

void IniFileManager::appendLayout(std::string& out, const SectionData& section) const
{
    out += section.leadingText;
    out += '[';
    out += section.name;
    out += "]\n";
    for (const auto& k : section.keys) {
        out += k->leadingText;
        out += k->key;
        out += '=';
        appendWrittenValue(out, k->value);
        out += '\n';
    }
}

std::string IniFileManager::toText() const
{
    std::string out;
    for (const auto& s : sections)
        appendLayout(out, *s);
    out += trailingText;
    return out;
}

std::string IniFileManager::toTextFiltered(const std::string& section, const bool& only) const
{
    std::string out;
    for (const auto& s : sections)
        if ((s->name == section) == only)
            appendLayout(out, *s);
    out += trailingText;
    return out;
}

std::string IniFileManager::diskText(const std::string& layout) const
{
    if (!crlf)
        return layout;
    std::string out;
    out.reserve(layout.size() + layout.size() / 16);
    for (char c : layout) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void IniFileManager::clearSectionFlags()
{
    for (auto& s : sections)
        s->modified = false;
}

// Reading -----------------------------------------------------------------------------------

void IniFileManager::parseLine(ParseState& state, const std::string& line, bool fileRule)
{
    // Section header: "[" first, the name up to the last "]".
    if (!line.empty() && line.front() == '[') {
        std::size_t close = line.rfind(']');
        if (close != std::string::npos && close > 0) {
            std::string name = line.substr(1, close - 1);
            if (name.empty()) {
                state.current = nullptr;
            } else if (SectionData* existing = findSection(name)) {
                state.current = existing;
            } else {
                auto created = std::make_unique<SectionData>();
                created->name = std::move(name);
                created->leadingText = std::move(state.pending);
                state.current = created.get();
                sections.push_back(std::move(created));
            }
            state.pending.clear();
            return;
        }
    }
    // Continuation of the last key's value.
    if (state.lastKey && !line.empty() && line.front() == '\t') {
        state.lastKey->value += '\n';
        state.lastKey->value.append(line, 1, std::string::npos);
        return;
    }
    std::string key, value;
    if (state.current && matchKeyLine(line, fileRule, key, value)) {
        state.lastKey = nullptr;
        if (key.empty()) {
            state.pending.clear();
            return;
        }
        auto& known = state.keysBySection[state.current];
        if (known.empty() && !state.current->keys.empty())
            for (const auto& k : state.current->keys)
                known.emplace(k->key, k.get());
        if (auto found = known.find(key); found != known.end()) {
            state.pending.clear();
            state.lastKey = found->second;
            return;
        }
        auto created = std::make_unique<KeyData>();
        created->key = std::move(key);
        created->value = std::move(value);
        created->leadingText = std::move(state.pending);
        state.pending.clear();
        state.lastKey = created.get();
        known.emplace(created->key, created.get());
        state.current->keys.push_back(std::move(created));
        return;
    }
    state.pending += line;
    state.pending += '\n';
}

bool IniFileManager::parseFile(std::istream& file)
{
    ParseState state;
    std::string line;
    bool first = true;
    while (std::getline(file, line)) {
        bool ended = !file.eof();
        bool hadCr = !line.empty() && line.back() == '\r';
        if (hadCr)
            line.pop_back();
        if (first && ended)
            crlf = hadCr;
        first = false;
        std::size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        parseLine(state, util::decodeLegacyText(line), true);
    }
    trailingText = std::move(state.pending);
    return !file.bad();
}

bool IniFileManager::parseText(const char* text, int length)
{
    ParseState state;
    std::string line;
    for (int i = 0; text && i < length; ++i) {
        char c = text[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            parseLine(state, line, false);
            line.clear();
        } else {
            line += c;
        }
    }
    trailingText = std::move(state.pending);
    return true;
}

bool IniFileManager::openFile(const char* filePath, int retries)
{
    path = filePath ? filePath : "";
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) {
        if (samePath(unreadPath, path))
            unreadPath.clear();
        return false;
    }
    std::string bytes;
    ReadOutcome r = readFileWithRetries(path, retries, bytes);
    if (r == ReadOutcome::ok) {
        std::istringstream in(bytes);
        parseFile(in);
        if (samePath(unreadPath, path))
            unreadPath.clear();
        return true;
    }
    if (r == ReadOutcome::missing)
        return false;
    // The file is there but unreadable: writing it would lose what it holds.
    unreadPath = path;
    return false;
}

// Writing --------------------------------------------------------------------------------------

int IniFileManager::causeOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
        return 5;
    case EBADF:
        return 6;
    case ESPIPE:
        return 9;
    case EIO:
        return 10;
    case EBUSY:
    case ETXTBSY:
        return 11;
    case EDEADLK:
    case ENOLCK:
        return 12;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 13;
    default:
        return 1;
    }
}

std::string IniFileManager::fileErrorText(const std::string& operation, const std::string& step, int cause)
{
    if (cause >= 1 && cause <= 14)
        return formatMessage(static_cast<std::uint32_t>(3133 + cause), {operation, step});
    return formatMessage(3148, {operation, step, std::to_string(cause)});
}

void IniFileManager::logFileError(Logger* logger, const std::string& operation, const std::string& step,
                                  const FileError& error)
{
    if (!logger)
        return;
    writeLog(logger, Logger::kWarning, fileErrorText(operation, step, error.cause));
}

bool IniFileManager::writeFile(const std::string& target, const std::string& content, FileError& error)
{
    fs::path file(target);
    std::error_code ec;
    // Through a symbolic link its file is replaced, not the link.
    if (fs::is_symlink(file, ec)) {
        fs::path resolved = fs::canonical(file, ec);
        if (!ec)
            file = resolved;
    }
    struct stat old {};
    const bool replacing = ::stat(file.c_str(), &old) == 0;
    // A file of our own may hold recent paths and names: only its owner reads
    // it. An existing file keeps its mode.
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0600;

    auto fail = [&](const char* step, int number) {
        error.step = step;
        error.cause = causeOfErrno(number);
        return false;
    };
    // A file we may not write stays as it is, although the folder would let
    // us replace it.
    if (replacing && ::access(file.c_str(), W_OK) != 0)
        return fail("Open", errno);

    ReplacementFile replacement(file, mode);
    if (!replacement.isOpen())
        return fail("Open", replacement.error());
    if (!replacement.write(content))
        return fail("WriteString", replacement.error());
    const bool committed = replacement.commit(false);
    error.closeFailed = replacement.closeFailed();
    if (!committed)
        return fail(replacement.failedStep() == ReplacementFile::Step::rename ? "Rename" : "WriteString",
                    replacement.error());
    return true;
}

bool IniFileManager::refusesWriting() const
{
    return samePath(unreadPath, path);
}

std::optional<bool> IniFileManager::beforeWriting(const char* filePath)
{
    if (filePath) {
        path = filePath;
        modified = true;
    }
    if (path.empty())
        return false;
    if (!modified)
        return true;
    if (refusesWriting())
        return false;
    if (sections.empty()) {
        FileUtil::removeFile(path);  // never a folder
        return true;
    }
    makeFoldersOf(path);
    return std::nullopt;
}

bool IniFileManager::save(const char* filePath, int retries, int sleepMsBetween)
{
    if (auto done = beforeWriting(filePath))
        return *done;
    const std::string content = diskText(toText());
    const int tries = std::max(retries, 0) + 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        FileError error;
        if (writeFile(path, content, error)) {
            clearSectionFlags();
            modified = false;
            return true;
        }
        sleepMs(sleepMsBetween);
    }
    return false;
}

bool IniFileManager::save2(Logger* log, const char* filePath, int retries, int sleepMsBetween)
{
    save2Target = true;
    if (auto done = beforeWriting(filePath)) {
        if (path.empty())
            writeLog(log, Logger::kWarning, util::getMessage(msg::Save2FileNameIsNotSpecified_3122));
        return *done;
    }
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    const std::string content = diskText(toText());
    const int tries = std::max(retries, 0) + 1;
    bool written = false;
    for (int attempt = 0; attempt < tries && !written; ++attempt) {
        if (attempt > 0)
            sleepMs(sleepMsBetween);
        FileError error;
        written = writeFile(path, content, error);
        if (!written)
            logFileError(log, "save2", error.step, error);
        if (error.closeFailed)
            writeLog(log, Logger::kWarning, util::getMessage(msg::Save2CloseFailedToCloseSetting_3126));
    }
    if (!written) {
        // The old file (if any) is untouched: say so, or that there is none.
        showMessageBox(util::getMessage(existed ? 3130 : 3127));
        return false;
    }
    clearSectionFlags();
    modified = false;
    // A backup left by an earlier rewrite is only removed now that the new
    // file is in place, so the last good copy is never lost.
    const std::string backup = path + ".tmp";
    if (fs::symlink_status(backup, ec).type() != fs::file_type::not_found) {
        if (!FileUtil::removeFile(backup)) {
            writeLog(log, Logger::kWarning, util::getMessage(msg::Save2RemoveFileFailedToDeleteTemporary_3132));
            showMessageBox(util::getMessage(msg::SuccessfullyUpdatedSettingsFileButFailed_3133));
        }
    }
    return true;
}
