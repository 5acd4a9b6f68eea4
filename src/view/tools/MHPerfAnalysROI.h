#pragma once

// The perfusion-analysis ROIs (mouse modes 34 to 38): circles bound to an
// organ drawn and moved on the focus image by its ROI list; the tool starts
// and ends the gestures, fills the ROI parameter from the annotation
// settings and does what follows a finished ROI: stack-wide numbering, the
// check mark, the colour step, the result on the clipboard and the caption
// editor.

#include "view/tools/MHandler.h"

#include <memory>

class ImageInfo;
struct PerfAnalysROIBody;
struct PerfAnalysROIParam;

class MHPerfAnalysROI : public MHandler {
public:
    static constexpr int kFirstMode = 34;
    static constexpr int kLastMode = 38;
    static constexpr int kChanged = 175;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kMoveCursor = 448;
    static constexpr int kCaptionEditorId = 1071;

    explicit MHPerfAnalysROI(MHandlerHolder* holder);
    ~MHPerfAnalysROI() override;

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

    // The organ of a drawing kind: 2 to 12 and 30 to 40 give 1 to 11.
    static int organOf(int kind);
    const PerfAnalysROIParam* getParam() const { return param.get(); }

private:
    bool prepareParam();
    void copyResultToClipboard(ImageModel* stack, ImageInfo* record);
    static bool inMode();
    POINT scaled(POINT point, ImageInfo& record) const;
    void notifyStack() const;

    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    std::unique_ptr<PerfAnalysROIParam> param;
    int currentKind = 0;
    std::unique_ptr<PerfAnalysROIBody> body;
    bool cursorPushed = false;
};
