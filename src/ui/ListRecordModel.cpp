#include "ui/ListRecordModel.h"

#include <algorithm>

ListRecordModel::ListRecordModel(QObject* parent) : QAbstractTableModel(parent) {}

ListRecordModel::~ListRecordModel() = default;

int ListRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

bool ListRecordModel::hasCell(int row, int column) const
{
    return row >= 0 && row < int(rows_.size()) && column >= 0 && column < int(columns_.size());
}

QVariant ListRecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !hasCell(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole: return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant::fromValue(columns_[std::size_t(index.column())].alignment);
    default: return {};
    }
}

QVariant ListRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole: return columns_[std::size_t(section)].title;
    case Qt::TextAlignmentRole: return QVariant::fromValue(columns_[std::size_t(section)].alignment);
    case Qt::DecorationRole: {
        const QIcon& icon = icons_[std::size_t(section)];
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default: return {};
    }
}

void ListRecordModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    rows_.clear();
    columns_ = std::move(columns);
    icons_.assign(columns_.size(), QIcon());
    endResetModel();
}

void ListRecordModel::setHeaderIcon(int column, const QIcon& icon)
{
    if (column < 0 || column >= int(icons_.size()))
        return;
    const bool wasNull = icons_[std::size_t(column)].isNull();
    if (wasNull && icon.isNull())
        return;
    icons_[std::size_t(column)] = icon;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ListRecordModel::headerTitle(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[std::size_t(column)].title : QString();
}

QIcon ListRecordModel::headerIcon(int column) const
{
    return column >= 0 && column < int(icons_.size()) ? icons_[std::size_t(column)] : QIcon();
}

int ListRecordModel::insertRecord(int row, TreeItem* record, int image, const QString& firstText)
{
    row = std::clamp(row, 0, int(rows_.size()));
    beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.record = record;
    r.image = image;
    r.cells.resize(columns_.size());
    if (!r.cells.empty())
        r.cells[0] = firstText;
    rows_.insert(rows_.begin() + row, std::move(r));
    endInsertRows();
    return row;
}

void ListRecordModel::setCellText(int row, int column, const QString& text)
{
    if (!hasCell(row, column))
        return;
    rows_[std::size_t(row)].cells[std::size_t(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString ListRecordModel::cellText(int row, int column) const
{
    return hasCell(row, column) ? rows_[std::size_t(row)].cells[std::size_t(column)] : QString();
}

void ListRecordModel::setImage(int row, int image)
{
    if (row >= 0 && row < int(rows_.size()))
        rows_[std::size_t(row)].image = image;
}

int ListRecordModel::image(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].image : 0;
}

TreeItem* ListRecordModel::record(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].record : nullptr;
}

void ListRecordModel::arrange(const std::vector<int>& order)
{
    if (order.size() != rows_.size())
        return;
    std::vector<int> newRowOf(rows_.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int from = order[i];
        if (from < 0 || from >= int(rows_.size()) || newRowOf[std::size_t(from)] != -1)
            return;  // not a permutation
        newRowOf[std::size_t(from)] = int(i);
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> arranged;
    arranged.reserve(rows_.size());
    for (int from : order)
        arranged.push_back(std::move(rows_[std::size_t(from)]));
    rows_ = std::move(arranged);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newRowOf[std::size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
