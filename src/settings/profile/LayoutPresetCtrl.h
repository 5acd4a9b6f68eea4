#pragma once

// The user's layout presets of the [LAYOUTPRESET] section. So far the list
// keeps the section's keys as read, in order, and writes them back unchanged,
// so a settings file keeps its presets through a load and a save.

#include "settings/KeptSection.h"

#include <string>
#include <utility>
#include <vector>

class IniFile;

class LayoutPresetCtrl {
public:
    static constexpr const char* kSection = "LAYOUTPRESET";

    LayoutPresetCtrl() = default;
    virtual ~LayoutPresetCtrl() = default;
    LayoutPresetCtrl(const LayoutPresetCtrl&) = delete;
    LayoutPresetCtrl& operator=(const LayoutPresetCtrl&) = delete;

    // Replaces the list by the section's keys; a null file or a missing
    // section gives the empty list.
    void load(const IniFile* ini);
    // Writes every key of the list into the section (nothing for a null file).
    void save(IniFile* ini) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return kept_.entries(); }

private:
    KeptSection kept_;
};
