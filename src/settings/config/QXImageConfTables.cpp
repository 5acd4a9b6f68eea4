// The owned tables of higher libraries: made through their registered
// factories, loaded and saved at their places of the settings sequences.

#include "settings/config/QXImageConf.h"

#include "settings/IniFile.h"
#include "settings/config/ConfHost.h"

namespace {

std::size_t tableSlot(ConfTableId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

ConfTable* QXImageConf::getOwnedTable(ConfTableId id) const
{
    return tableSlot(id) < kConfTableCount ? ownedTables[tableSlot(id)].get() : nullptr;
}

ConfTable* QXImageConf::makeOwnedTable(ConfTableId id)
{
    if (tableSlot(id) >= kConfTableCount)
        return nullptr;
    std::unique_ptr<ConfTable>& slot = ownedTables[tableSlot(id)];
    if (!slot)
        slot = ConfTableFactories::make(id);
    return slot.get();
}

ConfTable* QXImageConf::loadOwnedTable(ConfTableId id)
{
    ConfTable* table = makeOwnedTable(id);
    if (!table)
        return nullptr;
    ConfTableContext context;
    context.viewerIni = viewerIni.get();
    context.host = confHost;
    context.logger = confHost ? confHost->getLogger() : nullptr;
    table->loadTable(context);
    return table;
}

bool QXImageConf::saveOwnedTable(ConfTableId id)
{
    ConfTable* table = getOwnedTable(id);
    if (!table || !viewerIni)
        return false;
    table->saveTable(*viewerIni);
    return true;
}

void QXImageConf::releaseOwnedTable(ConfTableId id)
{
    if (tableSlot(id) < kConfTableCount)
        ownedTables[tableSlot(id)].reset();
}
