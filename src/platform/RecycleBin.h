#pragma once

// Moving files to the desktop's trash (the freedesktop.org trash folders).

#include <string>
#include <vector>

namespace FileUtil {

// moveAllToRecycleBin of one path.
bool moveToRecycleBin(const std::string& path, bool showProgress);
// Moves every file given, and the contents (not the folder itself) of every
// folder given, to the trash; paths that do not exist are skipped. True when
// something was to be moved and all of it went; false when nothing was there
// or an item could not be moved (the others are still moved). Symbolic
// links go to the trash themselves, never their targets. No progress is shown
// (showProgress is kept for the callers).
bool moveAllToRecycleBin(const std::vector<std::string>& paths, bool showProgress);

} // namespace FileUtil
