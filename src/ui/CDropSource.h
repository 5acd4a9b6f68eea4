#pragma once

// The drop source of the drags that start in the program: a drag goes on
// while the button that started it is down, drops when it is released, and
// is cancelled by Escape or by pressing the left and right buttons together.
// While installed it watches the application's mouse events and turns the
// two-button press into an Escape for the running drag.

#include <QObject>

class CDropSource : public QObject {
public:
    enum Decision { kContinue, kDrop, kCancel };

    // The decision for the present key and button state.
    static Decision QueryContinueDrag(bool escapePressed, Qt::MouseButtons buttons);
    // The default drag cursors are always used.
    static bool GiveFeedback() { return false; }

    // Watches the application while this object lives.
    CDropSource();
    ~CDropSource() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
