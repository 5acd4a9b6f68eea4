#pragma once

// The settings interface: named sections holding named keys with text values,
// read and written the same way whether they come from an ini file, a text
// reply of the application server or a settings table. On top of the virtual
// operations sit typed accessors that fix how booleans, numbers, colours,
// points, rectangles, vectors, multi-line texts and numbered lists are stored
// as text. Section and key names compare byte for byte.

#include "util/WinTypes.h"
#include "util/dPoint.h"

#include <exception>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class Logger;
class DBManager;

// Raised by the element parsers of the typed getters for a missing element or
// an out-of-range colour component; never leaves a getter.
class IniReadException : public std::exception {
public:
    const char* what() const noexcept override { return "IniReadException"; }
};

class IniFile {
public:
    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    virtual ~IniFile() = default;

    // True when the section exists and holds the key.
    virtual bool hasKey(const std::string& section, const std::string& key) const = 0;
    virtual bool hasSection(const std::string& section) const = 0;
    // keysOnly empties the section and keeps it; otherwise it is removed.
    virtual bool removeSection(const std::string& section, bool keysOnly) = 0;
    // Appends the section names that begin with prefix (the empty prefix takes
    // all); true when out is not empty afterwards.
    virtual bool getSectionNames(std::vector<std::string>& out, const std::string& prefix) const = 0;
    // Empties out, then fills it with the key names of the section that begin
    // with prefix; false when the section is missing or nothing was delivered.
    virtual bool getKeyNames(std::vector<std::string>& out, const std::string& section,
                             const std::string& prefix) const = 0;
    // Loads the rows of a settings table.
    virtual bool open(DBManager* db, const char* table, int retries, int waitMs) = 0;
    // Reads ini text from an open file.
    virtual bool parseFile(std::istream& file) = 0;
    // Reads a file; retries -1 takes the process-wide retry count.
    virtual bool openFile(const char* path, int retries) = 0;
    virtual bool saveTable(DBManager* db, const char* table, int retries, int waitMs) = 0;
    // Writes the file (a null path: the remembered one).
    virtual bool save(const char* path, int retries, int sleepMs) = 0;
    // Rewrites the file so that a failure never loses the last good copy, and
    // reports every failure to the log and to the user.
    virtual bool save2(Logger* logger, const char* path, int retries, int sleepMs) = 0;
    virtual bool setValue(const std::string& section, const std::string& key, const std::string& value) = 0;
    // The stored value, or the default when the section or key is missing.
    virtual std::string getValue(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const = 0;

    // Process-wide settings of the settings layer, set once at start-up --------

    // Read attempts of openFile (retries when its argument is -1) and the wait
    // between two attempts.
    static void setRetryPolicy(int count, int waitMs);
    static int retryCount();
    static int retryWaitMs();
    // The logger of the settings objects' destructors (null: none).
    static void setLogger(Logger* logger);
    static Logger* logger();
    // Where the settings layer shows a message to the user (a modal box in the
    // program). Without a handler the text goes to the standard error stream.
    static void setMessageBoxHandler(std::function<void(const std::string& text)> handler);

    // Typed accessors --------------------------------------------------------
    // Every getter reads with an empty default, so a key present with an empty
    // value reads like a missing one, and a malformed value gives the default.

    static bool textToBool(const std::string& text, bool defaultValue);

    std::string getString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    bool setString(const std::string& section, const std::string& key, const std::string& value);
    bool setText(const std::string& section, const std::string& key, const char* value);

    bool getBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // "beta" gives betaResult; otherwise only "true" is true.
    bool getBoolOrBeta(bool betaResult, const std::string& section, const std::string& key, bool defaultValue) const;
    bool setBool(const std::string& section, const std::string& key, bool value);
    bool setFlag(const std::string& section, const std::string& key, int value);

    // Clamped to min..max only when min < max (the default too).
    int getInt(const std::string& section, const std::string& key, int defaultValue, int min, int max) const;
    bool setInt(const std::string& section, const std::string& key, int value);
    double getDouble(const std::string& section, const std::string& key, double defaultValue, double min,
                     double max) const;
    // The "%g" text where that reads back to the same value, else the shortest
    // text that does.
    bool setDouble(const std::string& section, const std::string& key, double value);
    // The text setDouble stores for a value.
    static std::string formatDouble(double value);

    // "r,g,b"; the whole text, each number 0 to 255, blanks around them allowed.
    static bool parseColorText(const std::string& text, COLORREF& color);
    COLORREF getColor(const std::string& section, const std::string& key, COLORREF defaultValue) const;
    bool setColor(const std::string& section, const std::string& key, COLORREF value);
    // "x,y"
    POINT getPoint(const std::string& section, const std::string& key, POINT defaultValue) const;
    bool setPoint(const std::string& section, const std::string& key, POINT value);
    // "left,top,right,bottom"
    RECT getRect(const std::string& section, const std::string& key, RECT defaultValue) const;
    bool setRect(const std::string& section, const std::string& key, RECT value);
    // "x,y,z", each with sixteen decimals.
    dPoint getVector3(const std::string& section, const std::string& key, const dPoint& defaultValue) const;
    bool setVector3(const std::string& section, const std::string& key, const dPoint& value);

    // Line breaks are stored as "<br>" and read back as CR LF.
    std::string getMultiline(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const;
    bool setMultiline(const std::string& section, const std::string& key, const std::string& text);
    bool setMultilineText(const std::string& section, const std::string& key, const char* text);

    // The values of the keys of the section that begin with prefix, in the
    // order the implementation delivers the key names.
    void getValueList(std::vector<std::string>& out, const std::string& section, const std::string& prefix) const;
    // Writes prefix<start>, prefix<start+1>, ...; stops at the first failing
    // write. Keys of a longer earlier list stay.
    bool setValueList(const std::vector<std::string>& values, const std::string& section, const std::string& prefix,
                      int start);

    // Copies a non-empty value of the source under the same names.
    void copyValue(const IniFile& source, const std::string& section, const std::string& key);
    void copyValueFrom(const std::string& section, const std::string& key, const IniFile& source,
                       const std::string& sourceSection, const std::string& sourceKey);
    // Replaces the keys of the section with those of the source (empty values too).
    void copySection(const IniFile& source, const std::string& section);

protected:
    // Reads a whole settings file for openFile: a missing file answers
    // missing at once; a file that cannot be read is tried again after the
    // process-wide wait, retries times (-1: the process-wide count).
    enum class ReadOutcome { ok, missing, failed };
    static ReadOutcome readFileWithRetries(const std::string& path, int retries, std::string& bytes);

    // The log line and the message box of the settings layer.
    static void writeLog(Logger* logger, int level, const std::string& text);
    static void showMessageBox(const std::string& text);
};
