// The pane's mouse cursor: what the held buttons will do at the point, by
// the marked area, the quick-distance line, the oblique view, the locked
// mouse modes and the current mode. The decision names the application's
// cursor by number; the pane shows the matching shape.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/base/ViewContext.h"

#include <QCursor>

#include <array>

namespace {

struct ModeCursor {
    int mode;
    int cursor;
};

// The locked modes in the order they are tested.
constexpr std::array<ModeCursor, 14> kLockedModeCursors{{
    {0, 430}, {1, QXImageWnd::kSizeNsCursor}, {2, QXImageWnd::kSizeWeCursor}, {3, 426}, {4, 416}, {14, 459},
    {30, 459}, {15, 431}, {29, 459}, {20, 460}, {7, 449}, {24, 428}, {23, 461}, {6, 423},
}};

// The current mode's cursor shown only with the extra tool cursors.
constexpr std::array<ModeCursor, 9> kExtraModeCursors{{
    {0, 430}, {1, QXImageWnd::kSizeNsCursor}, {2, QXImageWnd::kSizeWeCursor}, {3, 426}, {4, 416}, {6, 423},
    {7, 449}, {17, 455}, {20, 460},
}};

Qt::CursorShape shapeOf(int cursor)
{
    switch (cursor) {
    case QXImageWnd::kSizeNsCursor:
        return Qt::SizeVerCursor;
    case QXImageWnd::kSizeWeCursor:
        return Qt::SizeHorCursor;
    case QXImageWnd::kSizeAllCursor:
        return Qt::SizeAllCursor;
    case QXImageWnd::kMoveCursor:
    case 430:
        return Qt::OpenHandCursor;
    case 461:
        return Qt::SizeFDiagCursor;
    case 425:
    case 459:
        return Qt::CrossCursor;
    case 426:
    case 416:
        return Qt::SizeVerCursor;
    case 423:
    case 460:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

} // namespace

int QXImageWnd::chooseCursorId(POINT p)
{
    if (!mouseInside)
        return 0;
    const QXImageConf* conf = ViewContext::conf();
    const bool focus = model && model->hasFocusImage();
    const int area = hitTestArea(p);
    if (focus) {
        switch (area) {
        case 2:
            return 0;
        case 3:
            return 430;
        case 4:
            return 461;
        case 5:
            return kSizeNsCursor;
        case 6:
            return kSizeWeCursor;
        case 8:
            return kSizeAllCursor;
        default:
            break;
        }
    }
    if (area == 1)
        return 0;
    if (distanceMode) {
        const int type = conf ? conf->tinyMeasureCursorType : 1;
        return type == 0 ? 425 : type == 1 ? kMoveCursor : 431;
    }
    if (model && model->getViewMode() == 6)
        return 459;
    if (!conf)
        return 0;
    for (const ModeCursor& entry : kLockedModeCursors)
        if (conf->getMouseModeFlag(entry.mode))
            return entry.cursor;
    const int mode = conf->currentDrag[QXImageConf::kLeft];
    for (const ModeCursor& entry : kExtraModeCursors)
        if (entry.mode == mode)
            return conf->extraCursor ? entry.cursor : 0;
    switch (mode) {
    case 9:
        return conf->extraCursor ? 415 : 0;
    case 10:
    case 11:
    case 12:
    case 13:
        // The annotation hit test comes with the annotation tools.
        return !focus ? 425 : conf->plusAntCursor ? 425 : 933;
    case 14:
    case 30:
        return 459;
    case 15:
        return 431;
    case 29:
        return -1;
    default:
        return 0;
    }
}

bool QXImageWnd::chooseCursor()
{
    const QPoint local = mapFromGlobal(QCursor::pos());
    const int cursor = chooseCursorId(POINT{local.x(), local.y()});
    if (cursor == 0)
        return false;
    if (cursor > 0)
        setCursor(shapeOf(cursor));
    return true;
}
