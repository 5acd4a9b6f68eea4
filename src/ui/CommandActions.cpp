#include "ui/CommandActions.h"

#include "ui/CCoolMenu.h"
#include "ui/CommandEvent.h"
#include "ui/CommandIcons.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

ICommandSink::~ICommandSink() = default;

void CommandEventSink::postCommand(int commandId)
{
    if (receiver_)
        QCoreApplication::postEvent(receiver_, new CommandEvent(commandId));
}

CommandActions::CommandActions(QObject* parent) : QObject(parent) {}

CommandActions::~CommandActions() = default;

QAction* CommandActions::action(int commandId)
{
    if (commandId <= 0)
        return nullptr;
    const auto it = actions_.find(commandId);
    if (it != actions_.end())
        return it->second;
    auto* made = new QAction(this);
    fill(*made, commandId);
    CCoolMenu::setCommandId(made, commandId);
    connect(made, &QAction::triggered, this, [this, commandId] {
        if (sink_)
            sink_->postCommand(commandId);
    });
    actions_.emplace(commandId, made);
    return made;
}

std::string CommandActions::captionOf(int commandId) const
{
    if (captionSource_) {
        std::string caption = captionSource_(commandId);
        if (!caption.empty())
            return caption;
    }
    if (IAppContext* context = util::appContext()) {
        const std::string text = context->getCommandText(commandId);
        const std::string prompt = text.substr(0, text.find('\n'));
        if (!prompt.empty())
            return prompt;
    }
    const CommandEntry* entry = CommandTable::findById(commandId);
    return entry ? std::string(entry->name) : std::to_string(commandId);
}

void CommandActions::fill(QAction& action, int commandId) const
{
    action.setText(QString::fromStdString(captionOf(commandId)));
    action.setIcon(CommandIcons::loadIcon(20, 20, commandId, true));
    if (IAppContext* context = util::appContext()) {
        const std::string text = context->getCommandText(commandId);
        const std::size_t lineBreak = text.find('\n');
        action.setStatusTip(QString::fromStdString(text.substr(0, lineBreak)));
        if (lineBreak != std::string::npos)
            action.setToolTip(QString::fromStdString(text.substr(lineBreak + 1)));
    }
}

int CommandActions::appendTo(QMenu& menu, const std::vector<int>& list)
{
    int added = 0;
    for (int id : list) {
        if (id == 0) {
            menu.addSeparator();
        } else if (QAction* a = action(id)) {
            menu.addAction(a);
            ++added;
        }
    }
    return added;
}

void CommandActions::refresh()
{
    for (auto& [id, a] : actions_)
        fill(*a, id);
}
