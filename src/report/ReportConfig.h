#pragma once

// The report window settings, all in section [REPORT] of the viewer ini
// (fonts, colours, the past-report list and key-image options). So far the
// object keeps the section's keys as read, in order, and writes them back
// unchanged, so a settings file keeps its report settings through a load and
// a save. The viewer settings own one, made anew with every load.

#include "settings/KeptSection.h"

#include <string>
#include <utility>
#include <vector>

class IniFile;

class ReportConfig {
public:
    static constexpr const char* kSection = "REPORT";

    ReportConfig() = default;
    virtual ~ReportConfig() = default;
    ReportConfig(const ReportConfig&) = delete;
    ReportConfig& operator=(const ReportConfig&) = delete;

    // Replaces the kept keys by the section's; nothing for a null file.
    void load(const IniFile* ini);
    // Writes every kept key into the section (nothing for a null file).
    void save(IniFile* ini) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return kept_.entries(); }

private:
    KeptSection kept_;
};
