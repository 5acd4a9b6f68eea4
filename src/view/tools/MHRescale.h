#pragma once

// Calibration (mouse modes 16, 31, 32, 33): a drag draws a guide line in the
// pane; at the release the pane is asked to calibrate the pixel spacing from
// it (16, message 1078) or the ultrasound distances (31 to 33, message 1097).

#include "view/tools/MHandler.h"

class MHRescale : public MHandler {
public:
    static constexpr int kPixelSpacingMode = 16;
    static constexpr int kUltrasoundModes[] = {31, 32, 33};
    // Messages to the pane (through the window registry).
    static constexpr std::uint32_t kRescaleLineMessage = 1078;
    static constexpr std::uint32_t kUltrasoundLineMessage = 1097;
    static constexpr unsigned kRescaleCursor = 425;

    explicit MHRescale(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}
    ~MHRescale() override;

    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

    bool hasMoved() const { return moved; }

private:
    void undoMove();
    void clearFlags();

    bool moved = false;
    bool cursorPushed = false;
    bool mode16 = false;
    bool mode31 = false;
    bool mode32 = false;
    bool mode33 = false;
};
