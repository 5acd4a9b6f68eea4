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

// The folder (without trailing "/") made 0700 when missing, and answered
// with a trailing "/" when it is safe: a real folder of this user closed to
// others. Empty otherwise.
std::string makePrivateFolder(const std::string& folder);
// A private folder "<prefix><uid>" of this user in the temporary directory,
// as makePrivateFolder answers it.
std::string privateTempFolder(const std::string& prefix);

// True for a name that may stand as one entry of the runtime folder: not
// empty, no "/", no NUL, not "." or "..".
bool isValidRuntimeName(std::string_view name);

} // namespace util
