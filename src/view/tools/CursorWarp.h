#pragma once

// The one way the tools move the mouse pointer (the pointer jumps of the
// relative drags). By default QCursor::setPos; tests install a recorder.
// Where the platform refuses the jump (Wayland), the drags still work,
// limited by the screen edge.

#include "util/WinTypes.h"

#include <functional>

namespace util {

using CursorWarp = std::function<void(POINT screenPoint)>;

void warpCursor(POINT screenPoint);
// An empty function brings back QCursor::setPos.
void setCursorWarp(CursorWarp warp);

} // namespace util
