#pragma once

// One image pane: a child window that shows one stack (ImageModel) of the
// document, renders the stack's tiles into its back buffer, routes every
// mouse message through its fixed chain of mouse tools before its own
// handling, and plays the stack as a movie with its timers. The pane never
// owns the stack or the document.
//
// Repaints coalesce: updateBackBuffer only marks tiles dirty and asks for a
// paint; the render runs once, at the start of the next paint, or earlier
// when something reads the render's geometry (the focus frame, the grips,
// the paging and fusion bars, the hit tests).
//
// One operation group per file: QXImageWnd.cpp (construction, create,
// release, events and messages), QXImageWndHost.cpp (the tools' holder
// slots and the tile geometry), QXImageWndCine.cpp (timers, cine steps and
// the frame rate), QXImageWndPaint.cpp (back buffer and painting).

#include "ui/base/Observer.h"
#include "util/WinTypes.h"
#include "view/pane/MHImageDropHolder.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ImageDrawer;
class ImageInfo;
class ImageModel;
class KeyConfigCtrl;
class QFont;
class MHGlass;
class QPainter;
class QTimer;
class QXImageDoc;
class RouterInput;
struct PaneSettings;
namespace util {
class NamedBuffer;
}

class QXImageWnd : public QWidget, public Observer, public MHandlerHolder, public MHImageDropHolder, public IPaneTimers {
public:
    // Timer ids.
    static constexpr int kAutoPagingTimer = 1;
    static constexpr int kFrameRateTimer = 2;
    static constexpr int kSyncPlaybackTimer = 14;
    // Window messages the pane handles (WindowMessageEvent numbers).
    static constexpr std::uint32_t kCloseMprMessage = 1068;
    static constexpr std::uint32_t kTextEditMessage = 1071;
    static constexpr std::uint32_t kImageLoadedMessage = 1072;
    static constexpr std::uint32_t kInvokeMessage = 1103;
    static constexpr std::uint32_t kPostedEventMessage = 1104;
    // The main frame's "next series" command of the series loop.
    static constexpr unsigned kNextSeriesCommand = 33904;
    // Events the pane tells its stack.
    static constexpr std::int32_t kAutoPagingStopped = 145;
    static constexpr std::int32_t kBackBufferRendered = 120;

    // What the pane asks of the main frame and the document that they do
    // not offer themselves yet; each may be empty (the pane then skips it).
    struct Hooks {
        // The rate the main frame stored for the series of the stack's
        // first image (keyed by its patient id and series); false when
        // none is stored.
        std::function<bool(const ImageInfo& first, int& rate)> findPlaybackRate;
        // The main frame's series-loop mode.
        std::function<bool()> seriesLoopMode;
        // Alt went down or up on a pane; on up, true when a tool used Alt
        // while it was held (the key is then swallowed).
        std::function<bool(bool down)> altKey;
        // Time-synchronised playback: advances the stack to its time
        // source's current time; false when the stack has no source with a
        // clock. And the document's synchronised-playback rate (0: none).
        std::function<bool(ImageModel& model)> advanceSyncPlayback;
        std::function<double()> syncPlaybackRate;
        // The document's synchronised cursor is cleared (the mouse left).
        std::function<void(QXImageDoc* document)> cursorLeft;
        // The command is disabled for this user.
        std::function<bool(unsigned command)> isCommandDisabled;
    };
    static Hooks& hooks();
    static PaneSettings& settings();

    // Milliseconds of a monotonic clock; tests install a fake one.
    using Clock = std::function<std::int64_t()>;

    QXImageWnd(KeyConfigCtrl* keyConfig, bool embedded);
    ~QXImageWnd() override;
    QXImageWnd(const QXImageWnd&) = delete;
    QXImageWnd& operator=(const QXImageWnd&) = delete;

    // Makes the pane a hidden child of the parent, binds document and model,
    // registers the pane as the model's window and builds the tool chain.
    // False (and nothing else done) without a parent.
    bool create(QWidget* parent, QXImageDoc* document, ImageModel* model, int id);
    // Idempotent: everything the pane owns or borrows goes.
    void releaseResources();
    // Binds another stack (the old one forgets the pane's window).
    void setImageModel(ImageModel* model);
    // The pane's id in the window registry (0 before create).
    int windowId() const;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    std::int64_t now() const;
    MHGlass* getGlassHandler() const { return glassHandler; }
    void setFrameKind(int kind);
    int getFrameKind() const { return frameKind; }
    void setHoverLock(bool on) { hoverLock = on; }

    // Observer: until the pane has its own event handling, every event of
    // its stack redraws every tile; a destroyed subject is forgotten.
    using QWidget::update;
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;

    // MHandlerHolder ------------------------------------------------------------
    QWidget* getWnd() override { return this; }
    QXImageDoc* getDocument() override { return document; }
    ImageModel* getImageModel() override { return model; }
    int getImageIndexAt(POINT point) override;
    void toTilePoint(POINT& point, int index) override;
    RECT getTileRect(RECT& out, int index) override;
    bool createDragBitmaps() override;
    void releaseDragBitmaps() override;
    void stopTimers() override;
    void setRubberBand(bool show, POINT from, POINT to) override;
    void copyReadoutToClipboard() override;
    void setGuideLine(bool show, POINT from, POINT to) override;
    bool getPatientPositionAt(POINT point, double& x, double& y, double& z) override;
    int pagingScaleIndexAt(POINT point) override;
    int fusionScaleRateAt(POINT point) override;
    int hitTestArea(POINT point) override;
    void lockLoader() override;
    void unlockLoader() override;
    bool onLeftRightChord() override;
    bool onLeftMiddleChord() override;
    bool onRightMiddleChord() override;
    IPaneTimers* getPaneTimers() override { return this; }

    // Tile geometry and stack services of the holder ---------------------------
    // Gives the stack the client size and the drawer the overlay fonts of
    // the tile size; with redraw every tile is drawn again.
    void updateLayoutMetrics(bool redraw);
    // Loads the image with the pane's buffers; true when it has pixels.
    bool isImageLoaded(int index);
    // Every image of the model loads and passes the checker (when given).
    static bool areAllImagesLoaded(ImageModel* model, const std::function<bool(ImageInfo&)>& checker);
    // Loads every image of the stack (and of its fusion child) under the
    // progress dialog; false when the user cancelled or an image failed.
    // The worker loads in the background form (it only tries each image's
    // lock and shows no dialog); unless keepBackground, the stack's busy
    // flag is set meanwhile (pixels are loaded, not rendered).
    bool ensureAllImagesLoaded(bool keepBackground);
    void invalidate(bool force);
    bool hasMprFrame() const { return !mprFrame.isNull(); }
    void setMprFrame(QWidget* frame) { mprFrame = frame; }
    bool isGuideLineShown() const { return guideLineShown; }

    // Cine (QXImageWndCine.cpp) ---------------------------------------------------
    // interval ms; negative plays backward; 0 stops and tells event 145.
    void startAutoPaging(int interval);
    void startSyncPlayback(int interval);
    void onTimer(int id);
    void autoPagingStep();
    void syncPlaybackStep();
    bool isAutoPaging() const { return autoPagingOn; }
    bool isTimerActive(int id) const;
    int timerInterval(int id) const;
    int getMeasuredFrameRate() const { return measuredFps; }
    int getPlayIndex() const { return playIndex; }
    // IPaneTimers
    void resumeAutoPaging() override;
    void restartMoviePaging() override;
    void startAutoPaging(double framesPerSecond, bool forward) override;
    bool autoPagingActive() const override { return autoPagingOn; }
    int pagingInterval() const override { return frameInterval; }
    bool pagingForward() const override { return forward; }
    bool hasSingleFrameMovieImage() const override { return isSingleFrameMovieStack(); }

    // Frame rate of the cine.
    double getAutoPagingSpeed() const;
    int getAutoPagingAccel() const;
    int determineFrameRate(bool ignoreStored);
    void frameRateFromImages();
    void frameRateFromSettings();
    std::string getPlaybackSpeedText() const;
    bool isSingleFrameMovieStack() const;
    int getFrameInterval() const { return frameInterval; }
    int getFrameRate() const { return frameRate; }
    void setFrameInterval(int ms) { frameInterval = ms; }

    // Painting (QXImageWndPaint.cpp) -----------------------------------------------
    // Marks one tile (or every tile, -1) for rendering and asks for a
    // paint; the render runs at the start of the next paint.
    int updateBackBuffer(int tile, bool showPartnerPosition);
    // Runs a pending render now.
    void renderPending();
    bool hasPendingRender() const { return pendingTile != kNoRender; }
    // Renders tiles into a painter at an offset (printing uses it too).
    int drawInto(QPainter& dc, RECT& redrawn, RECT& focusRect, int tile, bool showPartnerPosition, int extra, int dx,
                 int dy);
    bool drawTile(QPainter& dc, const RECT& tileRect, int index, bool isFocus, bool showPartnerPosition, int extra);
    static void drawFrame(QPainter& dc, const RECT& rect, COLORREF colour, int width);
    // The paging bar's width: the height of a line of the overlay font.
    static int pagingBarWidth();
    // [OPTION] SCROLLBAR of the renderer's settings: 1 left, 2 right, 0 none.
    static int scrollBarSide();
    void drawLoadProgress(QPainter& dc);
    // The picture and text of a stack that cannot be shown (status 2 or 3).
    void drawStatus(QPainter& dc, const RECT& client, int status);
    void drawSelectionArea(QPainter& dc);
    void drawReferenceLines(QPainter& dc);
    // The active stack's reference line on the selected tile, as last drawn;
    // false when none was.
    bool getFocusRefLine(POINT& from, POINT& to) const;
    void layoutGrips(const RECT& tileRect);
    // The readers of the render's geometry run a pending render first.
    RECT getFrameRect();
    RECT getPagingBarRect();
    RECT getFusionBarRect();
    RECT getGripRect(int which);  // 0 top-left, 1 stereo, 2 move, 3 zoom
    const QImage& backBuffer() const { return backImage; }
    int paintCount() const { return paints; }
    int renderCount() const { return renders; }
    bool isPaintPending() const { return paintPending; }
    // The hover flag of a grip (0..3 as getGripRect) or of the paging bar (4).
    bool isHovered(int which) const;
    bool hasTextEditor() const { return !textEditor.isNull(); }

    // Message handlers ---------------------------------------------------------------
    void onPaint();
    void onMouseMove(POINT point);
    void onMouseLeave();
    void onKillFocus();
    void onTextEditMessage(std::intptr_t code, std::intptr_t editor);
    void onImageLoaded(int index);
    // Whether the load bar was refreshed by the last onImageLoaded.
    bool lastLoadRefreshedBar() const { return loadBarRefreshed; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    static constexpr int kNoRender = -2;
    void handleWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
    void renderNow(int tile, bool showPartnerPosition);
    void clearGeometry();
    bool inflatedContains(const RECT& rect, int margin, POINT point) const;
    // The client size as the widget has it now (a hidden pane gets its
    // resize event only when shown).
    int clientWidth() const { return width(); }
    int clientHeight() const { return height(); }
    void stopCineTimers();
    void armTimer(int id, int milliseconds);
    void killTimer(int id);
    QTimer* timerOf(int id) const;
    void requestNextSeries();
    int frameTimeOf(const ImageInfo* image) const;

    KeyConfigCtrl* keyConfig;
    bool embedded;
    QXImageDoc* document = nullptr;
    ImageModel* model = nullptr;
    RECT clientRect{};
    RECT frameRect{};
    RECT gripRect{}, stereoGripRect{}, moveGripRect{}, zoomGripRect{}, pagingBarRect{};
    bool gripHover = false, stereoGripHover = false, moveGripHover = false, zoomGripHover = false,
         pagingBarHover = false;
    RECT fusionBarRect{};
    int frameKind = 0;
    bool hoverLock = false;
    bool paintPending = false;
    std::array<std::unique_ptr<util::NamedBuffer>, 4> renderBuffers;
    QImage backImage;
    QImage dragBitmap;
    QImage dragPairBitmap;
    std::unique_ptr<ImageDrawer> drawer;
    std::unique_ptr<QFont> statusFont;
    bool mouseInside = false;
    bool showCursorValue = false;
    std::string cursorValueText;
    bool distanceMode = false;
    POINT distanceStart{}, distanceEnd{};
    bool displayMeasureShown = false;
    std::string statisticsText;
    MHGlass* glassHandler = nullptr;
    QPointer<QObject> textEditor;
    int textEditorId = 0;
    QPointer<QWidget> mprFrame;
    bool focusRefLineValid = false;
    POINT focusRefLine[2]{};
    bool backBufferBusy = false;
    bool guideLineShown = false;
    POINT guideLine[2]{};
    bool rubberBandShown = false;
    POINT rubberBand[2]{};
    bool holdsLoaderLock = false;

    // Cine state.
    QTimer* autoPagingTimer = nullptr;
    QTimer* frameRateTimer = nullptr;
    QTimer* syncTimer = nullptr;
    QTimer* singleFrameWait = nullptr;
    int frameInterval = 100;
    int frameRate = 10;
    int targetRate = 0;
    int playIndex = 1;
    bool forward = true;
    bool returning = false;
    bool stoppedAtEnd = false;
    bool periodActive = false;
    std::int64_t periodStart = 0;
    double elapsed = 0;
    int fpsCounter = 0;
    int measuredFps = 0;
    bool autoPagingOn = false;
    // The timers were stopped while the cine played: resumeAutoPaging
    // starts it again.
    bool stoppedWhilePlaying = false;
    bool syncOn = false;
    std::int64_t syncStart = 0;
    int syncInterval = 0;
    bool syncForward = true;

    // Painting state.
    int pendingTile = kNoRender;
    bool pendingPartner = false;
    int paints = 0;
    int renders = 0;
    bool loadBarRefreshed = false;
    int loadProgressMark = 0;

    Clock clock_;
    RouterInput* input = nullptr;
    int registryId = 0;
};
