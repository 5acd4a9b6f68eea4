#pragma once

// All printer definitions of QXPrint.ini: the default one of section
// DICOMPRINT:0 and the numbered ones of DICOMPRINT:1 to [DICOMPRINT] COUNT.

#include "settings/profile/DicomPrintDef.h"

#include <memory>
#include <vector>

class DicomPrintDefList {
public:
    // More numbered definitions than this are not read.
    static constexpr int kMaxDefinitions = 1000;

    DicomPrintDefList() = default;
    virtual ~DicomPrintDefList();
    DicomPrintDefList(const DicomPrintDefList&) = delete;
    DicomPrintDefList& operator=(const DicomPrintDefList&) = delete;

    // Reads the default definition and appends the numbered ones; never
    // empties the list. A COUNT above the bound is cut to it and logged.
    void read(IniFile& file);

    const DicomPrintDef& defaultDefinition() const { return defaultDef; }
    const std::vector<std::unique_ptr<DicomPrintDef>>& definitions() const { return defs; }

private:
    std::vector<std::unique_ptr<DicomPrintDef>> defs;
    DicomPrintDef defaultDef;
};
