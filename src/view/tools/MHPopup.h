#pragma once

// A right click without moving shows the pane's context menu, after
// selecting the pane's stack. The click is pending from the right press to
// the release; a move past the drag margin or a left press ends it. Answers
// no message, so the later tools see every one.

#include "view/tools/MHandler.h"

class MHPopup : public MHandler {
public:
    explicit MHPopup(MHandlerHolder* holder) : MHandler(holder, kRight) {}
    bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    bool onMouseMove(POINT point) override;

private:
    void onRightDown(POINT point);
    void onRightUp(POINT point);

    bool otherButtonDown = false;
};
