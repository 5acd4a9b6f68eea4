#pragma once

// One windowing preset of a display profile, and one preset of the windowing
// bar. A preset is stored as "name,level,width[,filter[,opacity kind,opacity]]"
// and a bar preset as "label,minimum,maximum"; a name or label cannot hold a
// comma, the opacity text of kind 2 can.

#include <string>

class WindowingPresetData {
public:
    virtual ~WindowingPresetData() = default;

    // Resets every field, then reads the preset text; numbers must be whole
    // decimal numbers without blanks. Any fault leaves the preset reset
    // (invalid).
    void parse(const std::string& text);
    std::string toText() const;
    void assign(bool valid, const std::string& name, double level, double width, double lower, double upper,
                bool apply, bool percent, int filter, int opacityKind, double opacityLevel,
                const std::string& opacityText);
    void copyFrom(const WindowingPresetData& other) { *this = other; }

    bool valid = false;
    std::string name;
    double level = 0;
    double width = 0;
    // The percentage window used instead of level and width when percent is set.
    double lower = 0;
    double upper = 0;
    bool apply = false;
    bool percent = false;
    int filter = 0;
    // 2: the curve named by opacityText; 3 and 4: curves built from
    // opacityLevel; 0 when the text has no opacity part.
    int opacityKind = 0;
    double opacityLevel = 0;
    std::string opacityText;
};

class BarPresetData {
public:
    virtual ~BarPresetData() = default;

    void parse(const std::string& text);
    std::string toText() const;
    void assign(bool valid, const std::string& label, double minimum, double maximum);

    bool valid = false;
    std::string label;
    double minimum = 0;
    double maximum = 0;
};
