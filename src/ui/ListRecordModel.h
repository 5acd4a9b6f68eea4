#pragma once

// The rows of a report list: one record per row with the texts of its cells
// as last filled, the row's image index, and the header's titles,
// alignments and sort marks. Rows keep the order they were inserted or
// arranged in; sorting hands in a new order.

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <vector>

class TreeItem;

class ListRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit ListRecordModel(QObject* parent = nullptr);
    ~ListRecordModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // New columns; every row goes.
    void setColumns(std::vector<Column> columns);
    void setHeaderIcon(int column, const QIcon& icon);
    QString headerTitle(int column) const;
    QIcon headerIcon(int column) const;

    // A row for the record (not owned) at row (clamped to the rows there
    // are), its first cell holding firstText.
    int insertRecord(int row, TreeItem* record, int image, const QString& firstText);
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    void setImage(int row, int image);
    int image(int row) const;
    TreeItem* record(int row) const;
    bool hasCell(int row, int column) const;

    // Rearranges the rows: order[i] is the current row that becomes row i.
    // Persistent indexes follow their rows.
    void arrange(const std::vector<int>& order);

private:
    struct Row {
        TreeItem* record = nullptr;
        int image = 0;
        std::vector<QString> cells;
    };

    std::vector<Column> columns_;
    std::vector<QIcon> icons_;
    std::vector<Row> rows_;
};
