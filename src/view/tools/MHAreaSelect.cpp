#include "view/tools/MHAreaSelect.h"

#include "image/CursorStack.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kCornerReach = 5;
constexpr int kDoubleHeightMode = 1;

RECT normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

bool isEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool near(POINT a, POINT b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y)) <= kCornerReach;
}

int sign(int v)
{
    return v < 0 ? -1 : 1;
}

} // namespace

MHAreaSelect::~MHAreaSelect() = default;

void MHAreaSelect::targets(std::vector<ImageModel*>& out) const
{
    ToolServices::collectTargets(getDocument(), out, model, false);
}

void MHAreaSelect::setOnTargets(const RECT& r)
{
    std::vector<ImageModel*> list;
    targets(list);
    for (ImageModel* target : list)
        target->setSelectionRect(r, true);
}

void MHAreaSelect::clearOnTargets()
{
    std::vector<ImageModel*> list;
    targets(list);
    for (ImageModel* target : list)
        target->clearSelectionRect(true);
}

POINT MHAreaSelect::constrain(POINT anchor, POINT point)
{
    if (!KeyState::current().shift)
        return point;
    const int w = std::abs(anchor.x - point.x), h = std::abs(anchor.y - point.y);
    const int sx = sign(point.x - anchor.x), sy = sign(point.y - anchor.y);
    if (ToolServices::conf().selAreaMode == kDoubleHeightMode) {
        if (w < 2 * h)
            point.x = anchor.x + sx * (h / 2);
        else
            point.y = anchor.y + sy * 2 * w;
    } else if (w < h) {
        point.x = anchor.x + sx * h;
    } else {
        point.y = anchor.y + sy * w;
    }
    return point;
}

bool MHAreaSelect::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 ||
        !ToolServices::isHeldMouseMode(holder, kMouseMode))
        return false;
    holder->stopTimers();
    ImageModel* stack = getImageModel();
    if (!stack || !stack->isReady())
        return false;
    beginDrag(point);
    moved = false;
    hit = kNone;
    model = stack;
    POINT p = point;
    holder->toTilePoint(p, -1);
    const RECT r = normalised(stack->getSelectionRect());
    if (!isEmptyRect(r)) {
        const std::array<POINT, 4> corners{POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.left, r.bottom},
                                           POINT{r.right, r.bottom}};
        for (std::size_t i = 0; i < corners.size() && hit == kNone; ++i)
            if (near(p, corners[i]))
                hit = kTopLeft + int(i);
        if (hit == kNone && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
            hit = kInside;
    }
    if (hit != kNone) {
        rect = r;
    } else {
        rect = RECT{p.x, p.y, p.x, p.y};
        hit = kNew;
    }
    return true;
}

bool MHAreaSelect::onMouseMove(POINT point)
{
    if (!model)
        return false;
    if (!moved) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        ToolServices::makeOperationTarget(getDocument(), model, getImageIndexAt(point));
        holds.take(holder, CursorStack::instance().push(kDragCursor));
        moved = true;
    }
    RECT r = rect;
    if (hit == kInside) {
        const int dx = point.x - dragStart.x, dy = point.y - dragStart.y;
        r = RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    } else {
        POINT q = point;
        holder->toTilePoint(q, -1);
        switch (hit) {
        case kTopRight: {
            const POINT c = constrain(POINT{rect.left, rect.bottom}, q);
            r.right = c.x, r.top = c.y;
            break;
        }
        case kTopLeft: {
            const POINT c = constrain(POINT{rect.right, rect.bottom}, q);
            r.left = c.x, r.top = c.y;
            break;
        }
        case kBottomLeft: {
            const POINT c = constrain(POINT{rect.right, rect.top}, q);
            r.left = c.x, r.bottom = c.y;
            break;
        }
        default: {
            const POINT c = constrain(POINT{rect.left, rect.top}, q);
            r.right = c.x, r.bottom = c.y;
            break;
        }
        }
    }
    setOnTargets(normalised(r));
    return true;
}

void MHAreaSelect::endMoving()
{
    if (moved) {
        holds.release();
    }
    moved = false;
}

void MHAreaSelect::onButtonUp(int, POINT)
{
    if (model) {
        if (!moved) {
            if (hit == kNew)
                clearOnTargets();
        } else {
            endMoving();
            IMainFrame* frame = ToolServices::frame();
            if (frame && (ToolServices::conf().sendImageSelectArea || KeyState::current().ctrl))
                frame->postCommand(kSendStackStateCommand);
        }
    }
    model = nullptr;
    hit = kNone;
    endDrag();
}

void MHAreaSelect::cancelDrag(bool full)
{
    endMoving();
    model = nullptr;
    hit = kNone;
    endDrag();
    MHandler::cancelDrag(full);
}

bool MHAreaSelect::onButtonDblClk(int button, POINT point)
{
    IMainFrame* frame = ToolServices::frame();
    if (!holder || (button == kLeft && frame && frame->isFullScreenMode()) ||
        !ToolServices::conf().isMouseModeOn(kMouseMode) || holder->hitTestArea(point) != 0)
        return false;
    ImageModel* stack = getImageModel();
    if (!stack || !stack->isReady())
        return false;
    RECT r = normalised(stack->getSelectionRect());
    POINT p = point;
    holder->toTilePoint(p, -1);
    if (isEmptyRect(r) || p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom)
        return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < h) {
        r.left = r.left + w / 2 - h / 2;
        r.right = r.left + h;
    } else if (h < w) {
        r.top = r.top + h / 2 - w / 2;
        r.bottom = r.top + w;
    } else {
        return false;
    }
    model = stack;
    setOnTargets(r);
    model = nullptr;
    if (frame && KeyState::current().ctrl)
        frame->postCommand(kSendStackStateCommand);
    return true;
}
