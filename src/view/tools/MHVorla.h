#pragma once

// The tumour-response judging marks (mouse mode 26) of the visit the
// stack's current study is: a press measures the target the judging window
// selected, a press on that target's mark drags the point, a click on
// another target's mark selects it (a drag beyond the threshold from it
// measures the selected target instead). Multi-click measurements go on
// over presses until they end.

#include "view/tools/MHandler.h"

#include <string>

class AntShape;
class ImageInfo;
class VorlaJudgeData;
class VorlaTarget;

class MHVorla : public MHandler {
public:
    static constexpr int kMouseMode = 26;
    static constexpr int kMarksChanged = 127;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kMoveCursor = 448;

    explicit MHVorla(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

    // The judging data of the image's study, or null.
    static VorlaJudgeData* judgeDataOf(QXImageDoc* document, const ImageInfo* image);
    VorlaTarget* getCreatingTarget() const { return creating; }

private:
    VorlaTarget* prepareSelectedTarget();
    POINT scaled(POINT point) const;
    void updateResult(VorlaTarget& target);
    void endCreation();
    void notifyStack() const;
    void reset();

    VorlaJudgeData* data = nullptr;
    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    bool cursorPushed = false;
    bool locked = false;
    VorlaTarget* creating = nullptr;
    int pointCount = 0;
    VorlaTarget* draggedTarget = nullptr;
    VorlaTarget* candidate = nullptr;
    int candidateKind = 0;
    int candidateIndex = 0;
};
