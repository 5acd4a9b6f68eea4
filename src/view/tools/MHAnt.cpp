#include "view/tools/MHAnt.h"

#include "annotation/Annotation.h"
#include "annotation/AntParam.h"
#include "annotation/AntShape.h"
#include "image/CursorStack.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/studylist/CheckImageTarget.h"
#include "settings/IniFile.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "ui/CEditFlex.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/tools/AntTextEditor.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolImageUtil.h"
#include "view/tools/ToolServices.h"

#include <QPoint>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

bool isArrowTool(int type)
{
    return type >= 18 && type <= 22;
}

bool isOneShot(int type, bool shutter)
{
    return (type >= 61 && type <= 66) || (!shutter && type == 84);
}

void notifyStack(ImageModel* model, int message, ImageInfo* image)
{
    if (model)
        model->notify(message, reinterpret_cast<std::intptr_t>(image));
}

void notifyApplication(int message)
{
    if (IMainFrame* frame = ToolServices::frame())
        frame->notifyApplication(message, 0);
}

} // namespace

MHAnt::MHAnt(MHandlerHolder* holder) : MHandler(holder, kAllButtons) {}

MHAnt::MHAnt(MHandlerHolder* holder, bool shutter) : MHandler(holder, kAllButtons), shutter_(shutter) {}

MHAnt::~MHAnt() = default;

bool& MHAnt::polygonContinue()
{
    static bool flag = false;
    return flag;
}

AntParam& MHAnt::ensureParam()
{
    if (!param)
        param = std::make_unique<AntParam>();
    return *param;
}

int MHAnt::currentDrawingMode()
{
    const QXImageConf& conf = ToolServices::conf();
    for (int mode = 11; mode <= 13; ++mode)
        if (conf.isMouseModeOn(mode))
            return mode;
    return 0;
}

Annotation* MHAnt::containerOf(ImageInfo& record, bool create) const
{
    return shutter_ ? record.getShutterAnnotation(create) : record.getAnnotation(create);
}

POINT MHAnt::toImage(POINT point, ImageInfo& record) const
{
    POINT p{};
    toImagePoint(p, point, model);
    if (shutter_)
        record.windowToScaledPoint(p, true);
    else
        record.windowToImage(p, true);
    return p;
}

bool MHAnt::prepareParam(ImageInfo& record, bool ctrl)
{
    const QXImageConf& conf = ToolServices::conf();
    AntParam& p = ensureParam();
    p = AntParam{};
    int type = tool;
    if (type == 56) {
        // Cardio-thoracic ratio variants "type1" to "type3".
        if (conf.cratioType >= 1 && conf.cratioType <= 3)
            type = 56 + conf.cratioType;
    } else if (type == 70 && ctrl) {
        type = 71;
    }
    p.type = type;
    p.color = conf.antColor;
    p.secondColor = conf.qlvColor;
    p.lineWidth = conf.antNoZoomWidth ? -conf.antLineWidth : conf.antLineWidth;
    p.drawType = conf.antDrawType == 1 || conf.antDrawType == 2 ? conf.antDrawType : 0;
    p.fontSize = conf.antNoZoomWidth ? -conf.antFontSize : conf.antFontSize;
    IMainFrame* frame = ToolServices::frame();
    if (type == 68) {
        p.stamp = frame ? frame->currentStampItem() : nullptr;
        if (!p.stamp)
            return false;
    }
    if (type == 70) {
        p.templateItem = frame ? frame->currentTemplateItem() : nullptr;
        if (!p.templateItem)
            return false;
    }
    if (type >= 61 && type <= 66) {
        const QXImageConf::SpineLabelPreset& spine = conf.spineLabels[static_cast<std::size_t>(type - 61)];
        p.startLabel = spine.startLabel;
        p.direction = spine.direction;
        p.arrowType = spine.arrowType;
        p.diameter = spine.diameter;
        if (Annotation* container = record.getAnnotation(false))
            p.spineLabelExists = container->hasType("spine");
    }
    if (type == 41) {
        for (std::size_t i = 0; i < p.presetCircles.size(); ++i)
            p.presetCircles[i] = {conf.preciseCircleDispType == 1 ? 1 : 0, conf.preciseCirclePresets[i]};
    }
    p.snap = true;
    p.noSelect = conf.antInitialNoSelect;
    if (frame)
        p.user = frame->loginUserName();
    return true;
}

bool MHAnt::handleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MOUSEMOVE)
        return MHandler::handleMessage(message, wParam, lParam);
    if (!onMouseMove(pointFromParam(lParam)) && !MHandlerHolder::routedHolderDestroyed())
        cancelDrag(true);
    return true;
}

bool MHAnt::onButtonDown(int button, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    if (!holder)
        return false;
    if (!shutter_ && button != kLeft && button != kRight) {
        cancelDrag(true);
        polygonContinue() = false;
        return false;
    }
    bool allowed = !holder->isLoaderLocked() && holder->hitTestArea(point) == 0 && !conf.getMouseModeFlag(-1);
    if (allowed && shutter_) {
        // Mode 10 as the current mode or as the held buttons' one, on a
        // focus image of a plain stack without a shutter of its own.
        const bool held = conf.isButtonMouseMode(holder->isLeftDown(), holder->isRightDown(),
                                                 holder->isMiddleDown(), kShutterMode);
        ImageModel* stack = getImageModel();
        QXImageDoc* document = getDocument();
        ImageModel* active = document && document->getActiveModel() ? document->getActiveModel() : stack;
        const ImageInfo* focus = active ? active->getFocusImage() : nullptr;
        // Outside its mode the shutter tool leaves the shared polygon flag
        // to the annotation tool before it in the chain.
        if (!held)
            return false;
        allowed = focus && !focus->getShutter() && active->getViewMode() == 0;
        tool = conf.shutterTool == 52 || conf.shutterTool == 53 ? conf.shutterTool : 51;
    } else if (allowed) {
        const int mode = currentDrawingMode();
        allowed = mode != 0;
        tool = mode == 11 ? conf.antTool : mode == 12 ? conf.markingTool : conf.measureTool;
    }
    if (!allowed) {
        polygonContinue() = false;
        return false;
    }
    holder->stopTimers();
    // A refused press leaves no stack or image behind.
    const auto refuse = [this] {
        if (!dragging) {
            model = nullptr;
            image = nullptr;
        }
        return false;
    };
    model = getImageModel();
    if (!model || !model->hasFocusImage())
        return refuse();
    ImageInfo* under = util::imageAtPoint(point, model);
    if (!under || !prepareParam(*under, KeyState::current().ctrl))
        return refuse();
    image = under;
    Annotation* container = containerOf(*image, true);
    if (!container)
        return refuse();
    if (!shutter_ && button == kRight) {
        if (container->isBusy()) {
            beginDrag(point);
            holder->setLoaderLocked(true);
        } else {
            refuse();
        }
        return true;
    }
    if (!shutter_ && (holder->isRightDown() || holder->isMiddleDown()))
        return refuse();
    if (conf.antNumberOfStack)
        container->setNumberBase(model->getAnnotationCounter());
    pressedOnSecondImage = util::isPointOnSecondImage(point, model);
    const POINT p = toImage(point, *image);
    if (util::isMovieImage(image)) {
        ImageInfo* focus = model->getFocusImage();
        ImageInfo* clear = pressedOnSecondImage ? focus : (focus ? focus->getPairedImage() : nullptr);
        if (!clear)
            clear = focus;
        if (Annotation* other = clear ? containerOf(*clear, false) : nullptr)
            other->selectOnly(nullptr);
    }
    Annotation::PressContext context;
    context.windowPoint = point;
    holder->getTileRect(context.tileRect, -1);
    context.antFlag = conf.appAntUserManagement;
    context.userManagement = false;
    context.frameCount = image->getFrameCount();
    if (!goesOn(container->onButtonDown(p, image, *param, context), *container))
        return refuse();
    holder->createDragBitmaps();
    beginDrag(point);
    setDrawingCursor(*container);
    notifyStack(model, kDrawing, image);
    notifyStack(model, kRedraw, image);
    return true;
}

void MHAnt::setDrawingCursor(Annotation& container)
{
    const QXImageConf& conf = ToolServices::conf();
    CursorStack& cursors = CursorStack::instance();
    if (AntShape::isPolygonTool(container.getCurrentType())) {
        // The first vertex of a polygon: its move cursor stays until the
        // double click ends it.
        if (container.getCreatePointCount() <= 1) {
            polygonContinue() = false;
            polygonContinue() = true;
            if (cursors.push(conf.noAntCursor ? kBlankCursor : kMoveCursor))
                ++cursorsPushed_;
        }
        return;
    }
    polygonContinue() = false;
    if (conf.noAntCursor || shutter_) {
        const unsigned id = conf.noAntCursor ? kBlankCursor : conf.plusAntCursor ? kPlusCursor : kAnnotationCursor;
        if (cursors.push(id))
            ++cursorsPushed_;
    } else {
        if (cursors.push(conf.plusAntCursor ? kPlusCursor : kAnnotationCursor))
            ++cursorsPushed_;
    }
}

void MHAnt::popCursor()
{
    if (cursorsPushed_ > 0) {
        CursorStack::instance().pop();
        --cursorsPushed_;
    }
}

bool MHAnt::onMouseMove(POINT point)
{
    if (!image || !param)
        return false;
    Annotation* container = containerOf(*image, false);
    if (!container)
        return false;
    if (!dragging && !AntShape::isPolygonTool(container->getCurrentType()))
        return false;
    if (!dragging && !container->isCreating())
        return false;
    const POINT p = toImage(point, *image);
    const POINT corners[4] = {toImage(dragStart, *image), toImage(POINT{dragStart.x, point.y}, *image), p,
                              toImage(POINT{point.x, dragStart.y}, *image)};
    if (!goesOn(container->onMouseMove(p, corners, image, *param), *container))
        return false;
    notifyStack(model, kDrawing, image);
    notifyStack(model, kRedraw, image);
    return true;
}

bool MHAnt::goesOn(int result, Annotation& container)
{
    switch (result) {
    case Annotation::kNothing:
    case Annotation::kRefused:
        return false;
    case Annotation::kSpineLabelDelete:
        notifyStack(model, kDeleteSpineLabel, image);
        return false;
    case Annotation::kCalibrationRefused:
        if (container.isCalibrationChanged())
            if (QXImageDoc* document = getDocument())
                document->notify(kRedraw, 0);
        return false;
    default:
        return true;
    }
}

void MHAnt::onButtonUp(int button, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    Annotation* container = image ? containerOf(*image, false) : nullptr;
    if (!container || !param) {
        endDrag();
        return;
    }
    const POINT p = toImage(point, *image);
    if (!shutter_ && button == kRight) {
        if (KeyState::current().shift)
            container->redoCreatePoint();
        else
            container->undoCreatePoint();
        if (!container->isCreating())
            cancelDrag(true);
        endDrag();
        if (holder)
            holder->setLoaderLocked(false);
        notifyStack(model, kRedraw, image);
        return;
    }
    AntObject* obj = container->onButtonUp(p, image, *param);
    if (obj && conf.antNumberOfStack && model)
        model->renumberAnnotations();
    if (container->isModified() && model)
        model->setAnnotationChanged(true);
    if (holder)
        holder->releaseDragBitmaps();
    notifyStack(model, kRedraw, image);
    if (model)
        image->setVolumeModel(model);
    notifyStack(model, kRedraw, image);
    if (shutter_)
        notifyStack(model, kShutterChanged, image);
    const int t = container->getCurrentType();
    endDrag();
    if (!AntShape::isPolygonTool(t))
        popCursor();
    // Opening the editor moves the focus, which cancels the tools.
    ImageModel* const stack = model;
    ImageInfo* const record = image;
    if (obj) {
        markChecked(*record, t);
        if (!shutter_ && (AntShape::isTextTool(t) || (isArrowTool(t) && conf.antArrowText)))
            openEditor(*obj, point, false);
        if (isOneShot(t, shutter_))
            resetTool();
        if (conf.antColorCycle && !shutter_)
            stepColor();
    }
    afterCreate(stack, record);
    if (!AntShape::isPolygonTool(t)) {
        model = nullptr;
        image = nullptr;
    }
}

void MHAnt::markChecked(ImageInfo& record, int type)
{
    int& mark = record.seriesMarks().checkMark;
    if (!ToolServices::conf().antOnFlag || mark != 0 || type == 0)
        return;
    QXImageDoc* document = getDocument();
    CheckImageTarget* target = document ? document->getCheckImageTarget() : nullptr;
    if (!target)
        return;
    mark = 1;
    target->setMark(ImageModel::checkKeyOf(record), mark);
    notifyStack(model, kRedraw, &record);
}

void MHAnt::openEditor(AntObject& object, POINT at, bool existing)
{
    auto* shape = dynamic_cast<AntShape*>(&object);
    QWidget* wnd = getWnd();
    // The editor takes the focus, and the focus change cancels the tools:
    // what the editor needs is taken first.
    ImageModel* const stack = model;
    ImageInfo* const record = image;
    QXImageDoc* const document = getDocument();
    if (!shape || !wnd || !stack || !record)
        return;
    auto* editor = new CEditFlex(existing, kTextEditorId);
    const QPoint point(at.x, at.y);
    const int fontSize = std::abs(param ? param->fontSize : 120);
    if (!editor->create(wnd, kTextEditorId, &point, fontSize, 0, 2, ToolServices::conf().antEnterFinish,
                        existing ? shape->getText().c_str() : "")) {
        delete editor;
        return;
    }
    const int id = shape->getId();
    const bool shutter = shutter_;
    new AntTextEditor(editor, stack, document, record, [id, shutter](ImageInfo& target, const std::string& text) {
        Annotation* container = shutter ? target.getShutterAnnotation(false) : target.getAnnotation(false);
        auto* found = container ? dynamic_cast<AntShape*>(container->findById(id)) : nullptr;
        if (!found)
            return false;
        found->setText(text);
        container->setModified(true);
        return true;
    });
}

bool MHAnt::onButtonDblClk(int button, POINT point)
{
    const QXImageConf& conf = ToolServices::conf();
    IMainFrame* frame = ToolServices::frame();
    const bool fullScreen = frame && frame->isFullScreenMode();
    if (!holder)
        return false;
    if (shutter_) {
        if (fullScreen)
            return false;
        const bool ok = button == kLeft ? conf.isMouseModeOn(kShutterMode)
                                        : conf.isButtonMouseMode(false, button == kRight, button == kMiddle,
                                                                 kShutterMode);
        if (!ok)
            return false;
    } else if ((button == kLeft && fullScreen) || currentDrawingMode() == 0) {
        return false;
    }
    ImageModel* stack = getImageModel();
    if (!stack || !stack->hasFocusImage())
        return false;
    ImageInfo* under = util::imageAtPoint(point, stack);
    if (!under || !prepareParam(*under, KeyState::current().ctrl) || !param)
        return false;
    Annotation* container = containerOf(*under, false);
    if (!container)
        return false;
    model = stack;
    image = under;
    if (conf.antNumberOfStack)
        container->setNumberBase(stack->getAnnotationCounter());
    endDrag();
    if (AntShape::isPolygonTool(container->getCurrentType()) && container->isCreating()) {
        if (button != kLeft)
            return false;
        polygonContinue() = false;
    }
    // The cursor of the double click's own press.
    popCursor();
    const POINT p = toImage(point, *under);
    AntObject* obj = container->onButtonDblClk(p, under, *param);
    if (obj) {
        markChecked(*under, container->getCurrentType());
        if (auto* shape = dynamic_cast<AntShape*>(obj)) {
            if (isOneShot(shape->getTool(), shutter_))
                resetTool();
            if (conf.antNumberOfStack)
                stack->renumberAnnotations();
            const RECT r = shape->textRect();
            if (!shutter_ && AntShape::isTextTool(shape->getTool()) && r.right > r.left && r.bottom > r.top) {
                // The text box is kept relative to the display origin.
                POINT origin{};
                under->subtractDisplayOrigin(origin);
                openEditor(*obj, POINT{r.left - origin.x, r.top - origin.y}, true);
            }
        }
        if (container->isModified())
            stack->setAnnotationChanged(true);
    }
    if (conf.antColorCycle && !shutter_)
        stepColor();
    afterCreate(stack, under);
    notifyStack(stack, kRedraw, under);
    if (shutter_)
        notifyStack(stack, kShutterChanged, under);
    if (!container->isCreating()) {
        model = nullptr;
        image = nullptr;
    }
    return true;
}

void MHAnt::cancelDrag(bool full)
{
    if (model && image) {
        if (holder)
            holder->releaseDragBitmaps();
        if (Annotation* container = containerOf(*image, false))
            container->cancelCreate(shutter_ ? false : ToolServices::conf().appAntUserManagement);
        notifyStack(model, kRedraw, image);
        CursorStack::instance().reset();
        cursorsPushed_ = 0;
        polygonContinue() = false;
    }
    model = nullptr;
    image = nullptr;
    MHandler::cancelDrag(full);
}

void MHAnt::resetTool()
{
    IMainFrame* frame = ToolServices::frame();
    QXImageConf* conf = ViewContext::conf();
    if (!frame || !conf)
        return;
    AntTextEditor::abandonAll();
    frame->notifyApplication(kToolChanging, 0);
    if (conf->antToolIntegration)
        conf->antTool = 0;
    else
        conf->markingTool = 0;
    frame->notifyApplication(kToolChanged, 0);
}

void MHAnt::stepColor()
{
    QXImageConf* conf = ViewContext::conf();
    if (!conf)
        return;
    int last = 0;
    for (std::size_t i = 0; i < conf->antColors.size(); ++i)
        if (conf->antColors[i] == conf->antColor)
            last = static_cast<int>(i) + 1;
    const std::size_t next = last >= 13 ? 0 : static_cast<std::size_t>(last);
    conf->antColor = conf->antColors[next];
    notifyApplication(kToolChanged);
}

void MHAnt::afterCreate(ImageModel* stack, ImageInfo* record)
{
    if (!record)
        return;
    Annotation* container = containerOf(*record, false);
    if (!container)
        return;
    AntShape* obj = nullptr;
    const auto& changes = container->changes();
    for (auto it = changes.rbegin(); it != changes.rend() && !obj; ++it)
        if (!it->removal)
            obj = dynamic_cast<AntShape*>(container->findById(it->id));
    if (!obj || !ToolServices::conf().everyCopyResult)
        return;
    (void)stack;
    const double spacing = record->getPixelSpacingX(false);
    if (obj->getTypeName() == "distance" || obj->getTypeName() == "echo_distance") {
        for (int i = 0; i < container->getCount(); ++i) {
            auto* other = dynamic_cast<AntShape*>(container->getAt(i));
            if (!other || other == obj || !obj->intersects(*other) || other->resultText(spacing).empty())
                continue;
            const std::string text = AntShape::productText(*obj, *other, spacing);
            if (!text.empty()) {
                MFCUtil::copyTextToClipboard(text);
                return;
            }
        }
    }
    const std::string text = obj->resultText(spacing);
    if (!text.empty())
        MFCUtil::copyTextToClipboard(text);
}

std::string MHAnt::makeReportNumber()
{
    IAppContext* app = util::appContext();
    IniFile* ini = app ? app->getIniFile(2) : nullptr;
    int n = (ini ? ini->getInt("KENSHIN_REPORT", "SEQ_NO", 0, 0, 0) : 0) + 1;
    if (n >= 1000 || n < 1)
        n = 1;
    if (ini)
        ini->setInt("KENSHIN_REPORT", "SEQ_NO", n);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s_%03d", stamp, n);
    return text;
}
