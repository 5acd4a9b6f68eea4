#include "ui/base/ListColumns.h"
#include "ui/base/TreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const ColumnKeyEntry kTable[] = {
    {"Mark", "Mark", -1, 0, 2, 20},
    {"ID", "PATIENT_ID", 0, TreeItem::kCompareNumber, 0, 80},
    {"Name", "NAME", 1, TreeItem::kCompareText, 0, 120},
    {"Age", "AGE", 2, TreeItem::kCompareNormalised, 1, 40},
    {"Size", "SIZE", 3, TreeItem::kCompareFloat, 1, 40},
    {"Sex", "SEX", 4, 0, 2, 30},
    {"", nullptr, 0, 0, 0, 0},
};

std::vector<std::string> keyNames(const ListColumns& c)
{
    std::vector<std::string> names;
    for (const ColumnKeyEntry* e : c.columns())
        names.emplace_back(e->keyName);
    return names;
}

std::unique_ptr<TreeItem> record(std::vector<std::string> values)
{
    auto item = std::make_unique<TreeItem>();
    for (std::size_t i = 0; i < values.size(); ++i)
        item->setValueString(int(i), values[i]);
    return item;
}

} // namespace

TEST(ListColumnsTest, UnknownNamesAreSkippedAndSortKeysParsed)
{
    ListColumns c(kTable);
    c.setColumns("PATIENT_ID,NAME,X", "-NAME,PATIENT_ID", {"Patient.Mark", ""});
    EXPECT_EQ(keyNames(c), (std::vector<std::string>{"Mark", "PATIENT_ID", "NAME"}));
    EXPECT_EQ(c.leadingColumns(), 1);
    ASSERT_TRUE(c.isSorting());
    EXPECT_EQ(c.sortKeys(), (std::vector<ListColumns::SortKey>{{2, true}, {1, false}}));
    EXPECT_EQ(c.sortMarkImage(2), 0);
    EXPECT_EQ(c.sortMarkImage(1), 6);
    EXPECT_EQ(c.sortMarkImage(0), -1);
    EXPECT_EQ(c.findColumn("NAME"), 2);
    EXPECT_EQ(c.findColumn("name"), -1);  // exact
}

TEST(ListColumnsTest, AtMostFiveSortKeys)
{
    ListColumns c(kTable);
    c.setColumns("PATIENT_ID,NAME,AGE,SIZE,SEX,Mark", "PATIENT_ID,NAME,AGE,SIZE,SEX,Mark", {});
    EXPECT_EQ(c.sortKeys().size(), 5u);
    EXPECT_EQ(c.sortMarkImage(5), -1);
    c.sortByColumn(5, false, false);  // a sixth key is not appended
    EXPECT_EQ(c.sortKeys().size(), 5u);
}

TEST(ListColumnsTest, ClicksAndRightPressesChangeTheKeys)
{
    ListColumns c(kTable);
    c.setColumns("PATIENT_ID,NAME,AGE", "PATIENT_ID", {});
    c.sortByColumn(0, true, false);  // the primary key flips
    EXPECT_EQ(c.sortKeys(), (std::vector<ListColumns::SortKey>{{0, true}}));
    c.sortByColumn(1, true, false);  // another column becomes the only key
    EXPECT_EQ(c.sortKeys(), (std::vector<ListColumns::SortKey>{{1, false}}));
    c.sortByColumn(2, true, true);  // Shift+click appends
    c.sortByColumn(0, false, false);  // a right press appends
    EXPECT_EQ(c.sortKeys(), (std::vector<ListColumns::SortKey>{{1, false}, {2, false}, {0, false}}));
    c.sortByColumn(2, false, false);  // and flips a key already there
    EXPECT_EQ(c.sortMarkImage(2), 1);
    EXPECT_FALSE(c.sortByColumn(-1, false, false));

    c.setColumns("PATIENT_ID,NAME", "", {});
    EXPECT_FALSE(c.isSorting());
    EXPECT_FALSE(c.sortByColumn(0, true, false));
}

TEST(ListColumnsTest, RecordsCompareByEveryKeyInTurn)
{
    ListColumns c(kTable);
    c.setColumns("PATIENT_ID,NAME,AGE,SIZE", "-NAME,PATIENT_ID", {});
    auto a = record({"10", "Sato", "", "1.5"});
    auto b = record({"9", "Sato", "30", "1.25"});
    auto d = record({"1", "Abe", " 30 ", "x"});
    EXPECT_GT(c.compare(*a, *b), 0);  // same name, 10 after 9 as numbers
    EXPECT_LT(c.compare(*a, *d), 0);  // names descending
    EXPECT_EQ(c.compare(*a, *a), 0);

    // Dates: blanks dropped, empty last; floats by value.
    EXPECT_GT(a->compareColumn(*b, TreeItem::kCompareNormalised, 2, false), 0);
    EXPECT_EQ(b->compareColumn(*d, TreeItem::kCompareNormalised, 2, false), 0);
    EXPECT_GT(a->compareColumn(*b, TreeItem::kCompareFloat, 3, false), 0);
    EXPECT_LT(a->compareColumn(*b, TreeItem::kCompareFloat, 3, true), 0);
    EXPECT_GT(a->compareColumn(*d, TreeItem::kCompareFloat, 3, false), 0);  // a text counts as 0
}

TEST(ListColumnsTest, FilterKeepsDifferingRecordsOut)
{
    ListColumns c(kTable);
    c.setColumns("PATIENT_ID,NAME", "", {"Mark"});
    EXPECT_FALSE(c.isFiltered(*record({"1", "Ito"})));  // no filter
    c.setFilter({"ignored", "", "Sato"});  // the mark column has no record value
    EXPECT_TRUE(c.isFiltered(*record({"1", "Ito"})));
    EXPECT_TRUE(c.isFiltered(*record({"1", "Sato "})));
    EXPECT_FALSE(c.isFiltered(*record({"1", "Sato"})));
    EXPECT_EQ(c.filterText({"", "ID", "Name"}), "=ignored / Name=Sato");
    c.setFilter({"", "123", "Sato"});
    EXPECT_EQ(c.filterText({"", "ID", "Name"}), "ID=123 / Name=Sato");
    c.clearFilter();
    EXPECT_EQ(c.filterText({"", "ID", "Name"}), "");
}

TEST(ListColumnsTest, TitlesAndWidthKeys)
{
    ListColumns c(kTable);
    c.setColumns("NAME", "", {});
    EXPECT_EQ(c.titleOf(*c.columns()[0]), "Name");
    c.loadTitleOverride("NAME", "Patient name");
    EXPECT_EQ(c.titleOf(*c.columns()[0]), "Patient name");
    EXPECT_EQ(ListColumns::widthKey(*c.columns()[0]), "colWidth:NAME");
}
