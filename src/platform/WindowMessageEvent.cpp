#include "platform/WindowMessageEvent.h"

#include <utility>

WindowMessageEvent::WindowMessageEvent(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                                       std::shared_ptr<const void> attachment)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam), attachment_(std::move(attachment))
{
    constructed_.store(true, std::memory_order_release);
}

QEvent::Type WindowMessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
