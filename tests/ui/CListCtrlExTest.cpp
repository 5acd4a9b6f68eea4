#include "ui/CListCtrlEx.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "ui/SysDraw.h"
#include "ui/base/TreeItem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const ColumnKeyEntry kTable[] = {
    {"Mark", "Mark", -1, 0, 2, 20},
    {"ID", "PATIENT_ID", 0, TreeItem::kCompareNumber, 0, 80},
    {"Name", "NAME", 1, TreeItem::kCompareText, 0, 120},
    {"Age", "AGE", 2, TreeItem::kCompareNormalised, 1, 40},
    {"", nullptr, 0, 0, 0, 0},
};

struct ListFixture : TempDirTest {
    QWidget parent;
    CListCtrlEx list{kTable};
    std::vector<std::unique_ptr<TreeItem>> records;

    void SetUp() override
    {
        parent.resize(500, 300);
        ASSERT_TRUE(list.create(&parent, QRect(0, 0, 480, 280), 1400, false, true));
        parent.show();
    }
    TreeItem* record(const std::string& id, const std::string& name, const std::string& age)
    {
        records.push_back(std::make_unique<TreeItem>());
        records.back()->setValueString(0, id);
        records.back()->setValueString(1, name);
        records.back()->setValueString(2, age);
        return records.back().get();
    }
    void fill()
    {
        ASSERT_TRUE(list.insertRow(0, record("10", "Sato", "40"), -1));
        ASSERT_TRUE(list.insertRow(1, record("9", "Abe", ""), -1));
        ASSERT_TRUE(list.insertRow(2, record("11", "Sato", "30"), -1));
        list.sort();
    }
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < list.rowCount(); ++r)
            texts.push_back(list.getItemText(r, c));
        return texts;
    }
    std::string title(int c) { return list.model()->headerData(c, Qt::Horizontal).toString().toStdString(); }
    QIcon mark(int c) { return list.model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>(); }
    void headerMouse(QEvent::Type type, int section, Qt::MouseButton button, Qt::KeyboardModifiers mods)
    {
        QHeaderView* h = list.header();
        const QPoint p(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QMouseEvent e(type, QPointF(p), QPointF(h->viewport()->mapToGlobal(p)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
        QApplication::sendEvent(h->viewport(), &e);
    }
    void headerClick(int section, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        headerMouse(QEvent::MouseButtonPress, section, Qt::LeftButton, mods);
        headerMouse(QEvent::MouseButtonRelease, section, Qt::LeftButton, mods);
    }
};

} // namespace

TEST_F(ListFixture, ColumnsAndSortKeysComeFromTheSettings)
{
    IniFileManager ini;
    ini.setValue("PATIENTLIST", "LIST", "PATIENT_ID,NAME,X");
    ini.setValue("PATIENTLIST", "SORT", "-NAME,PATIENT_ID");
    IniFileManager titles;
    titles.setValue("TITLES", "NAME", "Patient name");
    list.loadTitleOverrides(titles, "TITLES");
    list.loadColumns(ini, "PATIENTLIST", "LIST", "", "SORT", "PATIENT_ID", "Patient.Mark");
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(title(1), "ID");
    EXPECT_EQ(title(2), "Patient name");
    EXPECT_EQ(list.columnWidth(2), 120);
    EXPECT_EQ(list.columnSet().sortMarkImage(2), 0);
    EXPECT_EQ(list.columnSet().sortMarkImage(1), 6);

    // Sort-mark icons from a strip of ten marks.
    QImage strip(120, 10, QImage::Format_RGB32);
    strip.fill(qRgb(192, 192, 192));
    strip.setPixel(3, 3, qRgb(0, 0, 0));
    list.setSortImages(strip, 12, makeColorRef(192, 192, 192));
    EXPECT_FALSE(mark(2).isNull());
    EXPECT_TRUE(mark(0).isNull());

    fill();
    // Name descending first, then the ID as a number; the mark column is empty.
    EXPECT_EQ(column(2), (std::vector<std::string>{"Sato", "Sato", "Abe"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"10", "11", "9"}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"", "", ""}));
}

TEST_F(ListFixture, HeaderClicksChangeTheSortKeys)
{
    list.setColumns("PATIENT_ID,NAME,AGE", "PATIENT_ID", {});
    fill();
    EXPECT_EQ(column(0), (std::vector<std::string>{"9", "10", "11"}));
    headerClick(0);  // the primary key flips
    EXPECT_EQ(column(0), (std::vector<std::string>{"11", "10", "9"}));
    headerClick(1);  // the only key; equal names keep their order
    EXPECT_EQ(column(0), (std::vector<std::string>{"9", "11", "10"}));
    headerMouse(QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::NoModifier);  // appended
    EXPECT_EQ(list.columnSet().sortKeys().size(), 2u);
    list.sortByColumn(2, false);  // flipped: Sato 40 before Sato 30
    EXPECT_EQ(column(0), (std::vector<std::string>{"9", "10", "11"}));
    headerClick(2, Qt::ShiftModifier);  // Shift+click flips it back
    EXPECT_EQ(column(0), (std::vector<std::string>{"9", "11", "10"}));

    // A right press right of the last title does nothing.
    QHeaderView* h = list.header();
    const QPoint beyond(h->length() + 20, h->height() / 2);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(beyond), QPointF(h->viewport()->mapToGlobal(beyond)),
                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &e);
    EXPECT_EQ(list.columnSet().sortKeys().size(), 2u);
}

TEST_F(ListFixture, WithoutASortListRowsStayInInsertionOrder)
{
    list.setColumns("PATIENT_ID,NAME", "", {});
    fill();
    headerClick(0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"10", "9", "11"}));
}

TEST_F(ListFixture, WidthsRoundTripThroughTheSettingsFile)
{
    list.setColumns("PATIENT_ID,NAME,AGE", "", {});
    list.setColumnWidth(0, 55);
    list.setColumnWidth(1, 0);  // hidden
    IniFileManager ini;
    list.saveColumnWidths(ini, "PATIENTLIST");
    const std::string path = (tmp / "QXUser.ini").string();
    ASSERT_TRUE(ini.save(path.c_str(), 0, 0));
    EXPECT_NE(TempDir::read(path).find("colWidth:PATIENT_ID=55"), std::string::npos);

    IniFileManager back;
    ASSERT_TRUE(back.openFile(path.c_str(), 0));
    CListCtrlEx again(kTable);
    ASSERT_TRUE(again.create(&parent, QRect(0, 0, 300, 200), 1401, false, false));
    again.setColumns("PATIENT_ID,NAME,AGE,Mark", "", {});
    again.loadColumnWidths(back, "PATIENTLIST");
    EXPECT_EQ(again.columnWidth(0), 55);
    EXPECT_EQ(again.columnWidth(1), 0);
    EXPECT_EQ(again.columnWidth(2), 40);
    EXPECT_EQ(again.columnWidth(3), 20);  // no stored key: the default

    // A negative stored width keeps the default too.
    back.setInt("PATIENTLIST", "colWidth:Mark", -5);
    again.loadColumnWidths(back, "PATIENTLIST");
    EXPECT_EQ(again.columnWidth(3), 20);
}

TEST_F(ListFixture, FilteredRecordsAreNotInserted)
{
    list.setColumns("PATIENT_ID,NAME", "", {});
    list.setFilter({"", "Sato"});
    EXPECT_TRUE(list.insertRow(0, record("1", "Abe", ""), -1));
    EXPECT_TRUE(list.insertRow(0, record("2", "Sato", ""), -1));
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.getFilterText(), "Name=Sato");
    list.clearFilter();
    EXPECT_EQ(list.getFilterText(), "");

    // Rows follow their records again on refresh.
    list.itemOfRow(0)->setValueString(1, "Sato Taro");
    EXPECT_TRUE(list.refreshRow(0, 2));
    EXPECT_EQ(list.getItemText(0, 1), "Sato Taro");
    EXPECT_FALSE(list.refreshRow(5, -1));
    EXPECT_TRUE(list.setCellText(0, 0, "x"));
    EXPECT_FALSE(list.setCellText(0, 9, "x"));
}

TEST_F(ListFixture, OwnerDrawnRowsUseTheSelectionColours)
{
    CListCtrlEx drawn(kTable);
    ASSERT_TRUE(drawn.create(&parent, QRect(0, 0, 300, 200), 1402, true, false));
    drawn.setColumns("PATIENT_ID,NAME", "", {});
    ASSERT_TRUE(drawn.insertRow(0, record("1", "Abe", ""), -1));
    ASSERT_TRUE(drawn.insertRow(1, record("2", "Ito", ""), -1));
    drawn.setCurrentIndex(drawn.model()->index(1, 0));
    const QRect first = drawn.visualRect(drawn.model()->index(0, 0));
    const QRect second = drawn.visualRect(drawn.model()->index(1, 0));
    EXPECT_EQ(second.height(), drawn.fontMetrics().height() + 2 * CListCtrlEx::kRowMargin);
    const QImage face = drawn.viewport()->grab().toImage();
    EXPECT_EQ(face.pixel(250, second.center().y()), MFCUtil::sysColor(MFCUtil::SysColor::Highlight).rgb());
    EXPECT_EQ(face.pixel(250, first.center().y()), drawn.palette().color(QPalette::Base).rgb());
}

TEST_F(ListFixture, RowsKeepTheirRecordsAndSelectionThroughASort)
{
    list.setColumns("PATIENT_ID,NAME", "NAME", {});
    fill();
    ASSERT_EQ(column(1), (std::vector<std::string>{"Abe", "Sato", "Sato"}));
    list.setCurrentIndex(list.model()->index(0, 0));  // Abe
    TreeItem* abe = list.itemOfRow(0);
    list.sortByColumn(1, true);  // descending
    EXPECT_EQ(column(1), (std::vector<std::string>{"Sato", "Sato", "Abe"}));
    EXPECT_EQ(list.itemOfRow(2), abe);
    EXPECT_EQ(list.currentIndex().row(), 2);
    EXPECT_TRUE(list.selectionModel()->isRowSelected(2, QModelIndex()));

    // A row inserted after the sort stays where it was put until the next sort.
    ASSERT_TRUE(list.insertRow(0, record("1", "Ito", ""), -1));
    EXPECT_EQ(column(1), (std::vector<std::string>{"Ito", "Sato", "Sato", "Abe"}));
    list.sort();
    EXPECT_EQ(column(1), (std::vector<std::string>{"Sato", "Sato", "Ito", "Abe"}));
    EXPECT_EQ(list.itemOfRow(3), abe);
}

namespace {

// Records the cells it is asked to draw and marks each row with an overlay.
struct TracingList : CListCtrlEx {
    using CListCtrlEx::CListCtrlEx;
    mutable std::vector<std::pair<int, int>> cells;
    void drawSubItem(QPainter& painter, int row, int column, const QRect& cell) const override
    {
        cells.emplace_back(row, column);
        CListCtrlEx::drawSubItem(painter, row, column, cell);
    }
    void drawRowOverlay(QPainter& painter, int, bool, const QRect& row) const override
    {
        painter.fillRect(QRect(row.left(), 0, 3, row.height()), Qt::green);
    }
};

} // namespace

TEST_F(ListFixture, OwnerDrawnCellsGoThroughTheSubclassDrawing)
{
    TracingList drawn(kTable);
    ASSERT_TRUE(drawn.create(&parent, QRect(0, 0, 300, 200), 1403, true, false));
    drawn.setColumns("PATIENT_ID,NAME,AGE", "", {});
    drawn.setColumnWidth(0, 100);
    drawn.setColumnWidth(1, 250);  // the age column lies right of the visible part
    ASSERT_TRUE(drawn.insertRow(0, record("1", "Abe", "20"), -1));
    ASSERT_TRUE(drawn.insertRow(1, record("2", "Ito", "30"), -1));
    drawn.cells.clear();
    const QImage face = drawn.viewport()->grab().toImage();
    std::sort(drawn.cells.begin(), drawn.cells.end());
    drawn.cells.erase(std::unique(drawn.cells.begin(), drawn.cells.end()), drawn.cells.end());
    EXPECT_EQ(drawn.cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    const QRect second = drawn.visualRect(drawn.model()->index(1, 0));
    EXPECT_EQ(face.pixel(1, second.center().y()), QColor(Qt::green).rgb());
}
