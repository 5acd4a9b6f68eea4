#pragma once

// The findings of the screening report on the image (any mode while the
// report is open on the image's examination date): a drag moves a
// finding's mark, a double click on a mark edits its comment, one on an
// empty spot adds a finding with an arrow of [ZVM] ARROW_LENGTH. Every
// change is saved at once, so that a change after a failed save is saved
// again; the comment dialog runs under the modal busy flag, and the stack
// and image are checked again after it.

#include "view/tools/MHandler.h"

#include <string>

class ImageInfo;
class ZVMJudgeData;
class ZVMObject;

class MHZVM : public MHandler {
public:
    static constexpr int kRedraw = 124;
    static constexpr int kFindingChanged = 128;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kMoveCursor = 448;

    explicit MHZVM(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}

    bool onButtonDown(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    void cancelDrag(bool full) override;

private:
    // The current judgement of the image's modality on the report's date,
    // or null.
    ZVMJudgeData* judgementOf(ImageModel& stack, ImageInfo& record, std::string* date, std::string* modality) const;
    POINT scaled(POINT point, ImageInfo& record) const;
    void notifyDocument(int message, const void* param) const;
    // The stack still shows the image.
    bool stillShows(ImageModel* stack, ImageInfo* record) const;
    void saveChange(ZVMJudgeData& data);
    void reset();

    ZVMJudgeData* data = nullptr;
    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    bool cursorPushed = false;
    bool locked = false;
    ZVMObject* dragged = nullptr;
};
