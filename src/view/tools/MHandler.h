#pragma once

// The base of every mouse tool of an image pane. The pane owns one instance
// of each tool and routes every mouse and key message of its window through
// all of them (MHandlerHolder::routeMessage); each tool decides by itself at
// a button press whether the press is its own, and then drags until the
// button goes up or the drag is cancelled.

#include "view/tools/RouterMessage.h"

#include <cstdint>

class ImageModel;
class MHandlerHolder;
class QWidget;
class QXImageDoc;

class MHandler {
public:
    // Button arguments and buttonMask bits.
    static constexpr int kLeft = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kRight = 4;
    static constexpr std::uint16_t kAllButtons = 255;

    explicit MHandler(MHandlerHolder* holder, std::uint16_t buttonMask = kAllButtons);
    MHandler(const MHandler&) = delete;
    MHandler& operator=(const MHandler&) = delete;

    virtual bool onButtonDown(int button, POINT point);
    virtual void onButtonUp(int button, POINT point);
    // False cancels the drag.
    virtual bool onMouseMove(POINT point);
    virtual bool onButtonDblClk(int button, POINT point);
    // delta: the signed wheel amount (120 a notch); point in screen
    // coordinates as the wheel message carries it.
    virtual bool onMouseWheel(int delta, POINT point);
    virtual bool onDeleteKey();
    // False cancels the drag.
    virtual bool onMouseHover(POINT point);
    virtual ~MHandler();
    virtual bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    // Ends a drag without completing it (the framework passes true).
    virtual void cancelDrag(bool full);

    void beginDrag(POINT point);
    void endDrag();
    bool isDragging() const { return dragging; }
    POINT getDragStart() const { return dragStart; }
    std::uint16_t getButtonMask() const { return buttonMask; }
    MHandlerHolder* getHolder() const { return holder; }

    // True when the point is [OPTION] DRAGMARGIN (at least 1) or more away
    // from the drag start in x or in y.
    bool isBeyondDragThreshold(POINT point) const;
    static int dragMargin();
    // A window point onto the current tile's image, moved from the second
    // image of a side-by-side stereo movie onto the first when the press was
    // on the second.
    void toImagePoint(POINT& out, POINT in, ImageModel* model) const;
    void toTilePoint(POINT& point) const;

    QWidget* getWnd() const;
    QXImageDoc* getDocument() const;
    ImageModel* getImageModel() const;
    int getImageIndexAt(POINT point) const;

protected:
    MHandlerHolder* holder;
    bool dragging = false;
    POINT dragStart{};
    POINT lastPoint{};
    std::uint16_t buttonMask;
    bool pressedOnSecondImage = false;
};
