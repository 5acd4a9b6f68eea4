#pragma once

// The conversion controller of one Specific Character Set value: it decides
// whether stored text may be decoded into the program's UTF-8 text and
// program text encoded into the value's character sets, and does so, for
// plain values and for person names component group by group. Also holds the
// engine's process-wide settings, written once at start-up.

#include "util/CCharset.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace i18n {

struct CharsetTerm;

// Engine settings ---------------------------------------------------------

// Default of [I18N] INTERNAL_CHARSET: every term the converters support,
// since the program's text is UTF-8 and holds them all; a site's own value
// narrows it.
const std::string& defaultInternalCharset();
// Defaults of [I18N] REPL_SECTION and REPL_KEY.
inline constexpr std::string_view kDefaultReplSection = "repl";
inline constexpr std::string_view kDefaultReplKey = "AE1";

// True for every language but Japanese.
bool overseasMode();
void setOverseasMode(bool on);
// The repertoires that the program's text may take in from stored values;
// the default until start-up sets it.
CCharset& internalCharset();

struct EngineSettings {
    std::string internalCharset{defaultInternalCharset()};
    std::string replSection{kDefaultReplSection};
    std::string replKey{kDefaultReplKey};
    std::string i18nIniPath;     // the replacement rules file; empty: none
    unsigned languageIndex = 0;  // 0 Japanese
};
// Start-up: loads the replacement rules, parses and repairs the internal
// character set, stores the key and the overseas switch. Answers the line
// that start-up writes to its log.
std::string initEngine(const EngineSettings& settings);

// The rules that repair unrecognised terms for the installation's key.
bool currentRules(RuleMap& rules);

// Component groups ---------------------------------------------------------

struct ComponentGroups {
    std::size_t count = 0;  // groups up to the last non-empty one (0 for a blank text)
    std::array<std::string_view, 3> group;
};
// Cuts a stored person name at "=" (not inside a two-byte ISO 2022 run);
// leading and trailing blanks of each group are dropped; the third group runs
// to the end of the text.
ComponentGroups splitComponentGroups(std::string_view stored);

// The controller --------------------------------------------------------------

class CManager {
public:
    CManager() = default;
    virtual ~CManager() = default;

    // Parses the value, repairs unrecognised terms with the rules of the
    // installation and sets the permissions. False when parsing fails.
    bool init(const char* value);
    bool init(std::string_view value);

    const CCharset& charset() const { return charset_; }
    bool decodeAllowed() const { return decodeAllowed_; }
    bool encodeAllowed() const { return encodeAllowed_; }

    // 1 plain, 2 (an 8-bit byte) or 3 (an escape sequence) not plain; stops
    // at a NUL byte.
    int classifyText(std::string_view text) const;
    bool isPlain(std::string_view text) const { return classifyText(text) == 1; }

    const CharsetTerm& termForGroup(bool utf8Allowed, std::size_t group) const;
    // The term that new text is written in.
    const CharsetTerm& encodeTerm() const;

    // Stored text of a component group (0..2) into UTF-8; undecodable bytes
    // become U+FFFD. Does not check the permission.
    bool decodeText(std::string& out, std::string_view stored, std::size_t group) const;
    // Program text into stored form; false when a character cannot be
    // written in the value's character sets.
    bool encodeText(std::string& out, std::string_view text) const;

    // A stored person name into the display slots: a plain alphabetic group
    // stays alphabetic; a non-plain first group is shown as the ideographic
    // one (and a plain second group then as the alphabetic one).
    bool decodePersonName(std::string_view stored, std::string& alphabetic, std::string& ideographic,
                          std::string& phonetic) const;
    // Each component group decoded in its own place (plain groups copied).
    bool decodeComponentGroups(std::string_view stored, std::array<std::string, 3>& groups) const;

    // Alphabetic and ideographic groups into one stored value; false when
    // the output is empty or a group could not be encoded (it is left out).
    bool encodePersonName(std::string& out, std::string_view alphabetic, std::string_view ideographic) const;
    bool encodeComponent(std::string& out, std::string_view component) const;

private:
    void setupConversion();

    CCharset charset_;
    bool decodeAllowed_ = false;
    bool encodeAllowed_ = false;
};

} // namespace i18n
