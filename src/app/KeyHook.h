#pragma once

// The viewer's keyboard hook: an application-wide event filter that tells
// the main frame of every key going down, repeating or coming up while the
// viewer has the focus, as the hook message 0x43C with the virtual key in
// wParam and Windows-style key flags in lParam (bit 30: the key was down
// already, a repeat; bit 31: released). The held modifiers travel with the
// message. The key itself goes on to its window.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class KeyHook : public QObject {
    Q_OBJECT
public:
    struct Modifiers {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };

    // Installs itself on the application; removed when destroyed.
    explicit KeyHook(QWidget* frame);
    ~KeyHook() override;

    // Whether the viewer has the focus (default: one of its windows is the
    // active window).
    void setActiveCheck(std::function<bool()> check) { activeCheck_ = std::move(check); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> frame_;
    std::function<bool()> activeCheck_;
};
