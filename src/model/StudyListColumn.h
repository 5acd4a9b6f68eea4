#pragma once

// The study-list column map: the study columns on which list conditions and
// colour rules are written. Each entry gives the title shown to the user,
// the StudyInfo column a condition tests, the kind of value, the flavours
// that offer it and the column expressions of the server database and of the
// local database. The map is built once per process (titles in the language
// active then) and ends with an entry whose mask is 0 and title empty.
//
// The server expressions are site settings ([SEARCHSTUDY_EX]) that travel as
// SQL text to the application server, which is that protocol's own form; a
// search of the local database that uses the local columns binds its
// condition values as parameters.

#include <map>
#include <string>

class IniFile;

struct StudyListColumn {
    // Where the column is offered.
    enum Mask { kServer = 1, kStandalone = 2, kOrderGroup = 4, kTrialGroup = 16 };
    // The kind of value.
    enum Kind { kText = 0, kInteger = 1, kDecimal = 2, kDate = 3, kTime = 4 };

    int mask = 0;
    std::string title;
    const char* key = nullptr;  // upper case, unique
    int column = -1;
    int kind = kText;
    std::string serverExpression;        // several columns joined by "|"; may be empty
    const char* localColumn = nullptr;   // several joined by "|"; null: none

    // True when the list-condition editor offers the entry: mask 1 in the
    // server-connected flavour, 2 in the standalone ones, 16 while the
    // clinical-trial option is on.
    bool isOffered(bool standalone, bool clinicalTrial) const;
};

// The first entry of the map (built on the first call; a build that throws
// is tried again by the next call).
const StudyListColumn* getStudyListColumns();
// The entry of the key (exact, case-sensitive) or of the column (the first
// entry with it); null when none.
const StudyListColumn* findStudyListColumn(const std::string& key);
const StudyListColumn* findStudyListColumn(int column);

// Replaces titles and server expressions by key; keys that name no entry are
// ignored, values are taken as they are (empty ones too).
void applyStudyListColumnOverrides(std::map<std::string, std::string> titles,
                                   std::map<std::string, std::string> serverExpressions);
// The start-up step: the keys of [STUDYLIST_EX] (titles) and
// [SEARCHSTUDY_EX] (server expressions) of the common settings applied to
// the map, and the same titles to the study column-key table.
void applyStudyListSettings(const IniFile& commonSettings);
