#pragma once

// Turns a pane's Qt input events into router messages, one message per
// event: presses, releases, double clicks, moves, the wheel (summed to whole
// notches), key presses, focus loss, deactivation and the end of a mouse
// grab. It keeps the modifier state of the event in KeyState, and serves
// hover requests with a rest timer that each move starts again.

#include "view/tools/RouterMessage.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QEvent;
class QTimer;
class QWidget;

class RouterInput : public QObject {
    Q_OBJECT
public:
    explicit RouterInput(QWidget* pane);
    ~RouterInput() override;

    // False when the event makes no message (or a wheel turn still below a
    // whole notch).
    bool toRouterMessage(const QEvent* event, RouterMessage& out);

    // Delivers one hover message at the last point once the mouse has rested
    // for the time; a move starts the time again.
    void requestHover(int milliseconds);
    void cancelHover();
    bool isHoverRequested() const { return hoverRequested; }
    // Where hover messages go (normally the pane's routeMessage).
    void setHoverSink(std::function<void(const RouterMessage&)> sink) { hoverSink = std::move(sink); }
    // The wheel amount kept below a notch.
    int pendingWheel() const { return wheelRest; }

private:
    void onHoverTimeout();

    QWidget* pane;
    QTimer* hoverTimer;
    bool hoverRequested = false;
    QPoint lastPoint;
    WPARAM lastKeys = 0;
    int wheelRest = 0;
    std::function<void(const RouterMessage&)> hoverSink;
};
