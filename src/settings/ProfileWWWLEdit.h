#pragma once

// The windowing part of a display profile: up to 16 windowing presets and 8
// presets of the windowing bar, to which images a window change, a preset and
// an inversion apply, how mouse drags and keys change the window, how the
// windowing bar shows its range and how the automatic window optimisation
// works. It lives in one section of the profiles' settings file; the default
// profile's section has no EXIST key and gets six standard presets when it
// names none.

#include "settings/WindowingPresetData.h"

#include <array>
#include <memory>
#include <string>

class IniFile;

class ProfileWWWLEdit {
public:
    static constexpr int kPresetCount = 16;
    static constexpr int kBarPresetCount = 8;

    // To which images a change applies.
    enum Target { activeStack = 0, selectedStacks = 1, oneImage = 2, sameStudy = 3 };
    // What a mouse drag moves.
    enum DragMethod { dragNormal = 0, dragUpper = 1, dragLower = 2 };

    virtual ~ProfileWWWLEdit() = default;

    // Replaces every field from the section; missing keys take their defaults.
    void load(bool isDefault, const IniFile* ini, const std::string& section);
    void save(bool isDefault, IniFile* ini, const std::string& section) const;
    // Copies the non-empty values of the preset texts, EXIST and the factor
    // and optimisation keys of the section from source into target.
    static void copyKeys(IniFile* target, const IniFile* source, const std::string& section);
    void copyFrom(const ProfileWWWLEdit& other) { *this = other; }
    static std::unique_ptr<ProfileWWWLEdit> clone(const ProfileWWWLEdit& other);

    bool exists = false;
    bool extend = false;
    std::array<WindowingPresetData, kPresetCount> presets;
    int windowingTarget = activeStack;
    int presetTarget = activeStack;
    int inversionTarget = selectedStacks;
    bool windowAnySeries = false;       // window changes reach all series of a stack
    bool windowSameProportion = false;  // the other images change by the same proportion
    bool presetAnySeries = false;
    bool inversionAnySeries = true;
    int dragMethod = dragNormal;
    bool dragFixed = false;
    double dragLevelFactor = 0;
    double dragWidthFactor = 0;
    bool altDragFixed = false;
    double altDragLevelFactor = 0;
    double altDragWidthFactor = 0;
    double keyLevelFactor = 0;
    double keyWidthFactor = 0;
    bool invertMonochrome1 = false;
    bool barRangeFixed = false;
    bool barRangeByRatio = false;
    double barMinimum = 0;
    double barMaximum = 0;
    double barRatio = 100;  // percent
    std::array<BarPresetData, kBarPresetCount> barPresets;
    double barDragUnit = 1.0;
    bool optimizeFullRange = false;
    int optimizeLower = 5;  // percent of the histogram
    int optimizeUpper = 95;
    int optimizeSlope = 100;  // percent
    double optimizeOffset = 0;
};
