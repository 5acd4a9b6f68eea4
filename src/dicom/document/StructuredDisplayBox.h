#pragma once

// One image box of a Basic Structured Display as a stack shows it: the
// series it refers to, the SOP Instance UIDs of its images in the box's
// order, and the image to focus. Filled by the reader of the display; a
// plain record until that reader is built.

#include <string>
#include <vector>

struct StructuredDisplayBox {
    std::string seriesUid;
    std::vector<std::string> sopUids;
    std::string focusUid;
};
