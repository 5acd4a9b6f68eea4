#include "settings/config/ConfTable.h"

#include <array>
#include <mutex>

namespace {

struct FactoryTable {
    std::mutex lock;
    std::array<ConfTableFactories::Factory, kConfTableCount> factories;
};

FactoryTable& factoryTable()
{
    static FactoryTable table;
    return table;
}

std::size_t slotOf(ConfTableId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

ConfTable::~ConfTable() = default;

void ConfTable::saveTable(IniFile& /*viewerIni*/) const {}

ConfTableFactories::Factory ConfTableFactories::set(ConfTableId id, Factory factory)
{
    if (slotOf(id) >= kConfTableCount)
        return {};
    FactoryTable& t = factoryTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Factory previous = std::move(t.factories[slotOf(id)]);
    t.factories[slotOf(id)] = std::move(factory);
    return previous;
}

bool ConfTableFactories::has(ConfTableId id)
{
    if (slotOf(id) >= kConfTableCount)
        return false;
    FactoryTable& t = factoryTable();
    std::lock_guard<std::mutex> guard(t.lock);
    return static_cast<bool>(t.factories[slotOf(id)]);
}

std::unique_ptr<ConfTable> ConfTableFactories::make(ConfTableId id)
{
    if (slotOf(id) >= kConfTableCount)
        return nullptr;
    Factory factory;
    {
        FactoryTable& t = factoryTable();
        std::lock_guard<std::mutex> guard(t.lock);
        factory = t.factories[slotOf(id)];
    }
    // Called outside the lock: a factory may look at the others.
    return factory ? factory() : nullptr;
}

ConfTableFactories::Scope::Scope(ConfTableId id, Factory factory) :
    table(id), previous(ConfTableFactories::set(id, std::move(factory)))
{
}

ConfTableFactories::Scope::~Scope()
{
    ConfTableFactories::set(table, std::move(previous));
}
