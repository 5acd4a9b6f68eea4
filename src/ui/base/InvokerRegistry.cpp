#include "ui/base/InvokerRegistry.h"

#include "ui/base/IInvoker.h"

#include <memory>
#include <unordered_map>

namespace util {

namespace {

struct Registry {
    HINVOKER lastHandle = 0;
    std::unordered_map<HINVOKER, std::unique_ptr<IInvoker>> entries;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

HINVOKER registerInvoker(IInvoker* invoker)
{
    if (!invoker)
        return 0;
    Registry& r = registry();
    const HINVOKER handle = ++r.lastHandle;
    r.entries.emplace(handle, std::unique_ptr<IInvoker>(invoker));
    return handle;
}

IInvoker* findInvoker(HINVOKER handle)
{
    Registry& r = registry();
    auto it = r.entries.find(handle);
    return it == r.entries.end() ? nullptr : it->second.get();
}

void releaseInvoker(HINVOKER handle)
{
    Registry& r = registry();
    auto it = r.entries.find(handle);
    if (it == r.entries.end())
        return;
    // Taken out before it is deleted, so that a destructor that releases
    // other handles sees a consistent map.
    std::unique_ptr<IInvoker> invoker = std::move(it->second);
    r.entries.erase(it);
    invoker.reset();
    if (r.entries.empty())
        decltype(r.entries)().swap(r.entries);
}

std::int32_t runInvoker(HINVOKER handle, void* argument)
{
    IInvoker* invoker = findInvoker(handle);
    return invoker ? invoker->invoke(argument) : -1;
}

} // namespace util
