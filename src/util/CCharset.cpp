#include "util/CCharset.h"

#include "util/CReplacement.h"
#include "util/CharsetConverter.h"
#include "util/CharsetTerm.h"

namespace i18n {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void CCharset::clear()
{
    items_.clear();
    termSet_ = 0;
    codeExtension_ = false;
    unrecognised_ = false;
}

void CCharset::addTerm(const CharsetTerm& term)
{
    termSet_ |= std::uint64_t{1} << term.id;
    if (!codeExtension_ && term.id != kTermIr6 && term.hasEscapes())
        codeExtension_ = true;
}

bool CCharset::parse(const char* value)
{
    clear();
    if (!value)
        return true;
    return parse(std::string_view(value));
}

bool CCharset::parse(std::string_view value)
{
    clear();
    std::size_t pos = 0;
    while (pos < value.size() && isBlank(value[pos]))
        ++pos;
    if (pos == value.size()) {
        items_.push_back({std::string(), &defaultTerm()});
        addTerm(defaultTerm());
        return true;
    }
    if (value[pos] == '\\' || value[pos] == '/') {
        items_.push_back({"\\", &defaultTerm()});
        addTerm(defaultTerm());
    }
    std::string_view rest = value.substr(pos);
    while (!rest.empty()) {
        std::size_t cut = rest.find('\\');
        if (cut == std::string_view::npos)
            cut = rest.find('/');
        std::string_view one = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        while (!one.empty() && isBlank(one.back()))
            one.remove_suffix(1);
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        if (one.empty())
            continue;
        const CharsetTerm* term = findTerm(one);
        items_.push_back({std::string(one), term});
        if (term)
            addTerm(*term);
        else
            unrecognised_ = true;
    }
    if (unrecognised_)
        termSet_ |= 1u;
    return true;
}

bool CCharset::isPlainAscii() const
{
    auto ascii = [](const Item& item) {
        return item.term && (item.term->id == kTermIr6 || item.term->id == kTerm2022Ir6);
    };
    if (items_.size() == 1)
        return ascii(items_[0]);
    return items_.size() == 2 && ascii(items_[0]) && ascii(items_[1]);
}

bool CCharset::applyReplacements(const RuleMap& rules)
{
    for (Item& item : items_) {
        if (item.term)
            continue;
        std::string result;
        std::string_view rest = item.text;
        while (!rest.empty()) {
            std::size_t best = std::string_view::npos;
            const ReplacementRule* winner = nullptr;
            for (const auto& [from, rule] : rules) {
                if (from.empty())
                    continue;  // would never advance; CReplacement does not store such rules
                std::size_t at = rest.find(from);
                if (at != std::string_view::npos && at <= best) {
                    best = at;
                    winner = rule;
                }
            }
            if (!winner) {
                result += rest;
                break;
            }
            result += rest.substr(0, best);
            result += winner->to;
            rest.remove_prefix(best + winner->from.size());
        }
        if (const CharsetTerm* term = findTerm(result)) {
            item.term = term;
            addTerm(*term);
        }
    }
    unrecognised_ = false;
    bool ascii = false;
    for (const Item& item : items_) {
        if (!item.term)
            unrecognised_ = true;
        else if (item.term->id == kTermIr6)
            ascii = true;
    }
    if (!unrecognised_ && !ascii)
        termSet_ &= ~std::uint64_t{1};
    return !unrecognised_;
}

std::vector<const CharsetTerm*> CCharset::terms() const
{
    std::vector<const CharsetTerm*> list;
    list.reserve(items_.size());
    for (const Item& item : items_)
        list.push_back(item.term);
    return list;
}

std::string CCharset::recognisedValue() const
{
    std::string value;
    bool first = true;
    for (const Item& item : items_) {
        if (!item.term)
            continue;
        if (!first)
            value += '\\';
        first = false;
        if (item.text != "\\" && !item.text.empty())
            value += item.term->term;
    }
    return value;
}

} // namespace i18n
