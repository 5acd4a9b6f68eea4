#pragma once

// The private runtime folder of this user, where named mutexes and the
// sockets of message windows live: $XDG_RUNTIME_DIR/qxv/, or, without
// XDG_RUNTIME_DIR, qxv-<uid>/ in the temporary folder.

#include <string>
#include <string_view>

namespace util {

// The folder with a trailing "/", made 0700 when missing. Empty when it is
// unsafe (not a folder, a symbolic link, another owner, open to others) or
// cannot be made: callers then refuse to go on.
std::string runtimeFolder();

// True for a name that may stand as one entry of the runtime folder: not
// empty, no "/", no NUL, not "." or "..".
bool isValidRuntimeName(std::string_view name);

} // namespace util
