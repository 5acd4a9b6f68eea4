#pragma once

// What the series and study operations mark on an image record while they
// organise a study: frames expanded from a multi-frame object, movie images
// of several frames, the series-kind flag a new series is made with, the
// viewed mark, the three presence flags a series summarises, the mixed-plane
// mark, and the mammography view data by which views are paired.

#include <array>
#include <string>

struct ImageSeriesMarks {
    bool frameMark = false;       // a record of one frame of an expanded object
    bool multiFrameMark = false;  // a movie image of more than one frame
    bool seriesKind = false;      // handed to the series made for the image
    bool viewed = false;          // shown on a panel
    std::array<bool, 3> presence{};
    bool mixedPlanes = false;  // the image lies in a series of several planes
    bool combined = false;     // carries its mammography partner as paired image
    // Mammography view data: the view index (-1 none), its text, the side
    // index and the view kind.
    int mammoViewIndex = -1;
    std::string mammoViewText;
    int mammoSideIndex = 0;
    int mammoViewKind = 0;
    // The check mark a check-image target put on the image (0 none).
    int checkMark = 0;
};
