#pragma once

// Shifts the two frame-layout offsets of the focus image, or of the frame
// of a tiled image under the press, by dragging (mouse mode 21): offset A
// by the motion across the strip, offset B (Shift held) along it, both in
// image pixels and turned by the frame's rotation and flip.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

class ImageInfo;

class MHLeftRight : public MHandler {
public:
    static constexpr int kMouseMode = 21;

    explicit MHLeftRight(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHLeftRight() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

private:
    void finish();

    ImageModel* model = nullptr;
    ImageInfo* frame = nullptr;
    ImageInfo* composite = nullptr;
    double startOffsetA = 0;
    double startOffsetB = 0;
    double scale = 0;
    bool started = false;
    DragHolds holds;
};
