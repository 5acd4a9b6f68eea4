#pragma once

// Quick distance (mouse modes 14, and 30 without the read-out line): while
// the button is held the pane shows the distance between the press point
// and the mouse; the read-out text may go to the clipboard at the release.

#include "view/tools/MHandler.h"

class MHTinyDistance : public MHandler {
public:
    static constexpr int kMouseMode = 14;
    static constexpr int kNoLineMode = 30;

    explicit MHTinyDistance(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}
    ~MHTinyDistance() override;

    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

    // Begins the drag at the point; false while the loader is locked or
    // without a focus image.
    bool start(POINT point);
    bool hasMoved() const { return moved; }
    bool copiesOnRelease() const { return copyOnRelease; }

private:
    void hideReadout();

    bool moved = false;
    bool copyOnRelease = false;
};
