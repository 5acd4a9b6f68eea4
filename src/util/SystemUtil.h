#pragma once

// System functions: where the program lies, system error texts, the local
// address, and a few process-wide values that the start-up stores for others.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace util {

// The full path of the running executable (from /proc/self/exe); empty on
// failure.
std::string getModulePath();
// The executable's folder with a trailing "/", followed by relative when one
// is given; empty when the executable's path is unknown. Files that ship
// beside the program are found through it.
std::string getModuleFolder(std::string_view relative = {});
// The executable's file name without folder and extension.
std::string getModuleName();

// The system's text for errno / for an error number; empty for an unknown
// number.
std::string getLastErrorText();
std::string getSystemErrorText(int errorNumber);
// The exception's message, at most 255 bytes (cut at a character boundary);
// empty for a null pointer.
std::string getExceptionMessage(const std::exception* exception);

// The first IPv4 address of the host name as "a.b.c.d"; empty when the name
// or the address cannot be found.
std::string getLocalIPAddress();

// Values stored once at start-up and read everywhere.
void setCacheFolder(const char* folder);  // null stores the empty text
std::string getCacheFolder();
void setTempFileMode(std::int32_t mode);
std::int32_t getTempFileMode();
void setCommonDbOptions(bool commonDbUsed, bool commonUserLayout);
bool isCommonDbUsed();
bool isCommonDbUserLayout();

} // namespace util
