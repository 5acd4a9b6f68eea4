#pragma once

// The measured values of an annotation shape, as its stores keep them:
// written into the shape's section beside its own keys and read back from
// there. The base result has no values of its own.

#include <string>

class IniFile;

class MeasureResult {
public:
    MeasureResult() = default;
    virtual ~MeasureResult() = default;
    MeasureResult(const MeasureResult&) = default;
    MeasureResult& operator=(const MeasureResult&) = default;

    // Writes the result's values into the section; the base writes nothing.
    virtual void saveValues(IniFile& ini, const std::string& section) const;
    // Reads the values saveValues writes; the base reads nothing.
    virtual void loadValues(const IniFile& ini, const std::string& section);
};
