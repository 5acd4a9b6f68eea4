#pragma once

// Clicking a pane selects its stack in the document: Alt leaves
// multi-selection, Shift adds or removes the stack, both buttons toggle it
// (BOTHCLICK_SELECT) and, with EXTRASHIFTKEY, Shift also groups the
// selected stacks for synchronisation. Answers no message, so the later
// tools still see every press.

#include "view/tools/MHandler.h"

class MHSelect : public MHandler {
public:
    // The menu command posted after a right-Shift grouping (position
    // alignment).
    static constexpr unsigned kAlignCommand = 34773;

    explicit MHSelect(MHandlerHolder* holder) : MHandler(holder, 255) {}
    bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void onLeftDown(POINT point);

private:
    void onRightDown(POINT point);
    void onMiddleDown(POINT point);
    void focusPane() const;
};
