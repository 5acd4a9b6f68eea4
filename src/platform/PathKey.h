#pragma once

// The path key that proves a "/File" path came from a program of this
// family: the lower-case MD5 (32 hexadecimal digits) of a fixed prefix and
// the path's base name (no folder, no extension; trailing "/" stripped
// first). The viewer and the launcher both use this one function.

#include <string>

namespace util {

// Empty when the digest cannot be made.
std::string makePathKey(const std::string& path);

} // namespace util
