#include "util/VMkStream.h"

#include "util/CodePage.h"
#include "util/TextUtil.h"

#include <charconv>
#include <limits>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Valid UTF-8 as it is; every byte that begins no character becomes U+FFFD.
std::string wellFormedUtf8(std::string text)
{
    if (util::isValidUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = util::charLength(text, i);
        std::string_view ch = std::string_view(text).substr(i, n);
        if (util::isValidUtf8(ch)) {
            out += ch;
            i += n;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string formatDouble(double value, std::chars_format format, int precision)
{
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

} // namespace

// Reading -------------------------------------------------------------------------

std::uint64_t VMkStream::readOrdered(int bytes, bool reverse)
{
    std::uint8_t b[8] = {};
    read(b, static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        int k = reverse ? i : bytes - 1 - i;  // most significant byte first
        value = (value << 8) | b[k];
    }
    return value;
}

std::uint8_t VMkStream::readByte()
{
    return static_cast<std::uint8_t>(readOrdered(1, false));
}

std::uint16_t VMkStream::readU16()
{
    return static_cast<std::uint16_t>(readOrdered(2, bigEndian));
}

std::uint16_t VMkStream::readU16Native()
{
    return static_cast<std::uint16_t>(readOrdered(2, false));
}

std::uint32_t VMkStream::readU32()
{
    return static_cast<std::uint32_t>(readOrdered(4, bigEndian));
}

std::uint64_t VMkStream::remaining() const
{
    std::uint64_t s = size();
    std::uint64_t p = position();
    return p < s ? s - p : 0;
}

std::string VMkStream::readLine()
{
    std::string line;
    char c = 0;
    while (read(&c, 1) == 1) {
        line += c;
        if (c == '\n') {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            break;
        }
    }
    return line;
}

// Writing -------------------------------------------------------------------------

void VMkStream::writeOrdered(std::uint64_t value, int bytes, bool reverse)
{
    std::uint8_t b[8];
    for (int i = 0; i < bytes; ++i) {
        int k = reverse ? bytes - 1 - i : i;  // little-endian puts the low byte first
        b[k] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    write(b, static_cast<std::size_t>(bytes));
}

void VMkStream::writeByte(std::uint8_t value)
{
    write(&value, 1);
}

void VMkStream::writeU16(std::uint16_t value)
{
    writeOrdered(value, 2, bigEndian);
}

void VMkStream::writeU16Native(std::uint16_t value)
{
    writeOrdered(value, 2, false);
}

void VMkStream::writeU32(std::uint32_t value)
{
    writeOrdered(value, 4, bigEndian);
}

void VMkStream::writeU64(std::uint64_t value)
{
    writeOrdered(value, 8, bigEndian);
}

void VMkStream::writeTag(std::uint16_t group, std::uint16_t element)
{
    writeU16(group);
    writeU16(element);
}

void VMkStream::writeFill(std::size_t count, std::uint8_t value)
{
    std::string fill(count, static_cast<char>(value));
    write(fill.data(), fill.size());
}

void VMkStream::writeFixedText(std::string_view text, std::size_t width)
{
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    write(field.data(), field.size());
}

bool VMkStream::writeString(std::string_view text, bool pad)
{
    const bool addBlank = pad && text.size() % 2 == 1;
    const std::size_t length = text.size() + (addBlank ? 1 : 0);
    if (length > std::numeric_limits<std::uint16_t>::max())
        return false;
    writeU16(static_cast<std::uint16_t>(length));
    writeText(text);
    if (addBlank)
        writeByte(' ');
    return true;
}

void VMkStream::writeText(std::string_view text)
{
    if (!text.empty())
        write(text.data(), text.size());
}

// XML ----------------------------------------------------------------------------

void VMkStream::writeElement(const char* name, std::string_view value)
{
    std::string line;
    line.reserve(value.size() + 32);
    line.append("<").append(name).append(">").append(value).append("</").append(name).append(">\n");
    write(line.data(), line.size());
}

void VMkStream::writeXmlText(const char* name, std::string_view text)
{
    writeElement(name, wellFormedUtf8(util::escapeXml(text)));
}

void VMkStream::writeXmlInt(const char* name, int value)
{
    writeElement(name, std::to_string(value));
}

void VMkStream::writeXmlDouble(const char* name, double value)
{
    writeElement(name, formatDouble(value, std::chars_format::general, 6));
}

void VMkStream::writeXmlBool(const char* name, bool value)
{
    writeElement(name, value ? "true" : "false");
}

void VMkStream::writeXmlPoint(const char* name, int x, int y)
{
    writeElement(name, std::to_string(x) + "," + std::to_string(y));
}

void VMkStream::writeXmlRect(const char* name, int left, int top, int right, int bottom)
{
    writeElement(name, std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                           std::to_string(bottom));
}

void VMkStream::writeXmlColor(const char* name, std::uint32_t colorRef)
{
    writeElement(name, std::to_string(colorRef & 0xFF) + "," + std::to_string((colorRef >> 8) & 0xFF) + "," +
                           std::to_string((colorRef >> 16) & 0xFF));
}

void VMkStream::writeXmlPoint3D(const char* name, double x, double y, double z)
{
    const auto f = std::chars_format::fixed;
    writeElement(name, formatDouble(x, f, 16) + "," + formatDouble(y, f, 16) + "," + formatDouble(z, f, 16));
}

// XMLGroup ------------------------------------------------------------------------

XMLGroup::XMLGroup(VMkStream* stream_, std::string name_, std::string_view attributes)
    : stream(stream_), name(std::move(name_))
{
    if (stream && !name.empty())
        stream->writeText("<" + name + std::string(attributes) + ">\n");
}

XMLGroup::~XMLGroup()
{
    if (stream && !name.empty())
        stream->writeText("</" + name + ">\n");
}
