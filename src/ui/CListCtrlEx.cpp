#include "ui/CListCtrlEx.h"

#include "settings/IniFile.h"
#include "ui/BmpDC.h"
#include "ui/SysDraw.h"
#include "ui/base/TreeItem.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kItemRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

Qt::Alignment alignmentOf(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Owner-drawn rows are one text line high with a margin above and below.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height() + 2 * CListCtrlEx::kRowMargin);
        return size;
    }
};

} // namespace

CListCtrlEx::CListCtrlEx(const ColumnKeyEntry* table, QWidget* parent) : QTreeWidget(parent), columns_(table)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);  // full-row selection
    setSortingEnabled(false);
    setColumnCount(0);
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
        setItemDelegate(new RowHeightDelegate(this));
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
    clear();
    setColumnCount(0);
    columns_.setColumns(columnList, sortList, extraColumns);
    const auto& shown = columns_.columns();
    setColumnCount(int(shown.size()));
    for (int i = 0; i < int(shown.size()); ++i) {
        const ColumnKeyEntry& e = *shown[std::size_t(i)];
        headerItem()->setText(i, QString::fromStdString(columns_.titleOf(e)));
        headerItem()->setTextAlignment(i, alignmentOf(e.alignment));
        setColumnWidth(i, e.defaultWidth);
    }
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

bool CListCtrlEx::fillCells(QTreeWidgetItem* row, const TreeItem& item)
{
    int column = columns_.leadingColumns();
    for (const ColumnKeyEntry* e : columns_.columns()) {
        if (e->itemColumn < 0)
            continue;
        if (column >= columnCount())
            return false;
        row->setText(column, QString::fromStdString(item.getValue(e->itemColumn, maskFlags_)));
        row->setTextAlignment(column, alignmentOf(e->alignment));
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
    auto* rowItem = new QTreeWidgetItem;
    rowItem->setText(0, QString::fromUtf8(firstText ? firstText : ""));
    rowItem->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    rowItem->setData(0, kImageRole, image == -1 ? 0 : image);
    insertTopLevelItem(std::clamp(row, 0, topLevelItemCount()), rowItem);
    return fillCells(rowItem, *item);
}

TreeItem* CListCtrlEx::itemOfRow(int row) const
{
    const QTreeWidgetItem* rowItem = topLevelItem(row);
    return rowItem ? reinterpret_cast<TreeItem*>(rowItem->data(0, kItemRole).value<quintptr>()) : nullptr;
}

bool CListCtrlEx::refreshRow(int row, int image)
{
    TreeItem* item = itemOfRow(row);
    if (!item)
        return false;
    QTreeWidgetItem* rowItem = topLevelItem(row);
    const auto& shown = columns_.columns();
    for (int i = 0; i < int(shown.size()); ++i) {
        if (i == 0 && image >= 0)
            rowItem->setData(0, kImageRole, image);
        if (shown[std::size_t(i)]->itemColumn >= 0)
            rowItem->setText(i, QString::fromStdString(item->getValue(shown[std::size_t(i)]->itemColumn, maskFlags_)));
    }
    return true;
}

bool CListCtrlEx::setCellText(int row, int column, const char* text)
{
    QTreeWidgetItem* rowItem = topLevelItem(row);
    if (!rowItem || column < 0 || column >= columnCount())
        return false;
    rowItem->setText(column, QString::fromUtf8(text ? text : ""));
    return true;
}

void CListCtrlEx::sort()
{
    if (!columns_.isSorting())
        return;
    std::vector<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    const auto recordOf = [](const QTreeWidgetItem* r) {
        return reinterpret_cast<const TreeItem*>(r->data(0, kItemRole).value<quintptr>());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const TreeItem* ia = recordOf(a);
        const TreeItem* ib = recordOf(b);
        return ia && ib && columns_.compare(*ia, *ib) < 0;
    });
    for (QTreeWidgetItem* r : rows)
        addTopLevelItem(r);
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
        headerItem()->setIcon(i, image >= 0 && image < int(sortImages_.size()) ? sortImages_[std::size_t(image)] : QIcon());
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
        titles.push_back(headerItem()->text(i).left(256).toStdString());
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
    const QTreeWidgetItem* rowItem = topLevelItem(row);
    if (!rowItem)
        return;
    const auto& shown = columns_.columns();
    const int alignment = column < int(shown.size()) ? shown[std::size_t(column)]->alignment : 0;
    QRect box = cell;
    if (alignment == 2)
        box.adjust(2, 0, -2, 0);
    else if (alignment == 1)
        box.adjust(0, 0, -2, 0);
    else
        box.adjust(2, 0, 0, 0);
    const QString text = painter.fontMetrics().elidedText(rowItem->text(column), Qt::ElideRight, box.width());
    painter.drawText(box, int(alignmentOf(alignment)) | Qt::TextSingleLine, text);
}

void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ownerDrawn_) {
        QTreeWidget::drawRow(painter, option, index);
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
            if (right > 0)
                drawSubItem(p, row, i, QRect(x, 0, right - x, height));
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
    return QTreeWidget::eventFilter(watched, event);
}
