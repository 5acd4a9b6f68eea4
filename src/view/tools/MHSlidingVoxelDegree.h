#pragma once

// The sliding tilt of an oblique plane: the pane's passive tool (it sees
// every message before the active tools) while the main frame's sliding
// mode is on. A left drag tilts the plane by 720 degrees per pane width or
// height of motion (in mouse mode 39 it spins the plane in place), at most
// every 10 ms; in between, the pointer's rest (20 ms) makes the update.
// Each update runs inside a Notifier, so that the observers hear once.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

#include <cstdint>
#include <vector>

class ImageInfo;
class Subject;

class MHSlidingVoxelDegree : public MHandler {
public:
    static constexpr int kSpinMode = 39;
    static constexpr unsigned kTiltCursor = 450;
    static constexpr std::int64_t kThrottleMs = 10;
    static constexpr int kHoverMs = 20;
    // The sliding mode's bits.
    static constexpr int kHorizontal = 0x01;
    static constexpr int kVertical = 0x10;

    // While it lives, the document, the stack and its fusion child tell
    // their observers nothing; at its end each oblique stack of the
    // document hears event 148 once, a stack before those linked to it.
    class Notifier {
    public:
        Notifier(QXImageDoc* document, ImageModel* model);
        ~Notifier();
        Notifier(const Notifier&) = delete;
        Notifier& operator=(const Notifier&) = delete;

    private:
        QXImageDoc* document;
        ImageModel* model;
        std::vector<Subject*> muted;
    };

    explicit MHSlidingVoxelDegree(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHSlidingVoxelDegree() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    bool onMouseHover(POINT point) override;
    void cancelDrag(bool full) override;

    // Turns the plane by the motion since the last update; false without
    // a window or with a window of no size.
    bool rotateBy(POINT point, bool bothAxes);
    void finish();

private:
    bool start(POINT point);
    void update(POINT point, bool bothAxes);
    void requestHover(bool on) const;
    std::int64_t now() const;

    ImageModel* model = nullptr;
    ImageInfo* focusImage = nullptr;
    bool started = false;
    bool spinMode = false;
    DragHolds holds;
    POINT lastPoint{};
    std::int64_t lastUpdate = 0;
};
