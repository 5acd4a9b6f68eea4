#pragma once

// The main window's view: it owns the image panes of the main display and
// lays them out, one pane per cell of a grid of panels spread over the
// monitors, each pane bound to the stack its cell shows. recalcLayout is
// the one operation that (re)builds the arrangement; panes, thumbnail
// strips and window/level areas are reused by index, surplus ones hidden.
// Destroyed panes are parked and deleted at the next idle time, never
// under a handler of their own that is still running.
//
// One operation group per file: QXImageView.cpp (construction, layout,
// scroll bar, idle deletion), QXImageViewPanes.cpp (lookups, spans and the
// arrangement commands, the event filter and the strips' tooltip),
// QXImageViewPrint.cpp (the print commands and the panel rendering).

#include "util/WinTypes.h"
#include "view/stacklayout/StackLayout.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AccordionWnd;
class ImageInfo;
class ImageModel;
class KeyConfigCtrl;
class QPainter;
class QScrollBar;
class QXImageConf;
class QXImageDoc;
class QKeyEvent;
class QXImageWnd;
class SeriesListWnd;
class SeriesListWndList;
class SeriesThumbList;
class ThumListBox;
class TovaLogoWnd;
class TovaPatientWnd;
class WWWLAreaWnd;
class ViewPrintEngine;

class QXImageView : public QWidget {
    Q_OBJECT
public:
    struct MonitorInfo {
        QXImageWnd* zoomWnd = nullptr;  // fills the panel; not owned
    };

    // What the view asks of neighbours that do not offer it yet; each may
    // be empty.
    struct Hooks {
        // A message box over the view (error icon when error is set).
        std::function<void(QWidget* over, const std::string& text, bool error)> messageBox;
        // The study pool's shown mark of a stack's series.
        std::function<void(ImageModel* model, bool shown)> modelShown;
        // The main frame's palettes after a stack moved.
        std::function<void()> updatePalettes;
    };
    static Hooks& hooks();

    // A pane's place in the grid as the layout left it, and its span.
    struct Placement {
        RECT rect{};
        int panel = 0;
        int row = 0;
        int column = 0;
        int spanColumns = 0;
        int spanRows = 0;
    };

    explicit QXImageView(QWidget* parent = nullptr);
    ~QXImageView() override;
    QXImageView(const QXImageView&) = delete;
    QXImageView& operator=(const QXImageView&) = delete;

    // The document, the viewer settings (the grid, the gap and colour) and
    // the key bindings of new panes; none is owned.
    void setDocument(QXImageDoc* document);
    QXImageDoc* getDocument() const { return document; }
    void setConf(QXImageConf* conf);
    void setKeyConfig(KeyConfigCtrl* keys) { keyConfig = keys; }
    void setStackLayout(const StackLayout& layout) { stackLayout = layout; }

    // The framework's initial update: from now on the layout runs. With the
    // media-viewer panels switch on (the default) it makes the patient band,
    // the series thumbnail column and the logo.
    void onInitialUpdate();
    void setMediaViewerPanels(bool on) { mediaViewerPanels = on; }
    bool hasMediaViewerPanels() const { return mediaViewerPanels; }
    bool isInitialUpdateDone() const { return initialUpdateDone; }

    // Layout (QXImageView.cpp) -------------------------------------------------
    void recalcLayout(bool rebuild);
    // Runs QXImageWnd::onModelShown on each pane whose ready stack has not
    // been shown yet (recalcLayout ends with it).
    void startNewPanes();
    void updateStackScrollBar();
    // A scroll of the stack bar: code as QAbstractSlider::SliderAction,
    // position for the thumb actions.
    void onScroll(int action, int position);
    QScrollBar* stackScrollBar() const { return scrollBar; }
    static bool isStackScrollActive();
    // Checked: a panel index outside the records or a pane that is not one
    // of the view's is ignored. The caller re-lays out.
    void setPanelZoomWnd(int panel, QXImageWnd* pane);
    void setModelShown(ImageModel* model, bool shown);
    void refreshShownMarks();
    bool isModelShown(const ImageModel* model) const { return shownModels.count(model) != 0; }
    void restartLoading();
    // The grid the layout uses now (the viewer settings' monitor grid).
    CellGrid currentGrid() const;
    // Full screen: the frame loses its caption and border while it lasts
    // (entering again leaves the old host first); closing the view leaves.
    void enterFullScreen(QWidget* frame);
    void leaveFullScreen();
    bool isFullScreenMode() const { return fullScreen; }
    QWidget* getFullScreenHost() const { return fullScreenHost; }
    // The series panels (a stand-in list until they come).
    void setSeriesPanelMode(int mode);
    void removeSeriesPanels();
    void rebuildSeriesPanels();
    void resetSeriesPanels();
    bool hasSeriesPanels() const;

    // The side panels (null until made): the study panel band, and the
    // media-viewer edition's patient band, series column and logo.
    AccordionWnd* accordion() const { return accordionWnd; }
    TovaPatientWnd* patientWindow() const { return patientWnd; }
    SeriesThumbList* seriesThumbColumn() const { return seriesThumbList; }
    TovaLogoWnd* logoWindow() const { return logoWnd; }

    // Parked windows: hidden now, deleted at the next idle time.
    void addGarbageWnd(QWidget* window);
    int clearGarbageWnd();
    std::size_t garbageCount() const { return garbage.size(); }

    // Panes and their placement ----------------------------------------------
    int paneCount() const { return static_cast<int>(imageWnds.size()); }
    const std::vector<QXImageWnd*>& panes() const { return imageWnds; }
    const Placement* placementOf(const QXImageWnd* pane) const;
    int indexOfPane(const QXImageWnd* pane) const;
    int panelCount() const { return static_cast<int>(monitorInfos.size()); }
    ThumListBox* thumbStrip(int index) const;
    WWWLAreaWnd* wwwlArea(int index) const;

    // Lookups (QXImageViewPanes.cpp) ---------------------------------------------
    QXImageWnd* getActiveWnd(bool ignoreCtrl);
    QXImageWnd* findWndOfModel(const ImageModel* model);
    QXImageWnd* findWndOfImage(const ImageInfo* image);
    QXImageWnd* getWndAtPoint(POINT screenPoint);
    SeriesListWnd* findSeriesListWndOfModel(const ImageModel* model, bool firstWhenNone) const;
    SeriesListWndList* seriesPanels() const { return seriesListWnds.get(); }
    QXImageWnd* getWnd(int index) const;
    // Checked: null outside the panes.
    QXImageWnd* getWndAt(int panel, int cell) const;
    QXImageWnd* getPaneModel(int panel) const;
    void getCellGrid(int& columns, int& rows) const;
    QXImageWnd* findImageWnd(bool fromActive, bool visibleOnly);
    void getVisibleImageWnds(std::vector<QXImageWnd*>& out) const;
    void getVisibleStackWnds(std::vector<QXImageWnd*>& out) const;
    void collectPanelWnds(std::vector<QXImageWnd*>& out, int panel, bool onlyNotReady) const;
    void collectRowWnds(std::vector<QXImageWnd*>& out, int panelRow, int row) const;
    void collectColumnWnds(std::vector<QXImageWnd*>& out, int panelColumn, int column) const;
    QXImageWnd* neighbourWnd(const QXImageWnd* pane, int columns, int rows) const;
    QXImageWnd* stepWnd(QXImageWnd* pane, int n) const;
    void collectWndsFrom(QXImageWnd* pane, int mode, std::vector<QXImageWnd*>& out) const;
    void invalidateAll(bool erase);
    void stopAutoPagingAll();

    // Spans and arrangement -----------------------------------------------------
    bool setSpan(QXImageWnd* pane, int columns, int rows);
    void growSpan(QXImageWnd* pane, int columns, int rows);
    bool resetAllSpans();
    bool resetSelectedSpans();
    bool growSelectedSpans(int columns, int rows);
    // The FULLDIVIDE command: the active pane fills its panel, or the panel
    // gets its cells back when it has a zoom pane; re-lays out. False
    // without an active pane.
    bool toggleActivePanelZoom();
    // Alt+click at a point in view coordinates.
    bool mergeAtBorder(POINT point);
    void swapPaneModels(int a, int b);
    bool moveStackWnd(ImageModel* a, ImageModel* b, bool swap);
    int arrangeFromActive(int mode);
    bool applyToTargetWnds(bool all, bool sortOn, int sortKind);
    // The tooltip text of the thumbnail strip under a screen point, at most
    // 79 characters (cut on a character boundary).
    std::string toolTipTextAt(POINT screenPoint) const;

    // Printing (QXImageViewPrint.cpp) ----------------------------------------------
    // The print engine the commands hand over to (not owned; the process's
    // when none is set).
    void setPrintEngine(ViewPrintEngine* engine) { printEngine = engine; }
    ViewPrintEngine& engine() const;
    bool OnQuickPrintOne();
    bool OnQuickPrintAll();
    void OnQuickPrintSetup();
    void OnNonQuickPrint();
    void OnRealSizePrint();
    static bool& printDialogOpen();
    bool renderPanel(QPainter& dc, int width, int height, int panel, bool withAnnotations);
    bool drawStereoPanes(QPainter& dc, POINT origin);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A key pressed on the view, a pane or the study panel band: true when
    // the band (its own keys) or the active pane took it.
    bool preTranslateKey(QObject* watched, const QKeyEvent& key);
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool quickPrint(int type, const char* name);
    bool realSizeBlocked(QXImageWnd* pane);
    void showEngineError();
    void destroyLayoutChildren();
    void hidePane(int index, int stripCount, int areaCount);
    bool isOwnVisible(const QXImageWnd* pane) const;
    void applyShownMarks(const std::set<const ImageModel*>& shown);
    // Places the side panels and takes their room from r.
    void placeSidePanels(RECT& r, int g);

    QXImageDoc* document = nullptr;
    QXImageConf* conf = nullptr;
    KeyConfigCtrl* keyConfig = nullptr;
    StackLayout stackLayout;
    bool initialUpdateDone = false;
    bool mediaViewerPanels = true;
    AccordionWnd* accordionWnd = nullptr;      // children of the view
    TovaPatientWnd* patientWnd = nullptr;
    SeriesThumbList* seriesThumbList = nullptr;
    TovaLogoWnd* logoWnd = nullptr;
    std::vector<std::unique_ptr<MonitorInfo>> monitorInfos;
    std::vector<QXImageWnd*> imageWnds;  // children of the view
    std::vector<Placement> placements;   // by pane index
    std::vector<QPointer<QWidget>> garbage;
    std::vector<ThumListBox*> thumbStrips;  // children of the view
    std::vector<WWWLAreaWnd*> wwwlAreas;    // children of the view
    int firstChildId = 1000;
    QScrollBar* scrollBar = nullptr;
    std::unique_ptr<SeriesListWndList> seriesListWnds;
    std::set<const ImageModel*> shownModels;
    ViewPrintEngine* printEngine = nullptr;
    bool idleDeletionQueued = false;
    bool fullScreen = false;
    QPointer<QWidget> fullScreenHost;
};
