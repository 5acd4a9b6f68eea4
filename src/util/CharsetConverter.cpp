#include "util/CharsetConverter.h"

#include "util/CharsetTerm.h"
#include "util/CodePage.h"
#include "util/Iconv.h"
#include "util/TextUtil.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <iconv.h>

namespace i18n {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr unsigned char kEsc = 0x1B;

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)>& sink()
{
    static std::function<void(std::string_view)> s;
    return s;
}

// Bytes of one character that does not convert, so that a pair is replaced
// by one U+FFFD rather than two.
std::size_t badLength(const char* encoding, std::string_view rest)
{
    auto b = static_cast<unsigned char>(rest[0]);
    if (b < 0x80 || std::strcmp(encoding, "UTF-8") == 0 || std::strncmp(encoding, "ISO-8859", 8) == 0 ||
        std::strcmp(encoding, "TIS-620") == 0)
        return 1;
    std::size_t n = 2;
    if (std::strcmp(encoding, "EUC-JP-MS") == 0 && b == 0x8F)
        n = 3;
    else if (std::strcmp(encoding, "GB18030") == 0 && rest.size() > 1 && rest[1] >= 0x30 && rest[1] <= 0x39)
        n = 4;
    return std::min(n, rest.size());
}

// Converts stored bytes to UTF-8; answers the number of characters replaced.
std::size_t iconvToUtf8(std::string& out, std::string_view in, const char* encoding)
{
    util::iconvutil::Descriptor cd = util::iconvutil::descriptor("UTF-8", encoding);
    if (!cd) {
        for (std::size_t i = 0; i < in.size(); ++i)
            out += kReplacement;
        return in.size();
    }
    std::size_t replaced = 0;
    util::iconvutil::run(cd, out, in, false, [&](std::string_view rest, bool cutOff) {
        out += kReplacement;
        ++replaced;
        // a sequence cut off by the end of the text is one bad character
        return cutOff ? rest.size() : badLength(encoding, rest);
    });
    return replaced;
}

// Strict UTF-8 to encoding; false when any character does not convert.
bool iconvFromUtf8(std::string& out, std::string_view in, const char* encoding)
{
    util::iconvutil::Descriptor cd = util::iconvutil::descriptor(encoding, "UTF-8");
    return cd && util::iconvutil::run(cd, out, in, true, [](std::string_view, bool) { return std::size_t{0}; });
}

void logReplaced(std::size_t count, const char* encoding)
{
    if (count == 0)
        return;
    logLine("i18n: " + std::to_string(count) + " character(s) not valid in " + encoding + " replaced by U+FFFD");
}

bool isDelimiter(unsigned char b)
{
    return b == '^' || b == '=' || b == '\\' || b < 0x20;
}

struct State {
    const CodeElement* g0;
    const CodeElement* g1;
};

State initialState(TermList terms)
{
    const CharsetTerm& first = !terms.empty() && terms[0] ? *terms[0] : defaultTerm();
    State s{&asciiElement(), first.g1};
    if (first.g0 && !first.g0->isDoubleG0())
        s.g0 = first.g0;
    return s;
}

bool inRange(unsigned char b, unsigned lo, unsigned hi)
{
    return b >= lo && b <= hi;
}

// Collects runs of bytes of one encoding and converts each run at once.
class RunDecoder {
public:
    explicit RunDecoder(std::string& out) : out_(out) {}
    void add(const char* encoding, std::initializer_list<unsigned char> bytes)
    {
        if (encoding_ != encoding)
            flush();
        encoding_ = encoding;
        for (unsigned char b : bytes)
            run_ += static_cast<char>(b);
    }
    void text(char c)
    {
        flush();
        out_ += c;
    }
    void bad()
    {
        flush();
        out_ += kReplacement;
        ++replaced_;
    }
    void flush()
    {
        if (run_.empty())
            return;
        std::size_t n = iconvToUtf8(out_, run_, encoding_);
        logReplaced(n, encoding_);
        run_.clear();
    }
    std::size_t replaced() const { return replaced_; }

private:
    std::string& out_;
    std::string run_;
    const char* encoding_ = nullptr;
    std::size_t replaced_ = 0;
};

using Form = CodeElement::Form;

// The element's bytes for one character (given as UTF-8), or false.
bool encodeInElement(const CodeElement& e, std::string_view ch, std::string& bytes)
{
    if (e.form == Form::Ascii || e.form == Form::Roman)
        return false;
    std::string enc;
    if (!iconvFromUtf8(enc, ch, e.iconvName))
        return false;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(enc[i]); };
    bytes.clear();
    switch (e.form) {
    case Form::Kana:
    case Form::Kana7:
        if (enc.size() != 2 || at(0) != 0x8E || !inRange(at(1), 0xA1, 0xDF))
            return false;
        bytes += static_cast<char>(e.form == Form::Kana ? at(1) : at(1) & 0x7F);
        return true;
    case Form::Jis0208:
        if (enc.size() != 2 || !inRange(at(0), 0xA1, 0xFE) || !inRange(at(1), 0xA1, 0xFE))
            return false;
        bytes += static_cast<char>(at(0) & 0x7F);
        bytes += static_cast<char>(at(1) & 0x7F);
        return true;
    case Form::Jis0212:
        if (enc.size() != 3 || at(0) != 0x8F || !inRange(at(1), 0xA1, 0xFE) || !inRange(at(2), 0xA1, 0xFE))
            return false;
        bytes += static_cast<char>(at(1) & 0x7F);
        bytes += static_cast<char>(at(2) & 0x7F);
        return true;
    case Form::DoubleG1:
        if (enc.size() != 2 || !inRange(at(0), 0xA1, 0xFE) || !inRange(at(1), 0xA1, 0xFE))
            return false;
        bytes = enc;
        return true;
    case Form::SingleG1:
        if (enc.size() != 1 || at(0) < 0xA0)
            return false;
        bytes = enc;
        return true;
    default:
        return false;
    }
}

} // namespace

void setLogSink(std::function<void(std::string_view)> s)
{
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

void logLine(std::string_view line)
{
    std::lock_guard lock(sinkMutex());
    if (sink())
        sink()(line);
}

void decodeIso2022(std::string& out, std::string_view in, TermList terms)
{
    out.clear();
    const State initial = initialState(terms);
    State st = initial;
    RunDecoder run(out);
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        auto b = static_cast<unsigned char>(in[i]);
        if (b == kEsc) {
            if (const CodeElement* e = elementAtEscape(in.substr(i))) {
                (e->isG1() ? st.g1 : st.g0) = e;
                i += e->escape.size();
            } else {
                run.text(in[i]);  // not a designation: kept as data
                ++i;
            }
            continue;
        }
        if (b < 0x80) {
            if (st.g0->isDoubleG0() && inRange(b, 0x21, 0x7E)) {
                if (i + 1 < n && inRange(static_cast<unsigned char>(in[i + 1]), 0x21, 0x7E)) {
                    auto b2 = static_cast<unsigned char>(in[i + 1]);
                    if (st.g0->form == Form::Jis0212)
                        run.add("EUC-JP-MS", {0x8F, static_cast<unsigned char>(b | 0x80), static_cast<unsigned char>(b2 | 0x80)});
                    else
                        run.add("EUC-JP-MS", {static_cast<unsigned char>(b | 0x80), static_cast<unsigned char>(b2 | 0x80)});
                    i += 2;
                } else {
                    run.bad();
                    ++i;
                }
                continue;
            }
            if (st.g0->form == Form::Kana7 && inRange(b, 0x21, 0x5F)) {
                run.add("EUC-JP-MS", {0x8E, static_cast<unsigned char>(b | 0x80)});
                ++i;
                continue;
            }
            if (!st.g0->isDoubleG0() && isDelimiter(b))
                st.g1 = initial.g1;
            run.text(in[i]);
            ++i;
            continue;
        }
        if (!st.g1) {
            run.bad();
            ++i;
        } else if (st.g1->form == Form::DoubleG1) {
            if (i + 1 < n && static_cast<unsigned char>(in[i + 1]) >= 0x80) {
                run.add(st.g1->iconvName, {b, static_cast<unsigned char>(in[i + 1])});
                i += 2;
            } else {
                run.bad();
                ++i;
            }
        } else if (st.g1->form == Form::Kana) {
            if (inRange(b, 0xA1, 0xDF))
                run.add("EUC-JP-MS", {0x8E, b});
            else
                run.bad();
            ++i;
        } else {
            run.add(st.g1->iconvName, {b});
            ++i;
        }
    }
    run.flush();
    if (run.replaced() > 0)
        logLine("i18n: " + std::to_string(run.replaced()) + " byte(s) outside the designated character sets replaced by U+FFFD");
}

bool encodeIso2022(std::string& out, std::string_view text, TermList terms)
{
    out.clear();
    const State initial = initialState(terms);
    State st = initial;
    std::vector<const CodeElement*> elements;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        const CharsetTerm* t = terms[k];
        if (!t || (k > 0 && !t->hasEscapes()))
            continue;
        for (const CodeElement* e : {t->g0, t->g1})
            if (e)
                elements.push_back(e);
    }
    auto holdsAscii = [](const CodeElement* e, unsigned char c) {
        return e->form == Form::Ascii || (e->form == Form::Roman && c != 0x5C && c != 0x7E);
    };
    auto setG0 = [&](const CodeElement* e) {
        if (st.g0 != e) {
            out += e->escape;
            st.g0 = e;
        }
    };
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (isDelimiter(c)) {
                setG0(initial.g0);
                st.g1 = initial.g1;
            } else if (!holdsAscii(st.g0, c)) {
                setG0(holdsAscii(initial.g0, c) ? initial.g0 : &asciiElement());
            }
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = util::charLength(text, i);
        std::string_view ch = text.substr(i, len);
        const CodeElement* chosen = nullptr;
        if (st.g1 && encodeInElement(*st.g1, ch, bytes))
            chosen = st.g1;
        else if (st.g0->isDoubleG0() && encodeInElement(*st.g0, ch, bytes))
            chosen = st.g0;
        else
            for (const CodeElement* e : elements)
                if (encodeInElement(*e, ch, bytes)) {
                    chosen = e;
                    break;
                }
        if (!chosen) {
            out.clear();
            return false;
        }
        if (chosen->isG1()) {
            if (st.g0->isDoubleG0())
                setG0(initial.g0);  // a two-byte run ends before an 8-bit character
            if (st.g1 != chosen) {
                out += chosen->escape;
                st.g1 = chosen;
            }
        } else {
            setG0(chosen);
        }
        out += bytes;
        i += len;
    }
    setG0(initial.g0);
    return true;
}

void decodeWhole(std::string& out, std::string_view stored, const char* encoding)
{
    out.clear();
    logReplaced(iconvToUtf8(out, stored, encoding), encoding);
}

bool encodeWhole(std::string& out, std::string_view text, const char* encoding)
{
    out.clear();
    if (!util::isValidUtf8(text) || !iconvFromUtf8(out, text, encoding)) {
        out.clear();
        return false;
    }
    return true;
}

bool utf8ToLocal(std::string& out, std::string_view stored)
{
    if (util::isValidUtf8(stored)) {
        out.assign(stored);
        return true;
    }
    out.clear();
    std::size_t n = iconvToUtf8(out, stored, "UTF-8");
    logReplaced(n, "UTF-8");
    return n == 0;
}

bool localToUtf8(std::string& out, std::string_view text)
{
    if (!util::isValidUtf8(text)) {
        out.clear();
        return false;
    }
    out.assign(text);
    return true;
}

void decodeWithTerm(const CharsetTerm& term, std::string& out, std::string_view stored, TermList terms)
{
    if (term.id == kTermIr192)
        utf8ToLocal(out, stored);
    else if (term.wholeEncoding)
        decodeWhole(out, stored, term.wholeEncoding);
    else
        decodeIso2022(out, stored, terms);
}

bool encodeWithTerm(const CharsetTerm& term, std::string& out, std::string_view text, TermList terms)
{
    if (term.id == kTermIr192)
        return localToUtf8(out, text);
    if (term.wholeEncoding)
        return encodeWhole(out, text, term.wholeEncoding);
    if (!util::isValidUtf8(text)) {
        out.clear();
        return false;
    }
    return encodeIso2022(out, text, terms);
}

} // namespace i18n
