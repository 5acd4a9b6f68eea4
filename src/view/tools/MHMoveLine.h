#pragma once

// The cross-reference drag (mouse mode 7, and the left button on the
// pane's cross-reference line): while the pointer moves over this pane's
// image, the document's active stack in another pane pages to its image
// nearest the 3-D point under the pointer.

#include "view/tools/DragHolds.h"
#include "view/tools/MHandler.h"

class MHMoveLine : public MHandler {
public:
    static constexpr int kMouseMode = 7;
    static constexpr int kReferenceLineArea = 8;

    explicit MHMoveLine(MHandlerHolder* holder) : MHandler(holder, 255) {}
    ~MHMoveLine() override;
    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void cancelDrag(bool full) override;

private:
    void finish();

    ImageModel* model = nullptr;
    bool started = false;
    DragHolds holds;
};
