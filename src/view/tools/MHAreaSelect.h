#pragma once

// Draws, moves, resizes, squares and clears the selected-area rectangle of
// a stack (mouse mode 9). The rectangle lives in the stacks: every target
// stack of the document gets the same one. A press grabs a corner (within
// 5 pixels, in the order top-left, top-right, bottom-left, bottom-right),
// the inside (a move) or nothing (a new rectangle); Shift keeps a square,
// or a height twice the width in the "doubleV" area mode. A double click
// inside squares the rectangle about its centre.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

#include "util/WinTypes.h"

#include <vector>

class MHAreaSelect : public MHandler {
public:
    static constexpr int kMouseMode = 9;
    static constexpr unsigned kDragCursor = 425;
    // Menu command "SEND_STACKSTATE".
    static constexpr unsigned kSendStackStateCommand = 34277;
    // What a press grabbed.
    enum Hit { kNone = -1, kNew = 0, kInside = 1, kTopLeft = 2, kTopRight = 3, kBottomLeft = 4, kBottomRight = 5 };

    explicit MHAreaSelect(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHAreaSelect() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

    // The point moved so that, with Shift held, the rectangle from the
    // anchor is a square (or twice as high as wide in the "doubleV" mode).
    static POINT constrain(POINT anchor, POINT point);

    int getHit() const { return hit; }

private:
    void setOnTargets(const RECT& r);
    void clearOnTargets();
    void targets(std::vector<ImageModel*>& out) const;
    void endMoving();

    bool moved = false;
    DragHolds holds;
    RECT rect{};
    ImageModel* model = nullptr;
    int hit = kNone;
};
