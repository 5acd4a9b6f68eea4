#pragma once

// Zoom by dragging (mouse mode 23, or the left button on the pane's zoom
// grip). During the drag the focus image's working copy follows the mouse;
// the release commits it to the stack and carries the factor over to the
// other target stacks. A double click resets the zoom by the display
// profile's scaling. A grip drag hides the pointer and keeps it on the pane
// centre, so that it never meets the screen edge.

#include "view/tools/CinePause.h"
#include "view/tools/MHandler.h"

class ImageInfo;

class MHZoom : public MHandler {
public:
    static constexpr int kMouseMode = 23;
    static constexpr int kZoomGripArea = 4;
    static constexpr unsigned kZoomCursor = 461;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kWaitCursor = 32514;
    // How far the grip drag lets the pointer stray from the centre.
    static constexpr int kGripLeash = 50;

    explicit MHZoom(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}
    ~MHZoom() override;

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

    // The scaling mode an image shows, numbered as the profile's scaling
    // types: 0 free magnification, 1 fitted, 2 real size, 3 width, 4
    // height, 5 inside.
    static int scalingModeOf(const ImageInfo& image);
    bool isZooming() const { return zooming; }

private:
    POINT paneCentre() const;
    POINT toScreen(POINT windowPoint) const;
    void zoomStep(double amount, bool finish);
    void spreadToTargets(ImageModel& stack, ImageInfo& focus, double startScaleValue, double dx, double dy);
    bool resetZoom(ImageModel& stack, ImageInfo& focus);
    void clear();

    ImageModel* model = nullptr;
    ImageInfo* focusImage = nullptr;
    double startScale = 0;
    POINT tilePoint{};
    bool aboutPoint = false;
    double startPanX = 0, startPanY = 0;
    POINT lastPoint{};
    bool zooming = false;
    bool thisStackOnly = false;
    bool grip = false;
    POINT gripCentre{};
    bool warped = false;
    bool cursorPushed = false;
    CinePause cine;
};
