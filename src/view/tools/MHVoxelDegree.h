#pragma once

// Tilts the axial, sagittal or coronal reformat of a stack (mouse mode 8):
// angle A by a tenth of a degree per pixel of vertical motion, B per pixel
// of horizontal motion (with Shift only the dominant one), at most every
// 10 ms while dragging; the release carries the change over to the other
// target stacks.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

#include <cstdint>

class ImageInfo;

class MHVoxelDegree : public MHandler {
public:
    static constexpr int kMouseMode = 8;
    static constexpr unsigned kTiltCursor = 450;
    static constexpr std::int64_t kThrottleMs = 10;

    explicit MHVoxelDegree(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHVoxelDegree() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;
    // The release step: the final angles, spread to the other targets.
    void apply();

private:
    void setAngles(POINT point);
    void finish();
    std::int64_t now() const;

    ImageModel* model = nullptr;
    ImageInfo* focusImage = nullptr;
    bool started = false;
    bool includeLinked = false;
    DragHolds holds;
    double startAngleA = 0, startAngleB = 0, startAngleC = 0;
    POINT lastPoint{};
    std::int64_t nextUpdate = 0;
};
