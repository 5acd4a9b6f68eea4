#pragma once

// A parsed Specific Character Set (0008,0005) value: its values in order, each
// with its defined term or none, and the set of the terms that occur.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

struct CharsetTerm;
struct ReplacementRule;
// Rules by from text, ordered byte-wise (CReplacement::getRules).
using RuleMap = std::map<std::string, const ReplacementRule*>;

class CCharset {
public:
    struct Item {
        std::string text;                 // the value as written ("\" for an empty first value)
        const CharsetTerm* term = nullptr;  // null: not a defined term
    };

    CCharset() = default;
    virtual ~CCharset() = default;

    // Values are cut at backslashes (or, where no backslash follows, at a
    // slash) and trimmed; an empty value text gives one item of the default
    // term, as does an empty first value. A null value leaves the object
    // empty. Answers true (kept for callers that test it).
    bool parse(const char* value);
    bool parse(std::string_view value);
    void clear();

    // One item of ISO_IR 6 or ISO 2022 IR 6, or two such items.
    bool isPlainAscii() const;

    // Rewrites every unrecognised value with the rules and looks the result
    // up again; the item keeps the text it was written with. True when no
    // value is left unrecognised.
    bool applyReplacements(const RuleMap& rules);

    const std::vector<Item>& items() const { return items_; }
    std::size_t count() const { return items_.size(); }
    std::uint64_t termSet() const { return termSet_; }
    bool hasTerm(std::uint32_t id) const { return id < 64 && (termSet_ >> id & 1u) != 0; }
    bool hasCodeExtensions() const { return codeExtension_; }
    bool hasUnrecognised() const { return unrecognised_; }
    // The terms of the items in order (null for an unrecognised one), the
    // form that the converters take.
    std::vector<const CharsetTerm*> terms() const;
    // The defined terms of the recognised items joined with backslashes.
    std::string recognisedValue() const;

private:
    void addTerm(const CharsetTerm& term);

    std::vector<Item> items_;
    std::uint64_t termSet_ = 0;
    bool codeExtension_ = false;
    bool unrecognised_ = false;
};

} // namespace i18n
