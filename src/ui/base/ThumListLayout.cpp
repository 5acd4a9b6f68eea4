#include "ui/base/ThumListLayout.h"

int ThumListLayout::itemExtent() const
{
    if (itemSize >= 0)
        return itemSize;
    return crossExtent() / -itemSize;
}

int ThumListLayout::cellsPerLine() const
{
    const int s = itemExtent();
    return s > 0 ? crossExtent() / s : 0;
}

RECT ThumListLayout::itemRect(int index) const
{
    if (!isLaidOut())
        return {};
    const int s = itemExtent(), lineCells = cellsPerLine();
    const int line = index / lineCells, place = index % lineCells;
    RECT r;
    if (vertical) {
        r.left = place * s;
        r.top = line * s - scrollPosition;
    } else {
        r.left = line * s - scrollPosition;
        r.top = place * s;
    }
    r.right = r.left + s;
    r.bottom = r.top + s;
    return r;
}

int ThumListLayout::hitTest(POINT point) const
{
    if (!isLaidOut())
        return -1;
    const int s = itemExtent(), lineCells = cellsPerLine();
    const int across = vertical ? point.x : point.y;
    const int along = vertical ? point.y : point.x;
    if (across >= lineCells * s || across < 0 || scrollPosition + along < 0)
        return -1;
    const int index = (scrollPosition + along) / s * lineCells + across / s;
    return index < itemCount ? index : -1;
}

POINT ThumListLayout::contentExtent() const
{
    const int s = itemExtent();
    if (itemCount <= 0 || s <= 0)
        return {};
    const int lineCells = cellsPerLine();
    const int extent = lineCells > 0 ? s * ((itemCount - 1) / lineCells + 1) : s;
    return vertical ? POINT{0, extent} : POINT{extent, 0};
}

int ThumListLayout::firstVisibleItem() const
{
    const int s = itemExtent();
    return s > 0 ? scrollPosition / s * cellsPerLine() : 0;
}

bool ThumListLayout::isPastView(const RECT& cell) const
{
    return vertical ? cell.top > height : cell.left > width;
}

bool ThumListLayout::isOutsideView(const RECT& cell) const
{
    return isPastView(cell) || (vertical ? cell.bottom < 0 : cell.right < 0);
}

int ThumListLayout::keyStep(Key key) const
{
    const int s = itemExtent();
    if (s <= 0)
        return 0;
    // A step across the lines moves by the cells of one line; a page by the
    // lines that fit wholly in the view.
    const int line = (vertical ? width : height) / s;
    const int page = ((vertical ? height : width) - 1) / s * line;
    switch (key) {
    case Key::Left: return vertical ? -1 : -line;
    case Key::Right: return vertical ? 1 : line;
    case Key::Up: return vertical ? -line : -1;
    case Key::Down: return vertical ? line : 1;
    case Key::PageUp: return -page;
    case Key::PageDown: return page;
    }
    return 0;
}
