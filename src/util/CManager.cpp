#include "util/CManager.h"

#include "util/CReplacement.h"
#include "util/CharsetConverter.h"
#include "util/CharsetTerm.h"

#include <atomic>

namespace i18n {
namespace {

std::atomic<bool> gOverseas{false};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

void repair(CCharset& charset)
{
    bool unknown = false;
    for (const auto& item : charset.items())
        if (!item.term)
            unknown = true;
    if (!unknown || replacementTable().empty())
        return;
    RuleMap rules;
    if (currentRules(rules))
        charset.applyReplacements(rules);
}

} // namespace

bool overseasMode()
{
    return gOverseas.load(std::memory_order_relaxed);
}

void setOverseasMode(bool on)
{
    gOverseas.store(on, std::memory_order_relaxed);
}

const std::string& defaultInternalCharset()
{
    return allSupportedTerms();
}

CCharset& internalCharset()
{
    static CCharset charset = [] {
        CCharset c;
        c.parse(std::string_view(defaultInternalCharset()));
        return c;
    }();
    return charset;
}

bool currentRules(RuleMap& rules)
{
    const std::string& key = replacementKey();
    return replacementTable().getRules(rules, key.empty() ? nullptr : key.c_str());
}

std::string initEngine(const EngineSettings& settings)
{
    bool loaded = false;
    if (!settings.i18nIniPath.empty())
        loaded = replacementTable().load(settings.i18nIniPath, settings.replSection);
    replacementKey() = settings.replKey;
    CCharset& internal = internalCharset();
    internal.clear();
    if (!settings.internalCharset.empty()) {
        internal.parse(std::string_view(settings.internalCharset));
        if (loaded)
            repair(internal);
    }
    setOverseasMode(settings.languageIndex != 0);
    return "overSeas : " + std::string(overseasMode() ? "true" : "false") + ", i18n : [REPL_SECTION] " +
           settings.replSection + ", [REPL_KEY] " + settings.replKey;
}

ComponentGroups splitComponentGroups(std::string_view text)
{
    ComponentGroups result;
    std::size_t start = 0;
    bool doubleByte = false;
    std::size_t g = 0;
    for (std::size_t i = 0; i < text.size() && g < 2; ++i) {
        char c = text[i];
        if (c == '\x1b') {
            std::string_view rest = text.substr(i);
            if (const CodeElement* e = elementAtEscape(rest); e && !e->isG1())
                doubleByte = e->isDoubleG0();
            continue;
        }
        if (c == '=' && !doubleByte) {
            result.group[g++] = trimBlanks(text.substr(start, i - start));
            start = i + 1;
        }
    }
    result.group[g] = trimBlanks(text.substr(start));
    result.count = 0;
    for (std::size_t k = 0; k <= g; ++k)
        if (!result.group[k].empty())
            result.count = k + 1;
    return result;
}

bool CManager::init(const char* value)
{
    return init(value ? std::string_view(value) : std::string_view());
}

bool CManager::init(std::string_view value)
{
    decodeAllowed_ = encodeAllowed_ = false;
    if (!charset_.parse(value))
        return false;
    repair(charset_);
    setupConversion();
    return true;
}

void CManager::setupConversion()
{
    const std::uint64_t v = charset_.termSet();
    const CCharset& internal = internalCharset();
    const std::uint64_t in = internal.termSet();
    decodeAllowed_ = encodeAllowed_ = false;
    if (v == 0 || in == 0)
        return;
    constexpr std::uint64_t kOne = 1;
    std::uint64_t s = v & ~((kOne << kTermIr6) | (kOne << kTermIr192) | (kOne << kTerm2022Ir6));
    if (charset_.hasUnrecognised())
        s = 0;
    const bool contained = s != 0 && (s & ~in) == 0;
    const bool utf8 = charset_.hasTerm(kTermIr192);
    decodeAllowed_ = contained || utf8 || charset_.isPlainAscii();
    encodeAllowed_ = contained || utf8 || internal.isPlainAscii();
}

int CManager::classifyText(std::string_view text) const
{
    bool esc = false;
    for (char c : text) {
        if (c == '\0')
            break;
        if (static_cast<unsigned char>(c) >= 0x80)
            return 2;
        if (c == '\x1b')
            esc = true;
    }
    return esc && charset_.hasCodeExtensions() ? 3 : 1;
}

const CharsetTerm& CManager::termForGroup(bool utf8Allowed, std::size_t group) const
{
    const auto& items = charset_.items();
    const std::size_t n = items.size();
    auto known = [&](const CharsetTerm* t) { return t && (utf8Allowed || t->id != kTermIr192); };
    auto special = [&](const CharsetTerm* t) { return known(t) && t->id != kTermIr6; };
    if (n == 0)
        return defaultTerm();
    if (n == 1)
        return known(items[0].term) ? *items[0].term : defaultTerm();
    const std::size_t g = std::min(group, n - 1);
    if (special(items[g].term))
        return *items[g].term;
    static constexpr std::size_t kAlternatives[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const std::size_t a = kAlternatives[g][0], b = kAlternatives[g][1];
    const CharsetTerm* first = a < n ? items[a].term : nullptr;
    if (special(first))
        return *first;
    const CharsetTerm* second = b < n ? items[b].term : nullptr;
    if (second && second != first && known(second))
        return *second;
    return defaultTerm();
}

const CharsetTerm& CManager::encodeTerm() const
{
    const auto& items = charset_.items();
    const std::size_t n = items.size();
    if (n == 0)
        return defaultTerm();
    if (n == 1)
        return items[0].term ? *items[0].term : defaultTerm();
    for (std::size_t k = 0; k < 2; ++k)
        if (items[k].term && items[k].term->id != kTermIr6)
            return *items[k].term;
    if (n >= 3 && items[2].term)
        return *items[2].term;
    return defaultTerm();
}

bool CManager::decodeText(std::string& out, std::string_view stored, std::size_t group) const
{
    const auto terms = charset_.terms();
    decodeWithTerm(termForGroup(true, group), out, stored, terms);
    return true;
}

bool CManager::encodeText(std::string& out, std::string_view text) const
{
    const auto terms = charset_.terms();
    const CharsetTerm& term = encodeTerm();
    if (encodeWithTerm(term, out, text, terms))
        return true;
    if (term.id == kTermIr192)
        return encodeWithTerm(termForGroup(false, 0), out, text, terms);
    return false;
}

bool CManager::decodePersonName(std::string_view stored, std::string& alphabetic, std::string& ideographic,
                                std::string& phonetic) const
{
    alphabetic.clear();
    ideographic.clear();
    phonetic.clear();
    const ComponentGroups g = splitComponentGroups(stored);
    if (g.count == 0)
        return false;
    const std::string_view a = g.group[0], i = g.group[1], p = g.group[2];
    const bool hasIdeo = g.count > 1 && !i.empty();
    const bool hasPhon = g.count > 2 && !p.empty();
    std::string_view toDecode;
    std::size_t index = 1;
    bool alsoAlphabetic = false;
    if (isPlain(a)) {
        alphabetic.assign(a);
        if (hasIdeo && isPlain(i))
            ideographic.assign(i);
        else
            toDecode = i;
    } else if (hasIdeo && isPlain(i)) {
        alphabetic.assign(i);
        toDecode = a;
        index = 0;
    } else if (hasIdeo) {
        toDecode = i;
        alsoAlphabetic = true;  // both groups hold text of their own: keep both
    } else {
        toDecode = a;
        index = 0;
    }
    if (hasPhon && isPlain(p))
        phonetic.assign(p);
    if (!toDecode.empty() || alsoAlphabetic || (hasPhon && !isPlain(p))) {
        if (!decodeAllowed_)
            return false;
        decodeText(ideographic, toDecode, index);
        if (alsoAlphabetic)
            decodeText(alphabetic, a, 0);
        if (hasPhon && !isPlain(p))
            decodeText(phonetic, p, 2);
    }
    return true;
}

bool CManager::decodeComponentGroups(std::string_view stored, std::array<std::string, 3>& groups) const
{
    const ComponentGroups g = splitComponentGroups(stored);
    for (std::size_t k = 0; k < 3; ++k) {
        groups[k].clear();
        if (k >= g.count)
            continue;
        if (isPlain(g.group[k]))
            groups[k].assign(g.group[k]);
        else if (!decodeAllowed_)
            return false;
        else
            decodeText(groups[k], g.group[k], k);
    }
    return g.count > 0;
}

bool CManager::encodeComponent(std::string& out, std::string_view component) const
{
    out.clear();
    if (component.empty() || isPlain(component)) {
        out.assign(component);
        return true;
    }
    return encodeAllowed_ && encodeText(out, component);
}

bool CManager::encodePersonName(std::string& out, std::string_view alphabetic, std::string_view ideographic) const
{
    out.clear();
    const bool hasA = !alphabetic.empty(), hasI = !ideographic.empty();
    if (!hasA && !hasI)
        return false;
    std::string_view first, second;
    bool encodeFirst = false;
    if (!hasA) {
        second = ideographic;
    } else if (isPlain(alphabetic)) {
        first = alphabetic;
        second = ideographic;
    } else if (hasI && isPlain(ideographic)) {
        first = ideographic;
        second = alphabetic;
    } else if (hasI) {
        first = alphabetic;  // both hold text of their own: both are written
        second = ideographic;
        encodeFirst = true;
    } else {
        second = alphabetic;
    }
    bool complete = true;
    if (encodeFirst) {
        std::string enc;
        if (encodeComponent(enc, first))
            out += enc;
        else
            complete = false;
    } else {
        out.assign(first);
    }
    if (!second.empty()) {
        std::string enc;
        if (encodeComponent(enc, second))
            out += "=" + enc;
        else
            complete = false;
    }
    return complete && !out.empty();
}

} // namespace i18n
