#pragma once

// The pixel-map point (mouse mode 17): set on the image under the press and
// following the drag, kept by the stack for the analysis window.

#include "view/tools/AnalysisRegionTool.h"

class AntPixelMap;

class MHPixelMap : public AnalysisRegionTool {
public:
    static constexpr int kMouseMode = 17;
    static constexpr int kChanged = 129;

    explicit MHPixelMap(MHandlerHolder* holder) : AnalysisRegionTool(holder, kLeft, kMouseMode, kChanged) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    void cancelDrag(bool full) override;

private:
    AntPixelMap* map = nullptr;
};
