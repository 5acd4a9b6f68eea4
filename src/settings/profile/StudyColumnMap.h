#pragma once

// The display texts of study-list values: a search-modality code shown under
// its search group's name, an AE title under a station label, an institution
// under a local name. The three tables are filled once at start-up, before
// any record derives its columns, and only read afterwards (without a lock).
// Lookups are exact and case-sensitive; a value not in a table shows
// unchanged.

#include <cstddef>
#include <string>

class IniFile;

class StudyColumnMap {
public:
    // Empties the modality table and fills it from a search-modality list of
    // the patient-list program: entries separated by "/", each optionally in
    // "[" "]", holding a group name, "|" and comma-separated codes; the first
    // code maps to the group name unless both are equal.
    static void readSearchModalities(const std::string& text);
    // The start-up step for the patient-list program's user settings
    // (QXClient_User.ini): [SEARCH] SEARCH_MODALITY when [SEARCH]
    // CONVMODALITY is true, else an empty modality table.
    static void readClientSettings(IniFile& clientUserIni);
    // The value for modalities "-" qualifier when the table holds it; else
    // the comma-separated modalities each replaced by its group name.
    static std::string convertModality(const std::string& modalities, const std::string& qualifier);

    // Empty the table and fill it from the keys of section AE_MAP or
    // INSTITUTION_MAP (key: the value shown; value: its display text).
    static void readAeMap(IniFile& file);
    static void readInstitutionMap(IniFile& file);
    static std::string mapAeTitle(const std::string& aeTitle);
    static std::string mapInstitution(const std::string& name);

    // The byte index of the first "|", or npos. In UTF-8 a "|" byte never
    // lies inside a multi-byte character.
    static std::size_t findBar(const std::string& text);
};
