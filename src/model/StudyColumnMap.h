#pragma once

// The display texts of study-list values: modality groups, AE title labels
// and institution labels. The tables are filled at start-up by the viewer
// configuration; until then (and for every value not in a table) each value
// shows unchanged.

#include <map>
#include <string>

class StudyColumnMap {
public:
    // The modality list with each modality replaced by its group name; the
    // whole list joined with "-" and the qualifier first, when mapped.
    static std::string convertModality(const std::string& modalities, const std::string& qualifier);
    static std::string mapAeTitle(const std::string& aeTitle);
    static std::string mapInstitution(const std::string& name);

    // The tables, for the configuration that fills them at start-up.
    static void setTables(std::map<std::string, std::string> modalities, std::map<std::string, std::string> aeTitles,
                          std::map<std::string, std::string> institutions);
};
