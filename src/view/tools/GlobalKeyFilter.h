#pragma once

// The application-wide key filter of the global key bindings: first presses
// (no auto-repeats), only while the viewer is the active application, go to
// KeyConfigCtrl::translateHookKey; a command found is posted to the main
// frame and the key goes no further. The main frame installs it on the
// application object.

#include <QObject>

#include <functional>

class KeyConfigCtrl;

class GlobalKeyFilter : public QObject {
    Q_OBJECT
public:
    // keys null: the process-wide 2-D table (ViewContext::keyConfig).
    explicit GlobalKeyFilter(KeyConfigCtrl* keys = nullptr, QObject* parent = nullptr);

    // Whether the viewer is active (default: one of its windows is the
    // active window).
    void setActiveCheck(std::function<bool()> check) { activeCheck = std::move(check); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyConfigCtrl* keys;
    std::function<bool()> activeCheck;
};
