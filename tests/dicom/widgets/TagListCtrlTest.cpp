// The tag viewer's list on the offscreen platform: a multi-level sequence
// file's rows, the filter, copying a column and the stored column widths.
#include "dicom/CTagDic.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"
#include "dicom/widgets/TagListCtrl.h"
#include "settings/IniFileManager.h"
#include "util/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

class TagListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        dictionary.addTag(0x0008, 0x1115, "SQ", "Referenced Series Sequence");
        dictionary.addTag(0x0020, 0x000E, "UI", "Series Instance UID");
        dictionary.addTag(0x0010, 0x0010, "PN", "Patient's Name");
        meta.putValue(0x0010, SFVR::UI, "1.2.840.10008.1.2.1\0", 20);
        set.setString(0x0010, 0x0010, "PN", "Doe^John");
        SFElementSet* item = set.putSequence(0x0008, 0x1115)->addItem();
        item->setString(0x0020, 0x000E, "UI", "1.2.3");
        SFElementSQ* inner = item->putSequence(0x0008, 0x1115);
        inner->addItem()->setString(0x0020, 0x000E, "UI", "1.2.3.1");
        inner->addItem()->setString(0x0020, 0x000E, "UI", "1.2.3.2");
        list.setupColumns();
    }

    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out.push_back(list.topLevelItem(i)->text(c).toStdString());
        return out;
    }

    CTagDic dictionary;
    SFElementGroup meta{0x0002};
    SFElementSet set;
    TagListCtrl list;
};

TEST_F(TagListCtrlTest, ShowsTheRowsOfAMultiLevelSequence)
{
    EXPECT_EQ(list.headerItem()->text(0), "Tag");
    EXPECT_EQ(list.headerItem()->text(3), "Meaning");
    EXPECT_EQ(list.headerItem()->text(4), "Value");
    list.setDataSet(&meta, &set, &dictionary, nullptr);
    EXPECT_EQ(column(0), (std::vector<std::string>{"0002,0010", "0008,1115", ">0008,1115", ">>0020,000E",
                                                   ">0008,1115", ">>0020,000E", ">0020,000E", "0010,0010"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"", "", "0", "", "1", "", "", ""}));
    EXPECT_EQ(column(4)[5], "1.2.3.2");
    EXPECT_EQ(list.topLevelItem(7)->data(0, Qt::UserRole).value<quintptr>(),
              reinterpret_cast<quintptr>(set.find(0x0010, 0x0010)));
    list.setDataSet(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(TagListCtrlTest, FilterAndCopy)
{
    list.setDataSet(&meta, &set, &dictionary, nullptr);
    EXPECT_FALSE(list.copyToClipboard(TagListCtrl::kColumnValue));
    list.setFilter("1.2.3.");
    EXPECT_EQ(column(0), (std::vector<std::string>{">>0020,000E", ">>0020,000E"}));
    QTreeWidgetItem* first = list.topLevelItem(0);
    list.setFilter("1.2.3.");  // the same text keeps the rows
    EXPECT_EQ(list.topLevelItem(0), first);
    list.setCurrentItem(list.topLevelItem(1));
    ASSERT_TRUE(list.copyToClipboard(TagListCtrl::kColumnValue));
    EXPECT_EQ(QApplication::clipboard()->text(), "1.2.3.2");
    ASSERT_TRUE(list.copyToClipboard(TagListCtrl::kColumnMeaning));
    EXPECT_EQ(QApplication::clipboard()->text(), "Series Instance UID");
    list.setFilter("");
    EXPECT_EQ(list.topLevelItemCount(), 8);
}

TEST_F(TagListCtrlTest, ColumnWidthsPersist)
{
    IniFileManager ini;
    list.loadColumnWidths(ini, "TAGVIEW");
    EXPECT_EQ(list.columnWidth(TagListCtrl::kColumnMeaning), 100);
    EXPECT_EQ(list.columnWidth(TagListCtrl::kColumnValue), 200);
    list.setColumnWidth(TagListCtrl::kColumnMeaning, 140);
    list.setColumnWidth(TagListCtrl::kColumnValue, 260);
    list.saveColumnWidths(ini, "TAGVIEW");
    EXPECT_EQ(ini.getValue("TAGVIEW", "WIDTH:MEAN", ""), "140");
    TagListCtrl other;
    other.setupColumns();
    other.loadColumnWidths(ini, "TAGVIEW");
    EXPECT_EQ(other.columnWidth(TagListCtrl::kColumnValue), 260);
    ini.clear();
}

} // namespace
