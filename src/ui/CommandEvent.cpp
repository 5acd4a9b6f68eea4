#include "ui/CommandEvent.h"

CommandEvent::CommandEvent(int commandId) : QEvent(eventType()), commandId_(commandId) {}

QEvent::Type CommandEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
