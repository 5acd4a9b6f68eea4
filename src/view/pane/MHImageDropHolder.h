#pragma once

// What a pane does with a payload dropped on it: the drag payload's text
// at a client point with the drop effect (1 copy, 2 move, 4 link). The
// pane's drop handling fills it; the base takes nothing.

#include "util/WinTypes.h"

#include <string>

class MHImageDropHolder {
public:
    virtual ~MHImageDropHolder() = default;
    // True when the drop was taken.
    virtual bool onImageDrop(POINT point, const std::string& payload, int effect)
    {
        (void)point, (void)payload, (void)effect;
        return false;
    }
};
