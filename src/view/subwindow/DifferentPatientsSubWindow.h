#pragma once

// A floating window that shows one stack of another patient in tiles
// (template 745, "キー画像サブウィンドウ"), independent of the main display:
// its own stack (a copy of the requested one), back buffer, paging, auto
// paging (timer 1), windowing, zoom and commands, operated directly with
// the mouse and keys without the pane tools.

#include "ui/base/Observer.h"
#include "util/WinTypes.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ImageDrawer;
class ImageInfo;
class ImageModel;
class QMenu;
class QTimer;
class QXImageDoc;
class TreeItem;
namespace util {
class NamedBuffer;
}

class DifferentPatientsSubWindow : public QDialog, public Observer {
    Q_OBJECT
public:
    static constexpr int kAutoPagingTimer = 1;
    // Posted to the main window with the window as lParam: close me.
    static constexpr std::uint32_t kCloseRequestMessage = 1068;
    // Drag modes.
    enum DragMode { kNone, kWindowLevel, kPan, kPaging, kZoom, kPagingBar, kQuickMeasure };

    explicit DifferentPatientsSubWindow(QXImageDoc* document);
    ~DifferentPatientsSubWindow() override;

    // What the window asks of its surroundings; each may be empty.
    struct Hooks {
        // Milliseconds of a monotonic clock (tests install a fake one).
        std::function<std::int64_t()> clock;
        // Runs a built context menu in place of its modal exec and answers
        // the chosen command (0 none).
        std::function<int(QMenu& menu)> runMenu;
        // The close request (message 1068) to the main window.
        std::function<void(DifferentPatientsSubWindow& window)> requestClose;
        // Sending an image: the bitmap of the send size (false: it could not
        // be made), the image's central-fix flag, and the send itself.
        std::function<bool(int width, int height)> beginImage;
        std::function<bool(const ImageInfo& image)> centralFix;
        std::function<void(ImageInfo& image, bool on)> setCentralFix;
        std::function<bool(ImageInfo& image, bool alternative)> sendImage;
    };
    static Hooks& hooks();

    void OnInitDialog();
    ImageModel* getModel() const { return model.get(); }
    // Creates the stack (sub-window kind) when there is none.
    ImageModel* ensureModel();
    void loadSeries(const std::vector<TreeItem*>& records, ImageInfo* image);
    void relayout();
    void redraw();
    void startAutoPaging(int interval);
    void stopAutoPaging();
    bool pageBy(int n);
    bool jumpTo(int index);
    void OnTimer(int id);
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;

    // Input.
    void onButtonDown(int button, POINT point);  // 0 left, 1 right, 2 middle
    void onButtonUp(int button, POINT point);
    void onMouseMove(POINT point);
    void onWheel(int delta);
    // A key command (after the key bindings); false when it is not one of
    // the window's (the key then goes on).
    bool onKeyCommand(unsigned command);
    bool executeCommand(unsigned command);
    void cancelDrag();
    void openContextMenu(POINT point);
    bool sendImage(bool alternative);

    // State for the tests and the input handling.
    const QImage& backBuffer() const { return buffer; }
    RECT getClientRect() const { return clientRect; }
    int getPageCount() const { return pageCount; }
    void setTileDivide(int columns, int rows);
    bool isAutoPaging() const { return autoRunning; }
    int autoPagingInterval() const { return autoInterval; }
    bool autoPagingForward() const { return autoForward; }
    bool isTimerRunning() const;
    int getDragMode() const { return dragMode; }
    bool isDragging() const { return dragging; }
    bool isOverlayOn() const { return overlayOn; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::int64_t now() const;
    int selectDragMode(int operation);
    void endDrag(POINT point);

    QXImageDoc* document = nullptr;
    std::unique_ptr<ImageModel> model;
    std::unique_ptr<ImageDrawer> drawer;
    std::unique_ptr<util::NamedBuffer> drawSource, drawSourceRect;
    int tileColumns = 1, tileRows = 1, pageCount = 1;
    bool overlayOn = true;

    // Input.
    int dragMode = kNone;
    ImageInfo* dragImage = nullptr;
    POINT pressPoint{}, lastPoint{};
    int dragThreshold = 0;
    bool leftDown = false, rightDown = false, middleDown = false;
    bool dragging = false;
    int pagingStart = 0;
    double savedWidth = 0, savedCentre = 0;
    int wheelAccumulator = 0;

    // Auto paging.
    QTimer* timer1 = nullptr;
    bool autoRunning = false;
    std::int64_t periodStart = 0;
    int autoInterval = 0;
    bool autoForward = true;
    bool autoReturning = false;

    // Drawing.
    QImage buffer;
    RECT clientRect{};
    RECT zoomGripRect{};
    RECT pagingBarRect{};
};
