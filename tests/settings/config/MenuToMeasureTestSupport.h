#pragma once

// Helpers of the tests of the settings stretch from the pop-up menus to the
// measurement settings: loading an ini text, saving into a fresh ini, the
// text forms of the values, and an ini that records its reads and writes.

#include "QXImageConfTestHost.h"
#include "ViewerIniStretches.h"

#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "util/Logger.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mtm {

using C = const QXImageConf&;
using Get = std::function<std::string(C)>;

// One key of a Part's table: a legal non-default value and its default, both
// as the member (or shared value) shows them.
struct KeyCase {
    const char* section;
    std::string key;
    std::string value;
    Get get;
    std::string defaultText;
};

// One key of a Part's table with the texts the save writes: a legal
// non-default value, the default, the saved texts of both (no default text:
// the key is never written) and, when it is not the value, what the member
// shows after loading the value alone.
struct SavedCase {
    const char* section;
    const char* key;
    const char* value;
    Get get;
    const char* defaultValue;
    const char* savedDefault;
    const char* savedValue;
    const char* loadedAlone = nullptr;
};

inline std::string colorText(COLORREF c)
{
    return std::to_string(colorRed(c)) + "," + std::to_string(colorGreen(c)) + "," + std::to_string(colorBlue(c));
}
inline std::string pointText(POINT p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}
inline std::string rectText(RECT r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
inline std::string boolText(bool b)
{
    return b ? "true" : "false";
}
inline std::string realText(double v)
{
    return IniFile::formatDouble(v);
}

inline void loadText(QXImageConf& conf, const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
}

// An ini that records its keys in the order they are first written, and
// how often each is written.
class SequenceIni : public IniFileManager {
public:
    using Key = std::pair<std::string, std::string>;
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override
    {
        if (++writes[{section, key}] == 1)
            sequence.push_back({section, key});
        return IniFileManager::setValue(section, key, value);
    }
    KeyOrder sequence;
    std::map<Key, int> writes;
};

// Saves the settings into a fresh ini and answers it.
inline SequenceIni* saveFresh(QXImageConf& conf)
{
    auto fresh = std::make_unique<SequenceIni>();
    SequenceIni* ini = fresh.get();
    conf.adoptIniFile(std::move(fresh));
    conf.saveViewerSettings();
    return ini;
}

// The keys of the order as the save wrote them, in the order it first
// wrote them (the keys it wrote besides them left out).
inline KeyOrder writtenOf(const SequenceIni& ini, const KeyOrder& order)
{
    const std::set<SequenceIni::Key> wanted(order.begin(), order.end());
    KeyOrder out;
    for (const auto& key : ini.sequence) {
        if (wanted.count(key))
            out.push_back(key);
    }
    return out;
}

// The save wrote exactly the keys of the order, in that order.
inline void checkWrittenInOrder(const SequenceIni& ini, const KeyOrder& order, const std::string& what = "")
{
    EXPECT_EQ(writtenOf(ini, order), order) << what;
}

inline std::vector<std::string> keysOf(const IniFile& ini, const std::string& section)
{
    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, "");
    return keys;
}

// An ini text holding the cases' keys with value(case), section by section
// in the order the cases first name them; keys in leftOut are not written.
template <class Case, class Value>
std::string sectionFixture(const std::vector<Case>& cases, Value value, const std::set<std::string>& leftOut = {})
{
    std::vector<std::string> sections;
    std::map<std::string, std::string> bodies;
    for (const Case& c : cases) {
        if (leftOut.count(c.key))
            continue;
        if (!bodies.count(c.section))
            sections.push_back(c.section);
        bodies[c.section] += std::string(c.key) + "=" + value(c) + "\n";
    }
    std::string text;
    for (const std::string& s : sections)
        text += "[" + s + "]\n" + bodies[s];
    return text;
}

inline std::string valueOf(const IniFile& ini, const std::string& section, const std::string& key)
{
    return ini.getValue(section, key, "<missing>");
}

// Every case: an empty ini gives the default; the key alone set to its
// value loads it. The load runs with the host when one is given.
inline void checkCases(const std::vector<KeyCase>& cases, ConfHost* host = nullptr)
{
    {
        QXImageConf conf;
        conf.setHost(host);
        loadText(conf, "");
        for (const KeyCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultText) << "[" << c.section << "] " << c.key << " default";
    }
    for (const KeyCase& c : cases) {
        QXImageConf conf;
        conf.setHost(host);
        loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        EXPECT_EQ(c.get(conf), c.value) << "[" << c.section << "] " << c.key;
    }
}

// The keys of the cases in their order, those the test keeps.
template <class Case, class Keep>
KeyOrder caseOrder(const std::vector<Case>& cases, Keep keep)
{
    KeyOrder order;
    for (const Case& c : cases) {
        if (keep(c))
            order.emplace_back(c.section, c.key);
    }
    return order;
}

template <class Case>
KeyOrder caseOrder(const std::vector<Case>& cases)
{
    return caseOrder(cases, [](const Case&) { return true; });
}

// The keys of the cases that the save of the defaults writes.
inline KeyOrder savedCaseOrder(const std::vector<SavedCase>& cases)
{
    return caseOrder(cases, [](const SavedCase& c) { return c.savedDefault != nullptr; });
}

// For each number from first to last, the key of each prefix followed by
// the number.
inline KeyOrder numberedKeys(const std::string& section, std::initializer_list<const char*> prefixes, int first,
                             int last)
{
    KeyOrder order;
    for (int n = first; n <= last; ++n) {
        for (const char* prefix : prefixes)
            order.emplace_back(section, prefix + std::to_string(n));
    }
    return order;
}

// The orders one after the other.
inline KeyOrder joinOrders(std::initializer_list<KeyOrder> parts)
{
    KeyOrder order;
    for (const KeyOrder& part : parts)
        order.insert(order.end(), part.begin(), part.end());
    return order;
}

// Saves into a fresh ini and checks that each section of the cases holds
// exactly their keys and that the save wrote them in the cases' order;
// answers the ini.
inline SequenceIni* checkCaseOrder(QXImageConf& conf, const std::vector<KeyCase>& cases)
{
    SequenceIni* ini = saveFresh(conf);
    std::map<std::string, std::vector<std::string>> expected;
    for (const KeyCase& c : cases)
        expected[c.section].push_back(c.key);
    for (const auto& [section, keys] : expected)
        EXPECT_EQ(keysOf(*ini, section), keys) << section;
    checkWrittenInOrder(*ini, caseOrder(cases));
    return ini;
}

// An ini that records the keys read and written.
class RecordingIni : public IniFileManager {
public:
    using Key = std::pair<std::string, std::string>;
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override
    {
        written.insert({section, key});
        return IniFileManager::setValue(section, key, value);
    }
    std::string getValue(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override
    {
        read.insert({section, key});
        return IniFileManager::getValue(section, key, defaultValue);
    }
    bool hasKey(const std::string& section, const std::string& key) const override
    {
        read.insert({section, key});
        return IniFileManager::hasKey(section, key);
    }
    mutable std::set<Key> read;
    std::set<Key> written;
};

// A host whose start-up ini records its reads and writes.
class RecordingHost : public ConfTestHost {
public:
    using ConfTestHost::ConfTestHost;
    IniFile* getIniFile(int kind) override { return kind == 1 ? &recordedStartup : ConfTestHost::getIniFile(kind); }
    RecordingIni recordedStartup;
};


// The ini text setting every key of the cases to its value, section by
// section in the order the cases name them.
inline std::string fixtureOf(const std::vector<KeyCase>& cases)
{
    std::vector<std::string> sections;
    std::map<std::string, std::string> bodies;
    for (const KeyCase& c : cases) {
        if (!bodies.count(c.section))
            sections.push_back(c.section);
        bodies[c.section] += c.key + "=" + c.value + "\n";
    }
    std::string text;
    for (const std::string& s : sections)
        text += "[" + s + "]\n" + bodies[s];
    return text;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Load, save, load, save through the work folder's viewer ini gives two
// equal texts; each save replaces the file by renaming a new one into place
// (a hard link to the old file keeps the old text) and writes nothing else.
inline void checkFixedPoint(const std::string& fixture, const std::function<void(ConfTestHost&)>& setup = {})
{
    TempDir dir;
    ConfTestHost host(dir);
    if (setup)
        setup(host);
    const std::filesystem::path file = dir / "work/QXUser.ini";
    const std::filesystem::path link = dir / "before.ini";
    dir.write("work/QXUser.ini", fixture);
    std::string texts[2];
    for (std::string& text : texts) {
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        std::filesystem::remove(link);
        std::filesystem::create_hard_link(file, link);
        const std::string before = TempDir::read(file);
        ASSERT_TRUE(conf.save(""));
        EXPECT_EQ(TempDir::read(link), before);
        text = TempDir::read(file);
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(folderEntries(dir / "work"), std::vector<std::string>{"QXUser.ini"});
    EXPECT_TRUE(folderEntries(dir / "medium/program").empty());
    EXPECT_EQ(folderEntries(dir / "medium"), std::vector<std::string>{"program"});
}

// Over the sections: the keys the load reads and the save never writes are
// exactly the expected ones, and the save writes no key the load does not
// read.
// The keys the loads of the texts read (joined over all loads, in order)
// and the keys the save after the last load writes.
struct KeyRecord {
    std::set<RecordingIni::Key> read;
    std::set<RecordingIni::Key> written;
};

inline KeyRecord recordKeys(QXImageConf& conf, const std::vector<std::string>& texts)
{
    KeyRecord record;
    for (const std::string& text : texts) {
        auto in = std::make_unique<RecordingIni>();
        in->parseText(text.data(), static_cast<int>(text.size()));
        RecordingIni* reads = in.get();
        conf.adoptIniFile(std::move(in));
        conf.loadViewerSettings();
        record.read.insert(reads->read.begin(), reads->read.end());  // the ini goes with the next one
    }
    auto out = std::make_unique<RecordingIni>();
    RecordingIni* writes = out.get();
    conf.adoptIniFile(std::move(out));
    conf.saveViewerSettings();
    record.written = writes->written;
    return record;
}

inline void checkKeyAudit(const std::string& fixture, const std::set<std::string>& sections,
                          const std::set<RecordingIni::Key>& readOnly, ConfHost* host = nullptr)
{
    QXImageConf conf;
    conf.setHost(host);
    const KeyRecord keys = recordKeys(conf, {fixture});
    std::set<RecordingIni::Key> notWritten;
    std::set<RecordingIni::Key> notRead;
    for (const auto& key : keys.read) {
        if (sections.count(key.first) && !keys.written.count(key))
            notWritten.insert(key);
    }
    for (const auto& key : keys.written) {
        if (sections.count(key.first) && !keys.read.count(key))
            notRead.insert(key);
    }
    EXPECT_EQ(notWritten, readOnly);
    EXPECT_TRUE(notRead.empty()) << notRead.begin()->first << " " << notRead.begin()->second;
}

// A host that logs into a folder of the fixture.
class LoggingHost : public ConfTestHost {
public:
    explicit LoggingHost(const TempDir& dir) :
        ConfTestHost(dir), folder((dir / "log").string()), logger(Logger::kDebug, folder.c_str(), "conf", 1)
    {
    }
    Logger* getLogger() override { return &logger; }
    // The log lines that name the key with the word ("missing", "malformed").
    int count(const std::string& section, const std::string& key, const std::string& word) const
    {
        const std::string needle = "[" + section + "] " + key + " " + word;
        int lines = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                lines += line.find(needle) != std::string::npos;
        }
        return lines;
    }
    std::string folder;
    Logger logger;
};


// A key left out and a key holding a malformed text (null: the kind has no
// malformed text): each takes the default with one log line.
struct MalformedCase {
    const char* section;
    const char* key;
    const char* malformed;
    Get get;
    const char* defaultText;
};

inline void checkMissingAndMalformed(const std::vector<MalformedCase>& cases)
{
    for (const MalformedCase& c : cases) {
        {
            TempDir dir;
            LoggingHost host(dir);
            QXImageConf conf;
            conf.setHost(&host);
            loadText(conf, "");
            EXPECT_EQ(c.get(conf), c.defaultText) << c.key;
            EXPECT_EQ(host.count(c.section, c.key, "missing"), 1) << c.key;
        }
        if (!c.malformed)
            continue;
        TempDir dir;
        LoggingHost host(dir);
        QXImageConf conf;
        conf.setHost(&host);
        loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.malformed + "\n");
        EXPECT_EQ(c.get(conf), c.defaultText) << c.key;
        EXPECT_EQ(host.count(c.section, c.key, "malformed"), 1) << c.key;
        EXPECT_EQ(host.count(c.section, c.key, "missing"), 0) << c.key;
    }
}

} // namespace mtm
