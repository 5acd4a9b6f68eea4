#pragma once

// What the launcher asks the viewer for, from its own arguments: nothing
// (the viewer starts on its own), one study folder (by "/File" and its path
// key), or a list of files (the files named and the DICOM files found in
// the folders named).

#include <cstddef>
#include <string>
#include <vector>

struct LaunchRequest {
    enum class Kind { Empty, Folder, FileList };

    // Bounds of the search of plain folders.
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxFiles = 100000;

    Kind kind = Kind::Empty;
    std::string folder;              // Kind::Folder, absolute
    std::vector<std::string> files;  // Kind::FileList, absolute

    // False with a message for arguments that cannot be passed on: a path
    // holding '"', a path that does not exist, or nothing to show.
    static bool fromArguments(const std::vector<std::string>& arguments, LaunchRequest& out, std::string& error);

    // The viewer's argument vector when the launcher starts it.
    std::vector<std::string> viewerArguments() const;
    // The request text (copy-data 1038) a second launch forwards.
    std::string requestText() const;
    // The list file's content: one path a line.
    std::string listText() const;

    // True for a folder the viewer opens as one medium: it holds index.qxx,
    // OTHER/index.qxx, DICOMDIR or dicom/.
    static bool isStudyFolder(const std::string& folder);
    // True for a file whose content is DICOM ("DICM" after the preamble).
    static bool isDicomFile(const std::string& path);
};
