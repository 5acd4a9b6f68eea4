#include "settings/config/SettingsIo.h"

#include "settings/IniFile.h"
#include "util/Logger.h"

#include <string_view>

namespace {

// A default no stored value equals (a stored value holds no byte 0x01 pair
// like this one in practice; an equal value is looked up again).
const std::string kAbsent("\x01\x02qx-absent\x02\x01", 14);

std::string showBool(bool v)
{
    return v ? "true" : "false";
}

std::string showInt(std::int32_t v)
{
    return std::to_string(v);
}

std::string showReal(double v)
{
    return IniFile::formatDouble(v);
}

std::string showColor(COLORREF c)
{
    return std::to_string(colorRed(c)) + "," + std::to_string(colorGreen(c)) + "," + std::to_string(colorBlue(c));
}

std::string showPoint(POINT p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string showRect(RECT r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

SettingsIo::SettingsIo(IniFile* ini, Logger* logger) : log(logger)
{
    inis[0] = ini;
}

void SettingsIo::setIni(int source, IniFile* ini)
{
    if (source >= 0 && source < kMaxSources)
        inis[static_cast<std::size_t>(source)] = ini;
}

IniFile* SettingsIo::ini(int source) const
{
    if (source < 0 || source >= kMaxSources)
        return nullptr;
    return inis[static_cast<std::size_t>(source)];
}

std::optional<std::string> SettingsIo::text(int source, const std::string& section, const std::string& key) const
{
    const IniFile* file = ini(source);
    if (!file)
        return std::nullopt;
    std::string value = file->getValue(section, key, kAbsent);
    if (value == kAbsent && !file->hasKey(section, key))
        return std::nullopt;
    return value;
}

void SettingsIo::writeLog(int level, const std::string& line) const
{
    if (logSink)
        logSink(level, line);
    else if (log)
        log->write(level, line);
}

void SettingsIo::noteMissing(const std::string& section, const std::string& key,
                             const std::string& defaultText) const
{
    if (!logSink && !log)
        return;
    writeLog(Logger::kDebug, "[" + section + "] " + key + " missing: default \"" + defaultText + "\"");
}

void SettingsIo::noteMalformed(const std::string& section, const std::string& key, const std::string& text,
                               const std::string& defaultText) const
{
    if (!logSink && !log)
        return;
    writeLog(Logger::kWarning,
             "[" + section + "] " + key + " malformed \"" + text + "\": default \"" + defaultText + "\"");
}

template <class T, class Parse, class Show>
T SettingsIo::readParsed(int source, const std::string& section, const std::string& key, T defaultValue,
                         Parse parse, Show show) const
{
    std::optional<std::string> stored = text(source, section, key);
    if (!stored || stored->empty()) {
        noteMissing(section, key, show(defaultValue));
        return defaultValue;
    }
    T value = defaultValue;
    if (parse(std::string_view(*stored), value))
        return value;
    noteMalformed(section, key, *stored, show(defaultValue));
    return defaultValue;
}

bool SettingsIo::readBool(int source, const std::string& section, const std::string& key, bool defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parseBool, showBool);
}

std::int32_t SettingsIo::readInt(int source, const std::string& section, const std::string& key,
                                 std::int32_t defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parseInt, showInt);
}

double SettingsIo::readReal(int source, const std::string& section, const std::string& key,
                            double defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parseReal, showReal);
}

COLORREF SettingsIo::readColor(int source, const std::string& section, const std::string& key,
                               COLORREF defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parseColor, showColor);
}

POINT SettingsIo::readPoint(int source, const std::string& section, const std::string& key,
                            POINT defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parsePoint, showPoint);
}

RECT SettingsIo::readRect(int source, const std::string& section, const std::string& key, RECT defaultValue) const
{
    return readParsed(source, section, key, defaultValue, SettingText::parseRect, showRect);
}

std::string SettingsIo::readText(int source, const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    std::optional<std::string> stored = text(source, section, key);
    if (!stored) {
        noteMissing(section, key, defaultValue);
        return defaultValue;
    }
    return *stored;
}

int SettingsIo::readWord(int source, const std::string& section, const std::string& key, SettingWords words,
                         int fallback, const char* defaultText) const
{
    std::optional<std::string> stored = text(source, section, key);
    if (!stored) {
        if (defaultText) {
            noteMissing(section, key, defaultText);
            return SettingText::fromName(words, defaultText, fallback);
        }
        noteMissing(section, key, SettingText::nameOf(words, fallback));
        return fallback;
    }
    int number = fallback;
    if (SettingText::numberOf(words, *stored, number))
        return number;
    if (stored->empty())
        noteMissing(section, key, SettingText::nameOf(words, fallback));
    else
        noteMalformed(section, key, *stored, SettingText::nameOf(words, fallback));
    return fallback;
}

bool SettingsIo::writeBool(int source, const std::string& section, const std::string& key, bool value)
{
    IniFile* file = ini(source);
    return file && file->setBool(section, key, value);
}

bool SettingsIo::writeInt(int source, const std::string& section, const std::string& key, std::int32_t value)
{
    IniFile* file = ini(source);
    return file && file->setInt(section, key, value);
}

bool SettingsIo::writeReal(int source, const std::string& section, const std::string& key, double value)
{
    IniFile* file = ini(source);
    return file && file->setDouble(section, key, value);
}

bool SettingsIo::writeText(int source, const std::string& section, const std::string& key,
                           const std::string& value)
{
    IniFile* file = ini(source);
    return file && file->setString(section, key, value);
}

bool SettingsIo::writeColor(int source, const std::string& section, const std::string& key, COLORREF value)
{
    IniFile* file = ini(source);
    return file && file->setColor(section, key, value);
}

bool SettingsIo::writePoint(int source, const std::string& section, const std::string& key, POINT value)
{
    IniFile* file = ini(source);
    return file && file->setPoint(section, key, value);
}

bool SettingsIo::writeRect(int source, const std::string& section, const std::string& key, RECT value)
{
    IniFile* file = ini(source);
    return file && file->setRect(section, key, value);
}

bool SettingsIo::writeWord(int source, const std::string& section, const std::string& key, SettingWords words,
                           int number)
{
    return writeText(source, section, key, SettingText::nameOf(words, number));
}
