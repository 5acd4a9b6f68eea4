#pragma once

// The look of the fat-history graphs, on screen (OptionFatGraphData) and in
// printed documents (OptionFatGraphDataPrint): per series (weight, BMI,
// waist, visceral fat "INNER", subcutaneous fat "SUBCUT") whether it is
// drawn, its colour, pen style, axis range, reference value and whether
// values and units are written. Both live in [FAT] of the viewer ini under
// keys of their own; the print keys end in "_PRINT" and its show switches
// are "FATHIST_SHOW_<series>_PRINT". The viewer settings own one of each,
// made anew and loaded with every load of the viewer settings.

#include "util/WinTypes.h"

#include <cstdint>

class IniFile;

struct FatGraphSettings {
    static constexpr const char* kSection = "FAT";

    std::int32_t addLine = 0;
    bool dateLine = false;
    bool showWeight = false;
    COLORREF weightColor = makeColorRef(64, 64, 64);
    std::int32_t weightDash = 0;
    double weightMin = 0.0;
    double weightMax = 100.0;
    double weightBase = 50.0;
    bool weightValue = false;
    bool weightUnit = false;
    bool showBmi = true;
    COLORREF bmiColor = makeColorRef(0, 0, 0);
    std::int32_t bmiDash = 0;
    double bmiMin = 0.0;
    double bmiMax = 40.0;
    double bmiBase = 22.0;
    bool bmiValue = false;
    bool showWaist = false;
    COLORREF waistColor = makeColorRef(255, 0, 0);
    std::int32_t waistDash = 0;
    double waistMin = 0.0;
    double waistMax = 150.0;
    double waistBase = 85.0;
    bool waistValue = false;
    bool waistUnit = false;
    bool showInner = false;
    COLORREF innerColor = makeColorRef(0, 128, 0);
    std::int32_t innerDash = 0;
    double innerMin = 100.0;
    double innerMax = 400.0;
    double innerBase = 100.0;
    bool innerValue = false;
    bool innerUnit = false;
    bool showSubcut = false;
    COLORREF subcutColor = makeColorRef(0, 0, 255);
    std::int32_t subcutDash = 0;
    double subcutMin = 100.0;
    double subcutMax = 400.0;
    double subcutBase = 100.0;
    bool subcutValue = false;
    bool subcutUnit = false;
};

class OptionFatGraphData : public FatGraphSettings {
public:
    OptionFatGraphData() = default;
    virtual ~OptionFatGraphData() = default;

    // Reads every field in table order; a missing or unreadable value gives
    // the field's default. Nothing for a null file.
    void load(const IniFile* ini);
    // Writes every field under the same keys in the same order.
    void save(IniFile* ini) const;
};

class OptionFatGraphDataPrint : public FatGraphSettings {
public:
    OptionFatGraphDataPrint() = default;
    virtual ~OptionFatGraphDataPrint() = default;

    void load(const IniFile* ini);
    void save(IniFile* ini) const;

    // The printed graph shows the current study and at most this many
    // earlier ones ([FAT] PRECOUNT_PRINT).
    std::int32_t precount = 2;
};
