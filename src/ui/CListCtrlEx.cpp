#include "ui/CListCtrlEx.h"

#include "settings/IniFile.h"
#include "ui/BmpDC.h"
#include "ui/ListRecordModel.h"
#include "ui/SysDraw.h"
#include "ui/base/TreeItem.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

Qt::Alignment alignmentOf(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Orders the records by the list's sort keys; the first key that tells two
// records apart decides. The order is computed on request only, so rows
// inserted later stay where they were put until the next sort.
class RecordOrderProxy : public QSortFilterProxyModel {
public:
    RecordOrderProxy(const ListColumns& columns, const ListRecordModel& records, QObject* parent)
        : QSortFilterProxyModel(parent), columns_(columns), records_(records)
    {
        setDynamicSortFilter(false);
        setSourceModel(const_cast<ListRecordModel*>(&records));
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const TreeItem* a = records_.record(left.row());
        const TreeItem* b = records_.record(right.row());
        return a && b && columns_.compare(*a, *b) < 0;
    }

private:
    const ListColumns& columns_;
    const ListRecordModel& records_;
};

// The cells of owner-drawn lists: one text line high with a margin above and
// below, painted by the list's drawSubItem.
class OwnerDrawnCellDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawnCellDelegate(CListCtrlEx& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height() + 2 * CListCtrlEx::kRowMargin);
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        list_.drawSubItem(*painter, index.row(), index.column(), option.rect);
    }

private:
    CListCtrlEx& list_;
};

} // namespace

CListCtrlEx::CListCtrlEx(const ColumnKeyEntry* table, QWidget* parent)
    : QTreeView(parent), columns_(table), records_(new ListRecordModel(this)),
      order_(new RecordOrderProxy(columns_, *records_, this))
{
    setModel(order_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);  // full-row selection
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    header()->setMinimumSectionSize(0);  // a stored width of 0 hides a column
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortByColumn(section, true, shiftAtClick_); });
}

CListCtrlEx::~CListCtrlEx() = default;

bool CListCtrlEx::create(QWidget* parent, const QRect& rect, int id, bool ownerDrawn, bool multipleSelection)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("c%1").arg(id));
    setGeometry(rect);
    setSelectionMode(multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    ownerDrawn_ = ownerDrawn;
    if (ownerDrawn)
        setItemDelegate(new OwnerDrawnCellDelegate(*this));
    show();
    return true;
}

void CListCtrlEx::setSortImages(const QImage& strip, int imageWidth, COLORREF maskColour)
{
    sortImages_.clear();
    if (imageWidth <= 0)
        return;
    QImage withAlpha = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = qRgb(int(colorRed(maskColour)), int(colorGreen(maskColour)), int(colorBlue(maskColour)));
    for (int y = 0; y < withAlpha.height(); ++y)
        for (int x = 0; x < withAlpha.width(); ++x)
            if ((withAlpha.pixel(x, y) & 0xffffff) == (mask & 0xffffff))
                withAlpha.setPixel(x, y, 0);
    for (int x = 0; x + imageWidth <= withAlpha.width(); x += imageWidth)
        sortImages_.emplace_back(QPixmap::fromImage(withAlpha.copy(x, 0, imageWidth, withAlpha.height())));
    updateSortMarks();
}

void CListCtrlEx::loadTitleOverrides(const IniFile& ini, const std::string& section)
{
    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, "");
    for (const std::string& key : keys)
        columns_.loadTitleOverride(key, ini.getValue(section, key, ""));
}

void CListCtrlEx::loadColumns(const IniFile& ini, const std::string& section, const std::string& listKey,
                              const std::string& defaultList, const std::string& sortKey,
                              const std::string& defaultSort, const std::vector<std::string>& extraColumns)
{
    setColumns(ini.getValue(section, listKey, defaultList), ini.getValue(section, sortKey, defaultSort),
               extraColumns);
}

void CListCtrlEx::loadColumns(const IniFile& ini, const std::string& section, const std::string& listKey,
                              const std::string& defaultList, const std::string& sortKey,
                              const std::string& defaultSort, const char* extraColumn)
{
    std::vector<std::string> extras;
    if (extraColumn && *extraColumn)
        extras.emplace_back(extraColumn);
    loadColumns(ini, section, listKey, defaultList, sortKey, defaultSort, extras);
}

void CListCtrlEx::setColumns(const std::string& columnList, const std::string& sortList,
                             const std::vector<std::string>& extraColumns)
{
    columns_.setColumns(columnList, sortList, extraColumns);
    std::vector<ListRecordModel::Column> titles;
    for (const ColumnKeyEntry* e : columns_.columns())
        titles.push_back({QString::fromStdString(columns_.titleOf(*e)), alignmentOf(e->alignment)});
    records_->setColumns(std::move(titles));
    const auto& shown = columns_.columns();
    for (int i = 0; i < int(shown.size()); ++i)
        setColumnWidth(i, shown[std::size_t(i)]->defaultWidth);
    if (columns_.isSorting()) {
        updateSortMarks();
        sort();
    }
}

void CListCtrlEx::clearColumns()
{
    columns_.clear();
}

void CListCtrlEx::loadColumnWidths(const IniFile& ini, const std::string& section)
{
    const auto& shown = columns_.columns();
    for (int i = 0; i < int(shown.size()); ++i) {
        const int width = ini.getInt(section, ListColumns::widthKey(*shown[std::size_t(i)]), -1, 0, 0);
        if (width >= 0)
            setColumnWidth(i, width & 0xFFFF);
    }
}

void CListCtrlEx::saveColumnWidths(IniFile& ini, const std::string& section) const
{
    const auto& shown = columns_.columns();
    for (int i = 0; i < int(shown.size()); ++i)
        ini.setInt(section, ListColumns::widthKey(*shown[std::size_t(i)]), columnWidth(i));
}

int CListCtrlEx::rowCount() const
{
    return order_->rowCount();
}

int CListCtrlEx::columnCount() const
{
    return order_->columnCount();
}

int CListCtrlEx::recordRow(int row) const
{
    const QModelIndex shown = order_->index(row, 0);
    return shown.isValid() ? order_->mapToSource(shown).row() : -1;
}

std::string CListCtrlEx::getItemText(int row, int column) const
{
    return records_->cellText(recordRow(row), column).toStdString();
}

bool CListCtrlEx::fillCells(int row, const TreeItem& item)
{
    int column = columns_.leadingColumns();
    for (const ColumnKeyEntry* e : columns_.columns()) {
        if (e->itemColumn < 0)
            continue;
        if (column >= columnCount())
            return false;
        records_->setCellText(row, column, QString::fromStdString(item.getValue(e->itemColumn, maskFlags_)));
        ++column;
    }
    return true;
}

bool CListCtrlEx::insertRow(int row, TreeItem* item, int image)
{
    return insertRowWithText(row, "", item, image);
}

bool CListCtrlEx::insertRowWithText(int row, const char* firstText, TreeItem* item, int image)
{
    if (isFiltered(item))
        return true;
    if (!item || columnCount() == 0)
        return false;
    // Between sorts the list shows the records in the model's own order.
    const int at = records_->insertRecord(row, item, image == -1 ? 0 : image,
                                          QString::fromUtf8(firstText ? firstText : ""));
    return fillCells(at, *item);
}

TreeItem* CListCtrlEx::itemOfRow(int row) const
{
    return records_->record(recordRow(row));
}

bool CListCtrlEx::refreshRow(int row, int image)
{
    const int at = recordRow(row);
    const TreeItem* item = records_->record(at);
    if (!item)
        return false;
    const auto& shown = columns_.columns();
    for (int i = 0; i < int(shown.size()); ++i) {
        if (i == 0 && image >= 0)
            records_->setImage(at, image);
        const int itemColumn = shown[std::size_t(i)]->itemColumn;
        if (itemColumn >= 0)
            records_->setCellText(at, i, QString::fromStdString(item->getValue(itemColumn, maskFlags_)));
    }
    return true;
}

bool CListCtrlEx::setCellText(int row, int column, const char* text)
{
    const int at = recordRow(row);
    if (!records_->hasCell(at, column))
        return false;
    records_->setCellText(at, column, QString::fromUtf8(text ? text : ""));
    return true;
}

void CListCtrlEx::sort()
{
    if (!columns_.isSorting() || columnCount() == 0)
        return;
    // The proxy orders the rows (stably, from their present order); the
    // model then takes that order as its own, so that later insertions land
    // at the row they name.
    order_->sort(0, Qt::AscendingOrder);
    std::vector<int> order;
    order.reserve(std::size_t(order_->rowCount()));
    for (int r = 0; r < order_->rowCount(); ++r)
        order.push_back(order_->mapToSource(order_->index(r, 0)).row());
    order_->sort(-1);
    records_->arrange(order);
}

void CListCtrlEx::sortByColumn(int column, bool byClick, bool shiftDown)
{
    if (!columns_.sortByColumn(column, byClick, shiftDown))
        return;
    updateSortMarks();
    sort();
}

void CListCtrlEx::updateSortMarks()
{
    for (int i = 0; i < columnCount(); ++i) {
        const int image = columns_.sortMarkImage(i);
        const bool marked = image >= 0 && image < int(sortImages_.size());
        records_->setHeaderIcon(i, marked ? sortImages_[std::size_t(image)] : QIcon());
    }
}

bool CListCtrlEx::isFiltered(const TreeItem* item) const
{
    return item && columns_.isFiltered(*item);
}

std::string CListCtrlEx::getFilterText() const
{
    std::vector<std::string> titles;
    for (int i = 0; i < columnCount(); ++i)
        titles.push_back(records_->headerTitle(i).left(256).toStdString());
    return columns_.filterText(titles);
}

QColor CListCtrlEx::getRowBackColor(bool selected) const
{
    return selected ? MFCUtil::sysColor(MFCUtil::SysColor::Highlight) : palette().color(QPalette::Base);
}

QColor CListCtrlEx::getRowTextColor(bool selected) const
{
    return selected ? MFCUtil::sysColor(MFCUtil::SysColor::HighlightText)
                    : MFCUtil::sysColor(MFCUtil::SysColor::WindowText);
}

void CListCtrlEx::drawRowOverlay(QPainter&, int, bool, const QRect&) const {}

void CListCtrlEx::drawSubItem(QPainter& painter, int row, int column, const QRect& cell) const
{
    const auto& shown = columns_.columns();
    const int alignment = column < int(shown.size()) ? shown[std::size_t(column)]->alignment : 0;
    QRect box = cell;
    if (alignment == 2)
        box.adjust(2, 0, -2, 0);
    else if (alignment == 1)
        box.adjust(0, 0, -2, 0);
    else
        box.adjust(2, 0, 0, 0);
    const QString text =
        painter.fontMetrics().elidedText(records_->cellText(recordRow(row), column), Qt::ElideRight, box.width());
    painter.drawText(box, int(alignmentOf(alignment)) | Qt::TextSingleLine, text);
}

void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ownerDrawn_) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const int n = header()->count();
    if (n < 1)
        return;
    const int width = std::min(viewport()->width(), option.rect.width());
    const int height = option.rect.height();
    if (width <= 0 || height <= 0)
        return;
    if (!rowSurface_)
        rowSurface_ = std::make_unique<BmpDC>();
    rowSurface_->create(width, height);
    QImage* surface = rowSurface_->image();
    if (!surface)
        return;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const int row = index.row();
    {
        QPainter p(surface);
        p.setFont(font());
        p.fillRect(0, 0, width, height, getRowBackColor(selected));
        p.setPen(getRowTextColor(selected));
        // Cells right of the visible part are not drawn.
        int x = -header()->offset();
        for (int i = 0; i < n; ++i) {
            const int right = x + header()->sectionSize(i);
            if (right > 0) {
                QStyleOptionViewItem cell = option;
                cell.rect = QRect(x, 0, right - x, height);
                const QModelIndex at = index.siblingAtColumn(i);
                itemDelegateForIndex(at)->paint(&p, cell, at);
            }
            if (right > width)
                break;
            x = right;
        }
        drawRowOverlay(p, row, selected, QRect(option.rect.left(), 0, option.rect.width(), height));
    }
    painter->drawImage(0, option.rect.top(), *surface, 0, 0, width, height);
}

bool CListCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header()->viewport()) {
        // A left click on a title sorts by it (Shift appends a key); a right
        // press on the header adds or flips a key.
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int section = header()->logicalIndexAt(mouse->position().toPoint());
            if (event->type() == QEvent::MouseButtonRelease)
                shiftAtClick_ = mouse->modifiers() & Qt::ShiftModifier;  // for the click that follows
            else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
                sortByColumn(section, false);
        }
    }
    return QTreeView::eventFilter(watched, event);
}
