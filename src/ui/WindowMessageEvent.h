#pragma once

// A numbered window message between the program's own windows, in place of
// a sent or posted WM_USER message: the message number and its two
// parameters. Pointers that a message hands over stay inside the program.

#include <QEvent>

#include <cstdint>

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);

    static QEvent::Type eventType();
    std::uint32_t message() const { return message_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }

private:
    std::uint32_t message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};
