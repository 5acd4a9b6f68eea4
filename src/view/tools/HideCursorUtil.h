#pragma once

// Hides the mouse pointer during a relative drag and keeps it away from the
// screen edge: the pointer is pinned to a centre and put back there once it
// strays more than 20 pixels; the motion accumulates in offset. The move
// that echoes a jump is ignored.

#include "util/WinTypes.h"

class ImageModel;
class MHandlerHolder;
class QWidget;

class HideCursorUtil {
public:
    // The blank cursor pushed while hiding.
    static constexpr unsigned kBlankCursor = 431;
    static constexpr int kLeash = 20;

    HideCursorUtil() = default;
    HideCursorUtil(const HideCursorUtil&) = delete;
    HideCursorUtil& operator=(const HideCursorUtil&) = delete;
    ~HideCursorUtil();

    // point in window coordinates; offset starts as origin - point. With
    // centreOnWindow the centre becomes the middle of the window's client
    // area, else the centre set by centreOnImage stays. False while active.
    bool begin(QWidget* window, POINT point, POINT origin, bool centreOnWindow);
    // The middle of the pane (one tile) or of the selected tile, in screen
    // coordinates; (0, 0) and no change without window or model.
    POINT centreOnImage(MHandlerHolder* holder, ImageModel* model);
    // point in window coordinates, as the move message carries it.
    void onMove(POINT point);
    void end();

    bool isActive() const { return activeWnd != nullptr; }
    POINT getOffset() const { return offset; }
    POINT getCentre() const { return centre; }
    bool isWarped() const { return warped; }

private:
    QWidget* activeWnd = nullptr;
    POINT savedPos{};
    POINT centre{};
    POINT lastPos{};
    POINT offset{};
    bool warped = false;
    bool cursorPushed = false;
};
