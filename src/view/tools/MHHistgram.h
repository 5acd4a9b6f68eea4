#pragma once

// The histogram region (mouse mode 19) of the shape [STATE] HISTGRAM_MODE
// names, drawn on the image under the press and kept by the stack for the
// histogram window. A polygon gets a vertex a click and closes with a
// double click; an empty rectangle or free line is discarded.

#include "view/tools/AnalysisRegionTool.h"

class AntHistgram;

class MHHistgram : public AnalysisRegionTool {
public:
    static constexpr int kMouseMode = 19;
    static constexpr int kChanged = 131;

    explicit MHHistgram(MHandlerHolder* holder) : AnalysisRegionTool(holder, kAllButtons, kMouseMode, kChanged) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

private:
    POINT convert(POINT point) const;

    AntHistgram* region = nullptr;
    int shape = 0;
};
