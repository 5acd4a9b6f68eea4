#pragma once

// The study unification settings of section "STUDY_UNIFY" and the merge of
// one patient's study records by them: by patient and study date (key 0) or
// by patient and accession number (key 1), limited to the studies whose AE
// title the filter accepts. An optional report of every merge goes to the
// clipboard as plain text.

#include "model/StudyAeFilter.h"

#include <ctime>
#include <set>
#include <string>

class IniFile;
class StudyInfoList;

class StudyUnifier : public StudyAeFilter {
public:
    StudyUnifier() = default;

    // Reads the settings again and forgets the parsed AE titles.
    void load(const IniFile& ini);
    // False while unification is off; otherwise by the include or exclude
    // list of the configured filter type.
    bool isAeAccepted(const std::string& aeTitle) const override;
    // Merges by the configured key; false when off or the key is unknown.
    bool unify(StudyInfoList& list);
    // Puts the report of the list's merges on the clipboard (when there is a
    // GUI application and a merge to report).
    void dumpMergeReport(const StudyInfoList& list) const;
    // The report text with the given time in its heading; empty without merges.
    static std::string mergeReport(const StudyInfoList& list, std::time_t now);

    bool enabled = false;
    int unifyKey = 0;
    bool aeFilterOn = false;
    int aeFilterType = -1;
    std::string aeList;
    std::string aeExcludeList;
    // The titles of the list in use, parsed on first need.
    mutable std::set<std::string> aeSet;
    mutable int aeSetCount = 0;
    bool dumpReport = false;

private:
    void parseAeList(const std::string& text) const;
};
