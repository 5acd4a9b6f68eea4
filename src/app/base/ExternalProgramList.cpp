#include "app/base/ExternalProgramList.h"

#include "settings/IniFile.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <algorithm>

namespace {

// "(none)": the label of an index outside the list.
constexpr std::uint32_t kNoProgramLabel = 1864;
// Temporary export names are numbered 1 to this, cyclically.
constexpr int kTempNumberCount = 20;

} // namespace

const std::array<int, ExternalProgramList::kCommandCount>& ExternalProgramList::commandIds()
{
    static const std::array<int, kCommandCount> ids = [] {
        std::array<int, kCommandCount> table{};
        for (int i = 0; i < kCommandCount; ++i)
            table[i] = kFirstCommandId + i;
        return table;
    }();
    return ids;
}

int ExternalProgramList::indexOfCommand(int commandId)
{
    const auto& ids = commandIds();
    const auto it = std::find(ids.begin(), ids.end(), commandId);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

void ExternalProgramList::load(const IniFile& ini, bool withIcons, int iconSize)
{
    programs_.clear();
    for (const std::string& name : util::splitString(ini.getString("ANYPROGRAM", "LIST", ""), ",")) {
        auto program = std::make_unique<ExternalProgram>();
        program->load(ini, name);
        if (withIcons)
            program->setIcon(program->loadIcon(iconSize));
        programs_.push_back(std::move(program));
    }
    tempNumber_ = 0;
    wakeUpToolEnabled_ = ini.getBool("WAKEUPTOOL", "EXIST", false);
    wakeUpToolCommand_ = ini.getString("WAKEUPTOOL", "EXE", "");
    wakeUpToolParameters_ = ini.getString("WAKEUPTOOL", "PARAM", "");
    clearToolEnabled_ = ini.getBool("CLEARTOOL", "EXIST", false);
    clearToolCommand_ = ini.getString("CLEARTOOL", "EXE", "");
    clearToolParameters_ = ini.getString("CLEARTOOL", "PARAM", "");
}

const ExternalProgram* ExternalProgramList::program(int index) const
{
    return index >= 0 && index < count() ? programs_[static_cast<std::size_t>(index)].get() : nullptr;
}

QIcon ExternalProgramList::getIcon(int index, int size) const
{
    const ExternalProgram* p = program(index);
    if (!p)
        return {};
    return size <= 0 ? p->icon() : p->loadIcon(size);
}

std::string ExternalProgramList::getLabel(int index) const
{
    const ExternalProgram* p = program(index);
    return p ? p->name() : util::getMessage(kNoProgramLabel);
}

int ExternalProgramList::nextTempNumber()
{
    if (++tempNumber_ > kTempNumberCount)
        tempNumber_ = 1;
    return tempNumber_;
}
