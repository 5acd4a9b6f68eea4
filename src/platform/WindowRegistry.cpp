#include "platform/WindowRegistry.h"

#include "platform/WindowMessageEvent.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, QPointer<QObject>> windows;
    int next = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::atomic<int> mainWindowId{0};

} // namespace

int WindowRegistry::add(QObject* window)
{
    auto& r = registry();
    int id = 0;
    {
        std::lock_guard lock(r.mutex);
        id = r.next++;
        r.windows.emplace(id, window);
    }
    // Taken out before the object's posted events are dropped, so a post
    // either lands while the object lives or finds nothing.
    QObject::connect(window, &QObject::destroyed, [id] { remove(id); });
    return id;
}

void WindowRegistry::remove(int id)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.windows.erase(id);
    int expected = id;
    mainWindowId.compare_exchange_strong(expected, 0);
}

bool WindowRegistry::post(int id, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                          std::shared_ptr<const void> attachment)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.windows.find(id);
    if (it == r.windows.end() || !it->second)
        return false;
    QCoreApplication::postEvent(it->second.data(),
                                new WindowMessageEvent(message, wParam, lParam, std::move(attachment)));
    return true;
}

QObject* WindowRegistry::find(int id)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.windows.find(id);
    return it == r.windows.end() ? nullptr : it->second.data();
}

void WindowRegistry::setMainWindow(int id)
{
    mainWindowId = id;
}

int WindowRegistry::mainWindow()
{
    return mainWindowId;
}
