#pragma once

// Opens a target list: a small ini file with the extension ".tgt", written
// by another program, naming the DICOM files to open ([FILELIST] PATH:1,
// PATH:2, ...), values that replace the patient and study data of what was
// opened ([ANNONYM]) and, in the UID-search mode, studies by Study Instance
// UID with fallback files ([STUDY:1], [STUDY:2], ...). Paths may point
// anywhere: an absolute one is taken as it is, a relative one below the
// list's folder, both through the case-insensitive lookup of references.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class IniFile;
class StudyInfo;
class StudyInfoList;

class TargetListReader {
public:
    // Loads the files into the list without asking to skip unreadable ones;
    // on failure it has told the user (path and error text) and answers false.
    using LoadFiles = std::function<bool(const std::vector<std::string>& paths, StudyInfoList& into)>;
    // The UID search of the UID-search mode: adds the studies found to the list.
    using SearchUids = std::function<bool(StudyInfoList& into, const std::vector<std::string>& uids)>;

    TargetListReader(StudyInfoList& target, LoadFiles load);

    // Switches the UID-search mode on ([STUDY:n] sections are read).
    void setUidSearch(SearchUids search) { searchUids = std::move(search); }

    // Adds the studies the list names to the target list; true when that
    // list holds a study at the end. Messages 1934 (unreadable list), 1935
    // (UID search failed), 1936 (nothing found).
    bool open(const std::string& path, std::string& firstStudyUID);

    // The values of section's keys prefix1, prefix2, ... up to the first
    // missing or empty one (at most kMaxEntries).
    static std::vector<std::string> readNumbered(const IniFile& file, const std::string& section,
                                                 const std::string& prefix);
    // A UID that may go into a query: digits and dots, 1 to 64 characters.
    static bool isSearchableUid(const std::string& uid);

    static constexpr int kMaxEntries = 100000;

private:
    std::vector<std::string> resolvePaths(const std::vector<std::string>& references) const;
    bool openUidSearch(const IniFile& file, std::string& firstStudyUID);

    StudyInfoList& target;
    LoadFiles load;
    SearchUids searchUids;
    std::filesystem::path folder;
};
