#pragma once

// Paging by the wheel: the active stack, the stack under the cursor, the
// layout (which stacks the panel grid shows) pages, one step per notch (or
// per message), ten with the x10 key. The wheel always passes on to the
// later tools.
//
// A rate limit ([PAGING] PAGING_LIMIT) spreads the steps of one wheel
// message over a single-shot timer instead of sleeping between them; a new
// wheel message or a button press drops the steps still pending, and
// [PAGING] ACCEL_TIMER ends them as it ends the unlimited loop.

#include "view/tools/MHandler.h"

#include <cstdint>
#include <memory>

class QTimer;
class QXImageConf;

class MHPaging : public MHandler {
public:
    explicit MHPaging(MHandlerHolder* holder);
    ~MHPaging() override;

    bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    bool onMouseWheel(int delta, POINT point) override;
    // The ready stack of the pane under a screen point, the point moved
    // from the stereo window onto the main window when it lies there.
    ImageModel* modelUnderCursor(POINT& point) const;

    // Steps of the last wheel message still to run (tests).
    int pendingSteps() const { return pending.remaining; }
    std::uint64_t getLastPageTick() const { return lastPageTick; }

private:
    struct Pending {
        int kind = 0;
        int remaining = 0;
        ImageModel* passed = nullptr;  // the stack handed to the paging, or null
        ImageModel* chosen = nullptr;  // the stack whose focus moves
        std::int64_t started = 0;
        bool loop = false;
    };
    void pageLayout(int delta, int notches, const QXImageConf& conf);
    void runSteps();
    bool stepOnce();
    void finish();
    void dropPending();
    bool stillShown(const ImageModel* model) const;
    static std::int64_t now();

    std::uint64_t lastPageTick = 0;
    Pending pending;
    std::unique_ptr<QTimer> paceTimer;
};
