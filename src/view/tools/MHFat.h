#pragma once

// The body outline of the fat analysis (mouse mode 22) on the focus image:
// a release on an image without an outline starts one at that point with
// the [FAT] settings; a press within 10 pixels of a vertex drags it, any
// other press on an outlined image is not taken.

#include "view/tools/AnalysisRegionTool.h"

class FatAnalize;

class MHFat : public AnalysisRegionTool {
public:
    static constexpr int kMouseMode = 22;
    static constexpr int kChanged = 124;

    explicit MHFat(MHandlerHolder* holder) : AnalysisRegionTool(holder, kLeft, kMouseMode, kChanged) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    void cancelDrag(bool full) override;

private:
    FatAnalize* fat = nullptr;
};
