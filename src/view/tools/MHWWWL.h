#pragma once

// Window width and level by dragging (mouse mode 6). While the button is
// held only the focus image is re-windowed, on every move; the release (and
// a cancelled drag, which keeps the change) carries the window over to the
// images and stacks that the display profile's windowing settings and the
// held keys select. A DSA stack changes its subtraction rate and intercept
// instead. A running cine pauses for the drag.

#include "view/tools/CinePause.h"
#include "view/tools/MHandler.h"

#include <string>

class ImageInfo;
class ProfileWWWLEdit;

class MHWWWL : public MHandler {
public:
    static constexpr int kMouseMode = 6;
    static constexpr unsigned kDragCursor = 423;
    static constexpr unsigned kBusyCursor = 424;

    explicit MHWWWL(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}
    ~MHWWWL() override;

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    void cancelDrag(bool full) override;

    // Spreads the window of the drag (release and cancel).
    void applyToTargets();
    void reset();

    // Set while a key command has switched windowing on for a moment: the
    // release then spreads the window over the focus image's group only.
    static bool& keyWindowingActive();

    bool isChanging() const { return changing; }

private:
    ImageModel* chooseModel() const;
    bool beginChange(POINT point);
    void narrowUpdateRegion(POINT point);
    void applyLive(POINT point);
    void setWindowOn(ImageModel& target, bool focusOnly, bool absolute, const std::string& series);

    ImageModel* model = nullptr;
    ImageInfo* focusImage = nullptr;
    const ProfileWWWLEdit* wwwlSettings = nullptr;
    bool dsaMode = false;
    double startWidth = 0, startCenter = 0;
    double width = 0, center = 0;
    bool levelSign = false;
    int startDsaRate = 0, startDsaIntercept = 0;
    bool changing = false;
    // The movie flag, the cine that played at the press and the main
    // frame's paging rate and direction then.
    CinePause cine;
    bool cursorPushed = false;
};
