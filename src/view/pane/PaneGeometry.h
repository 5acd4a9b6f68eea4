#pragma once

// Rectangle rules of the pane, in the window's convention: right and
// bottom lie just outside the rectangle.

#include "util/WinTypes.h"

namespace panegeo {

inline bool isEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline RECT inflated(const RECT& r, int d)
{
    return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d};
}

inline RECT deflated(const RECT& r, int d)
{
    return inflated(r, -d);
}

inline RECT offset(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace panegeo
