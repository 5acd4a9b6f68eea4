#pragma once

// The second half of a stereo view: a caption-less pop-up that shows the
// main window again with every pane that holds a stereo pair drawn with its
// right-eye images, optionally mirrored left-right and/or top-bottom. It
// refreshes on a timer, on the viewer's own input (optional) and whenever
// the main frame asks; bursts of requests give one refresh.
//
// Settings: [STEREO] MOUSE_HOOK, KEY_HOOK, TIMER (ms, 0 or less: none),
// INVERT_HORZ, INVERT_VERT of the previous-value ini, written back on
// destruction; the placement under "RECT:Stereo".

#include "util/WinTypes.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

class IMainFrame;
class QPainter;
class QTimer;

class StereoWnd : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMessage = 1038;
    static constexpr int kRefreshTimerId = 9;
    static constexpr int kDefaultInterval = 1000;
    // The right-click menu.
    static constexpr int kHideCommand = 33248;
    static constexpr int kMirrorVertical = 34516;
    static constexpr int kMirrorHorizontal = 34515;

    // Draws the stereo panes into the picture; origin is the global
    // position of the picture's top-left corner.
    using DrawStereoPanes = std::function<bool(QPainter& painter, POINT origin)>;

    StereoWnd(QWidget* mainWindow, IMainFrame* frame, DrawStereoPanes drawStereoPanes);
    ~StereoWnd() override;
    StereoWnd(const StereoWnd&) = delete;
    StereoWnd& operator=(const StereoWnd&) = delete;

    // Places the window, takes the main window's title, reads the settings,
    // installs the input filter and starts the timer as they say.
    bool create();

    // Immediate: composes and shows now; else posts one refresh unless one
    // is already waiting.
    void requestUpdate(bool immediate);
    void suspendUpdate() { paused_ = true; }
    void resumeUpdate() { paused_ = false; }
    // Composes the picture: the main window rendered, then its stereo panes.
    void refresh();
    void onCommand(int command);

    // The process's stereo window (null when none).
    static StereoWnd* instance();

    const QImage& backBuffer() const { return backBuffer_; }
    // The picture as the window shows it (mirrored as set).
    QImage shownPicture() const;
    bool isRefreshWaiting() const { return refreshWaiting_; }
    int refreshCount() const { return refreshCount_; }
    bool isTimerRunning() const;
    bool isInputFilterInstalled() const { return mouseHook_ || keyHook_; }
    bool mirrorsHorizontally() const { return invertHorz_; }
    bool mirrorsVertically() const { return invertVert_; }
    bool isPaused() const { return paused_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void postRefresh();
    void showMenu(QPoint globalPoint);

    QWidget* mainWindow_;
    IMainFrame* frame_;
    DrawStereoPanes drawStereoPanes_;
    QTimer* timer_;
    int interval_ = kDefaultInterval;
    bool mouseHook_ = false;
    bool keyHook_ = false;
    bool invertHorz_ = false;
    bool invertVert_ = false;
    bool paused_ = false;
    bool refreshWaiting_ = false;
    int refreshCount_ = 0;
    QImage backBuffer_;
    QRect dragRect_;
    QPoint dragCursor_;
    bool dragging_ = false;
};
