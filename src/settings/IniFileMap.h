#pragma once

// The lean, read-mostly settings object: sections and keys kept sorted by
// byte value, read from ini files, ini replies of the application server or
// a settings table, and looked up. It keeps no comments, no layout and no
// path, and cannot write a file or a table. Values are stored trimmed and
// returned as stored (enclosing quotes stay); empty names are valid.

#include "settings/IniFile.h"

#include <map>
#include <string>

class IniFileMap : public IniFile {
public:
    IniFileMap() = default;
    ~IniFileMap() override;

    bool hasKey(const std::string& section, const std::string& key) const override;
    bool hasSection(const std::string& section) const override;
    // Always true, also for a missing section.
    bool removeSection(const std::string& section, bool keysOnly) override;
    // Empties out first.
    bool getSectionNames(std::vector<std::string>& out, const std::string& prefix) const override;
    bool getKeyNames(std::vector<std::string>& out, const std::string& section,
                     const std::string& prefix) const override;
    // Merges "SELECT iniSection, iniKey, iniValue FROM <table>"; a later row
    // replaces an earlier one with the same names. False for a database error
    // (rows read so far stay) and for a table name that is not an identifier.
    bool open(DBManager* db, const char* table, int retries, int waitMs) override;
    // Merges ini text: the first value of a key stays.
    bool parseFile(std::istream& file) override;
    bool openFile(const char* path, int retries) override;
    bool saveTable(DBManager* db, const char* table, int retries, int waitMs) override;
    bool save(const char* path, int retries, int sleepMs) override;
    bool save2(Logger* logger, const char* path, int retries, int sleepMs) override;
    // Always true.
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override;
    std::string getValue(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override;

private:
    class TableReader;
    using Section = std::map<std::string, std::string>;
    std::map<std::string, Section> sections;
};
