#pragma once

// The arithmetic of a thumbnail list: square cells in rows (a vertical list,
// scrolling downwards) or in columns (a horizontal list, scrolling to the
// right), the cell of an item, the item under a point, the content extent
// and the key steps. Window-free: the list fills in its view and scroll
// position before asking.

#include "util/WinTypes.h"

class ThumListLayout {
public:
    bool vertical = true;
    // > 0: the cell edge; -n: n cells across the view; 0: nothing laid out.
    int itemSize = 0;
    int width = 0;   // the view (the surface)
    int height = 0;
    int scrollPosition = 0;  // along the scroll direction
    int itemCount = 0;

    // The cell edge s.
    int itemExtent() const;
    // Cells per line L.
    int cellsPerLine() const;
    // The extent across the scroll direction (C) and along it (E).
    int crossExtent() const { return vertical ? width : height; }
    int scrollExtent() const { return vertical ? height : width; }
    bool isLaidOut() const { return itemExtent() > 0 && cellsPerLine() > 0; }

    // The cell of item i in view coordinates; empty when nothing is laid out.
    RECT itemRect(int index) const;
    // The item under the point, or -1.
    int hitTest(POINT point) const;
    // The content size handed to the scrolling base (width, height).
    POINT contentExtent() const;
    // The first item of the first line that reaches into the view.
    int firstVisibleItem() const;
    // True when the cell's near edge lies beyond the view's far edge.
    bool isPastView(const RECT& cell) const;
    // True when no part of the cell lies in the view along the scroll direction.
    bool isOutsideView(const RECT& cell) const;

    enum class Key { Left, Right, Up, Down, PageUp, PageDown };
    // The step of a navigation key; 0 when the cell edge is 0.
    int keyStep(Key key) const;
};
