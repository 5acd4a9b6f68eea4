#include "ui/CMultilineList.h"

#include "ui/WindowUtil.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Line breaks as the layout engine wants them.
QString layoutText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// Wrapped at word boundaries, and inside a word that is wider than the cell,
// as an edit control wraps.
QTextOption wrapOption(int alignment)
{
    QTextOption option(alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

int wrappedHeight(const QFont& font, const std::string& text, int width)
{
    QTextLayout layout(layoutText(text), font);
    layout.setTextOption(wrapOption(0));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// The widest line of a text that is not wrapped.
int longestLine(const QFontMetrics& metrics, const std::string& text)
{
    int width = 0;
    for (const QString& line : layoutText(text).split(QChar::LineSeparator))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

int codeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return MultilineGrid::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return MultilineGrid::kLineDown;
    case QAbstractSlider::SliderPageStepSub: return MultilineGrid::kPageUp;
    case QAbstractSlider::SliderPageStepAdd: return MultilineGrid::kPageDown;
    case QAbstractSlider::SliderMove: return MultilineGrid::kThumbTrack;
    default: return -1;
    }
}

} // namespace

CMultilineList::CMultilineList(QWidget* parent)
    : QWidget(parent),
      header_(new QHeaderView(Qt::Horizontal, this)),
      headerModel_(new QStandardItemModel(0, 0, this)),
      vertBar_(new QScrollBar(Qt::Vertical, this)),
      horzBar_(new QScrollBar(Qt::Horizontal, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    header_->setObjectName(QStringLiteral("c%1").arg(kHeaderId));
    vertBar_->setObjectName(QStringLiteral("c%1").arg(kVertBarId));
    horzBar_->setObjectName(QStringLiteral("c%1").arg(kHorzBarId));
    header_->setModel(headerModel_);
    header_->setSectionsClickable(false);
    header_->setStretchLastSection(false);
    header_->setMinimumSectionSize(0);
    header_->setDefaultAlignment(Qt::AlignCenter);
    header_->viewport()->installEventFilter(this);
    connect(header_, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { headerTracked(column, width); });
    connect(header_, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) { autoFitColumn(column); });
    for (QScrollBar* bar : {vertBar_, horzBar_}) {
        bar->hide();
        const bool vertical = bar == vertBar_;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, vertical](int action) {
            const int code = codeOfAction(action);
            if (code < 0)
                return;
            if (vertical)
                onVScroll(code, bar->sliderPosition());
            else
                onHScroll(code, bar->sliderPosition());
        });
    }
    ensureSurface();
    header_->show();
    layoutChildren();
}

CMultilineList::~CMultilineList() = default;

int CMultilineList::headerHeight() const
{
    return fontMetrics().height() + 6;
}

int CMultilineList::barExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QRect CMultilineList::getDataRect() const
{
    QRect r = rect();
    r.setTop(r.top() + header_->height());
    if (vertBar_->isVisibleTo(this))
        r.setRight(r.right() - vertBar_->width());
    if (horzBar_->isVisibleTo(this))
        r.setBottom(r.bottom() - horzBar_->height());
    return r;
}

void CMultilineList::layoutChildren()
{
    const QRect client = rect();
    const int extent = barExtent();
    header_->setGeometry(0, 0, client.width(), headerHeight());
    vertBar_->setGeometry(client.width() - extent, extent, extent, client.height() - extent);
    const int horzRight = vertBar_->isVisibleTo(this) ? client.width() - extent : client.width();
    horzBar_->setGeometry(0, client.height() - extent, horzRight, extent);
    if (grid_.horizontalOffset() >= 1) {
        const QRect h = header_->geometry();
        header_->setGeometry(getDataRect().left() - grid_.horizontalOffset(), h.top(),
                             h.right() - (getDataRect().left() - grid_.horizontalOffset()) + 1, h.height());
    }
}

void CMultilineList::computeRowHeights()
{
    const QFont cellFont = font();
    grid_.computeRowHeights([&](const std::string& text, int width) { return wrappedHeight(cellFont, text, width); });
}

void CMultilineList::updateScrollBars()
{
    syncingHeader_ = true;
    const int columns = grid_.columnCount();
    if (headerModel_->columnCount() != columns)
        headerModel_->setColumnCount(columns);
    const QRect data = getDataRect();
    const QRect h = header_->geometry();
    const int left = data.left() - grid_.horizontalOffset();
    header_->setGeometry(left, h.top(), h.right() - left + 1, h.height());
    for (int c = 0; c < columns; ++c) {
        const QString title = QString::fromStdString(grid_.column(c).title);
        if (headerModel_->headerData(c, Qt::Horizontal).toString() != title)
            headerModel_->setHeaderData(c, Qt::Horizontal, title);
        if (header_->sectionSize(c) != grid_.columnWidth(c))
            header_->resizeSection(c, grid_.columnWidth(c));
    }
    syncingHeader_ = false;

    const auto setBar = [](QScrollBar* bar, int total, int view, int offset) {
        if (view < total) {
            bar->setEnabled(true);
            bar->setRange(0, total - view);
            bar->setPageStep(view);
            bar->setValue(offset);
            bar->show();
        } else {
            bar->setEnabled(false);
            bar->hide();
        }
    };
    setBar(vertBar_, grid_.totalHeight(), data.height(), grid_.verticalOffset());
    setBar(horzBar_, grid_.totalWidth(), data.width(), grid_.horizontalOffset());
}

void CMultilineList::headerTracked(int column, int width)
{
    if (syncingHeader_ || column < 0)
        return;
    // Live while the divider is dragged; the wrapping follows at the end.
    grid_.trackColumnWidth(column, width);
    tracking_ = true;
    update();
    updateScrollBars();
}

void CMultilineList::setSize(int columns, int rows)
{
    if (!grid_.setSize(columns, rows))
        return;
    update();
    computeRowHeights();
    updateScrollBars();
}

void CMultilineList::getSize(int& columns, int& rows) const
{
    columns = grid_.columnCount();
    rows = grid_.rowCount();
}

void CMultilineList::setColumn(int column, const char* title, int alignment, int minimumWidth)
{
    if (!grid_.setColumn(column, title ? title : "", alignment, minimumWidth))
        return;
    update();
    updateScrollBars();
}

void CMultilineList::setColumnWidth(int column, int width)
{
    if (!grid_.setColumnWidth(column, width))
        return;
    update();
    computeRowHeights();
    updateScrollBars();
}

void CMultilineList::autoFitColumn(int column)
{
    const QFontMetrics metrics = fontMetrics();
    grid_.autoFitColumn(
        column, [&](const std::string& title) { return metrics.horizontalAdvance(QString::fromStdString(title)); },
        [&](const std::string& text) { return longestLine(metrics, text); });
    update();
    computeRowHeights();
    updateScrollBars();
}

void CMultilineList::setCellText(int column, int row, const char* text, const QImage* image)
{
    grid_.setCellText(column, row, text ? text : "", image);
}

void CMultilineList::setSelectedRow(int row)
{
    grid_.setSelectedRow(row);
    update();
    updateScrollBars();
}

void CMultilineList::ensureRowVisible(int row)
{
    computeRowHeights();
    if (!grid_.ensureRowVisible(row, getDataRect().height()))
        return;
    update();
    updateScrollBars();
}

int CMultilineList::rowFromPoint(QPoint point)
{
    const QRect data = getDataRect();
    if (!data.contains(point))
        return -1;
    return grid_.rowAt(grid_.verticalOffset() + point.y() - data.top());
}

int CMultilineList::columnFromPoint(QPoint point) const
{
    const QRect data = getDataRect();
    if (!data.contains(point))
        return -1;
    return grid_.columnAt(point.x() - data.left() + grid_.horizontalOffset());
}

void CMultilineList::relayout()
{
    update();
    computeRowHeights();
    updateScrollBars();
    layoutChildren();
}

void CMultilineList::onVScroll(int code, int position)
{
    computeRowHeights();
    grid_.scrollVertical(code, position, getDataRect().height());
    update();
    updateScrollBars();
}

void CMultilineList::onHScroll(int code, int position)
{
    grid_.scrollHorizontal(code, position, getDataRect().width());
    update();
    updateScrollBars();
}

bool CMultilineList::ensureSurface()
{
    if (surface_.isValid() && surface_.width() == width() && surface_.height() == height())
        return true;
    surface_.create(width(), height());
    return surface_.isValid();
}

void CMultilineList::paintEvent(QPaintEvent*)
{
    if (!ensureSurface())
        return;
    computeRowHeights();
    const QRect data = getDataRect();
    {
        QPainter p(surface_.image());
        p.setFont(font());
        paintRows(p, data);
    }
    QPainter painter(this);
    painter.drawImage(data.topLeft(), *surface_.image(), data);
}

void CMultilineList::paintRows(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(kBackground));
    const QPen gridPen(QColor(kGrid), 1);
    const int offset = grid_.verticalOffset();
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    int row = grid_.rowAt(offset);
    if (row < 0)
        return;
    int top = area.top() + grid_.rowTop(row) - offset;
    const int firstRow = row;
    for (; row < grid_.rowCount() && top <= areaBottom; ++row) {
        const int height = grid_.rowHeight(row);
        const int left = area.left() - grid_.horizontalOffset();
        const int right = left + grid_.totalWidth();
        const int bottom = top + height;
        const bool selected = row == grid_.selectedRow();
        if (selected)
            p.fillRect(QRect(left, top, right - left, height), QColor(kSelection));
        else if (row % 2 == 0)
            p.fillRect(QRect(left, top, right - left, height), QColor(kShade));
        p.setPen(QColor(selected ? kSelectedText : kText));
        int x = left;
        for (int c = 0; c < grid_.columnCount(); ++c) {
            const int w = grid_.columnWidth(c);
            const QRect cell = QRect(x, top, w, bottom - 1 - top).adjusted(2, 2, -2, -2);
            const MultilineGrid::Cell content = grid_.cell(c, row);
            if (content.image && !content.image->isNull()) {
                // Fitted to the box by its longer side; not clipped to the cell.
                const int iw = content.image->width(), ih = content.image->height();
                int bw = grid_.imageBoxWidth(), bh = grid_.imageBoxHeight();
                if (ih > iw)
                    bw = iw * grid_.imageBoxWidth() / ih;
                else if (iw > ih)
                    bh = ih * grid_.imageBoxHeight() / iw;
                p.drawImage(QRect(cell.topLeft(), QSize(bw, bh)), *content.image);
            } else {
                p.drawText(QRectF(cell), layoutText(content.text), wrapOption(grid_.column(c).alignment));
            }
            x += w;
        }
        p.setPen(gridPen);
        p.drawLine(area.left(), bottom, right - 1, bottom);
        if (row != firstRow)
            p.drawLine(area.left(), top, right - 1, top);
        x = left;
        for (int c = 0; c < grid_.columnCount(); ++c) {
            const int columnLeft = x;
            x += grid_.columnWidth(c);
            if (columnLeft <= areaRight)
                p.drawLine(x - 1, top, x - 1, bottom - 1);
        }
        top = bottom;
    }
}

void CMultilineList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    updateScrollBars();
}

void CMultilineList::wheelEvent(QWheelEvent* event)
{
    computeRowHeights();
    grid_.wheel(event->angleDelta().y(), getDataRect().height());
    update();
    updateScrollBars();
    QWidget::wheelEvent(event);
}

void CMultilineList::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    computeRowHeights();
    const int row = rowFromPoint(event->position().toPoint());
    grid_.setSelectedRow(row);
    update();
    updateScrollBars();
    if (row >= 0)
        ensureRowVisible(row);
    notify(kClicked);
}

void CMultilineList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        notify(kDoubleClicked);
}

void CMultilineList::notify(int code)
{
    const int id = MFCUtil::controlId(this) & 0xFFFF;
    QMetaObject::invokeMethod(this, [this, id, code] { emit commandNotified(id, code); }, Qt::QueuedConnection);
}

bool CMultilineList::eventFilter(QObject* watched, QEvent* event)
{
    // The end of a divider drag.
    if (watched == header_->viewport() && event->type() == QEvent::MouseButtonRelease && tracking_) {
        tracking_ = false;
        grid_.forgetRowHeights();
        computeRowHeights();
        update();
        updateScrollBars();
    }
    return QWidget::eventFilter(watched, event);
}
