#pragma once

// The mouse-gesture tool: a drag with the button of mouse mode 27 spells the
// directions it takes as the letters L, R, U and D; at release the command
// that the gesture table binds to the text is posted to the main window.

#include "view/tools/MHandler.h"

#include <string>

class MHGesture : public MHandler {
public:
    static constexpr int kMouseMode = 27;
    // Steps shorter than this (straight-line distance) are ignored.
    static constexpr int kMinStep = 2;

    explicit MHGesture(MHandlerHolder* holder);
    ~MHGesture() override;

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    void cancelDrag(bool full) override;
    // Ends the loader lock when the gesture had started and clears the
    // recorded gesture.
    void reset();

    bool isStarted() const { return started; }
    const std::string& getGesture() const { return gesture; }

private:
    enum Direction { kNone, kLeftward, kUpward, kRightward, kDownward };

    bool started = false;
    std::string gesture;
    int lastDirection = kNone;
};
