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
#include "view/pane/PaneDropKey.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PositionerFigure;
class ImageDrawer;
class ImageInfo;
class ImageModel;
class IniFileManager;
class QIcon;
class QMenu;
class SeriesInfo;
class ThumListBox;
class TreeItem;
class VideoClient;
class VMkImage;
class WWWLAreaWnd;
class KeyConfigCtrl;
class QFont;
class MHGlass;
class QPainter;
class QTimer;
class QXImageDoc;
class RegistrationCancel;
class RegistrationController;
struct RegistrationShift;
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
    // The parameter of event 145 when a tool or a stop of the pane's own
    // timers raised it: the address of one constant, compared by identity.
    static std::intptr_t toolStopMarker();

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
        // The structured-report hover items of the focus image: the text
        // and rectangle (image coordinates) of the first item containing
        // the point; false for none. Empty: no items.
        std::function<bool(ImageModel& model, POINT imagePoint, std::string& text, RECT& rect)> srHoverItem;
        // The pane's volume frame (a later feature): opened for the pane's
        // stack; null when it cannot be made. Empty: none is made.
        std::function<QWidget*(QXImageWnd& pane)> createMprFrame;
        // The pane under a global point (the image view's).
        std::function<QXImageWnd*(POINT screenPoint)> paneAtPoint;
        // Fills the grip's study and series list (empty: the series of the
        // focus image's study, as captions).
        std::function<void(QXImageWnd& pane, QMenu& menu)> buildStudyListMenu;
        // An annotation of the image lies under the image point.
        std::function<bool(ImageInfo& image, POINT imagePoint)> annotationAt;
        // Runs a built context menu in place of its modal exec and answers
        // the chosen command (0 none); tests read the menus with it.
        std::function<int(QMenu& menu)> runMenu;
        // The document's other stacks (outside the view) by index; null for
        // none. Empty: there are none.
        std::function<ImageModel*(QXImageDoc& document, int index)> otherModelAt;
        // The calibration length dialog (the line's length in image pixels
        // given; the real length in mm entered); false on Cancel. Empty:
        // the pane's own dialog.
        std::function<bool(double pixels, double& millimetres)> askLineLength;
        // Stores an image's new pixel spacing with its study. Empty: sent
        // to the study's server (nothing for a local study).
        std::function<void(ImageInfo& image)> savePixelSpacing;
        // The stack shows a thick slab that keeps its slice spacing (no
        // images may join it). Empty: none does.
        std::function<bool(ImageModel& model)> keepsSliceSpacing;
    };
    static Hooks& hooks();
    static PaneSettings& settings();

    // Milliseconds of a monotonic clock; tests install a fake one.
    using Clock = std::function<std::int64_t()>;

    // Draws the pane's grip icons after the image, or hands them to the
    // video client when the client draws the pane's contents itself.
    class GripIconDrawer {
    public:
        GripIconDrawer(QXImageWnd& pane, VideoClient* client) : pane_(pane), client_(client) {}
        virtual ~GripIconDrawer() = default;
        GripIconDrawer(const GripIconDrawer&) = delete;
        GripIconDrawer& operator=(const GripIconDrawer&) = delete;
        // Kind 1 drag, 2 stereo, 3 move, 4 zoom.
        void drawGrip(QPainter& dc, int kind, const QIcon* icon, const RECT& rect);
        void drawDragGrip(QPainter& dc);
        void drawStereoGrip(QPainter& dc);
        void drawMoveGrip(QPainter& dc);
        void drawZoomGrip(QPainter& dc);
        // Tells the client that no grip is shown.
        void clearRemote();
        int drawn() const { return drawn_; }
        // The icon resource of a grip kind and its size kind (1 to 3 for
        // 16, 28 and 40 pixels, 0 none) from a size in pixels.
        static int iconOf(int kind);
        static int sizeKindOf(int pixels);

    private:
        void drawKind(QPainter& dc, int kind);
        QXImageWnd& pane_;
        VideoClient* client_;
        int drawn_ = 0;
    };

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
    // Lets the stack go. With modelDeleted the stack is gone already: the
    // pane only forgets the pointer and never touches it.
    void detachImageModel(bool modelDeleted);
    // The pane's id in the window registry (0 before create).
    int windowId() const;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    std::int64_t now() const;
    MHGlass* getGlassHandler() const { return glassHandler; }
    void setFrameKind(int kind);
    int getFrameKind() const { return frameKind; }
    void setHoverLock(bool on) { hoverLock = on; }

    // Observer (QXImageWndEvents.cpp): the pane's reaction to the events of
    // its stack, of other stacks and of the document; a destroyed subject
    // is forgotten.
    using QWidget::update;
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;
    // The other stack's focus image shows a reference line on this pane's
    // focus image: marks the line and a repaint (nothing while one is
    // pending).
    void checkReferenceLine(ImageModel* other);
    bool isReferenceLineShown() const { return referenceLineShown; }
    bool isReferenceRepaintPending() const { return referenceRepaintPending; }
    // Ends the annotation selection of the focus image (with endEditing
    // also its editing) and lets the stack redraw its layer; true when
    // something was selected.
    bool clearAnnotationSelection(bool endEditing);
    // How often the events asked for a render and cancelled the tools.
    int renderRequestCount() const { return renderRequests; }
    int toolCancelCount() const { return toolCancels; }

    // Commands and state (QXImageWndCommands.cpp) ---------------------------------
    void setModel(ImageModel* model);
    // Fills the stack with the series and shows it; see the file.
    void showSeries(SeriesInfo* series, int focusIndex, bool select, bool noAutoStart);
    // The stack was bound and filled: layout, render, the shown mark, the
    // automatic subtraction and the cardiology-mode playback.
    void onModelShown(bool autoPlay);
    void moveToRect(const RECT& rect);
    // Refuses negative values, the unchanged cell and a cell whose span
    // passes the grid's column or row count.
    bool setMonitorCell(int column, int row);
    void setMonitorSpan(int columns, int rows) { monitorSpan = SIZE{columns, rows}; }
    POINT getMonitorCell() const { return monitorCell; }
    void setRegistrationMode(bool on);
    void setRegistrationTransform(double x, double y, double angle);
    void setSeriesListOwner(QWidget* panel) { seriesListOwner = panel; }
    void setOwner(void* owner) { ownerPointer = owner; }
    QWidget* getSeriesListOwner() const { return seriesListOwner; }
    void* getOwner() const { return ownerPointer; }
    void setThumbnailList(ThumListBox* list);
    void setWindowLevelArea(WWWLAreaWnd* area);
    void openMprFrame();
    void refreshMprFrame();
    void closeMprFrame();
    // 0 none, 1 the active stack, 2 a selected target, 3 fusion partners of
    // the active stack.
    int updateFocusState();
    int getFocusState() const { return focusState; }
    // Follows mouse mode 15; true when the mode changed.
    bool syncDispMeasureMode();
    bool isDispMeasureActive() const { return dispMeasureActive; }
    void setDispMeasureText(std::string text) { dispMeasureText = std::move(text); }
    const std::string& getDispMeasureText() const { return dispMeasureText; }
    void setCursorInfoEnabled(bool on) { cursorInfoEnabled = on; }
    bool isCursorInfoEnabled() const { return cursorInfoEnabled; }
    // Moves the linked panes' cross-reference cursor to the point under the
    // mouse (pane coordinates when given, else the cursor's position).
    void updateCrossCursor();
    void updateCrossCursorAt(POINT point);
    // The patient position of an image pixel (column, row): Image Position
    // plus the spacings along the direction cosines; without that geometry
    // the pixel position itself with z 0 (false).
    static bool pixelToPatient(const ImageInfo& image, double column, double row, double out[3]);
    // The other ready stacks of the focus image's study (the selected
    // ones only, with selectedOnly) move to their image nearest the
    // position; nothing unless the focus image's modality is in a
    // non-empty comma-separated list. The count of stacks that moved.
    int jumpToCursorPosition(const double position[3], bool selectedOnly, const std::string& modalities);
    // Set by the main frame: the next pane that becomes the active one
    // switches every mouse mode off.
    static bool& leaveToolModesOnFocus();
    void setLastMenuPoint(POINT point) { lastMenuPoint = point; }
    // The fixed phrase (1 to 20) and the arrow at the menu point or the
    // cursor; false when nothing was added.
    bool placeFixedText(int index, bool atMenuPoint);
    bool placeFixedTextUnderCursor(int index);
    bool placeArrow(int kind, bool vertical, bool atMenuPoint);
    bool placeArrowUnderCursor(int kind, bool vertical);
    // The arrow's second point: straight up when vertical, else away from
    // the tile's centre in x and y, by length.
    static POINT arrowTail(POINT point, const RECT& tile, int length, bool vertical);
    void updateSrHover(POINT point);
    bool hasSrPopup() const { return !srPopup.isNull(); }
    // No external renderer exists: the pane draws every image itself.
    bool placeExternalRenderer(ImageInfo* image);
    // Marks the images of the patient like the given one "complete", writes
    // the viewed-image record and tells 222 and 224; false when the record
    // cannot be written (nothing marked or told).
    bool recordViewedImage(ImageInfo* image);

    // Read-outs (QXImageWndReadout.cpp) ---------------------------------------------
    // The value's decimal text cut to the decimals, rounded down (toward
    // minus infinity), written as "%g" writes it.
    static std::string floorDecimalText(double value, int decimals);
    // The value-box text at the read-out point; false when nothing is to
    // be shown.
    bool formatValueText(std::string& out);
    // Refreshes the value text and its shown flag and repaints at once.
    void updateValueText();
    // Where the value box of a text of that size goes: beside the anchor by
    // the offset (away from the line in quick-distance mode), then shifted
    // back inside the limit.
    static RECT placeValueBox(SIZE text, POINT anchor, POINT offset, bool distance, POINT start, POINT end,
                              const RECT& limit);
    void drawValueBox(QPainter& dc, const std::string& text);
    void drawDisplayMeasure(QPainter& dc);
    // MIN, MAX, AVE (and SD) of the pixels in the region (the inscribed
    // ellipse unless square), appended to out; false when none is inside.
    static bool regionStatistics(const VMkImage& pixels, const RECT& region, bool ellipse, bool withSd,
                                 std::string& out);
    bool formatRegionStatistics(std::string& out, const RECT& region, ImageInfo* image);
    // The current display-measure size in millimetres (0: none).
    static double displayMeasureSize();
    // The window point the read-outs are taken at (the last mouse point).
    void setReadoutPoint(POINT point) { readoutPoint = point; }
    POINT getReadoutPoint() const { return readoutPoint; }
    bool isValueShown() const { return showCursorValue; }
    const std::string& getStatisticsText() const { return statisticsText; }
    void setDisplayMeasureShown(bool on) { displayMeasureShown = on; }

    // Content (QXImageWndContent.cpp) --------------------------------------------------
    // Opens series or study records in the stack: effect 1 on a ready stack
    // adds them (refused with message 2050 for a slab keeping its spacing),
    // otherwise they replace its contents. False when nothing was opened.
    bool openItems(const std::vector<TreeItem*>& items, int effect);
    // The focus image (at its original size, else the given size) onto the
    // clipboard; the loop range image by image, the count copied.
    bool copyToClipboard(bool originalSize, SIZE size);
    int copyLoopToClipboard(bool originalSize, SIZE size);

    // Calibration (QXImageWndCalibrate.cpp) ---------------------------------------------
    static constexpr std::uint32_t kRescaleLineMessage = 1078;
    // The rescale tool finished its line: asks for its real length and
    // calibrates; the line is removed in every case.
    void onRescaleLine();
    // The guide line's length in image pixels of the focus image (0: none).
    double guideLineImagePixels() const;
    // Spacing millimetres / pixels for the focus image, or every stack
    // image of its size; a length that is not positive and finite changes
    // nothing. The count of images changed.
    int applyCalibration(double millimetres, double pixels, bool wholeStack);

    // Drops (QXImageWndDrop.cpp) --------------------------------------------------------
    using DropKey = PaneDropKey;
    using DropRule = PaneDropKey::Rule;
    using DropSource = PaneDropKey::Source;
    static DropKey resolveDropKey(const MFCUtil::DragPayloadMap& map, const std::string& ownClass)
    {
        return PaneDropKey::resolve(map, ownClass);
    }
    bool onImageDrop(POINT point, const std::string& payload, int effect) override;
    // The pane's stack shows the source's series at the source's focus.
    bool showModelCopy(ImageModel* source);

    // Context menu (QXImageWndMenu.cpp) ----------------------------------------------
    enum class PopupKind { None, StudyList, Grip, ToolOnly, Annotation, FixedText, Main };
    // The menus of a right click, shown in order, and which they are.
    struct PopupPlan {
        PopupKind kind = PopupKind::None;
        bool centred = false;
        std::vector<std::unique_ptr<QMenu>> menus;
        PopupPlan();
        ~PopupPlan();
        PopupPlan(PopupPlan&&) noexcept;
        PopupPlan& operator=(PopupPlan&&) noexcept;
    };
    PopupPlan buildPopupMenus(POINT point, bool ctrl);
    void showPopupMenu(POINT point) override;
    bool isMenuOpen() const { return menuOpen; }
    // A command list as menu items (0 a separator); the count of items.
    int appendCommandItems(QMenu& menu, const std::vector<int>& commands);

    // Cursor (QXImageWndCursor.cpp) ------------------------------------------------
    // The system cursors by their numbers, and the move cursor.
    static constexpr int kSizeWeCursor = 32644;
    static constexpr int kSizeNsCursor = 32645;
    static constexpr int kSizeAllCursor = 32646;
    static constexpr int kMoveCursor = 448;
    // The cursor for the point: its number, 0 for the default cursor, -1
    // to keep the one shown.
    int chooseCursorId(POINT point);
    // Sets the chosen cursor; false when the default one stays.
    bool chooseCursor();

    // Shortcut keys (QXImageWndKeys.cpp) -------------------------------------------
    // A key-down (virtual-key code) through the key table; false leaves the
    // key to the normal flow (no table, no command, a disabled command, an
    // open text editor).
    bool onShortcutKey(unsigned key);
    // The key went up (or the focus left): ends a key zoom and the
    // temporary mouse modes.
    void onShortcutKeyUp();
    // One zoom step of the active stack (the pane's own without document);
    // the other stacks follow once, on the key release.
    void zoomStep(double step, bool fine);
    bool isKeyZoomRunning() const { return keyZoom.running; }
    // Pages the other stacks of the study to the image nearest the patient
    // position under a global point; false when it cannot be computed.
    bool jumpOthersToPoint(POINT screenPoint, bool targetsOnly, const std::string& modalities);
    // True only while a key sends its command to the main frame.
    static bool& keyCommandActive();
    // The diffusion windowing key is held.
    static bool& dwibsWindowingActive();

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
    POINT getGuideLineFrom() const { return guideLine[0]; }
    POINT getGuideLineTo() const { return guideLine[1]; }
    bool isDistanceShown() const { return distanceMode; }
    // The cursor read-out: the distance while it is shown, else the pixel
    // value under the cursor; repaints at once.
    void updateReadout();
    const std::string& getReadoutText() const { return cursorValueText; }
    // The cursor for the area and mode under the mouse.
    void updateCursor();

    // Cine (QXImageWndCine.cpp) ---------------------------------------------------
    // interval ms; negative plays backward; 0 stops and tells event 145.
    void startAutoPaging(int interval);
    void startSyncPlayback(int interval);
    void onTimer(int id);
    void autoPagingStep();
    void syncPlaybackStep();
    // The video frame timer of a stack that plays through its movie-server
    // client: interval ms, its sign the direction, 0 stops.
    void startVideoTimer(int interval);
    void stopVideoTimer();
    void videoFrameStep();
    bool isVideoTimerActive() const { return videoTimerActive; }
    // The client that plays the focus image: the one set here, else the
    // stack's.
    VideoClient* getVideoClient() const;
    void setVideoClient(VideoClient* client) { videoClientOverride = client; }
    // With the main frame's keep-playback-speed option: the rate kept for
    // the study of the first image.
    void applyCineRate();
    int getTargetFrameRate() const { return targetRate; }
    bool isAutoPaging() const { return autoPagingOn; }
    bool isTimerActive(int id) const;
    int timerInterval(int id) const;
    int getMeasuredFrameRate() const { return measuredFps; }
    int getPlayIndex() const { return playIndex; }
    // IPaneTimers
    void resumeAutoPaging() override;
    void restartMoviePaging() override;
    void endAutoPaging() override;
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

    // Perfusion-analysis ROI jumps (events 180 to 212); -1 means none ----------------
    // The last image of the focus image's series that holds ROI object k.
    static ImageInfo* findImageWithROI(const ImageModel* stack, int roi);
    // The stack index of the image (null: the one holding ROI k); -1 when
    // nothing is found or the image is not in the stack.
    static int indexInSeries(const ImageModel* stack, const ImageInfo* image, int roi);
    static int indexOfROIImage(const ImageModel* stack, int event);
    static int estimateLVIndex(const ImageModel* stack);
    static int estimateTargetIndex(const ImageModel* stack, int event);
    // The ROI number an event 191..212 asks for (0 for others), and the
    // target ROI of events 181..190 and 203..212 (0 for others).
    static int roiOfEvent(int event);
    static int targetOfEvent(int event);

    // Registration of the target stack (another visible pane's) to the active
    // one with the controller's registration object; true when it succeeded.
    // A cancel returns within kRegistrationCancelWaitMs even when the
    // computation goes on (it then ends on its own thread).
    bool registerSeries(const std::shared_ptr<RegistrationController>& controller);
    static constexpr int kRegistrationCancelWaitMs = 900;
    RegistrationShift* getRegistrationShift() const;
    bool ensureRegistrationShift();
    RegistrationCancel* registrationCancelDialog() const;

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
    void keyPressEvent(QKeyEvent* e) override;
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
    void logShownImage();
    // Timers 1 and 2 stop and the stack hears event 145 with the marker.
    void haltAutoPaging();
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
    // The oblique view's positioner figure, made on the first oblique paint.
    std::unique_ptr<PositionerFigure> positionerFigure;
    std::unique_ptr<QFont> statusFont;
    bool mouseInside = false;
    bool showCursorValue = false;
    std::string cursorValueText;
    bool distanceMode = false;
    POINT distanceStart{}, distanceEnd{};
    bool displayMeasureShown = false;
    std::string statisticsText;
    POINT readoutPoint{};
    RECT valueBoxRect(QPainter& dc, const std::string& text) const;
    void refreshValueText();
    MHGlass* glassHandler = nullptr;
    QPointer<QObject> textEditor;
    int textEditorId = 0;
    QPointer<QWidget> mprFrame;
    QPointer<QWidget> registrationCancel;
    bool focusRefLineValid = false;
    POINT focusRefLine[2]{};
    bool backBufferBusy = false;
    bool guideLineShown = false;
    POINT guideLine[2]{};
    bool holdsLoaderLock = false;

    // Events.
    bool referenceLineShown = false;
    bool referenceRepaintPending = false;
    bool deferredReferenceRefresh = false;
    int renderRequests = 0;
    int toolCancels = 0;
    void cancelTools();
    void redraw(int tile, bool now);
    int selectedPanelIndex() const;
    void commonTail();
    void onJumpEvent(std::int32_t message);

    // Commands and state.
    int focusState = 0;
    bool dispMeasureActive = false;
    std::string dispMeasureText;
    bool cursorInfoEnabled = false;
    POINT lastMenuPoint{};
    QPointer<QWidget> srPopup;
    std::unique_ptr<IniFileManager> viewedRecord;
    POINT monitorCell{-1, -1};
    SIZE monitorSpan{1, 1};
    QWidget* seriesListOwner = nullptr;
    void* ownerPointer = nullptr;
    QPointer<ThumListBox> thumbnailList;
    QPointer<WWWLAreaWnd> windowLevelArea;
    POINT placementPoint(bool atMenuPoint) const;
    bool placementTarget(POINT point, ImageInfo*& image, POINT& tilePoint, RECT& tile);

    // Shortcut keys.
    struct KeyZoom {
        bool running = false;
        ImageModel* stack = nullptr;
        ImageInfo* image = nullptr;
        double scale = 1;
    };
    KeyZoom keyZoom;
    ImageModel* dropSourceStack(const DropKey& key) const;
    bool dropForFusion(const DropKey& key);
    bool menuOpen = false;
    std::unique_ptr<QMenu> userPopupMenu(int kind);
    std::unique_ptr<QMenu> studyListMenu();
    void appendShortcutTexts(QMenu& menu);
    int runPopupMenu(QMenu& menu, POINT point, bool centred);
    KeyConfigCtrl* keyTable() const;
    bool switchMouseMode(int mode);
    void sendKeyCommand(unsigned command);
    void runKeyCommand(unsigned command);
    ImageModel* zoomTargetStack() const;
    void finishKeyZoom();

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
    // The last image logged as shown (compared only, never dereferenced).
    const ImageInfo* lastLoggedImage = nullptr;
    // Where the focus tile's record was last drawn in the pane.
    RECT focusDrawRect{};
    // The timers were stopped while the cine played: resumeAutoPaging
    // starts it again.
    bool syncOn = false;
    std::int64_t syncStart = 0;
    int syncInterval = 0;
    bool syncForward = true;
    bool videoTimerActive = false;
    int videoTimerInterval = 0;
    bool videoForward = true;
    std::int64_t videoLastTick = 0;
    VideoClient* videoClientOverride = nullptr;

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
