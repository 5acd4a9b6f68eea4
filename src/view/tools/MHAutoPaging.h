#pragma once

// Automatic paging by dragging (mouse mode 4): the distance of the pointer
// from the press point sets the speed of the pane's cine, its direction the
// sense (right or down forward); paging goes on after the release. On a
// movie the speed starts from the rate it plays at.

#include "view/tools/MHandler.h"

class MHAutoPaging : public MHandler {
public:
    static constexpr int kMouseMode = 4;
    // The paging cursors: neutral, backward slow to fast, forward slow to
    // fast.
    static constexpr unsigned kNeutralCursor = 416;

    explicit MHAutoPaging(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHAutoPaging() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

    // The speed step: rate and cursor from the distance, then every
    // visible pane pages at it.
    void applySpeed(POINT point, bool forward);

    int getCursorIndex() const { return cursorIndex; }
    double getRate() const { return rate; }
    static unsigned cursorResource(int index);

private:
    void finish();
    void setCursorIndex(int index);
    void spreadKeptRate();

    int cursorIndex = 0;
    bool cursorPushed = false;
    bool started = false;
    bool movie = false;
    double startRate = 0;
    double rate = 0;
};
