#pragma once

// Three real panes on the offscreen platform, side by side, each showing one
// stack of a real document made of synthetic 16-bit images, with a main
// frame over them, the viewer settings of the test, a cursor-warp recorder
// that feeds each jump's echo move back, and the input of a test sent as Qt
// events.

#include "../../pane/PaneFixtures.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFileManager.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "ui/base/Observer.h"
#include "view/base/ViewContext.h"
#include "view/pane/QXImageWnd.h"
#include "view/tools/CursorWarp.h"
#include "view/tools/MHImagePos.h"
#include "view/tools/MHPaging.h"
#include "view/tools/MHWWWL.h"
#include "view/tools/MHZoom.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolpane {

// The events a stack tells, in order.
class EventLog : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { events.push_back(message); }
    int count(int message) const { return int(std::count(events.begin(), events.end(), message)); }
    std::vector<int> events;
};

struct SceneFrame : IMainFrame {
    std::vector<QXImageWnd*> panes;
    std::vector<unsigned> commands;
    AutoPagingState paging;
    std::vector<std::pair<int, bool>> started;
    bool cardiology = false;
    bool fullScreen = false;
    int redraws = 0;
    bool stereoShown = false;
    RECT stereo{};
    RECT mainWindow{};
    int relayouts = 0;

    void postCommand(unsigned command) override { commands.push_back(command); }
    bool isMagnifierShown() const override { return false; }
    AutoPagingState autoPagingState() const override { return paging; }
    void startAutoPaging(int rate, bool forward) override { started.emplace_back(rate, forward); }
    int redrawImageWindows(bool) override { return ++redraws; }
    void getVisibleStackWnds(std::vector<QWidget*>& out) override
    {
        for (QXImageWnd* pane : panes)
            if (pane->isVisible() && pane->getImageModel())
                out.push_back(pane);
    }
    QWidget* getWndAtPoint(POINT p) override
    {
        for (QXImageWnd* pane : panes)
            if (pane->rect().contains(pane->mapFromGlobal(QPoint(p.x, p.y))))
                return pane;
        return nullptr;
    }
    void relayoutStacks() override { ++relayouts; }
    bool getStereoWindowRect(RECT& out) const override
    {
        out = stereo;
        return stereoShown;
    }
    RECT getMainWindowRect() const override { return mainWindow; }
    bool isCardiologyMode() const override { return cardiology; }
    bool isFullScreenMode() const override { return fullScreen; }
    // The application's notifications and the logged-in user.
    std::vector<int> appEvents;
    std::string user;
    void notifyApplication(int message, std::intptr_t) override { appEvents.push_back(message); }
    std::string loginUserName() const override { return user; }
};

// A 16-bit record of one value, 12 bits stored, window 4000/2000.
inline ImageInfo* valueRecord(int value, ProfileData* profile, int side = 64)
{
    std::unique_ptr<VMkImage> pixels = render_test::uniform16(side, side, value);
    pixels->setWindow(4000, 2000);
    ImageInfo* record = render_test::recordOf(std::move(pixels));
    record->setProfile(profile);
    record->setValueRange(0, 4096);
    record->setWindow(4000, 2000);
    return record;
}

class ToolScene {
public:
    static constexpr int kPanes = 3;
    static constexpr int kPaneSide = 200;

    explicit ToolScene(int imagesPerStack = 10, int side = 64)
    {
        // The program's movie modalities (XA, US, ES), as at start-up.
        static const bool movieSettings = [] {
            IniFileManager none;
            util::readMovieSettings(&none);
            return true;
        }();
        (void)movieSettings;
        ViewContext::setConf(&conf);
        ViewContext::setMainFrame(&frame);
        KeyState::current() = KeyState{};
        profile = std::make_unique<ProfileData>(false);
        loadProfile();
        parent.resize(kPaneSide * kPanes, kPaneSide);
        for (int i = 0; i < kPanes; ++i) {
            ImageModel* model = doc.getModelAt(i, true);
            std::vector<ImageInfo*> records;
            for (int k = 0; k < imagesPerStack; ++k)
                records.push_back(valueRecord(100 * k, profile.get(), side));
            model->setImages(std::move(records), true);
            model->setPanelDivide(1, 1, 0);
            model->setReady(true);
            models[std::size_t(i)] = model;
            auto* pane = new QXImageWnd(nullptr, false);
            pane->create(&parent, &doc, model, i + 1);
            pane->setGeometry(i * kPaneSide, 0, kPaneSide, kPaneSide);
            pane->show();
            panes[std::size_t(i)] = pane;
            frame.panes.push_back(pane);
        }
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
        util::setCursorWarp([this](POINT p) { onWarp(p); });
    }
    ~ToolScene()
    {
        for (QXImageWnd* pane : panes)
            pane->cancelAll();
        util::setCursorWarp({});
        ViewContext::setConf(nullptr);
        ViewContext::setMainFrame(nullptr);
        KeyState::current() = KeyState{};
        MHWWWL::keyWindowingActive() = false;
    }
    ToolScene(const ToolScene&) = delete;
    ToolScene& operator=(const ToolScene&) = delete;

    // Every stack selected, multi-selection on, stack 0 active.
    void selectAll()
    {
        for (ImageModel* model : models)
            model->setSelected(true);
        doc.multiSelect = true;
        doc.setActiveModel(models[0]);
    }

    // Every image of the stack gets the window.
    void setStackWindow(int stack, double width, double center)
    {
        for (ImageInfo* image : models[std::size_t(stack)]->getImageList())
            image->setWindow(width, center);
    }

    // The windowing part of the profile from the keys given (section WWWL).
    void setProfileKey(const std::string& key, const std::string& value)
    {
        ini.setString("WWWL", key, value);
        loadProfile();
    }
    void loadProfile() { profile->wwwlEdit->load(false, &ini, "WWWL"); }

    template<typename Tool>
    Tool* tool(int pane) const
    {
        for (MHandler* handler : panes[std::size_t(pane)]->getHandlers())
            if (auto* found = dynamic_cast<Tool*>(handler))
                return found;
        return nullptr;
    }

    // Input ----------------------------------------------------------------------
    void send(int pane, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QXImageWnd* target = panes[std::size_t(pane)];
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            held |= button;
        else if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, modifiers);
        QApplication::sendEvent(target, &e);
        last = at;
        lastPane = pane;
        lastModifiers = modifiers;
    }
    void press(int pane, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers m = {})
    {
        send(pane, QEvent::MouseButtonPress, b, at, m);
    }
    void move(int pane, QPoint at, Qt::KeyboardModifiers m = {}) { send(pane, QEvent::MouseMove, Qt::NoButton, at, m); }
    void release(int pane, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers m = {})
    {
        send(pane, QEvent::MouseButtonRelease, b, at, m);
    }
    void doubleClick(int pane, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers m = {})
    {
        press(pane, b, at, m);
        release(pane, b, at, m);
        press(pane, b, at, m);
        send(pane, QEvent::MouseButtonDblClick, b, at, m);
        release(pane, b, at, m);
    }
    // A drag in steps of at most 10 pixels, pressed and released.
    void drag(int pane, Qt::MouseButton b, QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        press(pane, b, from, m);
        moveTo(pane, from, to, m);
        release(pane, b, to, m);
    }
    void moveTo(int pane, QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        const QPoint d = to - from;
        const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / 10);
        for (int i = 1; i <= steps; ++i)
            move(pane, from + d * i / steps, m);
    }
    // Moves the pointer of the pane by a step n times from where it is,
    // delivering each jump's echo after the step and going on from the
    // point it jumped to.
    void moveFollowingWarps(int pane, QPoint& pointer, QPoint step, int times)
    {
        for (int i = 0; i < times; ++i) {
            pointer += step;
            const std::size_t before = warps.size();
            move(pane, pointer);
            QCoreApplication::processEvents();
            if (warps.size() != before)
                pointer = panes[std::size_t(pane)]->mapFromGlobal(QPoint(warps.back().x, warps.back().y));
        }
    }
    void wheel(int pane, int delta, QPoint at, Qt::KeyboardModifiers m = {})
    {
        QXImageWnd* target = panes[std::size_t(pane)];
        QWheelEvent e(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
    // A wheel message of any delta, routed as the pane routes its input.
    void routeWheel(int pane, int delta, QPoint at, WPARAM keys = 0)
    {
        QXImageWnd* target = panes[std::size_t(pane)];
        const QPoint screen = target->mapToGlobal(at);
        target->routeMessage(WM_MOUSEWHEEL, makeWheelParam(delta, keys), makePointParam(screen.x(), screen.y()));
    }

    // Makes every image of the stack a movie of frames.
    void makeMovie(int stack, int frames = 8)
    {
        for (ImageInfo* image : models[std::size_t(stack)]->getImageList()) {
            image->setAttr(ImageAttr::Modality, "XA");
            image->setFrameCount(frames);
            image->setMovieFlag(true);
        }
    }

    int focus(int stack) const { return models[std::size_t(stack)]->getFocusIndex(); }
    ImageInfo* focusImage(int stack) const { return models[std::size_t(stack)]->getFocusImage(); }
    double windowWidth(int stack, int image = -1) const
    {
        double w = 0, c = 0;
        (image < 0 ? focusImage(stack) : models[std::size_t(stack)]->getImageAt(image))->getWindow(w, c);
        return w;
    }
    double windowCenter(int stack, int image = -1) const
    {
        double w = 0, c = 0;
        (image < 0 ? focusImage(stack) : models[std::size_t(stack)]->getImageAt(image))->getWindow(w, c);
        return c;
    }

    // The jumps of the pointer, in screen coordinates; each is echoed as a
    // move to the pane under the last input.
    std::vector<POINT> warps;
    bool echoWarps = true;

    QXImageConf conf;
    SceneFrame frame;
    IniFileManager ini;
    std::unique_ptr<ProfileData> profile;
    QXImageDoc doc;
    std::array<ImageModel*, kPanes> models{};
    QWidget parent;
    std::array<QXImageWnd*, kPanes> panes{};
    Qt::MouseButtons held;
    QPoint last;
    int lastPane = 0;
    Qt::KeyboardModifiers lastModifiers;

private:
    void onWarp(POINT p)
    {
        warps.push_back(p);
        if (!echoWarps)
            return;
        QXImageWnd* target = panes[std::size_t(lastPane)];
        const QPoint local = target->mapFromGlobal(QPoint(p.x, p.y));
        // The echo arrives later, from the event loop, as the platform's does.
        auto* e = new QMouseEvent(QEvent::MouseMove, QPointF(local), QPointF(p.x, p.y), Qt::NoButton, held,
                                  lastModifiers);
        QCoreApplication::postEvent(target, e);
    }
};

} // namespace toolpane
