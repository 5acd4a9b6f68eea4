#include "dicom/DicomJsonReader.h"

#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace pt = boost::property_tree;

int DicomJsonReader::nestingDepth(const std::string& text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

namespace {

bool parseHex16(std::string_view text, std::uint16_t& value)
{
    if (text.size() != 4)
        return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Group and element of an eight-digit key.
bool parseTag(const std::string& key, std::uint16_t& group, std::uint16_t& element)
{
    return key.size() == 8 && parseHex16(std::string_view(key).substr(0, 4), group) &&
           parseHex16(std::string_view(key).substr(4, 4), element);
}

bool isNull(const pt::ptree& value)
{
    return value.empty() && value.data() == "null";
}

void appendLE(std::string& out, std::uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The leading integer of a value (a JSON number or a string), in range.
std::optional<std::int64_t> parseInteger(const std::string& text, std::int64_t low, std::int64_t high)
{
    const char* p = text.data();
    const char* end = p + text.size();
    if (p != end && *p == '+')
        ++p;
    if (low >= 0 && high > std::numeric_limits<std::int64_t>::max() / 2) {
        std::uint64_t u = 0;
        auto r = std::from_chars(p, end, u);
        if (r.ec != std::errc())
            return std::nullopt;
        return static_cast<std::int64_t>(u);  // bit pattern of UV values kept
    }
    std::int64_t v = 0;
    auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc() || v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<double> parseReal(const std::string& text)
{
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// The bytes of the values of a binary VR; nullopt when the VR is held as
// text or a value does not fit it.
std::optional<std::string> binaryValues(std::uint16_t vr, const pt::ptree& values, bool& binary)
{
    struct Integer {
        std::uint16_t vr;
        unsigned bytes;
        std::int64_t low, high;
    };
    static const Integer kIntegers[] = {
        {SFVR::US, 2, 0, 0xFFFF},
        {SFVR::SS, 2, -0x8000, 0x7FFF},
        {SFVR::UL, 4, 0, 0xFFFFFFFFll},
        {SFVR::SL, 4, -0x80000000ll, 0x7FFFFFFF},
        {SFVR::SV, 8, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
        {SFVR::UV, 8, 0, std::numeric_limits<std::int64_t>::max()},
    };
    binary = true;
    std::string out;
    for (const Integer& kind : kIntegers) {
        if (kind.vr != vr)
            continue;
        for (const auto& child : values) {
            if (isNull(child.second))
                continue;
            auto v = parseInteger(child.second.data(), kind.low, kind.high);
            if (!v)
                return std::nullopt;
            appendLE(out, static_cast<std::uint64_t>(*v), kind.bytes);
        }
        return out;
    }
    if (vr == SFVR::FL || vr == SFVR::FD) {
        for (const auto& child : values) {
            if (isNull(child.second))
                continue;
            auto v = parseReal(child.second.data());
            if (!v)
                return std::nullopt;
            if (vr == SFVR::FL) {
                const float f = static_cast<float>(*v);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                appendLE(out, bits, 4);
            } else {
                std::uint64_t bits;
                std::memcpy(&bits, &*v, 8);
                appendLE(out, bits, 8);
            }
        }
        return out;
    }
    if (vr == SFVR::AT) {
        for (const auto& child : values) {
            std::uint16_t g = 0, e = 0;
            if (!parseTag(child.second.data(), g, e))
                return std::nullopt;
            appendLE(out, g, 2);
            appendLE(out, e, 2);
        }
        return out;
    }
    binary = false;
    return std::nullopt;
}

bool isBytesVR(std::uint16_t vr)
{
    return vr == SFVR::OB || vr == SFVR::OD || vr == SFVR::OF || vr == SFVR::OL || vr == SFVR::OV ||
           vr == SFVR::OW || vr == SFVR::UN;
}

bool hasNonAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

// The texts of the values, separated by backslashes.
template <typename TextOf>
std::string joinValues(const pt::ptree& values, TextOf textOf)
{
    std::string text;
    bool first = true;
    for (const auto& child : values) {
        if (!first)
            text += '\\';
        first = false;
        text += textOf(child.second);
    }
    return text;
}

class Reader {
public:
    Reader(SFElementSet& dataSet, DicomJsonReader::Meta& meta) : dataSet(dataSet), meta(meta) {}

    void readObject(const pt::ptree& object, SFElementSet* item)
    {
        for (const auto& attribute : object)
            readAttribute(attribute.first, attribute.second, item);
    }

    bool nonAsciiText = false;

private:
    void readAttribute(const std::string& key, const pt::ptree& node, SFElementSet* item)
    {
        std::uint16_t group = 0, element = 0;
        if (!parseTag(key, group, element))
            return;
        const std::string vrText = node.get<std::string>("vr", "");
        if (vrText.size() != 2)
            return;
        const std::uint16_t vr = SFVR::code(vrText[0], vrText[1]);
        SFElementSet& target = item ? *item : dataSet;

        if (auto inline64 = node.get_child_optional("InlineBinary")) {
            if (isBytesVR(vr))
                readInlineBinary(target, group, element, vr, inline64->data());
            return;
        }
        const auto values = node.get_child_optional("Value");
        if (!values || values->empty())
            return;  // no value, or a BulkDataURI only
        if (vr == SFVR::SQ)
            readSequence(target, group, element, *values);
        else if (vr == SFVR::PN)
            readPersonName(target, group, element, *values);
        else if (!isBytesVR(vr))
            readValues(target, group, element, vr, *values, item == nullptr);
    }

    void readInlineBinary(SFElementSet& target, std::uint16_t group, std::uint16_t element, std::uint16_t vr,
                          const std::string& text)
    {
        std::string bytes;
        if (!DicomJsonReader::decodeBase64(text, bytes) || bytes.size() > 0xFFFFFFFEu)
            return;
        target.remove(group, element);
        if (vr == SFVR::UN) {
            // An unknown VR keeps its bytes as a raw block, as when read.
            auto* un = static_cast<SFElementUN*>(target.newElement(group, element, SFVR::UN));
            un->raw = std::make_unique<SFElementOBOW>(group, element, SFVR::UN);
            un->raw->setValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            return;
        }
        target.putValue(group, element, vr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    void readValues(SFElementSet& target, std::uint16_t group, std::uint16_t element, std::uint16_t vr,
                    const pt::ptree& values, bool topLevel)
    {
        bool binary = false;
        std::optional<std::string> bytes = binaryValues(vr, values, binary);
        if (binary) {
            if (!bytes || bytes->size() > 0xFFFFFFFEu)
                return;
            target.remove(group, element);
            target.putValue(group, element, vr, bytes->data(), static_cast<std::uint32_t>(bytes->size()));
            return;
        }
        const std::string text =
            joinValues(values, [](const pt::ptree& v) { return isNull(v) ? std::string() : v.data(); });
        if (topLevel && group == 0x0002) {
            std::string* meta = metaString(element);
            if (meta)
                *meta = text;
            return;
        }
        storeText(target, group, element, vr, text);
    }

    void readPersonName(SFElementSet& target, std::uint16_t group, std::uint16_t element, const pt::ptree& values)
    {
        const std::string text = joinValues(values, [](const pt::ptree& name) {
            static const char* const kGroups[3] = {"Alphabetic", "Ideographic", "Phonetic"};
            std::string groups[3];
            int used = 0;
            for (int i = 0; i < 3; ++i) {
                if (auto g = name.get_child_optional(kGroups[i])) {
                    groups[i] = g->data();
                    if (!groups[i].empty())
                        used = i + 1;
                }
            }
            std::string out;
            for (int i = 0; i < used; ++i)
                out += (i ? "=" : "") + groups[i];
            return out;
        });
        storeText(target, group, element, SFVR::PN, text);
    }

    void readSequence(SFElementSet& target, std::uint16_t group, std::uint16_t element, const pt::ptree& values)
    {
        target.remove(group, element);
        SFElementSQ* sequence = target.putSequence(group, element);
        for (const auto& child : values)
            readObject(child.second, sequence->addItem());
    }

    void storeText(SFElementSet& target, std::uint16_t group, std::uint16_t element, std::uint16_t vr,
                   const std::string& text)
    {
        if (text.size() > 0xFFFFFFFDu)
            return;
        nonAsciiText = nonAsciiText || hasNonAscii(text);
        target.remove(group, element);
        target.setStringU16(group, element, vr, text);
    }

    std::string* metaString(std::uint16_t element)
    {
        switch (element) {
        case 0x0002: return &meta.mediaStorageSOPClassUID;
        case 0x0003: return &meta.mediaStorageSOPInstanceUID;
        case 0x0010: return &meta.transferSyntaxUID;
        case 0x0012: return &meta.implementationClassUID;
        case 0x0013: return &meta.implementationVersionName;
        default: return nullptr;
        }
    }

    SFElementSet& dataSet;
    DicomJsonReader::Meta& meta;
};

} // namespace

bool DicomJsonReader::decodeBase64(const std::string& text, std::string& out)
{
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0, padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=' && i + 2 >= text.size())
            v = -1;
        else
            return false;
        if (v < 0) {
            ++padding;
            v = 0;
        } else if (padding) {
            return false;  // data after padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>((bits >> 8) & 0xFF);
            out += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    out.resize(out.size() - static_cast<std::size_t>(padding));
    return true;
}

bool DicomJsonReader::read(const std::string& text, SFElementSet& dataSet, Meta& meta, std::string& error)
{
    if (text.size() > kMaxTextBytes) {
        error = "the JSON text of " + std::to_string(text.size()) + " bytes is too large";
        return false;
    }
    if (nestingDepth(text, kMaxNesting) > kMaxNesting) {
        error = "the JSON text is nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    pt::ptree tree;
    try {
        std::istringstream in(text);
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error& e) {
        error = e.what();
        return false;
    }
    Reader reader(dataSet, meta);
    for (const auto& object : tree)
        reader.readObject(object.second, nullptr);
    if (reader.nonAsciiText)
        dataSet.setString(tag::SpecificCharacterSet, "CS", "ISO_IR 192");
    error.clear();
    return true;
}
