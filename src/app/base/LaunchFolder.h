#pragma once

// The folder a launch of an outside program writes its files into: a new
// folder (0700) under the temporary root for every launch, so a program
// still reading the files of an earlier launch never sees them replaced.
// Folders of this process are removed at exit, those of processes that are
// gone at start-up.

#include <filesystem>
#include <string>

class LaunchFolder {
public:
    // The folder name's prefix; the process id and a random part follow.
    static constexpr const char* kPrefix = "launch-";

    // A new folder under root (made with its parents); empty on failure.
    static std::filesystem::path create(const std::filesystem::path& root);
    // Removes this process's launch folders under root.
    static void removeOwn(const std::filesystem::path& root);
    // Removes the launch folders of processes that no longer run.
    static void removeStale(const std::filesystem::path& root);
};
