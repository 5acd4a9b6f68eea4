#pragma once

// Display measure (mouse mode 15): clicks on the pane change the measuring
// shape (right button) and size (left button) of the display measure, or
// jump to the image with the largest value under it (middle button). It
// never drags.

#include "view/tools/MHandler.h"

class MHDispMeasure : public MHandler {
public:
    static constexpr int kMouseMode = 15;
    // The main frame's command that jumps to the image with the largest
    // value within the measuring range.
    static constexpr unsigned kJumpToMaximumCommand = 33312;

    explicit MHDispMeasure(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}
    ~MHDispMeasure() override;

    bool onButtonDown(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;

    bool onClick(int button, POINT point);
};
