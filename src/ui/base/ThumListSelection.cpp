#include "ui/base/ThumListSelection.h"

#include <algorithm>

bool ThumListSelection::isSelected(int index) const
{
    return std::binary_search(selection_.begin(), selection_.end(), index);
}

bool ThumListSelection::selectItem(int index, bool toggle, bool extend)
{
    if (index < 0) {
        if (current_ < 0 && selection_.empty())
            return false;
        current_ = -1;
        return true;
    }
    if (extend && anchor_ >= 0) {
        const int from = std::min(index, anchor_), to = std::max(index, anchor_);
        selection_.clear();
        for (int i = from; i <= to; ++i)
            selection_.push_back(i);
        current_ = index;
        return true;
    }
    if (toggle) {
        const auto it = std::lower_bound(selection_.begin(), selection_.end(), index);
        if (it != selection_.end() && *it == index) {
            // The neighbour before it, else the one after it, becomes current.
            int neighbour = -1;
            if (it != selection_.begin())
                neighbour = *(it - 1);
            else if (it + 1 != selection_.end())
                neighbour = *(it + 1);
            selection_.erase(it);
            current_ = anchor_ = neighbour;
        } else {
            selection_.insert(it, index);
            current_ = anchor_ = index;
        }
        return true;
    }
    if (selection_.size() == 1 && current_ == index && selection_.front() == index)
        return false;
    selection_.assign(1, index);
    current_ = anchor_ = index;
    return true;
}

bool ThumListSelection::moveCurrent(int step, bool extend, int count)
{
    if (step == 0 || count <= 0)
        return false;
    const int target = current_ < 0 ? 0 : current_ + step;
    if (target < 0 || target >= count)
        return false;
    return selectItem(target, false, extend);
}

void ThumListSelection::selectAll(int count)
{
    selection_.clear();
    for (int i = 0; i < count; ++i)
        selection_.push_back(i);
}

void ThumListSelection::clearSelection()
{
    current_ = -1;
    selection_.clear();
}

std::vector<int> ThumListSelection::changedSincePainted() const
{
    std::vector<int> changed;
    if (paintedCurrent_ >= 0)
        changed.push_back(paintedCurrent_);
    if (current_ >= 0 && current_ != paintedCurrent_)
        changed.push_back(current_);
    const auto addUnlessCurrent = [&](int i) {
        if (i != current_ && i != paintedCurrent_)
            changed.push_back(i);
    };
    for (int i : selection_)
        if (!std::binary_search(paintedSelection_.begin(), paintedSelection_.end(), i))
            addUnlessCurrent(i);
    for (int i : paintedSelection_)
        if (!isSelected(i))
            addUnlessCurrent(i);
    return changed;
}

void ThumListSelection::markPainted()
{
    paintedCurrent_ = current_;
    paintedSelection_ = selection_;
}
