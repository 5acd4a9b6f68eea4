#pragma once

// A numbered window message between the program's own windows, in place of
// a sent or posted WM_USER message: the message number and its two
// parameters. Pointers that a message hands over stay inside the program.
// A message posted from another thread may carry an attachment that the
// receiver shares (a snapshot the sender no longer touches); it goes with
// the event, also when the event is never delivered.

#include <QEvent>

#include <atomic>
#include <cstdint>
#include <memory>

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                       std::shared_ptr<const void> attachment = {});

    static QEvent::Type eventType();
    std::uint32_t message() const { return synced().message_; }
    std::intptr_t wParam() const { return synced().wParam_; }
    std::intptr_t lParam() const { return synced().lParam_; }
    const std::shared_ptr<const void>& attachment() const { return synced().attachment_; }

private:
    // The event crosses threads through Qt's posted-event queue, whose lock
    // the race checker cannot see; the release at the end of construction
    // and the acquire before every read make the hand-over visible to it
    // (and cost nothing on x86).
    const WindowMessageEvent& synced() const
    {
        (void)constructed_.load(std::memory_order_acquire);
        return *this;
    }

    std::atomic<bool> constructed_{false};
    std::uint32_t message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
    std::shared_ptr<const void> attachment_;
};
