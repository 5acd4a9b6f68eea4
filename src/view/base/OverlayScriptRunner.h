#pragma once

// The one runner of overlay-item scripts: for one item a fresh Lua state
// runs the script text and calls its global replaceString(format, argument,
// value); the result (a string or a number) becomes the item's text, else
// the tag value stays. The state is a sandbox: the base, string, table,
// math and utf8 libraries only (no file, load or print functions), text
// chunks only, an instruction and time budget, a memory cap, and literal
// (pattern-free) string.find, match, gmatch and gsub, so that no script can
// reach the system or run without bound. No state outlives one item.

#include <string>

class OverlayScriptRunner {
public:
    // The log texts of the image panes and of the volume panes.
    enum LogVariant { kImageLog = 0, kMprLog = 1 };
    // The budget of one item.
    static constexpr long kInstructionLimit = 2'000'000;
    static constexpr int kTimeLimitMs = 20;
    static constexpr std::size_t kMemoryLimit = 4u << 20;

    // The item's text: value itself when the script or the format is
    // empty or the call does not give a string or number. A call error is
    // logged ("Lua Script Error.%s"); with a log the three arguments are
    // logged at the debug level.
    static std::string run(const std::string& script, const std::string& format, const std::string& argument,
                           const std::string& value, LogVariant variant);
};
