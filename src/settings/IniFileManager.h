#pragma once

// The ordered settings object: sections and keys keep the order in which they
// were read or created, and the comment and blank lines of a hand-edited file
// stay at their place when it is written back. A value may run over several
// lines (continuation lines begin with a TAB). A changed object that was never
// rewritten with save2 saves itself when it is destroyed.
//
// Files are read as UTF-8 where a line is valid UTF-8, else in the legacy code
// page of the language; they are written in UTF-8 with the line ends of the
// file that was read (CR LF for a new file). Every write goes to a temporary
// file in the same folder, which is flushed to disk and renamed over the old
// file, so a failed write leaves the old file as it was.
//
// A settings table holds one row per key (iniSection, iniKey, iniValue). An
// object loaded from a table stores only the sections that changed and
// deletes the rows of removed sections; any other object writes all its
// sections. Each store is one transaction, and the table is created when it
// is missing.

#include "settings/IniFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IniFileManager : public IniFile {
public:
    class KeyData {
    public:
        virtual ~KeyData() = default;
        std::string leadingText;  // unrecognised lines before the key line, each ending in LF
        std::string key;
        std::string value;        // raw: may hold LF (continuation lines) and enclosing quotes
    };

    class SectionData {
    public:
        virtual ~SectionData() = default;
        bool modified = false;
        std::string leadingText;  // unrecognised lines before the header, each ending in LF
        std::string name;
        std::vector<std::unique_ptr<KeyData>> keys;
    };

    // The outcome of one attempt at writing a file: the step that failed and
    // its cause number (1 generic, 2 not found, 3 bad path, 4 too many open
    // files, 5 access denied, 6 invalid file, 7 remove current folder, 8 folder
    // full, 9 bad seek, 10 hardware I/O, 11 sharing violation, 12 lock
    // violation, 13 disk full, 14 end of file).
    struct FileError {
        std::string step;
        int cause = 0;
        bool closeFailed = false;
    };

    IniFileManager() = default;
    ~IniFileManager() override;

    bool hasKey(const std::string& section, const std::string& key) const override;
    bool hasSection(const std::string& section) const override;
    bool removeSection(const std::string& section, bool keysOnly) override;
    bool getSectionNames(std::vector<std::string>& out, const std::string& prefix) const override;
    bool getKeyNames(std::vector<std::string>& out, const std::string& section,
                     const std::string& prefix) const override;
    bool open(DBManager* db, const char* table, int retries, int waitMs) override;
    bool parseFile(std::istream& file) override;
    bool openFile(const char* path, int retries) override;
    bool saveTable(DBManager* db, const char* table, int retries, int waitMs) override;
    bool save(const char* path, int retries, int sleepMs) override;
    bool save2(Logger* logger, const char* path, int retries, int sleepMs) override;
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override;
    std::string getValue(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override;

    // Hands every key of the section with its value (as getValue reads it)
    // to visit, in stored order; false when the section is missing. One pass
    // over the section, whatever its size.
    bool forEachValue(const std::string& section,
                      const std::function<void(const std::string& key, const std::string& value)>& visit) const;

    // The whole object in file layout with LF line ends.
    std::string toText() const;
    // Only that section (only true) or every other section (only false),
    // followed by the trailing text.
    std::string toTextFiltered(const std::string& section, const bool& only) const;
    // Reads ini text from memory: length bytes, CR skipped, each LF ends a
    // line, bytes after the last LF are not read. Always true.
    bool parseText(const char* text, int length);
    // Writes every key, raw value, into target; false for a null target.
    bool copyTo(IniFile* target) const;
    bool isEmpty() const { return sections.empty(); }
    // Empties the object (the save2 mark stays).
    void clear();

    // The cause number of an operating-system error code.
    static int causeOfErrno(int error);
    // Writes the cause of a file error to the log (nothing without a logger).
    static void logFileError(Logger* logger, const std::string& operation, const std::string& step,
                             const FileError& error);
    // The log text of a file error.
    static std::string fileErrorText(const std::string& operation, const std::string& step, int cause);

    const std::string& getPath() const { return path; }
    bool isModified() const { return modified; }
    bool isSave2Target() const { return save2Target; }
    // The destructor then leaves the file alone, as after save2.
    void keepFileOnDelete() { save2Target = true; }

protected:
    // One attempt at replacing the file at target with content: a temporary
    // file in the same folder, written, flushed to disk and renamed into
    // place. On failure the old file is untouched and no temporary file stays.
    virtual bool writeFile(const std::string& target, const std::string& content, FileError& error);

private:
    struct ParseState;
    class IniRecordReader;

    SectionData* findSection(const std::string& name) const;
    static KeyData* findKey(const SectionData& section, const std::string& key);
    void appendLayout(std::string& out, const SectionData& section) const;
    std::string diskText(const std::string& layout) const;
    void clearSectionFlags();
    bool refusesWriting() const;
    // The steps before a write that save and save2 share: a result when the
    // call ends there, else the folders of the path exist.
    std::optional<bool> beforeWriting(const char* filePath);
    void parseLine(ParseState& state, const std::string& line, bool fileRule);
    // The sections a store writes: the changed ones of an object loaded from
    // the table, else all.
    std::vector<const SectionData*> sectionsToStore() const;

    std::string path;
    std::string trailingText;
    std::vector<std::unique_ptr<SectionData>> sections;
    std::vector<std::string> removedSections;  // sorted by byte value, no duplicates; kept until a store commits
    bool modified = false;
    bool loadedFromTable = false;
    bool save2Target = false;
    // The path whose file exists but could not be read: never written over.
    std::string unreadPath;
    // Line ends on disk: those of the file read, CR LF for a new file.
    bool crlf = true;
};
