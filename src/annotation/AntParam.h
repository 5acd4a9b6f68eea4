#pragma once

// The attributes a new annotation object is made with, as the drawing tools
// fill them from the settings at every press, and what a cardio-thoracic
// ratio is set up from when it is read for an image: the ratio kind and the
// chest geometry it is placed on (image pixels).

#include <array>
#include <cstdint>
#include <string>
#include <utility>

struct AntParam {
    int ratioKind = 0;
    // The author (the logged-in user's id).
    std::string user;
    double chestLeft = 0;
    double chestRight = 0;
    double heartLeft = 0;
    double heartRight = 0;
    double baseline = 0;

    // The drawing tool's shape number, the colours (0x00BBGGRR), the line
    // width and font size (negative: not zoomed with the image) and the
    // draw type (0 plain, 1 shadow, 2 outline).
    int type = 0;
    std::uint32_t color = 0xFFFFFF;
    std::uint32_t secondColor = 0xFFFFFF;
    int lineWidth = 1;
    int drawType = 0;
    int fontSize = 120;
    // The stamp and template items of their palettes (not owned).
    const void* stamp = nullptr;
    const void* templateItem = nullptr;
    // Spine labels.
    std::string startLabel;
    std::string direction;
    int arrowType = 0;
    int diameter = 0;
    bool spineLabelExists = false;
    // Precise circle ROI: (display type, value) of the five preset circles.
    std::array<std::pair<int, double>, 5> presetCircles{};
    // New points snap to existing objects; a new object starts unselected.
    bool snap = false;
    bool noSelect = false;
};
