#include "util/MultibyteCtrl.h"

#include "util/CCharset.h"
#include "util/CManager.h"
#include "util/CharsetConverter.h"
#include "util/CharsetTerm.h"
#include "util/CodePage.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

using i18n::CharsetTerm;

constexpr char kEsc = '\x1b';

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// An escape of the fixed Japanese path at pos, letters compared without case.
bool escapeAt(std::string_view text, std::size_t pos, std::string_view escape)
{
    if (pos + escape.size() > text.size())
        return false;
    for (std::size_t k = 0; k < escape.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[pos + k])) != std::tolower(static_cast<unsigned char>(escape[k])))
            return false;
    return true;
}

bool isRomanReturn(std::string_view text, std::size_t pos)
{
    return escapeAt(text, pos, "\x1b(B") || escapeAt(text, pos, "\x1b(J");
}

bool isHighKana(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

char32_t codePointAt(std::string_view text, std::size_t pos, std::size_t len)
{
    auto b = static_cast<unsigned char>(text[pos]);
    if (len == 1)
        return b;
    char32_t cp = b & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k)
        cp = cp << 6 | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    return cp;
}

bool isHalfWidthKanaCp(char32_t cp)
{
    return cp >= 0xFF61 && cp <= 0xFF9F;
}

// A character that Shift_JIS writes with two bytes, or a CJK one beyond it.
bool isWideChar(std::string_view ch, char32_t cp)
{
    if (cp < 0x80 || isHalfWidthKanaCp(cp))
        return false;
    if (cp >= 0x1100)
        return true;
    return util::fromUtf8(ch, 932).size() == 2;
}

// The fixed Japanese path reads stored text as ISO 2022 Japanese whatever the
// value names: katakana in G1, kanji after ESC $ B.
const std::array<const CharsetTerm*, 3>& japaneseTerms()
{
    static const std::array<const CharsetTerm*, 3> terms{
        &i18n::termById(i18n::kTerm2022Ir13), &i18n::termById(i18n::kTerm2022Ir87),
        &i18n::termById(i18n::kTerm2022Ir159)};
    return terms;
}

// New text of the fixed path: ASCII in G0, kanji after ESC $ B, katakana
// after ESC ) I, and ESC ( B before delimiters and at the end.
const std::array<const CharsetTerm*, 3>& japaneseEncodeTerms()
{
    static const std::array<const CharsetTerm*, 3> terms{
        &i18n::termById(i18n::kTerm2022Ir6), &i18n::termById(i18n::kTerm2022Ir87),
        &i18n::termById(i18n::kTerm2022Ir13)};
    return terms;
}

std::string joinGroups(std::string_view a, std::string_view i, std::string_view p)
{
    std::string out(a);
    if (!i.empty() || !p.empty())
        out += "=" + std::string(i);
    if (!p.empty())
        out += "=" + std::string(p);
    return out;
}

void fallBackToUtf8(std::string& out, std::string_view text, bool* usedUtf8)
{
    out.assign(text);
    if (!util::isValidUtf8(out))
        out = util::decodeLegacyText(out);
    if (usedUtf8)
        *usedUtf8 = true;
    i18n::logLine("i18n: a value the character set cannot hold is written as ISO_IR 192");
}

} // namespace

MultibyteCtrl::MultibyteCtrl(const char* value) : parsed_(std::make_unique<i18n::CCharset>())
{
    value_ = value ? value : "";
    if (!value_.empty()) {
        hasKanji_ = i18n::charsetNamesIsoIr(value_, 87);
        hasKana_ = i18n::charsetNamesIsoIr(value_, 13);
        hasThai_ = i18n::charsetNamesIsoIr(value_, 166);
    }
    parsed_->parse(value);
    if (!i18n::overseasMode() && !i18n::charsetNamesIsoIr(value_, 192))
        return;
    controller_ = std::make_unique<i18n::CManager>();
    bool ok = controller_->init(value);
    if (!i18n::overseasMode() && !(ok && controller_->charset().hasTerm(i18n::kTermIr192)))
        controller_.reset();
}

MultibyteCtrl::~MultibyteCtrl() = default;

void MultibyteCtrl::reset()
{
    hasKanji_ = hasKana_ = hasThai_ = false;
    value_.clear();
    explicit_.clear();
}

bool MultibyteCtrl::isUtf8() const
{
    return controller_ && controller_->charset().hasTerm(i18n::kTermIr192);
}

void MultibyteCtrl::setCharsetString(const std::string& value)
{
    std::vector<std::string> values = util::splitString(value, "\\");
    if (!values.empty())
        hasThai_ = i18n::valueNamesIsoIr(values[0], 166);
    explicit_ = value;
}

void MultibyteCtrl::scanText(std::string_view text)
{
    bool kanji = false;
    std::size_t i = 0;
    while (i < text.size() && !(hasKanji_ && hasKana_)) {
        if (text.size() - i >= 3) {
            if (escapeAt(text, i, "\x1b$B")) {
                hasKanji_ = kanji = true;
                i += 3;
                continue;
            }
            if (escapeAt(text, i, "\x1b)I")) {
                hasKana_ = true;
                kanji = false;
                i += 3;
                continue;
            }
            if (isRomanReturn(text, i)) {
                kanji = false;
                i += 3;
                continue;
            }
        }
        if (kanji) {
            i += text[i] == ' ' ? 1 : 2;
        } else {
            if (isHighKana(static_cast<unsigned char>(text[i])))
                hasKana_ = true;
            ++i;
        }
    }
}

std::string MultibyteCtrl::decode(std::string_view stored) const
{
    std::string out;
    if (controller_) {
        if (stored.empty())
            return out;
        if (controller_->isPlain(stored))
            return std::string(stored);
        if (controller_->decodeAllowed())
            controller_->decodeText(out, stored, 0);
        return out;
    }
    bool plain = true;
    for (char c : stored)
        if (static_cast<unsigned char>(c) >= 0x80 || c == kEsc)
            plain = false;
    if (plain)
        return std::string(stored);
    if (hasKanji_ || hasKana_) {
        i18n::decodeIso2022(out, stored, japaneseTerms());
        return out;
    }
    // The value's own single-byte or ISO 2022 sets; text without a usable
    // value is read as UTF-8 when valid, else in the legacy code page.
    const CharsetTerm* term = nullptr;
    for (const auto& item : parsed_->items())
        if (item.term && item.term->id != i18n::kTermIr6) {
            term = item.term;
            break;
        }
    if (term && !parsed_->hasUnrecognised()) {
        const auto terms = parsed_->terms();
        i18n::decodeWithTerm(*term, out, stored, terms);
        return out;
    }
    return util::decodeLegacyText(stored);
}

void MultibyteCtrl::decodePersonName(std::string_view stored, std::string& ideographic, std::string& alphabetic,
                                     std::string& phonetic) const
{
    if (controller_) {
        std::string a, i, p;
        controller_->decodePersonName(stored, a, i, p);
        if (!a.empty())
            alphabetic = a;
        if (!i.empty())
            ideographic = i;
        if (!p.empty())
            phonetic = p;
        return;
    }
    i18n::splitPersonName(decode(stored), ideographic, alphabetic, phonetic, hasThai_);
}

std::string MultibyteCtrl::buildCharsetValue()
{
    if (controller_) {
        const auto& items = controller_->charset().items();
        bool recognised = false;
        for (const auto& item : items)
            if (item.term)
                recognised = true;
        if (recognised && !(items.size() == 1 && items[0].text.empty())) {
            value_ = controller_->charset().recognisedValue();
            return value_;
        }
    }
    std::vector<std::string> values;
    for (std::string& v : util::splitString(value_, "\\"))
        if (!v.empty())
            values.push_back(std::move(v));
    auto removeFirst = [&](std::uint32_t isoIr) {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (i18n::valueNamesIsoIr(*it, isoIr)) {
                values.erase(it);
                return true;
            }
        return false;
    };
    std::vector<std::string> result;
    if (!values.empty()) {
        const bool latin1 = removeFirst(100);
        removeFirst(6);
        const bool kanji = removeFirst(87) || hasKanji_;
        const bool kana = removeFirst(13) || hasKana_;
        const bool thai = removeFirst(166) || hasThai_;
        if (!kanji && !kana && !thai) {
            result.push_back(latin1 ? "ISO 2022 IR 100" : "ISO 2022 IR 6");
        } else {
            result.emplace_back();
            if (thai)
                result.push_back("ISO 2022 IR 166");
            else if (kanji)
                result.push_back("ISO 2022 IR 87");
            if (kana)
                result.push_back("ISO 2022 IR 13");
        }
        result.insert(result.end(), values.begin(), values.end());
    } else if (!hasKanji_ && !hasKana_ && !hasThai_) {
        result.push_back("ISO 2022 IR 6");
    } else {
        result.emplace_back();
        if (hasThai_)
            result.push_back("ISO 2022 IR 166");
        else if (hasKanji_)
            result.push_back("ISO 2022 IR 87");
        if (hasKana_)
            result.push_back("ISO 2022 IR 13");
    }
    value_.clear();
    for (std::size_t k = 0; k < result.size(); ++k) {
        if (k > 0)
            value_ += '\\';
        value_ += result[k];
    }
    return value_;
}

std::string MultibyteCtrl::getCharsetString()
{
    if (!explicit_.empty())
        return explicit_;
    // The built value names what the values hold, in every language.
    return buildCharsetValue();
}

namespace i18n {

std::string filterJapanese(std::string_view text, bool withKanji, bool withKana)
{
    if (withKanji && withKana)
        return std::string(text);
    if (!withKanji && !withKana)
        return stripJapanese(text);
    std::string out;
    enum { Roman, Kanji, Kana } mode = Roman;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool escRoom = text.size() - i >= 3;
        if (mode != Roman && isRomanReturn(text, i)) {
            if ((mode == Kanji && withKanji) || (mode == Kana && withKana))
                out += "\x1b(B";
            mode = Roman;
            i += 3;
        } else if (mode == Kanji) {
            std::size_t n = std::min<std::size_t>(2, text.size() - i);
            if (withKanji)
                out.append(text.substr(i, n));
            i += n;
        } else if (mode == Kana) {
            if (withKana)
                out += text[i];
            ++i;
        } else if (escRoom && escapeAt(text, i, "\x1b$B")) {
            if (withKanji)
                out += "\x1b$B";
            mode = Kanji;
            i += 3;
        } else if (escRoom && escapeAt(text, i, "\x1b)I")) {
            if (withKana)
                out += "\x1b)I";
            mode = Kana;
            i += 3;
        } else if (escRoom && isRomanReturn(text, i)) {
            i += 3;
        } else {
            if (withKana || !isHighKana(static_cast<unsigned char>(text[i])))
                out += text[i];
            ++i;
        }
    }
    return out;
}

std::string stripJapanese(std::string_view text)
{
    std::string out;
    bool kanji = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (kanji) {
            if (isRomanReturn(text, i)) {
                kanji = false;
                i += 3;
            } else {
                i += 2;
            }
        } else if (escapeAt(text, i, "\x1b$B")) {
            kanji = true;
            i += 3;
        } else if (escapeAt(text, i, "\x1b)I") || isRomanReturn(text, i)) {
            i += 3;
        } else {
            if (!isHighKana(static_cast<unsigned char>(text[i])))
                out += text[i];
            ++i;
        }
    }
    return out;
}

bool hasHalfWidthKana(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = util::charLength(text, i);
        if (isHalfWidthKanaCp(codePointAt(text, i, len)))
            return true;
        i += len;
    }
    return false;
}

void splitPersonName(std::string_view text, std::string& ideographic, std::string& alphabetic, std::string& phonetic,
                     bool thai)
{
    ideographic.clear();
    alphabetic.clear();
    phonetic.clear();
    const std::size_t first = text.find('=');
    if (first == std::string_view::npos) {
        if (thai) {
            alphabetic.assign(text);
            return;
        }
        bool wide = false;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t len = util::charLength(text, i);
            if (isWideChar(text.substr(i, len), codePointAt(text, i, len)))
                wide = true;
            i += len;
        }
        if (wide)
            ideographic.assign(text);
        else if (hasHalfWidthKana(text))
            phonetic.assign(text);
        else
            alphabetic.assign(text);
        return;
    }
    std::string_view before = text.substr(0, first);
    if (!thai && hasHalfWidthKana(before))
        phonetic.assign(before);
    else
        alphabetic.assign(before);
    const std::size_t second = text.find('=', first + 1);
    if (second == std::string_view::npos) {
        ideographic.assign(text.substr(first + 1));
        return;
    }
    ideographic.assign(text.substr(first + 1, second - first - 1));
    if (phonetic.empty())
        phonetic.assign(text.substr(second + 1));
}

void convertText(std::string& out, std::string_view text, const char* charset, bool* usedUtf8)
{
    out.clear();
    if (usedUtf8)
        *usedUtf8 = false;
    const std::string_view value = charset ? charset : "";
    if (overseasMode() || charsetNamesIsoIr(value, 192)) {
        CManager manager;
        manager.init(value);
        if (overseasMode() || manager.charset().hasTerm(kTermIr192)) {
            if (text.empty())
                return;
            if (manager.isPlain(text)) {
                out.assign(text);
                return;
            }
            if (!(manager.encodeAllowed() && manager.encodeText(out, text)))
                fallBackToUtf8(out, text, usedUtf8);
            return;
        }
    }
    if (!encodeIso2022(out, text, japaneseEncodeTerms()))
        fallBackToUtf8(out, text, usedUtf8);
}

void convertPersonName(std::string& out, std::string_view ideographic, std::string_view alphabetic,
                       std::string_view phonetic, bool encode, const std::string& charset, bool* usedUtf8)
{
    out.clear();
    if (usedUtf8)
        *usedUtf8 = false;
    if (overseasMode() || charsetNamesIsoIr(charset, 192)) {
        CManager manager;
        manager.init(std::string_view(charset));
        if (overseasMode() || manager.charset().hasTerm(kTermIr192)) {
            bool complete = manager.encodePersonName(out, alphabetic, ideographic);
            if (!phonetic.empty() && (complete || out.empty())) {
                std::string encoded;
                if (manager.encodeComponent(encoded, phonetic)) {
                    out += contains(out, "=") ? "=" : "==";
                    out += encoded;
                    complete = true;
                } else {
                    complete = false;
                }
            }
            if (!complete && !(alphabetic.empty() && ideographic.empty() && phonetic.empty()))
                fallBackToUtf8(out, joinGroups(alphabetic, ideographic, phonetic), usedUtf8);
            return;
        }
    }
    if (!encode) {
        out.assign(alphabetic);
        const bool ideo = !ideographic.empty();
        if (ideo)
            out += "=" + std::string(ideographic);
        if (!phonetic.empty()) {
            out += !out.empty() && ideo ? "=" : "==";
            out += phonetic;
        }
        return;
    }
    std::size_t count = 3;
    if (!charset.empty())
        count = static_cast<std::size_t>(std::count(charset.begin(), charset.end(), '\\')) + 1;
    const bool thai = charsetNamesIsoIr(charset, 166);
    const bool kana = charsetNamesIsoIr(charset, 13);
    std::string local;
    const bool ideo = !ideographic.empty();
    if (!alphabetic.empty() && (thai || !hasHalfWidthKana(alphabetic))) {
        local.assign(alphabetic);
        if (count >= 2) {
            if (ideo) {
                local += "=" + std::string(ideographic);
                if (count >= 3 && !phonetic.empty())
                    local += "=" + std::string(phonetic);
            } else if (!phonetic.empty()) {
                local += "=";
                if (count >= 3 || kana)
                    local += "=" + std::string(phonetic);
            }
        }
    } else if (!alphabetic.empty()) {
        local.clear();
        if (ideo) {
            if (count >= 2)
                local += "=" + std::string(ideographic);
            if (count >= 3)
                local += "=" + std::string(alphabetic);
        } else {
            if (count >= 2)
                local += "=";
            if (count >= 3 || kana)
                local += "=" + std::string(alphabetic);
        }
    } else if (ideo) {
        if (count >= 2) {
            local += "=" + std::string(ideographic);
            if (count >= 3 && !phonetic.empty())
                local += "=" + std::string(phonetic);
        }
    } else {
        if (phonetic.empty())
            return;
        if (count >= 2)
            local += "=";
        if (count >= 3 || kana)
            local += "=" + std::string(phonetic);
    }
    convertText(out, local, nullptr, usedUtf8);
}

} // namespace i18n
