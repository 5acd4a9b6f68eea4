#pragma once

// Moving the image inside its pane (mouse modes 0 both directions,
// 1 vertical, 2 horizontal), rotating it about its centre (mode 5), shifting
// a DSA stack's subtraction mask or a paired image against its base (Ctrl
// at the first move), and panning from the pane's move grip with the
// pointer kept near the start. At release the pan distance and the rotation
// are carried over to the other target stacks, by physical distance. On a
// movie stack a single click starts or stops playback once the
// double-click time has passed; a double click cancels that click. In the
// paging mode (3) the tool only remembers a press for a later two-button
// pan.

#include "view/tools/MHandler.h"

#include <memory>

class ImageInfo;
class QTimer;

class MHImagePos : public MHandler {
public:
    static constexpr int kClickTimer = 12;
    static constexpr int kMoveGripArea = 3;
    static constexpr unsigned kMoveCursor = 429;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr int kGripLeash = 20;

    explicit MHImagePos(MHandlerHolder* holder);
    ~MHImagePos() override;

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

    void apply();
    void reset();
    // The rotation in whole degrees from the press point to the point about
    // the focus image's centre (negated on a mirrored image).
    int angleAt(POINT point) const;
    void onClickTimer();
    // Timer 12 fired (tests call it in place of waiting).
    void onTimer(int id);
    bool isClickTimerActive() const;

private:
    void applyOffset(int dx, int dy);

    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    bool moved = false;
    bool maskShiftMode = false;
    bool pairMode = false;
    bool ctrlHeld = false;
    bool grip = false;
    bool vertical = false, horizontal = false;
    bool rotate = false;
    bool movie = false;
    bool pagingPress = false;
    POINT rotateOrigin{};
    // The previous mouse point (the paging press is kept in lastPoint).
    POINT previousPoint{};
    int angle = 0;
    int totalDx = 0, totalDy = 0;
    POINT overlayOffset{};
    bool wasPlaying = false;
    int pagingRate = 0;
    bool pagingForward = true;
    bool doubleClicked = false;
    bool shiftAtPress = false;
    bool cursorPushed = false;
    std::unique_ptr<QTimer> clickTimer;
};
