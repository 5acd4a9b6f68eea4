#pragma once

// Converters between stored DICOM text bytes and the program's UTF-8 text.
// Decoding never passes on bytes that do not convert: each becomes U+FFFD and
// one log line tells of it. Encoding fails (false) when a character cannot
// be written with the code elements the value allows.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace i18n {

struct CharsetTerm;
using TermList = std::span<const CharsetTerm* const>;

// Where the engine's log lines go (none until set). Start-up connects the
// program's log; tests may watch it.
void setLogSink(std::function<void(std::string_view)> sink);
void logLine(std::string_view line);

// ISO 2022 text (and the single-byte sets with or without code extensions).
// terms are the value's terms in order (null: the default term); the first
// gives the designations in force at the start of the text and again after
// each delimiter (^ = \ and the control characters), the escape sequences of
// any known term switch G0 and G1 on the way. Clears out first.
void decodeIso2022(std::string& out, std::string_view stored, TermList terms);
// The inverse: every character goes into the code element in force or the
// first of the value's elements that holds it, with its escape sequence; the
// first value's G0 element is restored before each delimiter and at the end.
// JIS X 0208 pairs are mapped as EUC-JP-MS, so either twin of the pairs that
// Windows and JIS map differently (U+FF5E and U+301C, ...) encodes to one code.
bool encodeIso2022(std::string& out, std::string_view text, TermList terms);

// Terms without code extensions whose bytes are a whole multi-byte encoding
// (UTF-8, GB18030, GBK): iconv names.
void decodeWhole(std::string& out, std::string_view stored, const char* encoding);
bool encodeWhole(std::string& out, std::string_view text, const char* encoding);

// UTF-8 stored text to the program's text: copied when valid, else each bad
// byte becomes U+FFFD; false when something was replaced.
bool utf8ToLocal(std::string& out, std::string_view stored);
// The program's text to UTF-8: false (out empty) when it is not valid UTF-8.
bool localToUtf8(std::string& out, std::string_view text);

// The converter of a term: UTF-8, GB18030 and GBK convert as a whole, every
// other term as ISO 2022 with the value's terms. Decoding always gives text.
void decodeWithTerm(const CharsetTerm& term, std::string& out, std::string_view stored, TermList terms);
bool encodeWithTerm(const CharsetTerm& term, std::string& out, std::string_view text, TermList terms);

} // namespace i18n
