#pragma once

// A history of saved reading states kept as files of one folder: the
// entries are the folder's regular files in name order, oldest first. The
// reading and patient histories are two such lists.

#include <filesystem>
#include <vector>

class IniFile;

class HistoryFolderList {
public:
    HistoryFolderList() = default;
    virtual ~HistoryFolderList() = default;
    HistoryFolderList(const HistoryFolderList&) = delete;
    HistoryFolderList& operator=(const HistoryFolderList&) = delete;

    // Reads the folder's entries (none when it cannot be read); at most
    // maxEntries of the newest are kept.
    void loadFolder(const std::filesystem::path& folder, std::size_t maxEntries = 1000);
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::filesystem::path>& entries() const { return entries_; }
    // Reads entry index into the ini; false outside the list or when the
    // file cannot be read.
    bool loadEntry(IniFile& ini, int index) const;

private:
    std::vector<std::filesystem::path> entries_;
};
