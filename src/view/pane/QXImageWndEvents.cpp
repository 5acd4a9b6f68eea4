// The pane's reaction to the events of its stack, of other stacks and of
// the document: redraws, tool cancels, the reference line of other stacks
// and the jumps the main frame asks for.
//
// Redraws coalesce as every render of the pane does: a redraw marks tiles
// and asks for a paint, never a paint inside the notification.

#include "view/pane/QXImageWnd.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/ModelEvents.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneSettings.h"

#include <QCursor>

namespace {

// What the pane does before its stack has been shown.
bool handledBeforeShown(std::int32_t message)
{
    return message == 109 || message == 110 || message == 121 || message == 122;
}

void clearResultTexts(ImageInfo* image, const char* except)
{
    Annotation* annotation = image ? image->getAnnotation(false) : nullptr;
    if (!annotation)
        return;
    for (int i = 0; i < annotation->getCount(); ++i)
        if (AntObject* object = annotation->getAt(i); object && (!except || object->getTypeName() != except))
            object->clearResultText();
}

} // namespace

void QXImageWnd::cancelTools()
{
    ++toolCancels;
    cancelDrags(true);
}

void QXImageWnd::redraw(int tile, bool)
{
    ++renderRequests;
    updateBackBuffer(tile, false);
}

int QXImageWnd::selectedPanelIndex() const
{
    return model && model->isSingleTileRedraw() ? model->getSelectedPanel() : -1;
}

void QXImageWnd::commonTail()
{
    if (cursorInfoEnabled)
        updateCrossCursor();
    QWidget::update();
}

bool QXImageWnd::clearAnnotationSelection(bool)
{
    bool cleared = false;
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (Annotation* annotation = focus ? focus->getAnnotation(false) : nullptr)
        for (int i = 0; i < annotation->getCount(); ++i)
            if (AntObject* object = annotation->getAt(i); object && object->isSelected()) {
                object->setSelected(false);
                cleared = true;
            }
    if (cleared && model)
        model->notify(event::ReconstructionDropped, 0);
    return cleared;
}

void QXImageWnd::checkReferenceLine(ImageModel* other)
{
    if (referenceRepaintPending || !settings().showReferenceLine)
        return;
    ImageInfo* mine = model ? model->getFocusImage() : nullptr;
    ImageInfo* theirs = other ? other->getFocusImage() : nullptr;
    bool shows = false;
    if (other && other != model && mine && theirs) {
        RECT tile;
        getTileRect(tile, -1);
        POINT from{}, to{};
        shows = mine->getReferenceLine(tile, theirs, from, to);
    }
    if (shows) {
        referenceLineShown = true;
        referenceRepaintPending = true;
        QWidget::update();
    } else if (referenceLineShown) {
        referenceLineShown = false;
        referenceRepaintPending = true;
        QWidget::update();
    }
}

void QXImageWnd::update(Subject* subject, std::int32_t message, std::intptr_t param)
{
    if (message == Subject::kDestroyed) {
        if (subject == static_cast<Subject*>(model))
            model = nullptr;
        if (subject == static_cast<Subject*>(document))
            document = nullptr;
        updateBackBuffer(-1, false);
        return;
    }
    // The pane's own render tells these; they change no pixels.
    if (message == kBackBufferRendered || message == event::ImageLoadedOnDemand)
        return;
    if ((!model || !model->isShown()) && !handledBeforeShown(message))
        return;
    const bool own = model && subject == static_cast<Subject*>(model);
    const bool fromDocument = document && subject == static_cast<Subject*>(document);
    const bool related = own || fromDocument;
    auto* other = fromDocument ? nullptr : dynamic_cast<ImageModel*>(subject);
    IMainFrame* frame = ViewContext::mainFrame();
    const QXImageConf* conf = ViewContext::conf();
    const bool volumeView = model && model->getViewMode() == 6;

    switch (message) {
    case 102:
        if (syncDispMeasureMode())
            invalidate(true);
        updateCursor();
        break;
    case 103:
        if (related) {
            cancelTools();
            redraw(-1, true);
        }
        break;
    case 104:
        cancelTools();
        if (auto* editor = qobject_cast<QWidget*>(textEditor.data()))
            editor->close();
        break;
    case 106:
        cancelTools();
        clearAnnotationSelection(false);
        if (related && model) {
            updateLayoutMetrics(false);
            redraw(-1, false);
        }
        if (model && document && document->getActiveModel() == model) {
            setFocus();
            if (frame)
                frame->onPaneFocused();
        }
        break;
    case 109:
    case 110:
        if (related) {
            updateFocusState();
            clearAnnotationSelection(false);
            if (conf && conf->focusChangeReleaseArea && model)
                model->clearSelectionRect(true);
            invalidate(true);
        }
        if (document)
            document->notify(149, 0);
        break;
    case 111:
    case 148:
    case 122:
        if (own) {
            if (message == 122) {
                if (settings().replaceStackStop)
                    endAutoPaging();
                if (frame)
                    frame->updatePalettes();
            }
            const bool cleared = clearAnnotationSelection(volumeView);
            if (!cleared || message == 122)
                redraw(-1, false);
            commonTail();
        } else if (other) {
            checkReferenceLine(other);
        }
        break;
    case 112:
        if (own && !model->isSingleImageMode()) {
            cancelTools();
            redraw(-1, false);
        }
        break;
    case 113:
        if (rect().contains(mapFromGlobal(QCursor::pos())))
            updateCrossCursor();
        syncDispMeasureMode();
        invalidate(true);
        updateCursor();
        break;
    case 114:
        updateReadout();
        break;
    case 115:
        if (related) {
            if (conf && conf->fusionCache)
                model->invalidateImages(nullptr);
            clearResultTexts(model->getFocusImage(), nullptr);
            ImageModel* child = model->getFusionChild();
            redraw(child && child->isSingleTileRedraw() ? model->getSelectedPanel() : -1, true);
        }
        break;
    case 116:
        if (own) {
            if (conf && conf->fusionCache)
                model->invalidateImages(nullptr);
            redraw(-1, false);
            deferredReferenceRefresh = true;
        }
        break;
    case 117:
        if (own) {
            if (document)
                document->notify(149, 0);
            setFocus();
        }
        break;
    case 119:
    case 230:
        if (related)
            clearResultTexts(model->getFocusImage(), "voi_sphere");
        break;
    case 121:
        if (conf && conf->getMouseModeFlag(29) && frame) {
            if (model)
                model->setRegistrationMode(false);
            frame->resetToolMode();
        }
        if (!fromDocument && model) {
            const bool linked = other && other != model && (model->isLinkedTo(other) || other->isLinkedTo(model));
            if (own || linked) {
                closeMprFrame();
                cancelTools();
                if (linked)
                    redraw(-1, false);
            }
        }
        break;
    case 123:
    case 134:
    case 135:
    case 136:
    case 137:
        // The movie-server client of a movie image would be refreshed here;
        // this edition plays every movie itself.
        if (own)
            redraw(selectedPanelIndex(), true);
        else if (other)
            checkReferenceLine(other);
        break;
    case 124:
    case 127:
    case 132:
    case 133:
        if (related)
            redraw(selectedPanelIndex(), true);
        break;
    case 125:
    case 176:
        cancelTools();
        if (auto* editor = qobject_cast<QWidget*>(textEditor.data()))
            editor->close();
        redraw(-1, false);
        break;
    case 129:
    case 130:
    case 131:
        redraw(related || (own && model->isSingleTileRedraw()) ? selectedPanelIndex() : -1, true);
        break;
    case 140:
        refreshMprFrame();
        break;
    case 142:
        refreshMprFrame();
        if (related) {
            cancelTools();
            redraw(-1, true);
        }
        break;
    case 145:
    case 177:
        if (param != toolStopMarker())
            redraw(-1, true);
        break;
    case 146:
    case 147:
        if (related)
            invalidate(true);
        break;
    case 156:
        if (hasMprFrame()) {
            refreshMprFrame();
            if (related) {
                cancelTools();
                redraw(-1, true);
            }
            updateLayoutMetrics(false);
        }
        break;
    case 158:
        redraw(-1, false);
        break;
    case 165:
        if (frame && document && model && document->getActiveModel() == model) {
            frame->refreshStudyPanel();
            frame->recordOperationSnapshot();
        }
        break;
    case 172:
    case 173:
        redraw(-1, true);
        break;
    case 174:
        if (getVideoClient())
            redraw(-1, true);
        break;
    case 175:
        if (related)
            redraw(selectedPanelIndex(), true);
        break;
    case 225:
        if (model) {
            invalidate(true);
            updateCursor();
        }
        break;
    case 229:
        if (own)
            commonTail();
        else if (other)
            checkReferenceLine(other);
        break;
    default:
        if (message >= 180 && message <= 212)
            onJumpEvent(message);
        break;
    }
}
