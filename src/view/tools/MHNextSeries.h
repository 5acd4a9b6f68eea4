#pragma once

// A middle-button click on a movie stack in cardiology mode shows the next
// series (menu command 33904). The click ends when the pointer moves past
// the drag margin or another button goes down. Answers no message, so the
// later tools see every one.

#include "view/tools/MHandler.h"

class MHNextSeries : public MHandler {
public:
    static constexpr unsigned kNextSeriesCommand = 33904;

    explicit MHNextSeries(MHandlerHolder* holder) : MHandler(holder, kMiddle) {}
    bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

private:
    bool otherButtonDown = false;
};
