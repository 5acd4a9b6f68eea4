#include "ui/base/CommandTable.h"

#include <map>
#include <string_view>

namespace {

constexpr int kMacroGroup = 41;
constexpr int kProgramGroup = 58;

std::vector<CommandEntry> buildCommandEntries()
{
    std::vector<CommandEntry> table;
    table.push_back({kMacroGroup, 33399, "MACROCOMMAND", 140});
    for (int n = 1; n <= 99; ++n)
        table.push_back({kMacroGroup, 33399 + n, "MACROCOMMAND_" + std::to_string(n), n <= 20 ? 140 + n : 535 + n});
    table.push_back({kProgramGroup, 32883, "ANYPROGRAMS", -1});
    for (int n = 1; n <= 20; ++n)
        table.push_back({kProgramGroup, 32862 + n, "ANYPROGRAM_" + std::to_string(n), -1});
    return table;
}

struct CommandIndexes {
    std::map<int, const CommandEntry*> byId;
    std::map<std::string, const CommandEntry*, std::less<>> byName;
};

const CommandIndexes& commandIndexes()
{
    static const CommandIndexes indexes = [] {
        CommandIndexes made;
        for (const CommandEntry& e : CommandTable::entries()) {
            made.byId[e.id] = &e;  // a later record replaces an earlier one
            made.byName[e.name] = &e;
        }
        return made;
    }();
    return indexes;
}

CommandTable::DisabledTest& disabledTest()
{
    static CommandTable::DisabledTest test;
    return test;
}

} // namespace

const std::vector<CommandEntry>& CommandTable::entries()
{
    static const std::vector<CommandEntry> table = buildCommandEntries();
    return table;
}

const CommandEntry* CommandTable::findById(int id)
{
    const auto& byId = commandIndexes().byId;
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const CommandEntry* CommandTable::findByName(const std::string& name)
{
    const auto& byName = commandIndexes().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

bool CommandTable::appendCommand(std::vector<int>& list, int id)
{
    if (id != 0 && id != -1 && disabledTest() && disabledTest()(id))
        return false;
    list.push_back(id);
    return true;
}

bool CommandTable::appendCommandByName(std::vector<int>& list, const std::string& text)
{
    if (text == "-")
        return appendCommand(list, 0);
    if (text == "+")
        return appendCommand(list, -1);
    const CommandEntry* entry = findByName(text);
    return entry && appendCommand(list, entry->id);
}

void CommandTable::getDefaultCommands(std::vector<int>& out, int /*group*/, int /*kind*/)
{
    out.clear();
}

void CommandTable::setDisabledTest(DisabledTest test)
{
    disabledTest() = std::move(test);
}
