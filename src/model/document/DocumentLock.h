#pragma once

// The bounded take of the document's recursive lock that the searches and
// the loading use: polled, as the background threads poll it, because the
// race checker cannot follow the timed form.

#include <chrono>
#include <mutex>
#include <thread>

// How long an operation waits for the document's lock before it gives up.
inline constexpr std::chrono::milliseconds kDocumentLockWait{10000};

inline bool lockDocumentWithin(std::unique_lock<std::recursive_timed_mutex>& lock, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
