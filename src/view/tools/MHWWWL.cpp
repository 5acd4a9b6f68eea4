#include "view/tools/MHWWWL.h"

#include "image/CursorStack.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "ui/base/ModelEvents.h"
#include "view/base/KeyState.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

MHWWWL::~MHWWWL() = default;

bool& MHWWWL::keyWindowingActive()
{
    static bool active = false;
    return active;
}

ImageModel* MHWWWL::chooseModel() const
{
    QXImageDoc* document = getDocument();
    if (!ToolServices::conf().isorateMouseOff && document && document->getActiveModel())
        return document->getActiveModel();
    return getImageModel();
}

bool MHWWWL::onButtonDown(int, POINT point)
{
    if (!holder || holder->isLoaderLocked() || holder->hitTestArea(point) != 0 ||
        !ToolServices::isHeldMouseMode(holder, kMouseMode))
        return false;
    ImageModel* stack = chooseModel();
    if (!stack || !stack->hasFocusImage())
        return false;
    cine.pause(holder, stack);
    changing = false;
    beginDrag(point);
    return true;
}

bool MHWWWL::beginChange(POINT point)
{
    holder->setLoaderLocked(true);
    model = chooseModel();
    if (!model || !model->hasFocusImage())
        return false;
    if (QXImageDoc* document = getDocument())
        ToolServices::makeOperationTarget(document, model, getImageIndexAt(point));
    focusImage = model->getFocusImage();
    const ProfileData* profile = focusImage ? focusImage->getProfile() : nullptr;
    if (!profile)
        return false;
    wwwlSettings = profile->wwwlEdit.get();
    if (const ImageModel::DsaParameter* dsa = model->getDsaParameter()) {
        dsaMode = true;
        startDsaRate = static_cast<int>(dsa->rate);
        startDsaIntercept = static_cast<int>(dsa->intercept);
    } else {
        const VMkImage* pixels = focusImage->getPixelImage();
        levelSign = wwwlSettings && wwwlSettings->invertMonochrome1 && pixels && pixels->getIsMonochrome1();
        model->getFocusWindow(startWidth, startCenter);
        width = startWidth;
        center = startCenter;
    }
    cursorPushed = CursorStack::instance().push(kDragCursor);
    model->holdBackgroundLoading(true);
    changing = true;
    if (!dsaMode)
        narrowUpdateRegion(point);
    return true;
}

void MHWWWL::narrowUpdateRegion(POINT point)
{
    const int range = ToolServices::conf().wwwlUpdateRange;
    const VMkImage* pixels = focusImage->getPixelImage();
    const int w = pixels ? pixels->getWidth() : 0, h = pixels ? pixels->getHeight() : 0;
    if (range <= 0 || range >= w || range >= h) {
        focusImage->setWindowingArea(false, RECT{});
    } else {
        POINT p = point;
        holder->toTilePoint(p, -1);
        focusImage->windowToImage(p, true);
        RECT area{p.x - range / 2, p.y - range / 2, 0, 0};
        area.right = area.left + range;
        area.bottom = area.top + range;
        area.left = std::clamp(area.left, 0, w), area.right = std::clamp(area.right, 0, w);
        area.top = std::clamp(area.top, 0, h), area.bottom = std::clamp(area.bottom, 0, h);
        focusImage->setWindowingArea(true, area);
    }
    model->notify(ToolServices::kUpdateRegionChanged, 0);
}

bool MHWWWL::onMouseMove(POINT point)
{
    if (!changing) {
        if (!isBeyondDragThreshold(point) || holder->isLoaderLocked())
            return true;
        if (!beginChange(point))
            return false;
    }
    applyLive(point);
    return true;
}

void MHWWWL::applyLive(POINT point)
{
    const int dx = point.x - dragStart.x;
    const int dy = dragStart.y - point.y;
    if (dsaMode) {
        if (ImageModel::DsaParameter* dsa = model->getDsaParameter()) {
            dsa->rate = std::clamp(startDsaRate + dx / 2, 0, 100);
            dsa->intercept = std::clamp(startDsaIntercept + dy / 2, 0, 100);
        }
        focusImage->markDisplayChanged();
        model->notify(event::ImagesChanged, 0);
        return;
    }
    const KeyState& keys = KeyState::current();
    double a = 1, b = 1;
    if (wwwlSettings && keys.alt && wwwlSettings->altDragFixed) {
        a = wwwlSettings->altDragLevelFactor, b = wwwlSettings->altDragWidthFactor;
    } else if (!wwwlSettings || wwwlSettings->dragFixed) {
        if (wwwlSettings)
            a = wwwlSettings->dragLevelFactor, b = wwwlSettings->dragWidthFactor;
    } else {
        double low = 0, high = 0;
        focusImage->getValueRange(low, high);
        if (high > low)
            a = b = std::ceil((high - low) / 1000.0);
    }
    const QXImageConf& conf = ToolServices::conf();
    double dW = dx * b;
    if (conf.wwInvert)
        dW = -dW;
    double dC = dy * a;
    if (conf.wlInvert)
        dC = -dC;
    if (levelSign)
        dC = -dC;
    const double upper = startCenter + startWidth / 2;
    const double lower = upper - startWidth;
    const int method = wwwlSettings ? wwwlSettings->dragMethod : ProfileWWWLEdit::dragNormal;
    if (method == ProfileWWWLEdit::dragUpper) {
        const double moved = upper + dC;
        width = moved - lower;
        if (width > 1)
            center = (lower + moved) / 2;
        else
            width = 1, center = lower + 0.5;
    } else if (method == ProfileWWWLEdit::dragLower) {
        const double moved = lower + dC;
        width = upper - moved;
        if (width > 1)
            center = (moved + upper) / 2;
        else
            width = 1, center = upper - 0.5;
    } else {
        width = startWidth + dW;
        center = startCenter + dC;
        if (width <= 0)
            width = 1;
    }
    setWindowOn(*model, true, keys.ctrl, std::string());
}

void MHWWWL::setWindowOn(ImageModel& target, bool focusOnly, bool absolute, const std::string& series)
{
    ImageModel::WindowRequest request;
    request.first = width;
    request.second = center;
    request.focusOnly = focusOnly;
    request.flags = absolute ? 1 : 0;
    request.seriesUid = series;
    request.profileImage = focusOnly ? nullptr : focusImage;
    target.setWindow(request);
}

void MHWWWL::applyToTargets()
{
    if (!changing || !model || !focusImage)
        return;
    const bool busy = CursorStack::instance().push(kBusyCursor);
    QXImageDoc* document = getDocument();
    if (dsaMode) {
        model->invalidateImages(focusImage);
    } else if (keyWindowingActive()) {
        focusImage->setWindowingArea(false, RECT{});
        model->setWindowOfGroup(width, center, focusImage);
    } else {
        focusImage->setWindowingArea(false, RECT{});
        const KeyState& keys = KeyState::current();
        const bool ctrl = keys.ctrl, shift = keys.shift;
        const std::string& modality = focusImage->getAttr(ImageAttr::Modality);
        const std::string seriesFilter =
            wwwlSettings && wwwlSettings->windowAnySeries ? std::string() : focusImage->getAttr(ImageAttr::SeriesInstanceUid);
        // A start width of 0 (read from a file) would give every image an
        // infinite width: the offset alone is carried over then.
        const double ratio = startWidth != 0 ? width / startWidth : 1.0;
        const double offset = center - startCenter;
        if (!document || !wwwlSettings) {
            setWindowOn(*model, false, ctrl, std::string());
        } else {
            const int target = wwwlSettings->windowingTarget;
            const bool selected = ToolServices::isTarget(document, model, false, false);
            std::vector<ImageModel*> collected;
            ToolServices::collectTargets(document, collected, model, false);
            std::vector<ImageModel*> study;
            if (const StudyInfo* record = focusImage->getStudy())
                document->findModelsShowingStudy(study, record->getValue(12, 0));
            if (wwwlSettings->windowSameProportion) {
                setWindowOn(*model, true, ctrl, std::string());
                if (target != ProfileWWWLEdit::oneImage) {
                    std::vector<ImageModel*> targets;
                    if (target == ProfileWWWLEdit::sameStudy && !ctrl)
                        targets = study;
                    else if (target == ProfileWWWLEdit::activeStack && selected && shift)
                        targets = collected;
                    else if (target == ProfileWWWLEdit::selectedStacks && selected && !ctrl)
                        targets = collected;
                    if (targets.empty())
                        model->scaleWindow(ratio, offset, focusImage, seriesFilter, modality);
                    for (ImageModel* each : targets)
                        each->scaleWindow(ratio, offset, focusImage, std::string(), modality);
                }
            } else if (target == ProfileWWWLEdit::oneImage) {
                if (shift)
                    setWindowOn(*model, false, false, std::string());
            } else if (target == ProfileWWWLEdit::sameStudy) {
                if (ctrl)
                    setWindowOn(*model, false, true, std::string());
                else
                    for (ImageModel* each : study)
                        setWindowOn(*each, false, false, std::string());
            } else if (!selected) {
                setWindowOn(*model, false, ctrl, seriesFilter);
            } else if (target == ProfileWWWLEdit::selectedStacks) {
                if (ctrl)
                    setWindowOn(*model, false, true, seriesFilter);
                else
                    for (ImageModel* each : collected)
                        setWindowOn(*each, false, false, std::string());
            } else if (!shift) {
                setWindowOn(*model, false, false, seriesFilter);
            } else {
                for (ImageModel* each : collected)
                    setWindowOn(*each, false, false, std::string());
            }
        }
    }
    if (busy)
        CursorStack::instance().pop();
    ToolServices::notifyMoved(document);
    model->holdBackgroundLoading(false);
}

void MHWWWL::onButtonUp(int, POINT)
{
    if (changing)
        applyToTargets();
    const ImageModel* stack = chooseModel();
    cine.resume(holder, changing, stack && stack->hasFocusImage());
    reset();
    endDrag();
}

void MHWWWL::cancelDrag(bool full)
{
    if (changing)
        applyToTargets();
    reset();
    MHandler::cancelDrag(full);
}

void MHWWWL::reset()
{
    if (changing) {
        if (cursorPushed)
            CursorStack::instance().pop();
        if (holder)
            holder->setLoaderLocked(false);
    }
    model = nullptr;
    focusImage = nullptr;
    wwwlSettings = nullptr;
    dsaMode = false;
    startWidth = startCenter = width = center = 0;
    levelSign = false;
    startDsaRate = startDsaIntercept = 0;
    changing = false;
    cine = CinePause{};
    cursorPushed = false;
}
