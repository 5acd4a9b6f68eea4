#pragma once

// The one place that drives glibc iconv: descriptors cached per thread and
// direction, and a conversion loop that lets the caller decide what happens at
// a sequence that does not convert.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace util::iconvutil {

// An opaque iconv descriptor (iconv_t), reset to its initial state.
using Descriptor = void*;

// The cached descriptor converting from -> to for this thread, or null when
// iconv has no such conversion.
Descriptor descriptor(const char* to, const char* from);

// At a sequence that does not convert: gets the rest of the input and whether
// the sequence is cut off by the end of the input; appends any replacement to
// the output itself and answers how many input bytes to skip (0: stop).
using OnBad = std::function<std::size_t(std::string_view rest, bool cutOff)>;

// Converts all of in, appending to out. strict: a character that iconv maps
// irreversibly (to a substitute) counts as not converting. False when onBad
// stopped the conversion.
bool run(Descriptor cd, std::string& out, std::string_view in, bool strict, const OnBad& onBad);

} // namespace util::iconvutil
