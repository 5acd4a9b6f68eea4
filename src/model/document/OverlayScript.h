#pragma once

// The overlay script: a Lua text whose global function replaceString
// (format, argument, value) rewrites the value of a DICOM element shown in
// the overlay. Each call runs in a fresh, closed-off interpreter: the base
// functions without file access or binary chunks, and the string, table,
// math and utf8 libraries, where string.find, match, gmatch and gsub take
// their pattern as plain text (a pattern with magic characters is an
// error). A call ends with an error after about kTimeLimitMs of run time or
// kMemoryLimit bytes of memory.

#include <cstddef>
#include <string>

namespace OverlayScript {

inline constexpr int kTimeLimitMs = 50;
inline constexpr std::size_t kMemoryLimit = 8u << 20;

// Runs the script, then replaceString (format, argument, value). True with
// the result in out when the call succeeded and gave a string (or number);
// false with the interpreter's message in error otherwise.
bool run(const std::string& script, const std::string& format, const std::string& argument,
         const std::string& value, std::string& out, std::string& error);

}  // namespace OverlayScript
