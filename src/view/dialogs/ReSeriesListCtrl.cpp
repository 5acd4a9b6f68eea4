#include "view/dialogs/ReSeriesListCtrl.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/config/QXImageConf.h"
#include "util/TextSearch.h"
#include "view/base/ViewContext.h"
#include "view/render/ImageDragCursor.h"
#include "view/render/ImageDrawer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kReSeriesKeyColumn = 0;
constexpr int kReSeriesNumberColumn = 1;
constexpr int kSeriesThumbnailStyle = 3;

COLORREF frameBackground()
{
    const QXImageConf* conf = ViewContext::conf();
    return conf ? conf->bgColor : makeColorRef(0, 0, 0);
}

int dragMargin()
{
    const QXImageConf* conf = ViewContext::conf();
    return conf ? conf->dragMargin : 10;
}

QColor qColorOf(COLORREF colour)
{
    return QColor(int(colorRed(colour)), int(colorGreen(colour)), int(colorBlue(colour)));
}

} // namespace

ReSeriesListCtrl::ReSeriesListCtrl(QWidget* parent) :
    QWidget(parent), drawer_(std::make_unique<ImageDrawer>(nullptr, ImageDrawer::kScreen)), scrollTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("c%1").arg(kControlId));
    drawer_->setShowOverlayText(true);
    scrollTimer_->setInterval(kScrollIntervalMs);
    connect(scrollTimer_, &QTimer::timeout, this, [this] { OnTimer(kScrollTimerId); });
}

ReSeriesListCtrl::~ReSeriesListCtrl() = default;

void ReSeriesListCtrl::setStudy(const StudyInfo* study)
{
    study_.reset(study ? study->clone(true) : nullptr);
    // The copy's series come without images: each takes copies of its
    // source's.
    if (study_)
        for (int i = 0; i < study_->getChildCount() && i < study->getChildCount(); ++i)
            if (SeriesInfo* copy = study_->getSeries(i))
                if (const SeriesInfo* source = study->getSeries(i))
                    copy->appendImageCopies(source->getImageList());
    selected_ = -1;
    top_ = 0;
    update();
}

int ReSeriesListCtrl::itemCount() const
{
    return study_ ? study_->getChildCount() : 0;
}

SeriesInfo* ReSeriesListCtrl::seriesAt(int index) const
{
    return study_ && index >= 0 && index < itemCount() ? study_->getSeries(index) : nullptr;
}

int ReSeriesListCtrl::itemAt(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0 || point.y() >= height() || point.x() >= width())
        return -1;
    const int index = top_ + point.x() / itemSize();
    return index < itemCount() ? index : -1;
}

void ReSeriesListCtrl::setSelectedIndex(int index)
{
    selected_ = index >= 0 && index < itemCount() ? index : -1;
    update();
}

void ReSeriesListCtrl::restoreOrder()
{
    if (!study_)
        return;
    std::vector<SeriesInfo*> series;
    while (study_->getChildCount() > 0)
        series.push_back(static_cast<SeriesInfo*>(study_->takeChild(0)));
    std::stable_sort(series.begin(), series.end(), [](const SeriesInfo* a, const SeriesInfo* b) {
        const int na = util::leadingInt(a->getValue(kReSeriesNumberColumn, 0));
        const int nb = util::leadingInt(b->getValue(kReSeriesNumberColumn, 0));
        if (na != nb)
            return na < nb;
        return a->getValue(kReSeriesKeyColumn, 0) < b->getValue(kReSeriesKeyColumn, 0);
    });
    for (SeriesInfo* s : series) {
        s->sortByInstanceNumber();
        study_->addChild(s);
    }
    selected_ = -1;
    top_ = 0;
    update();
}

bool ReSeriesListCtrl::isScrollTimerRunning() const
{
    return scrollTimer_->isActive();
}

void ReSeriesListCtrl::OnTimer(int timerId)
{
    if (timerId != kScrollTimerId)
        return;
    if (lastPoint_.x() < kEdgeDistance) {
        if (top_ > 0)
            --top_;
    } else if (lastPoint_.x() > width() - kEdgeDistance) {
        if (top_ + visibleColumns() < itemCount())
            ++top_;
    }
    update();
}

void ReSeriesListCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = qColorOf(frameBackground());
    painter.fillRect(rect(), background);
    const int side = itemSize();
    for (int index = top_; index < itemCount(); ++index) {
        const int x = (index - top_) * side;
        if (x >= width())
            break;
        const QRect cell(x, 0, side, side);
        painter.save();
        painter.setClipRect(cell);
        SeriesInfo* series = seriesAt(index);
        ImageInfo* image = series ? series->getThumbnailImage(true) : nullptr;
        if (image && !image->hasImageError())
            drawer_->drawThumbnail(&painter, RECT{x, 0, x + side, side}, series, image, kSeriesThumbnailStyle);
        if (index == selected_) {
            painter.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(x + 2, 2, side - 5, side - 5);
        }
        painter.restore();
    }
}

void ReSeriesListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int hit = itemAt(point);
    if (hit >= 0)
        setSelectedIndex(hit);
    dragCursor_.reset();
    if (selected_ >= 0) {
        dragStart_ = lastPoint_ = point;
        dragIndex_ = selected_;
        captured_ = true;
    }
}

void ReSeriesListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!captured_)
        return;
    const QPoint point = event->position().toPoint();
    lastPoint_ = point;
    if (!dragCursor_) {
        const int margin = dragMargin();
        if (std::abs(point.x() - dragStart_.x()) < margin && std::abs(point.y() - dragStart_.y()) < margin)
            return;
        SeriesInfo* series = seriesAt(dragIndex_);
        auto cursor = std::make_unique<ImageDragCursor>(series ? series->getThumbnailImage(true) : nullptr,
                                                        itemSize(), itemSize(), frameBackground());
        if (!cursor->create())
            return;
        dragCursor_ = std::move(cursor);
        scrollTimer_->start();
    }
    dragCursor_->show();
}

void ReSeriesListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !captured_)
        return;
    const bool dragged = dragCursor_ != nullptr;
    const int from = dragIndex_;
    stopDrag();
    const int to = itemAt(event->position().toPoint());
    if (!dragged || to < 0 || from < 0)
        return;
    study_->moveChild(static_cast<unsigned>(from), static_cast<unsigned>(to));
    setSelectedIndex(to);
}

void ReSeriesListCtrl::stopDrag()
{
    captured_ = false;
    scrollTimer_->stop();
    dragCursor_.reset();
    dragIndex_ = -1;
}
