#pragma once

// The reading and writing side of the settings sections: the ini files a
// load or save works on, by source number, and typed reads that read each
// value once as text and tell a missing value from a malformed one. Both
// give the caller's default and one log line naming the section, the key and
// the text: DEBUG for a missing value (a fresh ini would flood the log
// otherwise), WARNING for a malformed one.

#include "settings/config/SettingText.h"
#include "util/WinTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IniFile;
class Logger;

class SettingsIo {
public:
    // The ini files by source; the viewer ini is source 0 by convention of
    // the viewer settings.
    static constexpr int kMaxSources = 4;

    // The log lines go to the sink when one is set, else to the logger (none
    // without one).
    using LogSink = std::function<void(int level, const std::string& line)>;

    SettingsIo() = default;
    explicit SettingsIo(IniFile* ini, Logger* logger = nullptr);

    void setIni(int source, IniFile* ini);
    IniFile* ini(int source) const;
    void setLogger(Logger* logger) { log = logger; }
    void setLogSink(LogSink sink) { logSink = std::move(sink); }

    // The stored text; nothing when the source has no ini or the ini lacks
    // the key. One look-up in the usual case.
    std::optional<std::string> text(int source, const std::string& section, const std::string& key) const;

    // Typed reads. A present value that is empty reads as missing, except
    // for texts, where the empty text is a value.
    bool readBool(int source, const std::string& section, const std::string& key, bool defaultValue) const;
    std::int32_t readInt(int source, const std::string& section, const std::string& key,
                         std::int32_t defaultValue) const;
    double readReal(int source, const std::string& section, const std::string& key, double defaultValue) const;
    std::string readText(int source, const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
    COLORREF readColor(int source, const std::string& section, const std::string& key,
                       COLORREF defaultValue) const;
    POINT readPoint(int source, const std::string& section, const std::string& key, POINT defaultValue) const;
    RECT readRect(int source, const std::string& section, const std::string& key, RECT defaultValue) const;
    // A word of the table. Missing: the default text when one is given, else
    // the fallback. A text that is not in the table gives the fallback (the
    // empty text quietly: it is what a number without a word is saved as).
    int readWord(int source, const std::string& section, const std::string& key, SettingWords words,
                 int fallback, const char* defaultText = nullptr) const;

    // Writes through the typed setters of the source's ini; false without one.
    bool writeBool(int source, const std::string& section, const std::string& key, bool value);
    bool writeInt(int source, const std::string& section, const std::string& key, std::int32_t value);
    bool writeReal(int source, const std::string& section, const std::string& key, double value);
    bool writeText(int source, const std::string& section, const std::string& key, const std::string& value);
    bool writeColor(int source, const std::string& section, const std::string& key, COLORREF value);
    bool writePoint(int source, const std::string& section, const std::string& key, POINT value);
    bool writeRect(int source, const std::string& section, const std::string& key, RECT value);
    bool writeWord(int source, const std::string& section, const std::string& key, SettingWords words,
                   int number);

    // The two log lines of a typed read.
    void noteMissing(const std::string& section, const std::string& key, const std::string& defaultText) const;
    void noteMalformed(const std::string& section, const std::string& key, const std::string& text,
                       const std::string& defaultText) const;

private:
    template <class T, class Parse, class Show>
    T readParsed(int source, const std::string& section, const std::string& key, T defaultValue, Parse parse,
                 Show show) const;
    void writeLog(int level, const std::string& line) const;

    std::array<IniFile*, kMaxSources> inis{};
    Logger* log = nullptr;
    LogSink logSink;
};
