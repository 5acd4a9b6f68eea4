#include "view/tools/ToolServices.h"

#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/ModelEvents.h"
#include "util/TextUtil.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/tools/MHandlerHolder.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

void addOnce(std::vector<ImageModel*>& out, ImageModel* model)
{
    if (model && std::find(out.begin(), out.end(), model) == out.end())
        out.push_back(model);
}

// Every image of both lists of the stack.
template<typename Visit>
void forEachImage(ImageModel& model, Visit&& visit)
{
    for (bool reconstructed : {false, true})
        for (ImageInfo* image : model.getImageListOf(reconstructed))
            if (image)
                visit(*image);
}

} // namespace

// Document ----------------------------------------------------------------------------

void ToolServices::collectTargets(QXImageDoc* document, std::vector<ImageModel*>& out, ImageModel* model,
                                  bool withLinked)
{
    if (!document) {
        addOnce(out, model);
        return;
    }
    document->collectTargets(out, model, withLinked);
}

bool ToolServices::isTarget(QXImageDoc* document, ImageModel* model, bool includeActive, bool honourCtrl)
{
    return document && model && document->isTarget(model, includeActive, honourCtrl);
}

void ToolServices::setMultiSelect(QXImageDoc* document, bool on)
{
    if (document)
        document->setMultiSelect(on);
}

void ToolServices::selectModel(QXImageDoc* document, ImageModel* model, int panelIndex)
{
    if (document && model)
        document->selectModel(model, panelIndex, true, false);
}

void ToolServices::makeOperationTarget(QXImageDoc* document, ImageModel* model, int panelIndex)
{
    if (!document || !model)
        return;
    if (!isTarget(document, model, true, true))
        setMultiSelect(document, false);
    selectModel(document, model, panelIndex);
}

bool ToolServices::pageWithSync(QXImageDoc* document, int kind, int count, ImageModel* model, bool loop)
{
    if (!document) {
        // A stack without a document pages alone.
        const int step = model ? model->computePageStep(kind, count, loop, false) : 0;
        return step != 0 && model->pageBy(step);
    }
    return document->pageWithSync(QXImageDoc::PageRequest{kind, count, model, loop});
}

void ToolServices::notifyMoved(QXImageDoc* document)
{
    if (!document)
        return;
    document->notify(kStacksMoved, 0);
    document->notify(kStacksChanged, 0);
}

// Main frame ------------------------------------------------------------------------------

const QXImageConf& ToolServices::conf()
{
    if (const QXImageConf* c = ViewContext::conf())
        return *c;
    static const QXImageConf defaults;
    return defaults;
}

bool ToolServices::isHeldMouseMode(const MHandlerHolder* holder, int mode)
{
    return holder && conf().isButtonMouseMode(holder->isLeftDown(), holder->isRightDown(), holder->isMiddleDown(), mode);
}

IMainFrame* ToolServices::frame()
{
    return ViewContext::mainFrame();
}

void ToolServices::redrawImageWindows()
{
    if (IMainFrame* f = frame())
        f->redrawImageWindows(false);
}

std::vector<MHandlerHolder*> ToolServices::visiblePanes()
{
    std::vector<MHandlerHolder*> out;
    IMainFrame* f = frame();
    if (!f)
        return out;
    std::vector<QWidget*> panes;
    f->getVisibleStackWnds(panes);
    for (QWidget* pane : panes)
        if (auto* holder = dynamic_cast<MHandlerHolder*>(pane))
            out.push_back(holder);
    return out;
}

MHandlerHolder* ToolServices::paneAtScreenPoint(POINT screenPoint)
{
    IMainFrame* f = frame();
    return f ? dynamic_cast<MHandlerHolder*>(f->getWndAtPoint(screenPoint)) : nullptr;
}

// Stacks ------------------------------------------------------------------------------------

void ToolServices::beginPan(ImageModel& model, bool thisStackOnly)
{
    model.beginPanDrag(thisStackOnly);
}

void ToolServices::panFromStart(ImageModel& model, int dx, int dy, bool final, bool thisStackOnly)
{
    ImageInfo* focus = model.getFocusImage();
    if (!focus)
        return;
    const ImageModel::PanReference& start = model.getPanReference();
    const double scale = start.scale != 0 ? start.scale : focus->getDisplayScale(0);
    const double x = start.x + dx, y = start.y + dy;
    focus->resolveFitMode();
    focus->setPanOffset(x, y, scale, false);
    focus->markDisplayChanged();
    if (final) {
        forEachImage(model, [&](ImageInfo& image) {
            if (&image != focus) {
                image.resolveFitMode();
                image.setPanOffset(x, y, scale, false);
                image.markDisplayChanged();
            }
        });
        if (!thisStackOnly) {
            std::vector<ImageModel*> linked;
            model.collectLinkedModels(linked);
            const double spacing = focus->getPixelSpacingX(false) > 0 ? focus->getPixelSpacingX(false) : 1;
            for (ImageModel* other : linked)
                if (other != &model)
                    panByPhysical(*other, scale != 0 ? dx / scale : 0, spacing, scale != 0 ? dy / scale : 0, spacing);
        }
        if (model.isHoldingBackground())
            model.holdBackgroundLoading(false);
    }
    model.notify(event::RedrawVisible, 0);
}

void ToolServices::panByPhysical(ImageModel& model, double dx, double spacingX, double dy, double spacingY)
{
    ImageInfo* focus = model.getFocusImage();
    if (!focus)
        return;
    double ownX = focus->getPixelSpacingX(false), ownY = focus->getPixelSpacingY(false);
    if (ownX == 0 || ownY == 0)
        ownX = ownY = 1;
    const double s = focus->getDisplayScale(0);
    double px = 0, py = 0;
    focus->getPanOffset(s, px, py);
    px += dx * spacingX / ownX * s;
    py += dy * spacingY / ownY * s;
    forEachImage(model, [&](ImageInfo& image) {
        image.resolveFitMode();
        image.setPanOffset(px, py, s, false);
        image.markDisplayChanged();
    });
    model.notify(event::RedrawVisible, 0);
}

void ToolServices::rotateBy(ImageModel& model, int degrees, bool thisStackOnly)
{
    forEachImage(model, [&](ImageInfo& image) {
        image.rotateBy(degrees);
        image.markDisplayChanged();
    });
    model.notify(event::GeometryChanged, 0);
    if (thisStackOnly)
        return;
    std::vector<ImageModel*> linked;
    model.collectLinkedModels(linked);
    for (ImageModel* other : linked)
        if (other != &model)
            rotateBy(*other, degrees, true);
}

POINT ToolServices::getDsaShift(const ImageModel& model, const ImageInfo* image)
{
    return POINT{model.getMaskShiftX(image), model.getMaskShiftY(image)};
}

void ToolServices::setDsaShift(ImageModel& model, const ImageInfo* image, POINT shift)
{
    if (!image)
        return;
    if (getDsaShift(model, image) == shift)
        return;
    ImageModel::MaskRecord first = model.getMaskRecord(false);
    first.shiftX = shift.x;
    first.shiftY = shift.y;
    first.scale = image->getDisplayScale(0);
    model.setMaskRecords(first, model.getMaskRecord(true));
    model.invalidateImages(nullptr);
    model.notify(event::WindowChanged, 0);
}

POINT ToolServices::getPairedOffset(const ImageModel& model, const ImageInfo* image)
{
    return model.getStereoOffset(image);
}

void ToolServices::setPairedOffset(ImageModel& model, const ImageInfo* image, POINT offset)
{
    if (!image)
        return;
    model.setStereoOffset(offset.x, offset.y, image->getDisplayScale(0));
    model.notify(event::RedrawVisible, 0);
}

void ToolServices::matchScaleTo(ImageModel& model, const ImageInfo& other)
{
    ImageInfo* focus = model.getFocusImage();
    if (!focus)
        return;
    const double s = focus->zoomToMatch(other);
    forEachImage(model, [&](ImageInfo& image) {
        if (&image != focus) {
            image.resolveFitMode();
            image.setZoom(0, s, false);
        }
        image.markDisplayChanged();
    });
    model.notify(event::RedrawVisible, 0);
}

void ToolServices::setZoomRate(ImageModel& model, int mode, double rate)
{
    ImageModel::ZoomModeRequest request;
    request.mode = mode;
    request.scale = rate;
    model.setZoomMode(request);
}

double ToolServices::wrapDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

bool ToolServices::isOblique(const ImageModel* model)
{
    return model && model->getViewMode() == kObliqueViewMode;
}

bool ToolServices::pushSizeCursor(SizeCursor kind)
{
    static const QCursor vertical(Qt::SizeVerCursor), horizontal(Qt::SizeHorCursor), all(Qt::SizeAllCursor);
    return CursorStack::instance().pushHandle(kind == kSizeVertical ? &vertical
                                              : kind == kSizeHorizontal ? &horizontal
                                                                        : &all);
}
