#include "settings/IniFile.h"

#include "util/CReplacement.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

#include <array>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <iostream>
#include <system_error>
#include <thread>

namespace {

// Written once at start-up, read freely afterwards.
int gRetryCount = 3;
int gRetryWaitMs = 300;
Logger* gLogger = nullptr;
std::function<void(const std::string&)> gMessageBox;

const std::string kEmpty;

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    util::replaceAll(text, from, to);
    return text;
}

int parseIntElement(const std::string& text)
{
    std::int32_t v = 0;
    if (!util::parseInt32(text, v))
        throw IniReadException();
    return v;
}

double parseDoubleElement(const std::string& text)
{
    double v = 0;
    if (!util::parseDouble(text, v))
        throw IniReadException();
    return v;
}

// The first N comma-separated elements of a stored point, rectangle or
// vector (empty elements count; further ones are not looked at). False, with
// nothing usable in out, when the text is empty or an element is missing or
// malformed.
template <class T, std::size_t N, class Parse>
bool readElements(const std::string& text, std::array<T, N>& out, Parse parse)
{
    if (text.empty())
        return false;
    const std::vector<std::string> parts = util::splitString(text, ",");
    try {
        for (std::size_t i = 0; i < N; ++i) {
            if (i >= parts.size())
                throw IniReadException();
            out[i] = parse(parts[i]);
        }
        return true;
    } catch (const IniReadException&) {
        return false;
    }
}

// Clamped only when min < max.
template <class T>
T clampWhenRanged(T value, T min, T max)
{
    if (min < max) {
        if (value < min)
            return min;
        if (value > max)
            return max;
    }
    return value;
}

std::string joinNumbers(std::initializer_list<long long> numbers)
{
    std::string out;
    for (long long n : numbers) {
        if (!out.empty())
            out += ',';
        out += std::to_string(n);
    }
    return out;
}

// Whole-text match of \s*([0-9]+)\s*,\s*([0-9]+)\s*,\s*([0-9]+), each number 0..255.
bool parseColor(const std::string& text, COLORREF& color)
{
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t pos = 0;
    std::array<int, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            while (pos < text.size() && isBlank(text[pos]))
                ++pos;
            if (pos >= text.size() || text[pos] != ',')
                return false;
            ++pos;
        }
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        std::size_t begin = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        if (pos == begin)
            return false;
        std::int32_t v = 0;
        if (!util::parseInt32(std::string_view(text).substr(begin, pos - begin), v) || v > 255)
            return false;
        parts[i] = v;
    }
    if (pos != text.size())
        return false;
    color = makeColorRef(static_cast<unsigned>(parts[0]), static_cast<unsigned>(parts[1]),
                            static_cast<unsigned>(parts[2]));
    return true;
}

std::string formatReal(double value)
{
    // "%g" first: its text wherever it reads back exactly.
    std::string text = util::formatG(value);
    double back = 0;
    if (util::parseDouble(text, back) && (back == value || (back != back && value != value)))
        return text;
    std::array<char, 64> buffer{};
    auto s = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), s.ptr);
}

std::string formatFixed16(double value)
{
    // Large enough for the longest double with sixteen decimals.
    std::array<char, 400> buffer{};
    auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 16);
    return std::string(buffer.data(), r.ptr);
}

} // namespace

// Process-wide settings --------------------------------------------------------

void IniFile::setRetryPolicy(int count, int waitMs)
{
    gRetryCount = count;
    gRetryWaitMs = waitMs;
}

int IniFile::retryCount()
{
    return gRetryCount;
}

int IniFile::retryWaitMs()
{
    return gRetryWaitMs;
}

void IniFile::setLogger(Logger* logger)
{
    gLogger = logger;
}

Logger* IniFile::logger()
{
    return gLogger;
}

void IniFile::setMessageBoxHandler(std::function<void(const std::string&)> handler)
{
    gMessageBox = std::move(handler);
}

void IniFile::writeLog(Logger* logger, int level, const std::string& text)
{
    if (logger)
        logger->write(level, text, "");
}

void IniFile::showMessageBox(const std::string& text)
{
    if (gMessageBox)
        gMessageBox(text);
    else
        std::cerr << text << '\n';
}

// Texts and booleans -------------------------------------------------------------

bool IniFile::textToBool(const std::string& text, bool defaultValue)
{
    return defaultValue ? text != "false" : text == "true";
}

std::string IniFile::getString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const
{
    return getValue(section, key, defaultValue);
}

bool IniFile::setString(const std::string& section, const std::string& key, const std::string& value)
{
    return setValue(section, key, value);
}

bool IniFile::setText(const std::string& section, const std::string& key, const char* value)
{
    return setValue(section, key, value ? std::string(value) : std::string());
}

bool IniFile::getBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return textToBool(getValue(section, key, kEmpty), defaultValue);
}

bool IniFile::getBoolOrBeta(bool betaResult, const std::string& section, const std::string& key,
                            bool defaultValue) const
{
    std::string text = getValue(section, key, kEmpty);
    if (text.empty())
        text = defaultValue ? "true" : "false";
    if (text == "beta")
        return betaResult;
    return text == "true";
}

bool IniFile::setBool(const std::string& section, const std::string& key, bool value)
{
    return setValue(section, key, value ? "true" : "false");
}

bool IniFile::setFlag(const std::string& section, const std::string& key, int value)
{
    return setBool(section, key, value != 0);
}

// Numbers ----------------------------------------------------------------------

int IniFile::getInt(const std::string& section, const std::string& key, int defaultValue, int min, int max) const
{
    std::int32_t value = defaultValue;
    if (!util::parseInt32(getValue(section, key, kEmpty), value))
        value = defaultValue;
    return clampWhenRanged(value, min, max);
}

bool IniFile::setInt(const std::string& section, const std::string& key, int value)
{
    return setValue(section, key, std::to_string(value));
}

double IniFile::getDouble(const std::string& section, const std::string& key, double defaultValue, double min,
                          double max) const
{
    double value = defaultValue;
    if (!util::parseDouble(getValue(section, key, kEmpty), value))
        value = defaultValue;
    return clampWhenRanged(value, min, max);
}

bool IniFile::setDouble(const std::string& section, const std::string& key, double value)
{
    return setValue(section, key, formatReal(value));
}

std::string IniFile::formatDouble(double value)
{
    return formatReal(value);
}

// Colours, points, rectangles, vectors --------------------------------------------

bool IniFile::parseColorText(const std::string& text, COLORREF& color)
{
    return parseColor(text, color);
}

COLORREF IniFile::getColor(const std::string& section, const std::string& key, COLORREF defaultValue) const
{
    COLORREF color = defaultValue;
    return parseColor(getValue(section, key, kEmpty), color) ? color : defaultValue;
}

bool IniFile::setColor(const std::string& section, const std::string& key, COLORREF value)
{
    return setValue(section, key, joinNumbers({colorRed(value), colorGreen(value), colorBlue(value)}));
}

POINT IniFile::getPoint(const std::string& section, const std::string& key, POINT defaultValue) const
{
    std::array<std::int32_t, 2> v{};
    if (!readElements(getValue(section, key, kEmpty), v, parseIntElement))
        return defaultValue;
    return POINT{v[0], v[1]};
}

bool IniFile::setPoint(const std::string& section, const std::string& key, POINT value)
{
    return setValue(section, key, joinNumbers({value.x, value.y}));
}

RECT IniFile::getRect(const std::string& section, const std::string& key, RECT defaultValue) const
{
    std::array<std::int32_t, 4> v{};
    if (!readElements(getValue(section, key, kEmpty), v, parseIntElement))
        return defaultValue;
    return RECT{v[0], v[1], v[2], v[3]};
}

bool IniFile::setRect(const std::string& section, const std::string& key, RECT value)
{
    return setValue(section, key, joinNumbers({value.left, value.top, value.right, value.bottom}));
}

dPoint IniFile::getVector3(const std::string& section, const std::string& key, const dPoint& defaultValue) const
{
    std::array<double, 3> v{};
    if (!readElements(getValue(section, key, kEmpty), v, parseDoubleElement))
        return defaultValue;
    dPoint result(defaultValue);
    result.setX(v[0]);
    result.setY(v[1]);
    result.setZ(v[2]);
    return result;
}

bool IniFile::setVector3(const std::string& section, const std::string& key, const dPoint& value)
{
    return setValue(section, key, formatFixed16(value.x) + "," + formatFixed16(value.y) + "," + formatFixed16(value.z));
}

// Multi-line texts ------------------------------------------------------------------

std::string IniFile::getMultiline(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const
{
    std::string text = getValue(section, key, kEmpty);
    return replaced(text.empty() ? defaultValue : text, "<br>", "\r\n");
}

bool IniFile::setMultiline(const std::string& section, const std::string& key, const std::string& text)
{
    return setValue(section, key, replaced(replaced(text, "\r\n", "\n"), "\n", "<br>"));
}

bool IniFile::setMultilineText(const std::string& section, const std::string& key, const char* text)
{
    return setMultiline(section, key, text ? std::string(text) : std::string());
}

// Numbered lists and copies -----------------------------------------------------------

void IniFile::getValueList(std::vector<std::string>& out, const std::string& section,
                           const std::string& prefix) const
{
    out.clear();
    std::vector<std::string> keys;
    getKeyNames(keys, section, prefix);
    for (const auto& key : keys)
        out.push_back(getValue(section, key, kEmpty));
}

bool IniFile::setValueList(const std::vector<std::string>& values, const std::string& section,
                           const std::string& prefix, int start)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        long long number = static_cast<long long>(start) + static_cast<long long>(i);
        if (!setValue(section, prefix + std::to_string(number), values[i]))
            return false;
    }
    return true;
}

void IniFile::copyValue(const IniFile& source, const std::string& section, const std::string& key)
{
    copyValueFrom(section, key, source, section, key);
}

void IniFile::copyValueFrom(const std::string& section, const std::string& key, const IniFile& source,
                            const std::string& sourceSection, const std::string& sourceKey)
{
    std::string value = source.getValue(sourceSection, sourceKey, kEmpty);
    if (!value.empty())
        setValue(section, key, value);
}

void IniFile::copySection(const IniFile& source, const std::string& section)
{
    removeSection(section, true);
    std::vector<std::string> keys;
    source.getKeyNames(keys, section, kEmpty);
    for (const auto& key : keys)
        setValue(section, key, source.getValue(section, key, kEmpty));
}

IniFile::ReadOutcome IniFile::readFileWithRetries(const std::string& path, int retries, std::string& bytes)
{
    // A settings file larger than this is not read (and so never written over).
    constexpr std::size_t kMaxFileSize = 64u << 20;
    int allowed = retries == -1 ? retryCount() : retries;
    if (allowed < 0)
        allowed = 0;
    for (int attempt = 0;; ++attempt) {
        FileUtil::ReadResult r = FileUtil::readSmallFile(path, bytes, kMaxFileSize);
        if (r == FileUtil::ReadResult::ok)
            return ReadOutcome::ok;
        if (r == FileUtil::ReadResult::missing)
            return ReadOutcome::missing;
        if (attempt >= allowed)
            return ReadOutcome::failed;
        if (retryWaitMs() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(retryWaitMs()));
    }
}
