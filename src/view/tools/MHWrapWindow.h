#pragma once

// The wrap window (mouse mode 20): while the button is held a copy of the
// document's active stack around the point under the mouse, at the pane's
// own scale, floats over the pane.

#include "view/tools/MHGlassBase.h"

class MHWrapWindow : public MHGlassBase {
public:
    static constexpr int kMouseMode = 20;

    explicit MHWrapWindow(MHandlerHolder* holder) : MHGlassBase(holder, Kind{kMouseMode, false, true}) {}
    ~MHWrapWindow() override;
};
