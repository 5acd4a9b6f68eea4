#pragma once

// A window stand-in for the window registry: keeps every numbered message
// posted to it (message, wParam, lParam) in arrival order.

#include "platform/WindowMessageEvent.h"

#include <QObject>

#include <cstdint>
#include <vector>

class MessageSink : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (auto* m = dynamic_cast<WindowMessageEvent*>(e)) {
            messages.push_back({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QObject::event(e);
    }
    struct Message {
        std::uint32_t message;
        std::intptr_t wParam, lParam;
    };
    std::vector<Message> messages;
};
