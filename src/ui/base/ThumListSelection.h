#pragma once

// The selection of a thumbnail list: a current item, a sorted set of
// selected indexes and the anchor of Shift ranges, with the rules of plain,
// Ctrl (toggle) and Shift (extend) selection. Window-free; each operation
// tells whether it changed anything, so the list notifies exactly once per
// change.

#include <vector>

class ThumListSelection {
public:
    // Index below 0 drops the current item (the selection stays). extend with
    // an anchor selects the range from the anchor; toggle adds or removes one
    // index; otherwise the index alone is selected. True when state changed.
    bool selectItem(int index, bool toggle, bool extend);
    // The item step away from the current one (item 0 without a current
    // item), selected as by selectItem; false when the target is outside
    // 0 .. count - 1 or nothing moved.
    bool moveCurrent(int step, bool extend, int count);
    // Every index 0 .. count - 1; the current item and the anchor stay.
    void selectAll(int count);
    // No current item and no selection; the anchor stays.
    void clearSelection();
    void setCurrent(int index) { current_ = index; }

    bool isSelected(int index) const;
    int current() const { return current_; }
    int anchor() const { return anchor_; }
    const std::vector<int>& selection() const { return selection_; }

    // The items whose look changed since the last call of markPainted: the
    // painted and the new current item, then the newly selected and the no
    // longer selected indexes.
    std::vector<int> changedSincePainted() const;
    void markPainted();

private:
    int current_ = -1;
    int paintedCurrent_ = -1;
    std::vector<int> selection_;
    std::vector<int> paintedSelection_;
    int anchor_ = -1;
};
