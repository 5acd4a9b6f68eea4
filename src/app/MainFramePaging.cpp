// The main frame's step-paging commands: the next, previous, first and last
// image, the next or previous page and flagged image. Each pages the
// document's active stack (and the stacks synchronised with it) one step
// of its kind and repaints the image windows.

#include "app/MainFrame.h"

#include "app/commands/CommandHandlers.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/CommandId.h"

#include <utility>

void MainFrame::setUpPagingCommands()
{
    static constexpr std::pair<CommandId, int> kSteps[] = {
        {CommandId::NEXT_IMAGE, ImageModel::kPageForward},
        {CommandId::PREV_IMAGE, ImageModel::kPageBackward},
        {CommandId::FAST_NEXT_IMAGE, ImageModel::kPageForwardPage},
        {CommandId::FAST_PREV_IMAGE, ImageModel::kPageBackwardPage},
        {CommandId::TOP_IMAGE, ImageModel::kPageToStart},
        {CommandId::LAST_IMAGE, ImageModel::kPageToEnd},
        {CommandId::CHECK_NEXT, ImageModel::kPageNextFlagged},
        {CommandId::CHECK_PREV, ImageModel::kPagePreviousFlagged},
    };
    for (const auto& [id, kind] : kSteps) {
        const int pagingKind = kind;
        commandHandlers_->add(
            toInt(id), [this, pagingKind](int) { stepPaging(pagingKind); },
            [this](int, CommandHandlers::State& state) {
                state.enabled = document_ && document_->getActiveModel() != nullptr;
            });
    }
}

bool MainFrame::stepPaging(int kind)
{
    if (!document_ || !document_->getActiveModel())
        return false;
    if (!document_->pageWithSync(QXImageDoc::PageRequest{kind, 1, nullptr, false}))
        return false;
    redrawImageWindows(false);
    return true;
}
