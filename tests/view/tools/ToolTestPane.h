#pragma once

// A small pane for the tool tests: a widget that is the tools' holder, turns
// its Qt input into router messages and routes them before its own
// handling, and records what the tools asked of it.

#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/tools/MHandler.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/RouterInput.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tooltest {

struct RecordingFrame : IMainFrame {
    std::vector<unsigned> commands;
    bool magnifier = false;
    void postCommand(unsigned command) override { commands.push_back(command); }
    bool isMagnifierShown() const override { return magnifier; }
};

class TestPane : public QWidget, public MHandlerHolder {
public:
    TestPane()
    {
        // Made in the body: the child's creation already sends the pane an
        // event.
        input = new RouterInput(this);
        setContextMenuPolicy(Qt::PreventContextMenu);
        setMouseTracking(true);
        resize(400, 300);
        input->setHoverSink([this](const RouterMessage& m) { routeMessage(m); });
    }

    QWidget* getWnd() override { return this; }
    QXImageDoc* getDocument() override { return nullptr; }
    ImageModel* getImageModel() override { return nullptr; }
    int getImageIndexAt(POINT) override { return 0; }
    void toTilePoint(POINT&, int) override {}
    RECT getTileRect(RECT& out, int) override { return out = RECT{0, 0, width(), height()}; }
    int hitTestArea(POINT) override { return area; }
    void lockLoader() override { ++locks; }
    void unlockLoader() override { ++unlocks; }
    void copyReadoutToClipboard() override { ++readoutCopies; }
    bool onLeftRightChord() override
    {
        if (!readoutShown)
            return false;
        copyReadoutToClipboard();
        return true;
    }

    // Everything routed, as the router saw it.
    std::vector<RouterMessage> routed;
    std::vector<QEvent::Type> seen;
    int area = 0;
    int locks = 0;
    int unlocks = 0;
    int readoutCopies = 0;
    bool readoutShown = false;
    RouterInput* input = nullptr;

protected:
    bool event(QEvent* e) override
    {
        seen.push_back(e->type());
        RouterMessage m;
        if (input && input->toRouterMessage(e, m)) {
            routed.push_back(m);
            QPointer<QWidget> self(this);
            routeMessage(m);
            if (!self)
                return true;
        }
        return QWidget::event(e);
    }
};

// A tool that records every call and answers as told.
class RecordingTool : public MHandler {
public:
    RecordingTool(MHandlerHolder* holder, std::string name, std::vector<std::string>* log,
                  std::uint16_t mask = kAllButtons)
        : MHandler(holder, mask), name(std::move(name)), log(log)
    {
    }

    bool takePress = false;
    bool takeDoubleClick = false;
    bool lockOnPress = false;
    bool keepMoving = true;
    std::function<void()> onPress;
    int wheelDelta = 0;
    int cancels = 0;

    bool onButtonDown(int button, POINT point) override
    {
        record("down", button);
        if (onPress) {
            onPress();
            return true;
        }
        if (!takePress)
            return false;
        beginDrag(point);
        if (lockOnPress)
            holder->setLoaderLocked(true);
        return true;
    }
    void onButtonUp(int button, POINT) override
    {
        record("up", button);
        endDrag();
    }
    bool onMouseMove(POINT) override
    {
        record("move", 0);
        return keepMoving;
    }
    bool onButtonDblClk(int button, POINT) override
    {
        record("dbl", button);
        return takeDoubleClick;
    }
    bool onMouseWheel(int delta, POINT) override
    {
        record("wheel", 0);
        wheelDelta += delta;
        return false;
    }
    void cancelDrag(bool full) override
    {
        if (dragging)
            ++cancels;
        MHandler::cancelDrag(full);
    }

private:
    void record(const char* what, int button)
    {
        log->push_back(name + ":" + what + (button ? std::to_string(button) : std::string()));
    }
    std::string name;
    std::vector<std::string>* log;
};

} // namespace tooltest
