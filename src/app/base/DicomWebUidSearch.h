#pragma once

// A DICOMweb server with a QIDO-RS client as a source of the loader's study
// UID search: its QIDO label names it, its study search finds the studies.
// The server is not owned and must outlive the source.

#include "model/load/StudyUidSources.h"

class DicomWeb;

class DicomWebUidSearch : public UidSearchQido {
public:
    explicit DicomWebUidSearch(const DicomWeb& web) : web(web) {}

    std::string getQidoLabel() const override;
    // Every page of the search, without a limit.
    bool searchStudies(VMkRequester* server, StudyInfoList& found, const std::string& query,
                       Logger* logger) override;

private:
    const DicomWeb& web;
};
