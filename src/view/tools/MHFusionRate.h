#pragma once

// Sets the blending rate (0 to 100) of a fused stack by dragging
// horizontally (mouse mode 25): one percent per 4 pixels, or per pixel with
// Shift at the press. A left press on the pane's fusion-rate scale sets the
// rate under the pointer at once and follows it.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

class MHFusionRate : public MHandler {
public:
    static constexpr int kMouseMode = 25;
    static constexpr int kFusionScaleArea = 6;

    explicit MHFusionRate(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHFusionRate() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

private:
    void startChange();
    void finish();

    ImageModel* model = nullptr;
    bool scaleMode = false;
    int startRate = 0;
    double pixelsPerPercent = 4;
    bool started = false;
    DragHolds holds;
};
