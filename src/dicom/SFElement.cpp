#include "dicom/SFElement.h"

#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/MultibyteCtrl.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"
#include "util/VMkStream.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitValues(std::string_view text)
{
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = text.find('\\', start);
        parts.push_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    return parts;
}

bool checkTextValues(std::string_view text, std::size_t maxChars, std::string_view allowed)
{
    for (std::string_view part : splitValues(text)) {
        part = trimmed(part);
        if (part.size() > maxChars)
            return false;
        if (!allowed.empty())
            for (char c : part)
                if (allowed.find(c) == std::string_view::npos)
                    return false;
    }
    return true;
}

bool checkAgeValues(std::string_view text)
{
    for (std::string_view part : splitValues(text)) {
        part = trimmed(part);
        if (part.empty())
            continue;
        if (part.size() != 4)
            return false;
        for (int i = 0; i < 3; ++i)
            if (part[i] < '0' || part[i] > '9')
                return false;
        if (std::string_view("YMDW").find(part[3]) == std::string_view::npos)
            return false;
    }
    return true;
}

bool checkDateValues(std::string_view text)
{
    for (std::string_view part : splitValues(text)) {
        part = trimmed(part);
        if (part.size() != 0 && part.size() != 8 && part.size() != 10)
            return false;
        for (char c : part)
            if (std::string_view("0123456789.").find(c) == std::string_view::npos)
                return false;
    }
    return true;
}

bool checkPersonNameValues(MultibyteCtrl* converter, std::string_view text)
{
    for (std::string_view part : splitValues(text)) {
        std::string ideographic, alphabetic, phonetic;
        if (converter) {
            converter->decodePersonName(part, ideographic, alphabetic, phonetic);
        } else {
            // Without a converter the stored groups are measured as they stand.
            auto groups = util::splitString(part, "=");
            for (const auto& g : groups)
                if (g.size() > 64)
                    return false;
            continue;
        }
        if (ideographic.size() > 64 || alphabetic.size() > 64 || phonetic.size() > 64)
            return false;
    }
    return true;
}

struct Rule {
    std::uint16_t vr;
    int kind;  // 0 text values, 1 age, 2 date, 3 person name
    std::size_t maxChars;
    const char* allowed;
    int message;
    SFErrorCode code;
    bool oddCheck;
    bool decodedField;
};

constexpr const char* kDigitsReal = "-+0123456789eE.";
const Rule kRules[] = {
    {SFVR::AE, 0, 16, "", msg::VRAE16ByteIsExceeded_385, SFErrorCode::InvalidAE, true, false},
    {SFVR::AS, 1, 0, "", msg::VRASAgeFormatIsNot_390, SFErrorCode::InvalidAS, false, false},
    {SFVR::CS, 0, 16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _", msg::VRCS16ByteIsExceeded_386, SFErrorCode::InvalidCS, true, false},
    {SFVR::DA, 2, 0, "", msg::VRDADateFormatIsNot_392, SFErrorCode::InvalidDA, false, false},
    {SFVR::DS, 0, 16, kDigitsReal, msg::VRDS16ByteIsExceeded_388, SFErrorCode::InvalidDS, true, false},
    {SFVR::DT, 0, 26, "+-0123456789.", msg::VRDTDateAndTimeFormat_391, SFErrorCode::InvalidDT, false, false},
    {SFVR::IS, 0, 12, kDigitsReal, msg::VRIS12ByteIsExceeded_387, SFErrorCode::InvalidIS, true, false},
    {SFVR::LO, 0, 64, "", msg::VRLO64ByteIsExceeded_395, SFErrorCode::InvalidLO, true, true},
    {SFVR::LT, 0, 10240, "", msg::VRLT10240ByteIsExceeded_383, SFErrorCode::InvalidLT, true, true},
    {SFVR::PN, 3, 0, "", msg::VRPNIndividualNameFormatIs_384, SFErrorCode::InvalidPN, true, true},
    {SFVR::SH, 0, 16, "", msg::VRSH16ByteIsExceeded_394, SFErrorCode::InvalidSH, true, true},
    {SFVR::ST, 0, 1024, "", msg::VRST1024ByteIsExceeded_382, SFErrorCode::InvalidST, true, true},
    {SFVR::TM, 0, 16, "+-0123456789.", msg::VRTMTimeFormatIsNot_393, SFErrorCode::InvalidTM, false, false},
    {SFVR::UI, 0, 64, "01234567890.", msg::VRUI64ByteIsExceeded_389, SFErrorCode::InvalidUI, false, false},
};

} // namespace

bool SFElement::isMultibyteTextVR(std::uint16_t vr)
{
    return vr == SFVR::SH || vr == SFVR::PN || vr == SFVR::LO || vr == SFVR::LT || vr == SFVR::ST;
}

namespace {

template <typename T>
T load(const std::uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void appendNumber(std::string& out, double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ptr);
}

template <typename T>
void appendInteger(std::string& out, T v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

SFElement::SFElement(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
    : SFElementBase(group_, element_, vr_)
{
}

SFElement::~SFElement() = default;

SFElementBase* SFElement::clone(bool) const
{
    auto* copy = new SFElement(group, element, vr);
    copy->setValue(value, length);
    copy->offset = offset;
    copy->endOffset = endOffset;
    copy->invalid = invalid;
    return copy;
}

void SFElement::changeVR(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
{
    if (group_ == group && element_ == element && vr_ != vr)
        vr = vr_;
}

std::uint8_t* const* SFElement::getValuePointer(int) const
{
    return value.address();
}

std::uint64_t SFElement::getLength(int) const
{
    return length;
}

bool SFElement::isEmpty() const
{
    return !value || length == 0;
}

void SFElement::setValue(const void* data, std::uint32_t n)
{
    value.reset();
    length = 0;
    if (!data || n == 0)
        return;
    value = OwnedBytes(std::size_t{n} + 1);
    std::memcpy(value, data, n);
    value[n] = 0;
    length = n;
}

std::string_view SFElement::text() const
{
    if (!value)
        return {};
    const char* p = reinterpret_cast<const char*>(value.get());
    return std::string_view(p, ::strnlen(p, length));
}

const std::uint8_t* SFElement::valueAt(int index, std::size_t size) const
{
    if (!value || index < 0)
        return nullptr;
    const std::uint64_t count = length / size;
    if (static_cast<std::uint64_t>(index) >= count)
        return nullptr;
    return value + static_cast<std::size_t>(index) * size;
}

void SFElement::limitText(std::string& text, int maxChars)
{
    if (maxChars <= 0)
        return;
    std::size_t pos = 0;
    int chars = 0;
    while (pos < text.size() && chars < maxChars) {
        pos += util::charLength(text, pos);
        ++chars;
    }
    if (pos < text.size()) {
        text.resize(pos);
        text += "..";
    }
}

void SFElement::getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const
{
    out.clear();
    if (!value)
        return;
    const char separator = lineBreaks ? '\n' : '\\';
    auto numbers = [&](std::size_t size, auto format) {
        const std::size_t count = length / size;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                out += separator;
            format(value + i * size);
        }
    };
    switch (vr) {
    case SFVR::AE: case SFVR::AS: case SFVR::CS: case SFVR::DA: case SFVR::DS: case SFVR::DT:
    case SFVR::IS: case SFVR::TM: case SFVR::UI:
    case SFVR::SH: case SFVR::LO: case SFVR::PN: case SFVR::LT: case SFVR::ST: {
        std::string_view t = text();
        while (!t.empty() && isBlank(t.back()))
            t.remove_suffix(1);
        out = (converter && isMultibyteTextVR(vr)) ? converter->decode(t) : std::string(t);
        if (lineBreaks)
            for (char& c : out)
                if (c == '\\')
                    c = '\n';
        break;
    }
    case SFVR::FD: numbers(8, [&](const std::uint8_t* p) { appendNumber(out, load<double>(p)); }); break;
    case SFVR::FL: numbers(4, [&](const std::uint8_t* p) { appendNumber(out, load<float>(p)); }); break;
    case SFVR::SL: numbers(4, [&](const std::uint8_t* p) { appendInteger(out, load<std::int32_t>(p)); }); break;
    case SFVR::UL: numbers(4, [&](const std::uint8_t* p) { appendInteger(out, load<std::uint32_t>(p)); }); break;
    case SFVR::SS: numbers(2, [&](const std::uint8_t* p) { appendInteger(out, load<std::int16_t>(p)); }); break;
    case SFVR::US: numbers(2, [&](const std::uint8_t* p) { appendInteger(out, load<std::uint16_t>(p)); }); break;
    case SFVR::AT:
        numbers(4, [&](const std::uint8_t* p) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04X,%04X", unsigned{load<std::uint16_t>(p)},
                          unsigned{load<std::uint16_t>(p + 2)});
            out += buf;
        });
        break;
    default:
        break;
    }
    limitText(out, maxChars);
}

std::uint16_t SFElement::getUShort(int index) const
{
    switch (vr) {
    case SFVR::US: case SFVR::SS:
        if (const auto* p = valueAt(index, 2))
            return load<std::uint16_t>(p);
        return 0;
    case SFVR::UL: case SFVR::SL:
        if (const auto* p = valueAt(index, 4))
            return static_cast<std::uint16_t>(load<std::uint32_t>(p));
        return 0;
    default:
        return 0;
    }
}

int SFElement::getInt(int index) const
{
    switch (vr) {
    case SFVR::US:
        if (const auto* p = valueAt(index, 2))
            return load<std::uint16_t>(p);
        return 0;
    case SFVR::SS:
        if (const auto* p = valueAt(index, 2))
            return load<std::int16_t>(p);
        return 0;
    case SFVR::SL: case SFVR::UL: case SFVR::AT:
        if (const auto* p = valueAt(index, 4))
            return load<std::int32_t>(p);
        return 0;
    default:
        return 0;
    }
}

double SFElement::getDouble(int index) const
{
    switch (vr) {
    case SFVR::FD:
        if (const auto* p = valueAt(index, 8))
            return load<double>(p);
        return 0.0;
    case SFVR::FL:
        if (const auto* p = valueAt(index, 4))
            return load<float>(p);
        return 0.0;
    case SFVR::DS: {
        if (index < 0)
            return 0.0;
        auto parts = splitValues(text());
        if (static_cast<std::size_t>(index) >= parts.size())
            return 0.0;
        return util::leadingDouble(parts[static_cast<std::size_t>(index)]);
    }
    default:
        return 0.0;
    }
}

bool SFElement::read(CTagDic*, VMkStream* stream, int explicitVR, std::uint64_t, bool, Logger* logger,
                     SFErrorList* errors)
{
    setValue(nullptr, 0);
    if (!SFReadSupport::has(stream, explicitVR ? 2 : 4)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
        return false;
    }
    const std::uint32_t n = explicitVR ? stream->readU16() : stream->readU32();
    if (n == 0 || n == 0xFFFFFFFF)
        return true;
    if (!SFReadSupport::has(stream, n)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
        return false;
    }
    OwnedBytes bytes(std::size_t{n} + 1);
    if (stream->read(bytes, n) != n) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
        return false;
    }
    bytes[n] = 0;
    if (stream->bigEndian)
        SFVR::swapUnits(bytes, n, SFVR::swapUnit(vr));
    value = std::move(bytes);
    length = n;
    return true;
}

void SFElement::write(VMkStream* stream, int explicitVR, bool, bool) const
{
    stream->writeTag(group, element);
    if (explicitVR && length > 0xFFFF) {
        stream->writeU16Native(SFVR::UN);
        stream->writeU16(0);
        stream->writeU32(length);
    } else if (explicitVR) {
        stream->writeU16Native(vr);
        stream->writeU16(static_cast<std::uint16_t>(length));
    } else {
        stream->writeU32(length);
    }
    if (!value || length == 0)
        return;
    const unsigned unit = stream->bigEndian ? SFVR::swapUnit(vr) : 0;
    if (unit < 2) {
        stream->write(value, length);
        return;
    }
    std::vector<std::uint8_t> swapped(value.get(), value.get() + length);
    SFVR::swapUnits(swapped.data(), swapped.size(), unit);
    stream->write(swapped.data(), swapped.size());
}

std::uint64_t SFElement::getEncodedLength(int explicitVR, bool, bool) const
{
    return std::uint64_t{length} + (explicitVR && length > 0xFFFF ? 12 : 8);
}

bool SFElement::validate(SFErrorList* errors, CTagDic*, MultibyteCtrl* converter)
{
    if (!value)
        return true;
    const std::string_view t = text();
    for (const Rule& rule : kRules) {
        if (rule.vr != vr)
            continue;
        bool ok = true;
        switch (rule.kind) {
        case 0: ok = checkTextValues(t, rule.maxChars, rule.allowed); break;
        case 1: ok = checkAgeValues(t); break;
        case 2: ok = checkDateValues(t); break;
        case 3: ok = checkPersonNameValues(converter, t); break;
        }
        if (!ok) {
            if (errors) {
                const std::string field = (rule.decodedField && converter) ? converter->decode(t) : std::string(t);
                errors->append(Logger::kError, group, element, static_cast<std::int64_t>(offset),
                               static_cast<std::int64_t>(endOffset), rule.code,
                               SFReadSupport::message(rule.message, field.c_str()));
            }
            invalid = true;
        }
        if (rule.oddCheck && (length % 2) != 0) {
            if (errors)
                errors->append(Logger::kWarning, group, element, static_cast<std::int64_t>(offset),
                               static_cast<std::int64_t>(endOffset), SFErrorCode::OddLength, SFReadSupport::message(msg::DataLengthIsOddNumber_381));
            invalid = true;
        }
        break;
    }
    return !invalid;
}

std::string SFElement::encodePersonNames(MultibyteCtrl& converter, std::string_view stored, bool* usedUtf8)
{
    if (usedUtf8)
        *usedUtf8 = false;
    const std::string local = converter.decode(stored);
    const std::string terms = converter.getCharsetString();
    std::string joined;
    bool first = true;
    for (const std::string& name : util::splitString(local, "\\")) {
        std::string ideographic, alphabetic, phonetic;
        i18n::splitPersonName(name, ideographic, alphabetic, phonetic, converter.hasThai());
        std::string encoded;
        bool fellBack = false;
        i18n::convertPersonName(encoded, ideographic, alphabetic, phonetic, true, terms, &fellBack);
        if (fellBack && usedUtf8)
            *usedUtf8 = true;
        if (!first)
            joined += '\\';
        joined += encoded;
        first = false;
    }
    return joined;
}

bool SFElement::prepareForSave(MultibyteCtrl* converter)
{
    if (!converter || !value)
        return false;
    if (vr == SFVR::PN) {
        if (converter->hasController())
            return true;
        std::string joined = encodePersonNames(*converter, text(), nullptr);
        if (joined.size() % 2 != 0)
            joined += ' ';
        setValue(joined.data(), static_cast<std::uint32_t>(joined.size()));
        return true;
    }
    switch (vr) {
    case SFVR::AE: case SFVR::CS: case SFVR::DS: case SFVR::IS: case SFVR::LO: case SFVR::LT:
    case SFVR::SH: case SFVR::ST:
        if (length % 2 != 0 && length < 0xFFFFFFFF) {
            std::string padded(reinterpret_cast<const char*>(value.get()), length);
            padded += ' ';
            setValue(padded.data(), static_cast<std::uint32_t>(padded.size()));
        }
        return true;
    default:
        return false;
    }
}

void SFElement::noteCharsetUsage(MultibyteCtrl* ctrl)
{
    if (ctrl && value && isMultibyteTextVR(vr))
        ctrl->scanText(std::string_view(reinterpret_cast<const char*>(value.get()), length));
}

bool SFElement::stripMultibyteText(bool keepA, bool keepB)
{
    if (!value || !isMultibyteTextVR(vr))
        return false;
    const std::string_view current(reinterpret_cast<const char*>(value.get()), length);
    const std::string filtered = i18n::filterJapanese(current, keepA, keepB);
    if (filtered == current)
        return false;
    setValue(filtered.data(), static_cast<std::uint32_t>(filtered.size()));
    return true;
}
