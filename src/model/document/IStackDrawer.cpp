#include "model/document/IStackDrawer.h"

#include <mutex>
#include <utility>

namespace {

struct DrawerFactoryHolder {
    std::mutex lock;
    IStackDrawer::Factory factory;
};

DrawerFactoryHolder& drawerFactoryHolder()
{
    static DrawerFactoryHolder holder;
    return holder;
}

}  // namespace

void IStackDrawer::setFactory(Factory factory)
{
    DrawerFactoryHolder& holder = drawerFactoryHolder();
    std::lock_guard<std::mutex> guard(holder.lock);
    holder.factory = std::move(factory);
}

bool IStackDrawer::hasFactory()
{
    DrawerFactoryHolder& holder = drawerFactoryHolder();
    std::lock_guard<std::mutex> guard(holder.lock);
    return static_cast<bool>(holder.factory);
}

std::unique_ptr<IStackDrawer> IStackDrawer::create(QXImageDoc* document, int mode)
{
    Factory factory;
    {
        DrawerFactoryHolder& holder = drawerFactoryHolder();
        std::lock_guard<std::mutex> guard(holder.lock);
        factory = holder.factory;
    }
    // The factory runs outside the lock: a drawer may make drawers.
    return factory ? factory(document, mode) : nullptr;
}
