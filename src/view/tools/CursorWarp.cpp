#include "view/tools/CursorWarp.h"

#include <QCursor>

namespace {

util::CursorWarp& installedWarp()
{
    static util::CursorWarp warp;
    return warp;
}

} // namespace

void util::warpCursor(POINT p)
{
    if (const CursorWarp& warp = installedWarp())
        warp(p);
    else
        QCursor::setPos(p.x, p.y);
}

void util::setCursorWarp(CursorWarp warp)
{
    installedWarp() = std::move(warp);
}
