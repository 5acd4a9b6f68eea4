#pragma once

// The file side of the colour LUT and tone curve lists: folders named in the
// settings, taken beside the program when relative, and their text files.

#include <string>
#include <vector>

namespace util {

// The folder with a trailing "/", a relative one resolved against the
// program's folder; empty for an empty folder.
std::string resolveProfileFolder(const std::string& folder);
struct ProfileFile {
    std::string name;  // the file name without "." and the extension
    std::string path;
};
// The files in the folder that end in "." + extension (any case), sorted by
// name.
std::vector<ProfileFile> listProfileFiles(const std::string& folder, const std::string& extension);
// The lines of a text file, line ends ("\n" or "\r\n") removed. False when
// the file cannot be opened; the lines read before an error stay.
bool readTextLines(const std::string& path, std::vector<std::string>& lines);
// True for a name that stays inside its folder: not empty, no "/" or "\",
// not "." or "..", no control characters.
bool isPlainFileName(const std::string& name);

} // namespace util
