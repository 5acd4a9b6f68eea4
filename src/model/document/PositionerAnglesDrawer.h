#pragma once

// Draws the positioner angles of an angiography image on the panes; the
// drawing class of the windows derives from this one, which the document
// owns.

class PositionerAnglesDrawer {
public:
    virtual ~PositionerAnglesDrawer() = default;
};
