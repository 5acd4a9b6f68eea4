#pragma once

// The magnifier (mouse mode 24): while the button is held an enlarged copy
// of the image under the mouse floats over the pane; the pane's command
// 33233 places a marker at the magnified point.

#include "view/tools/MHGlassBase.h"

class MHGlass : public MHGlassBase {
public:
    static constexpr int kMouseMode = 24;
    // The stack's event of changed annotations.
    static constexpr int kAnnotationsChanged = 124;

    explicit MHGlass(MHandlerHolder* holder) : MHGlassBase(holder, Kind{kMouseMode, true, false}) {}
    ~MHGlass() override;

    // A marker (a density read-out in density mode, else a point) at the
    // magnified point of the image; false when the magnifier does not show
    // or nothing was added.
    bool placeMarker();
};
