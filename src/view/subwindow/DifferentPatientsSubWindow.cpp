#include "view/subwindow/DifferentPatientsSubWindow.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "util/AppContext.h"
#include "util/NamedBuffer.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kSubWindowModelKind = 2;

QColor colourOf(COLORREF c)
{
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

} // namespace

DifferentPatientsSubWindow::Hooks& DifferentPatientsSubWindow::hooks()
{
    static Hooks value;
    return value;
}

DifferentPatientsSubWindow::DifferentPatientsSubWindow(QXImageDoc* owner)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      document(owner), drawer(std::make_unique<ImageDrawer>(owner, 0)),
      drawSource(std::make_unique<util::NamedBuffer>()), drawSourceRect(std::make_unique<util::NamedBuffer>())
{
    setWindowTitle(QStringLiteral("キー画像サブウィンドウ"));
    setModal(false);
    setSizeGripEnabled(false);
    // 186 x 169 dialog units of "MS UI Gothic" 10.
    resize(279, 275);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    timer1 = new QTimer(this);
    timer1->setSingleShot(true);
    connect(timer1, &QTimer::timeout, this, [this] { OnTimer(kAutoPagingTimer); });
    if (document)
        document->attach(this);
}

DifferentPatientsSubWindow::~DifferentPatientsSubWindow()
{
    if (IAppContext* context = util::appContext())
        if (IniFile* previous = context->getIniFile(2))
            previous->setBool("SUBWINDOW", "OVERLAY", overlayOn);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->saveWindowRect(this, "SubWindow_DIFPAT");
    if (model) {
        model->clear();
        model.reset();
    }
    if (document)
        document->detach(this);
}

void DifferentPatientsSubWindow::OnInitDialog()
{
    if (IAppContext* context = util::appContext())
        if (const IniFile* previous = context->getIniFile(2))
            overlayOn = previous->getBool("SUBWINDOW", "OVERLAY", true);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->restoreWindowRect(this, "SubWindow_DIFPAT");
    relayout();
}

std::int64_t DifferentPatientsSubWindow::now() const
{
    if (hooks().clock)
        return hooks().clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ImageModel* DifferentPatientsSubWindow::ensureModel()
{
    if (!model)
        model = std::make_unique<ImageModel>(document, kSubWindowModelKind, 0);
    return model.get();
}

void DifferentPatientsSubWindow::loadSeries(const std::vector<TreeItem*>& records, ImageInfo* image)
{
    if (!model) {
        ensureModel();
        model->setSortKeys(0, true, 0, false);
    }
    {
        BGImageThreadLocker locker(document);
        for (std::size_t i = 0; i < records.size(); ++i)
            model->setSeries(records[i], i == 0, i + 1 == records.size(), false, true, false, true);
        if (image) {
            const int index = model->indexOfImage(image);
            if (index >= 0)
                model->setFocusIndex(index);
        }
        model->setReady(true);
        model->setSelected(true);
    }
    relayout();
}

void DifferentPatientsSubWindow::setTileDivide(int columns, int rows)
{
    tileColumns = std::max(1, columns);
    tileRows = std::max(1, rows);
    relayout();
}

void DifferentPatientsSubWindow::relayout()
{
    const QRect r = rect();
    const RECT client{0, 0, r.width(), r.height()};
    if (client.right != clientRect.right || client.bottom != clientRect.bottom) {
        buffer = QImage();
        clientRect = client;
    }
    if (model)
        model->setViewSize(clientRect.right / (pageCount * tileColumns), clientRect.bottom / tileRows);
    redraw();
}

void DifferentPatientsSubWindow::redraw()
{
    const int width = clientRect.right - clientRect.left;
    const int height = clientRect.bottom - clientRect.top;
    if (!model || width <= 0 || height <= 0) {
        buffer = QImage();
        zoomGripRect = {};
        pagingBarRect = {};
        QWidget::update();
        return;
    }
    if (buffer.isNull())
        buffer = QImage(width, height, QImage::Format_RGB32);
    const ImageDrawerSettings& s = ImageDrawer::settings();
    QPainter dc(&buffer);
    dc.fillRect(0, 0, width, height, colourOf(s.backgroundColour));
    if (const QXImageConf* conf = ViewContext::conf())
        drawer->setOverlayOptions(conf->isDrawingMode(), model.get(), false, false);
    const int pageWidth = width / pageCount;
    const int tileWidth = width / (pageCount * tileColumns);
    const int tileHeight = height / tileRows;
    const int margin = ImageModel::settings().drawMargin;
    int i = model->getFocusIndex(true);
    const int count = model->getImageCount();
    for (int page = 0; page < pageCount; ++page)
        for (int row = 0; row < tileRows; ++row)
            for (int column = 0; column < tileColumns && i < count; ++column, ++i) {
                const int left = page * pageWidth + column * tileWidth;
                const int top = row * tileHeight;
                const RECT tile{left + margin, top + margin, left + tileWidth - margin, top + tileHeight - margin};
                if (tile.right <= tile.left || tile.bottom <= tile.top)
                    continue;
                dc.save();
                dc.setClipRect(QRect(tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top));
                if (ImageInfo* image = model->loadTileImage(i, drawSource.get(), nullptr, nullptr, false))
                    drawer->drawWindow(&dc, tile, model.get(), image, drawSource.get(), drawSourceRect.get(), nullptr,
                                       false, nullptr);
                dc.restore();
            }
    dc.end();
    // The zoom grip and the paging bar are not drawn in this window yet.
    zoomGripRect = {};
    pagingBarRect = {};
    QWidget::update();
}

void DifferentPatientsSubWindow::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    if (!buffer.isNull())
        dc.drawImage(0, 0, buffer);
    else
        dc.fillRect(rect(), colourOf(ImageDrawer::settings().backgroundColour));
}

void DifferentPatientsSubWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    relayout();
}

void DifferentPatientsSubWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (hooks().requestClose)
        hooks().requestClose(*this);
}

// Auto paging ---------------------------------------------------------------------------

bool DifferentPatientsSubWindow::isTimerRunning() const
{
    return timer1->isActive();
}

void DifferentPatientsSubWindow::startAutoPaging(int interval)
{
    if (interval == 0) {
        stopAutoPaging();
        return;
    }
    if (!autoRunning) {
        autoRunning = true;
        periodStart = 0;
        autoReturning = false;
    }
    const bool forward = interval >= 0;
    const int length = std::abs(interval);
    const bool sameDirection = forward == autoForward;
    autoInterval = length;
    autoForward = forward;
    if (periodStart != 0) {
        if (length >= now() - periodStart && sameDirection)
            return;
        timer1->stop();
        OnTimer(kAutoPagingTimer);
        return;
    }
    timer1->start(length);
}

void DifferentPatientsSubWindow::stopAutoPaging()
{
    timer1->stop();
    autoRunning = false;
}

void DifferentPatientsSubWindow::OnTimer(int id)
{
    if (id != kAutoPagingTimer)
        return;
    timer1->stop();
    if (!autoRunning || !model)
        return;
    const std::int64_t t0 = now();
    const bool backward = autoReturning == autoForward;
    if (!pageBy(backward ? -1 : 1)) {
        const QXImageConf* conf = ViewContext::conf();
        const int mode = conf ? conf->autoPagingLoopMode : 1;
        if (mode == 2) {
            autoReturning = !autoReturning;
        } else if (mode == 1) {
            jumpTo(backward ? model->getImageCount() - 1 : 0);
        } else {
            autoRunning = false;
            return;
        }
    }
    periodStart = now();
    const std::int64_t wait = t0 + autoInterval - periodStart;
    timer1->start(static_cast<int>(std::max<std::int64_t>(0, wait)));
}

bool DifferentPatientsSubWindow::pageBy(int n)
{
    if (n == 0 || !model)
        return false;
    const int count = model->getImageCount();
    if (count <= 0)
        return false;
    const QXImageConf* conf = ViewContext::conf();
    const int accel = conf ? conf->accelTimer : 500;
    const std::int64_t start = now();
    const int from = model->getFocusIndex(true);
    const int goal = std::clamp(from + n, 0, count - 1);
    int at = from;
    while (at != goal) {
        at += goal > at ? 1 : -1;
        if (!model->setFocusIndex(at))
            return false;
        redraw();
        if (now() - start > accel)
            break;
    }
    return at != from;
}

bool DifferentPatientsSubWindow::jumpTo(int index)
{
    if (!model)
        return false;
    const int count = model->getImageCount();
    if (count <= 0)
        return false;
    const int target = std::clamp(index, 0, count - 1);
    if (target != model->getFocusIndex(true) && !model->setFocusIndex(target))
        return false;
    redraw();
    return true;
}

void DifferentPatientsSubWindow::update(Subject* subject, std::int32_t message, std::intptr_t)
{
    if (message == Subject::kDestroyed) {
        if (subject == static_cast<Subject*>(document))
            document = nullptr;
        return;
    }
    switch (message) {
    case 103:
    case 142:
        redraw();
        break;
    case 106:
        relayout();
        break;
    case 109:
    case 110:
    case 122:
    case 114:
        QWidget::update();
        break;
    case 140:
        if (hooks().requestClose)
            hooks().requestClose(*this);
        break;
    default:
        break;
    }
}
