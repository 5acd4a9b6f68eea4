#pragma once

// A record with an ordered list of child records (a study and its series).
// The branch owns and deletes its children unless told they belong to
// someone else.

#include "ui/base/TreeItem.h"

#include <vector>

class BranchTreeItem : public TreeItem {
public:
    BranchTreeItem(int columnCount, void* owner);
    ~BranchTreeItem() override;
    BranchTreeItem(const BranchTreeItem&) = delete;
    BranchTreeItem& operator=(const BranchTreeItem&) = delete;

    // Empties the child list; owned children are deleted unless keepObjects.
    virtual void clearChildren(bool keepObjects);

    int getChildCount() const { return static_cast<int>(children_.size()); }
    // Null when the index is not below the count.
    TreeItem* getChild(unsigned index) const;
    void addChild(TreeItem* child);
    // Before position index (index = count appends); returns the child.
    TreeItem* insertChild(unsigned index, TreeItem* child);
    // Removes the child from the list without deleting it; null for an index
    // out of range.
    TreeItem* takeChild(unsigned index);
    // Takes the child at from and inserts it at to (counted after the
    // removal); a null entry is dropped. Nothing happens when from equals to
    // or from is out of range; a to past the end appends.
    void moveChild(unsigned from, unsigned to);

    bool childrenNotOwned() const { return childrenNotOwned_; }
    void setChildrenNotOwned(bool notOwned) { childrenNotOwned_ = notOwned; }

private:
    std::vector<TreeItem*> children_;
    bool childrenNotOwned_ = false;
};
