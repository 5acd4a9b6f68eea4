#pragma once

// Paging by dragging (mouse mode 3, and the left button on the pane's
// paging scale): the focus image moves by one image per 8 pixels of
// vertical motion (2 with Shift at the press), or on the scale to the image
// under the pointer. With [PAGING] HIDEFRAMEMOVE the pointer is hidden and
// pinned to the image centre, so that the screen edge does not end the
// drag; on an oblique plane the motion steps the plane.

#include "view/tools/HideCursorUtil.h"
#include "view/tools/MHandler.h"

class MHFrameMove : public MHandler {
public:
    static constexpr int kMouseMode = 3;
    static constexpr int kPagingScaleArea = 5;
    static constexpr unsigned kDragCursor = 427;

    explicit MHFrameMove(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHFrameMove() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;
    // Ends a frame move: the pointer shown again, the cursor and the
    // loader lock given back.
    void reset();

    bool isPinned() const { return pinned; }
    double getPixelsPerImage() const { return pixelsPerImage; }

private:
    bool start(POINT point);
    void pageTo(POINT point);
    void stepOblique(POINT point);
    void unpin();
    bool hidesPointer() const;

    ImageModel* model = nullptr;
    bool scaleMode = false;
    int startIndex = 0;
    double pixelsPerImage = 8;
    HideCursorUtil hider;
    bool started = false;
    bool pinned = false;
    bool pinCursorPushed = false;
    bool cursorPushed = false;
    POINT pinPoint{};
    POINT savedPointer{};
    // The motion from the pin point to where the drag started.
    int startOffsetY = 0;
    int previousY = 0;
};
