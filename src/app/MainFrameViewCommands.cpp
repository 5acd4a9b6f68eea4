// The main frame's commands that the image view carries out: the five
// local prints, the panel zoom of the active pane, the merged cells of the
// selected stacks and the series panels. Each needs the view.

#include "app/MainFrame.h"

#include "app/commands/CommandHandlers.h"
#include "ui/base/CommandId.h"
#include "view/imageview/QXImageView.h"

#include <functional>
#include <utility>

void MainFrame::setUpViewCommands()
{
    using ViewCommand = std::function<void(QXImageView&)>;
    const std::pair<CommandId, ViewCommand> commands[] = {
        {CommandId::LOCALPRINT1, [](QXImageView& v) { v.OnQuickPrintOne(); }},
        {CommandId::LOCALPRINT2, [](QXImageView& v) { v.OnQuickPrintAll(); }},
        {CommandId::LOCALPRINT3, [](QXImageView& v) { v.OnQuickPrintSetup(); }},
        {CommandId::LOCALPRINT4, [](QXImageView& v) { v.OnNonQuickPrint(); }},
        {CommandId::LOCALPRINT5, [](QXImageView& v) { v.OnRealSizePrint(); }},
        {CommandId::FULLDIVIDE, [](QXImageView& v) { v.toggleActivePanelZoom(); }},
        {CommandId::MARGE_RESET, [](QXImageView& v) { v.resetSelectedSpans(); }},
        {CommandId::MARGE_HORZ, [](QXImageView& v) { v.growSelectedSpans(1, 0); }},
        {CommandId::MARGE_VERT, [](QXImageView& v) { v.growSelectedSpans(0, 1); }},
        {CommandId::LISTMODE_OFF, [](QXImageView& v) { v.removeSeriesPanels(); }},
        {CommandId::LISTMODE_HORZ, [](QXImageView& v) { v.setSeriesPanelMode(1); }},
        {CommandId::LISTMODE_VERT, [](QXImageView& v) { v.setSeriesPanelMode(0); }},
    };
    for (const auto& [id, run] : commands)
        commandHandlers_->add(
            toInt(id),
            [this, run](int) {
                if (m_view)
                    run(*m_view);
            },
            [this](int, CommandHandlers::State& state) { state.enabled = m_view != nullptr; });
}
