#include "ui/base/BranchTreeItem.h"

BranchTreeItem::BranchTreeItem(int columnCount, void* owner) : TreeItem(columnCount, owner) {}

BranchTreeItem::~BranchTreeItem()
{
    // Not the virtual clearChildren: derived parts are gone already.
    if (!childrenNotOwned_)
        for (TreeItem* child : children_)
            delete child;
    children_.clear();
}

void BranchTreeItem::clearChildren(bool keepObjects)
{
    if (!keepObjects && !childrenNotOwned_)
        for (TreeItem* child : children_)
            delete child;
    children_.clear();
}

TreeItem* BranchTreeItem::getChild(unsigned index) const
{
    return index < children_.size() ? children_[index] : nullptr;
}

void BranchTreeItem::addChild(TreeItem* child)
{
    children_.push_back(child);
}

TreeItem* BranchTreeItem::insertChild(unsigned index, TreeItem* child)
{
    const std::size_t at = index < children_.size() ? index : children_.size();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), child);
    return child;
}

TreeItem* BranchTreeItem::takeChild(unsigned index)
{
    if (index >= children_.size())
        return nullptr;
    TreeItem* child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    return child;
}

void BranchTreeItem::moveChild(unsigned from, unsigned to)
{
    if (from == to || from >= children_.size())
        return;
    TreeItem* child = takeChild(from);
    if (child)
        insertChild(to, child);
}
