#pragma once

// A command posted to a window, in place of a posted WM_COMMAND: the command
// id of the program's command table.

#include <QEvent>

class CommandEvent : public QEvent {
public:
    explicit CommandEvent(int commandId);

    static QEvent::Type eventType();
    int commandId() const { return commandId_; }

private:
    int commandId_;
};
