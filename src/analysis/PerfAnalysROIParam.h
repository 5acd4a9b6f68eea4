#pragma once

// What a new perfusion-analysis ROI is made with: its author, the organ it
// is bound to, its colour and line, and the body record the organs' default
// ROI sizes come from.

#include <cstdint>
#include <string>

struct PerfAnalysROIBody {
    double first = 27.0;
    double second = 160.0;
    double third = 50.0;
    std::string sex = "male";
};

struct PerfAnalysROIParam {
    std::string author;
    bool snap = true;
    bool keepUnselected = false;
    int kind = 0;
    // 1 LV to 11 tumour, 0 none.
    int organ = 0;
    std::uint32_t color = 0xFFFFFF;
    int lineWidth = 1;
    int drawType = 0;
    int fontSize = 120;
    const PerfAnalysROIBody* body = nullptr;
};
