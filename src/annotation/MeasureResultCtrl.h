#pragma once

// The format of measurement results kept in one section of the viewer ini
// (the annotations' "ANNOTATION" and "ANNOTATION_CLIP", the perfusion ROIs'
// "PAROI" and "PAROI_CLIP"): the result type and the per-quantity DRAW:,
// BEAM:, ROUND:, UNIT: and CAPTION: keys. So far the object keeps these keys
// of its section as read, in order, and writes them back unchanged, so a
// settings file keeps its formats through a load and a save; the section's
// other keys are not its own and are left alone.

#include "settings/KeptSection.h"

#include <string>
#include <utility>
#include <vector>

class IniFile;

class MeasureResultCtrl {
public:
    MeasureResultCtrl() = default;
    virtual ~MeasureResultCtrl() = default;
    MeasureResultCtrl(const MeasureResultCtrl&) = delete;
    MeasureResultCtrl& operator=(const MeasureResultCtrl&) = delete;

    // Replaces the kept keys by the section's own keys; nothing for a null
    // file, the empty list for a missing section.
    void loadSettings(const IniFile* ini, const std::string& section);
    // Writes the kept keys into the section (nothing for a null file).
    void saveSettings(IniFile* ini, const std::string& section) const;

    // Whether a key of a shared section is one of the format's.
    static bool isOwnKey(const std::string& key);
    const std::vector<std::pair<std::string, std::string>>& keptKeys() const { return kept_.entries(); }

private:
    KeptSection kept_;
};
