#include "view/tools/MHPaging.h"

#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <chrono>
#include <cstdlib>

namespace {

// [PAGING] STACKPAGING.
enum StackPaging { kNoLayoutPaging = 0, kByStack = 1, kByLine = 2, kByPage = 3, kMoveTo = 4 };
constexpr int kNotch = 120;

bool isForwardKind(int kind)
{
    return kind == ImageModel::kPageForward || kind == ImageModel::kPageForwardPage;
}

} // namespace

MHPaging::MHPaging(MHandlerHolder* owner) : MHandler(owner, kMiddle), paceTimer(std::make_unique<QTimer>())
{
    paceTimer->setSingleShot(true);
    QObject::connect(paceTimer.get(), &QTimer::timeout, [this] { runSteps(); });
}

MHPaging::~MHPaging() = default;

std::int64_t MHPaging::now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool MHPaging::handleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // A tool press ends the steps of the last wheel message.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
        dropPending();
    return MHandler::handleMessage(message, wParam, lParam);
}

void MHPaging::dropPending()
{
    paceTimer->stop();
    pending = Pending{};
}

bool MHPaging::stillShown(const ImageModel* model) const
{
    if (!model)
        return true;
    if (holder && holder->getImageModel() == model)
        return true;
    QXImageDoc* document = getDocument();
    if (!document)
        return false;
    std::vector<ImageModel*> all;
    document->getAllModels(all);
    return std::find(all.begin(), all.end(), model) != all.end();
}

ImageModel* MHPaging::modelUnderCursor(POINT& point) const
{
    if (IMainFrame* frame = ToolServices::frame()) {
        RECT stereo;
        if (frame->getStereoWindowRect(stereo) && point.x >= stereo.left && point.x < stereo.right &&
            point.y >= stereo.top && point.y < stereo.bottom) {
            const RECT main = frame->getMainWindowRect();
            point.x -= stereo.left - main.left;
            point.y -= stereo.top - main.top;
        }
    }
    ImageModel* model = nullptr;
    if (MHandlerHolder* pane = ToolServices::paneAtScreenPoint(point)) {
        model = pane->getImageModel();
    } else if (QWidget* own = getWnd()) {
        // Without a view the pane itself is the one under the cursor.
        const QPoint local = own->mapFromGlobal(QPoint(point.x, point.y));
        if (own->rect().contains(local))
            model = getImageModel();
    }
    return model && model->isReady() ? model : nullptr;
}

bool MHPaging::onMouseWheel(int delta, POINT point)
{
    dropPending();
    QXImageDoc* document = getDocument();
    if (!holder || holder->isLoaderLocked() || !document)
        return false;
    const QXImageConf& conf = ToolServices::conf();
    const KeyState& keys = KeyState::current();
    const int notches = std::abs(delta) / kNotch;
    const int stackPaging = conf.stackPagingMode;

    if (keys.shift && stackPaging >= kByStack && stackPaging <= kByPage) {
        pageLayout(delta, notches, conf);
        document->notify(ToolServices::kWheelPaged, 0);
        return false;
    }

    const bool tenKey = stackPaging == kMoveTo ? keys.shift : keys.alt;
    int kind = ImageModel::kPageForward;
    int count = notches;
    if (delta > 0) {
        kind = ImageModel::kPageBackward;
        if (tenKey) {
            if (conf.pagingAccel)
                count = notches * 10;
            else
                kind = ImageModel::kPageBackwardPage, count = 1;
        }
    } else if (delta < 0 && tenKey) {
        if (conf.pagingAccel)
            count = notches * 10;
        else
            kind = ImageModel::kPageForwardPage, count = 1;
    }
    if (!conf.pagingAccel || count < 1)
        count = 1;

    // The stack: with Ctrl the one under the cursor (ISORATE:MOUSE) or the
    // active one, handed to the paging so that only it and its partners
    // move; with Alt the same, not handed; else the active stack, or the one
    // under the cursor with ONMOUSE_PAGING, which becomes active. Without an
    // active stack the wheel pages the pane's own.
    const bool underCursor = !conf.isorateMouseOff;
    ImageModel* own = getImageModel();
    ImageModel* active = document->getActiveModel();
    ImageModel* chosen = nullptr;
    ImageModel* passed = nullptr;
    if (keys.ctrl) {
        chosen = underCursor ? modelUnderCursor(point) : (active ? active : own);
        passed = chosen;
    } else if (keys.alt) {
        chosen = underCursor ? modelUnderCursor(point) : (active ? active : own);
    } else if (conf.onMousePaging) {
        chosen = modelUnderCursor(point);
        if (chosen && chosen != active) {
            if (!ToolServices::isTarget(document, chosen, true, false))
                ToolServices::setMultiSelect(document, false);
            ToolServices::selectModel(document, chosen, -1);
        }
    } else {
        chosen = active ? active : own;
    }
    if (!chosen)
        return false;
    if (!passed && !document->getActiveModel())
        passed = chosen;

    if (conf.pagePaging && chosen->isTiled()) {
        if (kind == ImageModel::kPageForward)
            kind = ImageModel::kPageForwardPage;
        else if (kind == ImageModel::kPageBackward)
            kind = ImageModel::kPageBackwardPage;
    }

    if (chosen->getViewMode() == ToolServices::kObliqueViewMode) {
        ToolServices::pageWithSync(document, kind, count, passed, false);
        ToolServices::redrawImageWindows();
        document->notify(ToolServices::kWheelPaged, 0);
        return false;
    }
    pending.kind = kind;
    pending.remaining = count;
    pending.passed = passed;
    pending.chosen = chosen;
    pending.started = now();
    pending.loop = conf.pagingLoop;
    runSteps();
    return false;
}

void MHPaging::pageLayout(int delta, int notches, const QXImageConf& conf)
{
    QXImageDoc* document = getDocument();
    IMainFrame* frame = ToolServices::frame();
    if (!document)
        return;
    int step = 1;
    const int columns = std::max(1, conf.panelColumns), rows = std::max(1, conf.panelRows);
    if (conf.stackPagingMode == kByLine)
        step = conf.layoutJoinMonitor ? 1 : columns;
    else if (conf.stackPagingMode == kByPage)
        step = conf.layoutJoinMonitor && !conf.layoutSingleMonitor ? rows : rows * columns;
    for (int i = 0; i < notches && delta != 0; ++i) {
        const int next = document->getFirstStackIndex() + (delta > 0 ? -step : step);
        if (!document->setFirstStackIndex(next))
            break;
        if (frame)
            frame->relayoutStacks();
    }
    if (frame)
        frame->updatePalettes();
}

void MHPaging::runSteps()
{
    const QXImageConf& conf = ToolServices::conf();
    while (pending.remaining > 0) {
        if (!stillShown(pending.chosen) || !stillShown(pending.passed)) {
            pending = Pending{};
            return;
        }
        if (conf.pagingLimit > 0 && lastPageTick != 0) {
            const std::int64_t wait = std::int64_t(lastPageTick) + 1000 / conf.pagingLimit - now();
            if (wait > 0) {
                if (now() + wait - pending.started > conf.accelTimer) {
                    finish();
                    return;
                }
                paceTimer->start(int(wait));
                return;
            }
        }
        lastPageTick = std::uint64_t(now());
        --pending.remaining;
        if (!stepOnce()) {
            pending.remaining = 0;
            break;
        }
        ToolServices::redrawImageWindows();
        if (now() - pending.started > conf.accelTimer)
            break;
    }
    finish();
}

bool MHPaging::stepOnce()
{
    QXImageDoc* document = getDocument();
    if (ToolServices::pageWithSync(document, pending.kind, 1, pending.passed, false))
        return true;
    if (!pending.loop)
        return false;
    const int wrap = isForwardKind(pending.kind) ? ImageModel::kPageToStart : ImageModel::kPageToEnd;
    ToolServices::pageWithSync(document, wrap, 1, pending.passed, false);
    return true;
}

void MHPaging::finish()
{
    pending = Pending{};
    if (QXImageDoc* document = getDocument())
        document->notify(ToolServices::kWheelPaged, 0);
}
