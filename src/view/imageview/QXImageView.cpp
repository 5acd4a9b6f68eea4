#include "view/imageview/QXImageView.h"

#include "view/imageview/ViewLog.h"

#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/TovaLogoWnd.h"
#include "ui/TovaPatientWnd.h"
#include "ui/WindowUtil.h"
#include "view/accordion/AccordionWnd.h"
#include "view/panels/SeriesThumbList.h"
#include "view/pane/QXImageWnd.h"
#include "view/printengine/ViewPrintEngine.h"
#include "view/serieslist/SeriesListWndList.h"
#include "view/thumlist/ThumListBox.h"
#include "ui/WWWLAreaWnd.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kAccordionWndId = 694;
constexpr int kPatientWndId = 3357;
constexpr int kSeriesThumbListId = 4346;
constexpr int kLogoWndId = 3356;

bool layoutInProgress = false;
bool stackScrollActive = false;

// Raises a stack's mute count while its cell is placed.
struct MuteScope {
    explicit MuteScope(ImageModel* m) : model(m)
    {
        if (model)
            ++model->muteCount;
    }
    ~MuteScope()
    {
        if (model)
            --model->muteCount;
    }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;
    ImageModel* model;
};

void placeWidget(QWidget* w, const RECT& r)
{
    w->setGeometry(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

// What the cells look like, from the viewer settings (the main frame's
// commands change their run-time values).
struct CellSettings {
    bool showThumbnail = false;  // [STATE] SHOW_THUMBNAIL
    bool showWWWLArea = false;   // [STATE] SHOW_WWWLAREA
    int thumbHeight = 120;       // [LAYOUT] THUMBHEIGHT
    int wwwlAreaWidth = 50;      // [LAYOUT] WWWLAREAWIDTH
    int layoutAspect = 0;        // 0 free, 1 square, 2 sd, 3 hd, 4 35 mm, 5..9 presets 1..5
    POINT presetRatio{1, 1};     // of the preset the aspect names
};

CellSettings cellSettingsOf(const QXImageConf* conf)
{
    CellSettings s;
    if (!conf)
        return s;
    s.showThumbnail = conf->showThumbnailPanel;
    s.showWWWLArea = conf->showWwwlArea;
    s.thumbHeight = conf->thumbHeight;
    s.wwwlAreaWidth = conf->wwwlAreaWidth;
    s.layoutAspect = conf->slideLayout;
    if (s.layoutAspect >= 5 && s.layoutAspect <= 9) {
        const auto& preset = conf->displayPlacePresets[static_cast<std::size_t>(s.layoutAspect - 5)];
        s.presetRatio = POINT{preset.ratioX, preset.ratioY};
    }
    return s;
}

QColor colourOf(COLORREF c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

QXImageView::Hooks& QXImageView::hooks()
{
    static Hooks h;
    return h;
}

QXImageView::QXImageView(QWidget* parent) : QWidget(parent)
{
    setObjectName("QXImageView");
    scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->hide();
    connect(scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            onScroll(action, scrollBar->sliderPosition());
    });
    installEventFilter(this);
}

QXImageView::~QXImageView()
{
    delete accordionWnd;
    seriesListWnds.reset();
    delete patientWnd;
    delete seriesThumbList;
    delete logoWnd;
    Logger* log = view_log::logger();
    if (log)
        log->write(Logger::kDebug, "QXImageView::~QXImageView() id:" + view_log::threadId());
    for (QXImageWnd* pane : imageWnds)
        delete pane;
    imageWnds.clear();
    std::vector<QPointer<QWidget>> parked;
    parked.swap(garbage);
    for (QPointer<QWidget>& w : parked) {
        if (!w)
            continue;
        if (log && dynamic_cast<QXImageWnd*>(w.data()))
            log->write(Logger::kDebug,
                       "QXImageView::~QXImageView() [[[ garbageWnd clear ]]] id:" + view_log::threadId());
        delete w.data();
    }
}

void QXImageView::setDocument(QXImageDoc* doc)
{
    document = doc;
}

void QXImageView::setConf(QXImageConf* c)
{
    conf = c;
}

void QXImageView::onInitialUpdate()
{
    initialUpdateDone = true;
    if (!mediaViewerPanels || patientWnd)
        return;
    patientWnd = new TovaPatientWnd(document, this, kPatientWndId);
    seriesThumbList = new SeriesThumbList(this);
    seriesThumbList->setObjectName(QStringLiteral("c%1").arg(kSeriesThumbListId));
    logoWnd = new TovaLogoWnd(this, kLogoWndId);
}

void QXImageView::placeSidePanels(RECT& r, int g)
{
    if (fullScreen) {
        for (QWidget* w : {static_cast<QWidget*>(accordionWnd), static_cast<QWidget*>(patientWnd),
                           static_cast<QWidget*>(logoWnd), static_cast<QWidget*>(seriesThumbList)})
            if (w)
                w->hide();
        return;
    }
    if (conf && conf->showAccordionPanel) {
        if (!accordionWnd) {
            accordionWnd = new AccordionWnd(document);
            accordionWnd->create(this, kAccordionWndId);
            accordionWnd->installEventFilter(this);
        }
        const int h = accordionWnd->getPreferredHeight();
        placeWidget(accordionWnd, RECT{r.left, r.top, r.right, r.top + h});
        accordionWnd->show();
        r.top += h + g;
    } else if (accordionWnd) {
        accordionWnd->hide();
    }
    if (patientWnd) {
        const int h = patientWnd->getHeight();
        placeWidget(patientWnd, RECT{r.left, r.top, r.right, r.top + h});
        patientWnd->show();
        r.top += h + g;
    }
    if (seriesThumbList) {
        const int thumbHeight = conf ? conf->thumbHeight : 120;
        const int width = thumbHeight + 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int logoHeight = 0;
        if (logoWnd) {
            logoHeight = logoWnd->getHeight();
            placeWidget(logoWnd, RECT{r.left, r.bottom - logoHeight, r.left + width, r.bottom});
            logoWnd->show();
        }
        placeWidget(seriesThumbList, RECT{r.left, r.top, r.left + width, r.bottom - logoHeight});
        seriesThumbList->show();
        r.left += width + g;
    }
}

bool QXImageView::isStackScrollActive()
{
    return stackScrollActive;
}

CellGrid QXImageView::currentGrid() const
{
    CellGrid grid;
    if (!conf)
        return grid;
    QXImageConf::MonitorGrid m;
    conf->getMonitorGrid(m);
    grid.panelColumns = std::max(1, m.gridColumns);
    grid.panelRows = std::max(1, m.gridRows);
    grid.cellColumns = std::max(1, m.panelColumns);
    grid.cellRows = std::max(1, m.panelRows);
    return grid;
}

void QXImageView::getCellGrid(int& columns, int& rows) const
{
    const CellGrid grid = currentGrid();
    columns = grid.cellColumns;
    rows = grid.cellRows;
}

ThumListBox* QXImageView::thumbStrip(int index) const
{
    return index >= 0 && index < static_cast<int>(thumbStrips.size()) ? thumbStrips[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

WWWLAreaWnd* QXImageView::wwwlArea(int index) const
{
    return index >= 0 && index < static_cast<int>(wwwlAreas.size()) ? wwwlAreas[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

int QXImageView::indexOfPane(const QXImageWnd* pane) const
{
    const auto it = std::find(imageWnds.begin(), imageWnds.end(), pane);
    return it == imageWnds.end() || !pane ? -1 : static_cast<int>(it - imageWnds.begin());
}

const QXImageView::Placement* QXImageView::placementOf(const QXImageWnd* pane) const
{
    const int i = indexOfPane(pane);
    return i < 0 ? nullptr : &placements[static_cast<std::size_t>(i)];
}

void QXImageView::updateStackScrollBar()
{
    if (!conf || !conf->stackScrollBar) {
        scrollBar->hide();
        return;
    }
    const CellGrid grid = currentGrid();
    const bool joined = conf && conf->layoutJoinMonitor && !conf->layoutSingleMonitor;
    const int page = joined ? grid.cellRows : grid.cellRows * grid.cellColumns;
    const int count = document ? document->getModelCount() : 0;
    const QSignalBlocker block(scrollBar);
    // The bar's range is minimum .. maximum + 1 - page in Qt's terms.
    scrollBar->setPageStep(page);
    scrollBar->setRange(0, std::max(0, count - page));
    scrollBar->setValue(document ? std::max(0, document->getFirstStackIndex()) : 0);
    scrollBar->setEnabled(count - 1 >= page);
    scrollBar->show();
    if (count - 1 >= page)
        stackScrollActive = true;
    else if (stackScrollActive) {
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        stackScrollActive = false;
    }
}

void QXImageView::onScroll(int action, int position)
{
    const int page = scrollBar->pageStep();
    const int minimum = scrollBar->minimum();
    const int maximum = scrollBar->maximum();  // = full maximum + 1 - page
    int value = scrollBar->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: value -= 1; break;
    case QAbstractSlider::SliderSingleStepAdd: value += 1; break;
    case QAbstractSlider::SliderPageStepSub: value -= page; break;
    case QAbstractSlider::SliderPageStepAdd: value += page; break;
    case QAbstractSlider::SliderToMinimum: value = minimum; break;
    case QAbstractSlider::SliderToMaximum: value = maximum; break;
    case QAbstractSlider::SliderMove: value = position; break;
    default: break;
    }
    value = std::clamp(value, minimum, std::max(minimum, maximum));
    {
        const QSignalBlocker block(scrollBar);
        scrollBar->setValue(value);
        scrollBar->setSliderPosition(value);
    }
    if (!conf || !conf->stackScrollBar || !document)
        return;
    BGImageThreadLocker locker(document);
    if (document->setFirstStackIndex(value))
        recalcLayout(false);
}

void QXImageView::destroyLayoutChildren()
{
    // Every destroyed pane is parked: a rebuild may run inside a handler of
    // one of them.
    for (QXImageWnd* pane : imageWnds) {
        pane->setImageModel(nullptr);
        pane->setThumbnailList(nullptr);
        pane->setWindowLevelArea(nullptr);
        addGarbageWnd(pane);
    }
    imageWnds.clear();
    placements.clear();
    for (QWidget* w : thumbStrips)
        addGarbageWnd(w);
    thumbStrips.clear();
    for (QWidget* w : wwwlAreas)
        addGarbageWnd(w);
    wwwlAreas.clear();
    monitorInfos.clear();
}

void QXImageView::hidePane(int index, int stripCount, int areaCount)
{
    imageWnds[static_cast<std::size_t>(index)]->hide();
    if (index < stripCount)
        thumbStrips[static_cast<std::size_t>(index)]->hide();
    if (index < areaCount)
        wwwlAreas[static_cast<std::size_t>(index)]->hide();
}

void QXImageView::recalcLayout(bool rebuild)
{
    if (!initialUpdateDone || layoutInProgress)
        return;
    layoutInProgress = true;
    const CellSettings s = cellSettingsOf(conf);

    // 2. Auto paging stops everywhere; a stack's own flag stays set.
    stopAutoPagingAll();

    // 3.
    BGImageThreadLocker locker(document);
    WindowUpdateLock updateLock(window());
    updateLock.lock();

    // 4. The stacks of the cells.
    const CellGrid grid = currentGrid();
    const int first = document ? std::max(0, document->getFirstStackIndex()) : 0;
    if (document) {
        std::vector<ImageModel*> removed;
        document->ensureModelCount(grid.cellCount() + first, true, &removed);
        for (QXImageWnd* pane : imageWnds)
            if (std::find(removed.begin(), removed.end(), pane->getImageModel()) != removed.end())
                pane->detachImageModel(true);  // deleted already: only the pointer goes
    }

    // 5.
    updateStackScrollBar();

    // 6.
    const int g = conf ? std::max(0, conf->chartistWidth) : 1;
    const int barHeight = scrollBar->isVisibleTo(this) ? scrollBar->sizeHint().height() : 0;
    if (barHeight > 0)
        scrollBar->setGeometry(0, height() - barHeight, width(), barHeight);
    RECT r{g, g, width(), height() - barHeight};
    RECT f{};
    {
        const QRect frame = window()->frameGeometry();
        const QPoint tl = mapFromGlobal(frame.topLeft());
        f = RECT{tl.x(), tl.y(), tl.x() + frame.width(), tl.y() + frame.height()};
    }

    // 7.
    if (rebuild) {
        if (Logger* log = view_log::logger())
            log->write(Logger::kDebug, "QXImageView::recalcLayout() id:" + view_log::threadId());
        destroyLayoutChildren();
    }
    const int oldPanes = static_cast<int>(imageWnds.size());
    const int oldStrips = static_cast<int>(thumbStrips.size());
    const int oldAreas = static_cast<int>(wwwlAreas.size());
    const int oldPanels = static_cast<int>(monitorInfos.size());

    // 8.
    placeSidePanels(r, g);

    // 9. Cell geometry.
    const int scrollBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int itemHeight = std::max(s.thumbHeight - scrollBarHeight - 2, 10);
    int nextId = firstChildId + oldPanes;
    int top = 0, bottom = 0;
    bool fit = false;
    if (grid.panelRows > 1) {
        top = r.top - f.top;
        bottom = f.bottom - r.bottom;
        fit = conf && conf->monitorFit;
    }
    QXImageConf::MonitorGrid monitors;
    if (conf)
        conf->getMonitorGrid(monitors);
    const int splitForGrid = std::max(1, monitors.monitorSplit);
    const int configuredSplit = conf ? std::max(1, conf->configuredMonitorSplit) : 1;
    int w = splitForGrid * ((r.right - (grid.panelColumns / splitForGrid - 1) * g - r.left) / grid.panelColumns);
    int h = (r.bottom - (grid.panelRows - 1) * (bottom + top + g) - r.top) / grid.panelRows;
    auto aspect = [&](int x, int y) {
        if (y * w > x * h)
            w = x * h / y;
        else
            h = y * w / x;
    };
    switch (s.layoutAspect) {
    case 2: aspect(4, 3); break;
    case 3: aspect(16, 9); break;
    case 4: aspect(27, 18); break;
    case 5: case 6: case 7: case 8: case 9: {
        const POINT ratio = s.presetRatio;
        if (ratio.x > 0 && ratio.y > 0)
            aspect(ratio.x, ratio.y);
        break;
    }
    default: break;
    }
    if (splitForGrid > 1)
        w = (w - (configuredSplit - 1) * g) / configuredSplit;

    // 10.
    std::set<const ImageModel*> shown;
    int k = 0;
    int j = 0;
    for (int pr = 0; pr < grid.panelRows; ++pr) {
        for (int pc = 0; pc < grid.panelColumns; ++pc, ++j) {
            int rowTop = r.top + pr * (bottom + h + top + g);
            int rowBottom = rowTop + h;
            if (fit && pr > 0)
                rowTop -= top;
            if (fit && pr < grid.panelRows - 1)
                rowBottom += bottom;
            const int panelLeft = r.left + pc * (w + g);
            const int panelRight = panelLeft + w;
            int cellW = (w - (grid.cellColumns - 1) * g) / grid.cellColumns;
            int cellH = (rowBottom - rowTop - (grid.cellRows - 1) * g) / grid.cellRows;
            if (s.layoutAspect == 1) {
                const int t = s.showThumbnail ? s.thumbHeight : 0;
                const int a = s.showWWWLArea ? s.wwwlAreaWidth : 0;
                if (cellW - a > cellH - t)
                    cellW = cellH - t + a;
                else
                    cellH = cellW - a + t;
            }
            if (j >= oldPanels)
                monitorInfos.push_back(std::make_unique<MonitorInfo>());
            QXImageWnd* zoom = monitorInfos[static_cast<std::size_t>(j)]->zoomWnd;
            std::vector<int> covered;
            for (int row = 0; row < grid.cellRows; ++row) {
                for (int col = 0; col < grid.cellColumns; ++col, ++k) {
                    // a.
                    ImageModel* model = stackLayout.getModelForCell(document, grid, pc, pr, col, row);
                    MuteScope mute(model);
                    // b.
                    QXImageWnd* pane = nullptr;
                    if (k < oldPanes) {
                        pane = imageWnds[static_cast<std::size_t>(k)];
                        pane->setImageModel(model);
                    } else {
                        pane = new QXImageWnd(keyConfig, false);
                        pane->create(this, document, model, nextId++);
                        pane->installEventFilter(this);
                        imageWnds.push_back(pane);
                        placements.emplace_back();
                    }
                    // Paging resumes where the stack's own flag asks for it.
                    pane->resumeAutoPaging();
                    Placement& place = placements[static_cast<std::size_t>(k)];
                    // Every cell has its strip and area, also a cell that is
                    // hidden now: the cells after it keep their own by index.
                    if (k >= static_cast<int>(thumbStrips.size())) {
                        auto* strip = new ThumListBox(itemHeight, QRect(0, 0, itemHeight, itemHeight), this,
                                                      nextId++, document);
                        strip->installEventFilter(this);
                        thumbStrips.push_back(strip);
                    }
                    if (k >= static_cast<int>(wwwlAreas.size()))
                        wwwlAreas.push_back(new WWWLAreaWnd(this, nextId++));
                    pane->setThumbnailList(thumbStrips[static_cast<std::size_t>(k)]);
                    pane->setWindowLevelArea(wwwlAreas[static_cast<std::size_t>(k)]);
                    // c.
                    if ((!zoom || zoom == pane) && model)
                        shown.insert(model);
                    // d.
                    RECT rect{};
                    if (zoom == pane) {
                        rect = RECT{panelLeft, rowTop, panelRight, rowBottom};
                    } else if (zoom || std::find(covered.begin(), covered.end(), k) != covered.end()) {
                        hidePane(k, std::min(oldStrips, static_cast<int>(thumbStrips.size())),
                                 std::min(oldAreas, static_cast<int>(wwwlAreas.size())));
                        place.panel = j;
                        place.row = row;
                        place.column = col;
                        continue;
                    } else {
                        const int sc = std::clamp(place.spanColumns, 0, grid.cellColumns - 1 - col);
                        const int sr = std::clamp(place.spanRows, 0, grid.cellRows - 1 - row);
                        for (int l = 0; l <= sr; ++l)
                            for (int m = 0; m <= sc; ++m)
                                if (l || m)
                                    covered.push_back(k + l * grid.cellColumns + m);
                        rect.left = panelLeft + col * (cellW + g);
                        rect.top = rowTop + row * (cellH + g);
                        rect.right = panelLeft + (col + sc) * (cellW + g) + cellW;
                        rect.bottom = rowTop + (row + sr) * (cellH + g) + cellH;
                    }
                    // e.
                    RECT stripRect{}, areaRect{};
                    bool hasStrip = false, hasArea = false;
                    if (s.showThumbnail && rect.bottom - rect.top > s.thumbHeight) {
                        stripRect = RECT{rect.left, rect.bottom - s.thumbHeight, rect.right, rect.bottom};
                        rect.bottom -= s.thumbHeight + 1;
                        hasStrip = true;
                    }
                    if (s.showWWWLArea && rect.right - rect.left > s.wwwlAreaWidth) {
                        areaRect = RECT{rect.left, rect.top, rect.left + s.wwwlAreaWidth, rect.bottom};
                        rect.left += s.wwwlAreaWidth + 1;
                        hasArea = true;
                    }
                    // f.
                    place.rect = rect;
                    place.panel = j;
                    place.row = zoom == pane ? 0 : row;
                    place.column = zoom == pane ? 0 : col;
                    placeWidget(pane, rect);
                    pane->setVisible(!seriesListWnds);
                    // g. The strip and the area of the cell.
                    ThumListBox* strip = thumbStrips[static_cast<std::size_t>(k)];
                    if (hasStrip) {
                        placeWidget(strip, stripRect);
                        strip->setVisible(!seriesListWnds);
                    } else {
                        strip->hide();
                    }
                    WWWLAreaWnd* area = wwwlAreas[static_cast<std::size_t>(k)];
                    if (hasArea) {
                        placeWidget(area, areaRect);
                        area->show();
                    } else {
                        area->hide();
                    }
                }
            }
        }
    }

    // 11. Surplus panes keep their windows, hidden and without a stack.
    for (int i = k; i < static_cast<int>(imageWnds.size()); ++i) {
        QXImageWnd* pane = imageWnds[static_cast<std::size_t>(i)];
        pane->detachImageModel(false);
        pane->setThumbnailList(thumbStrip(i));
        pane->setWindowLevelArea(wwwlArea(i));
        pane->hide();
    }
    for (int i = k; i < static_cast<int>(thumbStrips.size()); ++i)
        thumbStrips[static_cast<std::size_t>(i)]->hide();
    for (int i = k; i < static_cast<int>(wwwlAreas.size()); ++i)
        wwwlAreas[static_cast<std::size_t>(i)]->hide();

    // 12.
    if (seriesListWnds)
        seriesListWnds->layout(r);

    // 13. 14.
    applyShownMarks(shown);
    restartLoading();

    // 15.
    layoutInProgress = false;
    updateLock.unlock();
    // The panes whose stacks are shown for the first time start them (they
    // follow their stacks' events from then on).
    startNewPanes();
    if (!garbage.empty() && !idleDeletionQueued) {
        idleDeletionQueued = true;
        QTimer::singleShot(0, this, [this] {
            idleDeletionQueued = false;
            clearGarbageWnd();
        });
    }
}

void QXImageView::applyShownMarks(const std::set<const ImageModel*>& shown)
{
    if (document) {
        const int count = document->getModelCount();
        for (int i = 0; i < count; ++i) {
            ImageModel* m = document->getModelAt(i, false);
            if (m && !shown.count(m))
                setModelShown(m, false);
        }
    }
    shownModels = shown;
    for (const ImageModel* m : shown)
        setModelShown(const_cast<ImageModel*>(m), true);
}

void QXImageView::setModelShown(ImageModel* model, bool on)
{
    if (!model || model->isAnonymous())
        return;
    if (hooks().modelShown)
        hooks().modelShown(model, on);
}

void QXImageView::refreshShownMarks()
{
    std::set<const ImageModel*> shown;
    for (QXImageWnd* pane : imageWnds)
        if (isOwnVisible(pane) && pane->getImageModel())
            shown.insert(pane->getImageModel());
    applyShownMarks(shown);
}

void QXImageView::restartLoading()
{
    bool firstPane = true;
    for (QXImageWnd* pane : imageWnds) {
        ImageModel* m = pane->getImageModel();
        if (!m || m->isBackgroundLoading())
            continue;
        // The stack is shown: the background loaders may take its images.
        m->setBackgroundLoading(true);
        firstPane = false;
    }
    (void)firstPane;
}

void QXImageView::setPanelZoomWnd(int panel, QXImageWnd* pane)
{
    if (panel < 0 || panel >= static_cast<int>(monitorInfos.size()))
        return;
    if (pane && indexOfPane(pane) < 0)
        return;
    monitorInfos[static_cast<std::size_t>(panel)]->zoomWnd = pane;
}

void QXImageView::setSeriesPanelMode(int mode)
{
    if (seriesListWnds && seriesListWnds->getMode() == mode)
        return;
    seriesListWnds = std::make_unique<SeriesListWndList>(this, document, mode);
    seriesListWnds->build();
    recalcLayout(false);
}

void QXImageView::removeSeriesPanels()
{
    if (!seriesListWnds)
        return;
    seriesListWnds.reset();
    recalcLayout(false);
}

void QXImageView::rebuildSeriesPanels()
{
    if (seriesListWnds)
        seriesListWnds->build();
}

void QXImageView::resetSeriesPanels()
{
    if (seriesListWnds)
        seriesListWnds->reset();
}

bool QXImageView::hasSeriesPanels() const
{
    return seriesListWnds != nullptr;
}

void QXImageView::addGarbageWnd(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    garbage.emplace_back(w);
}

int QXImageView::clearGarbageWnd()
{
    if (garbage.empty())
        return 0;
    int count = 0;
    std::vector<QPointer<QWidget>> queued;
    queued.swap(garbage);
    for (QPointer<QWidget>& w : queued)
        if (w) {
            delete w.data();
            ++count;
        }
    if (Logger* log = view_log::logger())
        log->writeFormat(Logger::kDebug, "%s : deleted = %d pending = %d", "QXImageView::clearGarbageWnd", count,
                         static_cast<int>(garbage.size()));
    return count;
}

void QXImageView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    recalcLayout(false);
}

void QXImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), conf ? colourOf(conf->chartistColor) : QColor(180, 180, 180));
}

void QXImageView::closeEvent(QCloseEvent* e)
{
    leaveFullScreen();
    QWidget::closeEvent(e);
}

void QXImageView::enterFullScreen(QWidget* frame)
{
    if (fullScreen)
        leaveFullScreen();
    fullScreen = true;
    fullScreenHost = frame;
    if (frame) {
        const bool maximised = frame->isMaximized();
        const QRect outer = frame->frameGeometry();
        const bool shown = frame->isVisible();
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
        // A maximised frame keeps its place inside the screen's border.
        if (maximised) {
            const int border = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
            frame->setGeometry(outer.adjusted(border, border, -border, -border));
        }
        if (shown)
            frame->show();
    }
    recalcLayout(false);
}

void QXImageView::leaveFullScreen()
{
    if (fullScreen && fullScreenHost) {
        QWidget* frame = fullScreenHost;
        const bool shown = frame->isVisible();
        frame->setWindowFlags(frame->windowFlags() & ~Qt::FramelessWindowHint);
        if (shown)
            frame->show();
    }
    fullScreenHost = nullptr;
    const bool was = fullScreen;
    fullScreen = false;
    if (was)
        recalcLayout(false);
}
