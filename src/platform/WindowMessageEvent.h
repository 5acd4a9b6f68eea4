#pragma once

// A numbered window message between the program's own windows, in place of
// a sent or posted WM_USER message: the message number and its two
// parameters. Pointers that a message hands over stay inside the program.
// A message posted from another thread may carry an attachment that the
// receiver shares (a snapshot the sender no longer touches); it goes with
// the event, also when the event is never delivered.

#include <QEvent>

#include <cstdint>
#include <memory>

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                       std::shared_ptr<const void> attachment = {});

    static QEvent::Type eventType();
    std::uint32_t message() const { return message_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }
    const std::shared_ptr<const void>& attachment() const { return attachment_; }

private:
    std::uint32_t message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
    std::shared_ptr<const void> attachment_;
};
