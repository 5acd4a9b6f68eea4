#pragma once

// The study sources beyond the series-loading services that the document's
// patient and study searches ask: the other application servers, the remote
// DICOM nodes and the DICOMweb servers, the local AE title for C-FIND, and
// the viewer settings read at each search. The application fills them in;
// tests give their own. Nothing here is owned.

#include "model/load/StudyUidSources.h"

#include <map>
#include <string>
#include <vector>

class IniFile;

struct StudySearchSources {
    std::vector<HistoryServerEntry> otherServers;
    std::vector<UidSearchNode*> nodes;
    std::vector<UidSearchQido*> dicomWeb;
    std::string localAeTitle;
    // The viewer settings ([OPTION], [PATIENTLIST], [HOSPITAL_RULE]); null:
    // every key reads its default.
    const IniFile* viewerSettings = nullptr;
    // The hospital code of each other server, by its name, for the
    // reference-patient search by hospital code.
    std::map<std::string, std::string> hospitalCodes;
};
