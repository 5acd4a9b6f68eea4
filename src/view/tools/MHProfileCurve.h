#pragma once

// The profile line (mouse mode 18): a press near an end of the stack's line
// moves that end, near the line moves it, elsewhere starts a new one; a line
// of no length is discarded.

#include "view/tools/AnalysisRegionTool.h"

class AntProfileCurve;

class MHProfileCurve : public AnalysisRegionTool {
public:
    static constexpr int kMouseMode = 18;
    static constexpr int kChanged = 130;

    explicit MHProfileCurve(MHandlerHolder* holder) : AnalysisRegionTool(holder, kLeft, kMouseMode, kChanged) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    void cancelDrag(bool full) override;

private:
    AntProfileCurve* curve = nullptr;
};
