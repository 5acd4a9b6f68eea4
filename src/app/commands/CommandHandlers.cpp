#include "app/commands/CommandHandlers.h"

#include <algorithm>

void CommandHandlers::add(int commandId, Exec exec, Update update)
{
    singles_.push_back(Entry{commandId, commandId, std::move(exec), std::move(update)});
}

void CommandHandlers::addRange(int first, int last, Exec exec, Update update)
{
    if (last < first)
        return;
    ranges_.push_back(Entry{first, last, std::move(exec), std::move(update)});
}

const CommandHandlers::Entry* CommandHandlers::find(int commandId) const
{
    const auto within = [commandId](const Entry& e) { return e.first <= commandId && commandId <= e.last; };
    auto single = std::find_if(singles_.rbegin(), singles_.rend(), within);
    if (single != singles_.rend())
        return &*single;
    auto range = std::find_if(ranges_.rbegin(), ranges_.rend(), within);
    return range != ranges_.rend() ? &*range : nullptr;
}

bool CommandHandlers::execute(int commandId) const
{
    const Entry* entry = find(commandId);
    if (!entry)
        return false;
    if (entry->exec)
        entry->exec(commandId);
    return true;
}

bool CommandHandlers::update(int commandId, State& state) const
{
    const Entry* entry = find(commandId);
    if (!entry)
        return false;
    if (entry->update)
        entry->update(commandId, state);
    return true;
}
