#include "ui/base/BranchTreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A record that hides column 1 from masking level 1 and column 2 from level 2.
class MaskedItem : public TreeItem {
public:
    MaskedItem() : TreeItem(4, nullptr) {}
    bool isMasked(int column, std::uint32_t flags) const override
    {
        return (column == 1 && flags >= 1) || (column == 2 && flags >= 2);
    }
};

std::unique_ptr<TreeItem> item(const std::string& value)
{
    auto r = std::make_unique<TreeItem>(1, nullptr);
    r->setValueString(0, value);
    return r;
}

// A child that counts its deletions.
struct CountedItem : TreeItem {
    explicit CountedItem(int* deletions, int id) : TreeItem(1, nullptr), deletions(deletions)
    {
        setValueString(0, std::to_string(id));
    }
    ~CountedItem() override { ++*deletions; }
    int* deletions;
};

std::string order(const BranchTreeItem& branch)
{
    std::string s;
    for (int i = 0; i < branch.getChildCount(); ++i)
        s += branch.getChild(unsigned(i))->getValue(0, 0);
    return s;
}

struct BlankSortingGuard {
    ~BlankSortingGuard() { TreeItem::setBlankSorting(false); }
};

} // namespace

TEST(TreeItemTest, ColumnsStartEmptyAndMaskByLevel)
{
    MaskedItem r;
    EXPECT_EQ(r.getColumnCount(), 4);
    EXPECT_EQ(r.getLevel(), -1);
    r.setValueString(1, "Sato");
    r.setValue(2, "A123");
    EXPECT_EQ(r.getValue(1, 0), "Sato");  // level 0 never masks
    EXPECT_EQ(r.getValue(1, 1), "***");
    EXPECT_EQ(r.getValue(2, 1), "A123");
    EXPECT_EQ(r.getValue(2, 2), "***");
    EXPECT_EQ(r.getValue(3, 5), "");
    r.setValueString(1, "");
    EXPECT_EQ(r.getValue(1, 1), "***");  // masked even when empty

    // The alternative column is read at the same level.
    EXPECT_EQ(r.getValueOrAlt(3, 2, 2), "***");
    EXPECT_EQ(r.getValueOrAlt(3, 2, 1), "A123");
    r.setValueString(3, "x");
    EXPECT_EQ(r.getValueOrAlt(3, 2, 2), "x");
    r.setValueString(3, r.getValue(3, 0));  // its own text
    EXPECT_EQ(r.getValue(3, 0), "x");

    TreeItem copy(3, &r);
    EXPECT_EQ(copy.getOwner(), &r);
    copy.copyValues(r);
    EXPECT_EQ(copy.getValue(2, 0), "A123");
    EXPECT_EQ(copy.getValue(3, 0), "");  // beyond its own count
}

TEST(TreeItemTest, CompareKindsInBothDirections)
{
    BlankSortingGuard guard;
    struct Case {
        int kind;
        const char* a;
        const char* b;
        int ascending;     // sign of a vs b ascending
        int descending;    // with blank sorting off
        int descendingOn;  // with blank sorting on
    };
    const Case cases[] = {
        {0, "abc", "abd", -1, 1, 1},
        {0, "abc", "", -1, -1, 1},  // empty last in both directions unless blank sorting
        {0, "", "", 0, 0, 0},
        {0, "\xC3\xA9", "z", 1, -1, -1},  // unsigned bytes
        {1, "9", "10", -1, 1, 1},
        {1, "007", "7", 0, 0, 0},
        {1, "", "7", 1, 1, -1},
        {2, "2020/01/02", "2019/12/31", 1, -1, -1},
        {2, "2020/01/02 01:00:00PM", "2020/01/02 11:00:00AM", 1, -1, -1},
        {2, "", "2020/01/02", 1, 1, 1},  // dates: empty values last, never reversed
        {2, "2020/01/02", "", -1, -1, -1},
        {3, "1.5", "1.25", 1, -1, -1},
        {3, "abc", "-1", 1, -1, -1},  // a text counts as 0
        {3, "abc", "1", -1, 1, 1},
        {3, "abc", "0", 0, 0, 0},
        {3, "2", "", -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.a + " / " + c.b);
        const auto a = item(c.a), b = item(c.b);
        auto signOf = [](int v) { return (v > 0) - (v < 0); };
        TreeItem::setBlankSorting(false);
        EXPECT_EQ(signOf(a->compareColumn(*b, c.kind, 0, false)), c.ascending);
        EXPECT_EQ(signOf(a->compareColumn(*b, c.kind, 0, true)), c.descending);
        TreeItem::setBlankSorting(true);
        EXPECT_EQ(signOf(a->compareColumn(*b, c.kind, 0, false)), c.ascending);
        EXPECT_EQ(signOf(a->compareColumn(*b, c.kind, 0, true)), c.descendingOn);
    }
}

TEST(TreeItemTest, MaskedColumnsCompareByTheirText)
{
    MaskedItem a, b;
    a.setValueString(1, "b");
    b.setValueString(1, "a");
    EXPECT_GT(a.compareColumn(b, 0, 1, false), 0);
}

TEST(BranchTreeItemTest, ChildrenMoveAndClear)
{
    int deletions = 0;
    struct Case {
        unsigned from, to;
        const char* expected;
    };
    const Case cases[] = {
        {2, 2, "0123"}, {0, 3, "1230"}, {3, 0, "3012"}, {1, 2, "0213"}, {7, 0, "0123"}, {0, 9, "1230"},
    };
    for (const Case& c : cases) {
        BranchTreeItem branch(1, nullptr);
        for (int i = 0; i < 4; ++i)
            branch.addChild(new CountedItem(&deletions, i));
        branch.moveChild(c.from, c.to);
        EXPECT_EQ(order(branch), c.expected) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(deletions, 4 * int(std::size(cases)));  // the destructor deletes owned children

    deletions = 0;
    BranchTreeItem branch(1, nullptr);
    std::vector<std::unique_ptr<CountedItem>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(std::make_unique<CountedItem>(&deletions, i));
        branch.addChild(kept.back().get());
    }
    EXPECT_EQ(branch.getChild(3), nullptr);
    EXPECT_EQ(branch.insertChild(3, kept[0].get()), kept[0].get());  // index = count appends
    EXPECT_EQ(order(branch), "0120");
    EXPECT_EQ(branch.takeChild(3), kept[0].get());
    branch.clearChildren(true);  // kept, not deleted
    EXPECT_EQ(branch.getChildCount(), 0);
    EXPECT_EQ(deletions, 0);

    branch.setChildrenNotOwned(true);
    for (auto& k : kept)
        branch.addChild(k.get());
    branch.clearChildren(false);  // not owned: the same as keeping
    EXPECT_EQ(branch.getChildCount(), 0);
    EXPECT_EQ(deletions, 0);

    branch.setChildrenNotOwned(false);
    branch.addChild(nullptr);
    branch.addChild(new CountedItem(&deletions, 9));
    branch.moveChild(0, 1);  // a null entry is dropped
    EXPECT_EQ(branch.getChildCount(), 1);
    branch.clearChildren(false);
    EXPECT_EQ(deletions, 1);
}
