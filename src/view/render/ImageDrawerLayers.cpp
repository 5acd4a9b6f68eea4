// The layers between and over the pixels: colour map, shutters and
// annotations filtered by author, the spherical VOIs of other images, the
// document's spine labels, screening findings, structured-report items and
// clinical-trial targets, the perfusion layer, the check mark of a checked
// image, the position mark of another image and the inset of the sub-window
// stack. What later subsystems own (VOIs, labels, reports, findings,
// targets, shared shutters) is asked of the host.

#include "view/render/ImageDrawer.h"

#include "annotation/Annotation.h"
#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "image/ColorMapData.h"
#include "image/draw/DrawUtil.h"
#include "image/draw/LineSegment.h"
#include "output/CLocalPrintHelper.h"
#include "model/ImageInfo.h"
#include "model/ImageAttr.h"
#include "model/ImageInfoLocker.h"
#include "model/document/ImageModel.h"
#include "util/TextUtil.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Mouse modes the layers ask about.
constexpr int kShutterMode = 10;
constexpr int kAnnotationMode = 11;
constexpr int kMarkingMode = 12;
constexpr int kMeasuringMode = 13;
constexpr int kFirstPerfusionRoiMode = 34;
constexpr int kLastPerfusionRoiMode = 38;
constexpr int kTrialMode = 26;
constexpr int kObliqueViewMode = 6;
constexpr int kLocalPrintKind = 3;
constexpr COLORREF kSpineLineColour = 0xC8C8C8;
constexpr COLORREF kSpineLabelColour = 0x00DC00;
constexpr int kSrGraphicKind = 5;

// The comma-separated list holds the name (blanks around entries ignored).
bool listed(const std::string& list, const std::string& name)
{
    for (const std::string& entry : util::splitString(list, ","))
        if (util::trim(entry) == name)
            return true;
    return false;
}

// The offsets of an image's tile images: each grows by the width (tiling
// 1) or height (tiling 2) of the images before it; none without tiles.
std::vector<std::pair<ImageInfo*, POINT>> tileOffsets(ImageInfo& image)
{
    std::vector<std::pair<ImageInfo*, POINT>> out;
    const int tiling = image.getTilingMode();
    if (tiling != 1 && tiling != 2)
        return out;
    POINT at{0, 0};
    const ImageInfo* previous = &image;
    for (ImageInfo* tile : image.getTiledFrames()) {
        if (!tile)
            continue;
        if (tiling == 1)
            at.x += previous->getWidth();
        else
            at.y += previous->getHeight();
        out.emplace_back(tile, at);
        previous = tile;
    }
    return out;
}

bool anyModeOn(const ImageDrawerSettings& s, std::initializer_list<int> modes)
{
    for (int m : modes)
        if (s.isMouseModeOn(m))
            return true;
    return false;
}

bool isEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

QRect qRectOf(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The rectangle in the coordinates of a painter moved to origin.
RECT movedBy(const RECT& r, POINT origin)
{
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

AntDrawContext contextOf(QPainter* dc, const ImageInfo& image, bool active)
{
    AntDrawContext context;
    context.dc = dc;
    context.image = &image;
    context.active = active;
    context.imageScale = image.getDisplayScale(0);
    return context;
}

} // namespace

POINT ImageDrawer::layerOrigin(const RECT& rect, const ImageInfo& image) const
{
    double x = 0, y = 0;
    image.getDisplayOrigin(x, y, -1);
    return POINT{util::roundToInt(x) + rect.left, util::roundToInt(y) + rect.top};
}

std::vector<std::string> ImageDrawer::authorFilter(const std::string& setting, const std::string& login, bool drawing,
                                                   const std::string& selectedAuthor)
{
    std::vector<std::string> filter;
    if (setting == "ALL")
        return filter;
    if (setting == "MINE") {
        if (!login.empty())
            filter.push_back(login);
        return filter;
    }
    if (drawing && !login.empty())
        filter.push_back(login);
    if (!selectedAuthor.empty())
        filter.push_back(selectedAuthor);
    return filter;
}

int ImageDrawer::spineLabelPixels(int size, double imageScale, double recordedScale, double imageMagnification,
                                  double recordedMagnification)
{
    double pixels = 0;
    if (size < 0) {
        pixels = -double(size);
    } else if (recordedScale == 0 || !std::isfinite(recordedScale)) {
        pixels = double(size);  // no recorded scale to follow: pixels
    } else {
        pixels = size * imageScale / recordedScale;
        if (recordedMagnification != 0 && std::isfinite(recordedMagnification))
            pixels = pixels * imageMagnification / recordedMagnification;
    }
    if (!std::isfinite(pixels))
        return 1;
    pixels = std::min(pixels, double(std::numeric_limits<int>::max() / 2));
    return std::max(1, util::roundToInt(pixels));
}

RECT ImageDrawer::insetRect(const std::string& subWindow, const RECT& s, const RECT& rect)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    RECT inset{};
    if (subWindow == "lefttop")
        inset = s;
    else if (subWindow == "righttop")
        inset = RECT{w - s.right, s.top, w - s.left, s.bottom};
    else if (subWindow == "leftbottom")
        inset = RECT{s.left, h - s.bottom, s.right, h - s.top};
    else if (subWindow == "rightbottom")
        inset = RECT{w - s.right, h - s.bottom, w - s.left, h - s.top};
    else
        return RECT{};
    // Clipped to the target: a huge rectangle never makes a huge bitmap.
    inset.left = std::max(inset.left, 0);
    inset.top = std::max(inset.top, 0);
    inset.right = std::min(inset.right, w);
    inset.bottom = std::min(inset.bottom, h);
    if (isEmptyRect(inset))
        return RECT{};
    return RECT{inset.left + rect.left, inset.top + rect.top, inset.right + rect.left, inset.bottom + rect.top};
}

void ImageDrawer::drawColorMap(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active)
{
    (void)dc, (void)rect, (void)active;
    if (!model || !image)
        return;
    ImageDrawerHost& host = ImageDrawerHost::instance();
    std::vector<ImageDrawerHost::SphericalVoi*> vois;
    if (showAnnotations && !image->getColorMap())
        vois = host.sphericalVois(*model);
    if (vois.empty()) {
        // An image with a map of its own has it applied to its pixels.
        host.applyColorMap(*model, *image, showAnnotations);
        return;
    }
    // The sections of the stack's spherical VOIs on the image make its
    // colour map, one range each.
    const std::vector<ImageInfo*>& stack = model->getImageListOf(false);
    std::vector<ColorMapRange> ranges;
    bool changed = true;
    for (ImageDrawerHost::SphericalVoi* voi : vois) {
        ImageInfo* own = voi ? voi->image() : nullptr;
        if (!own || std::find(stack.begin(), stack.end(), own) == stack.end())
            continue;
        if (std::abs(voi->section(*model, *image)) <= std::numeric_limits<double>::epsilon())
            continue;
        ColorMapRange entry;
        if (voi->fillColorMapEntry(*model, *image, entry, changed))
            ranges.push_back(entry);
    }
    ColorMapData map;
    if (!map.setSize(static_cast<int>(ranges.size())))
        return;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        *map.getEntry(static_cast<int>(i)) = ranges[i];
    model->setColorMap(&map, image, changed);
}

void ImageDrawer::drawShutterLayer(QPainter* dc, const RECT& rect, ImageInfo& image, bool active)
{
    const ImageDrawerSettings& s = settings();
    const bool modeOn = s.isMouseModeOn(kShutterMode);
    if (!s.showShutter && !modeOn)
        return;
    if (Annotation* shutters = image.getShutterAnnotation(false)) {
        AntDrawContext context = contextOf(dc, image, active);
        context.drawing = active && modeOn;
        context.showShutter = s.showShutter;
        dc->save();
        dc->setClipRect(qRectOf(rect));
        shutters->drawAll(context);
        dc->restore();
    }
}

void ImageDrawer::drawAnnotations(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active)
{
    if (!dc || !model || !image)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const POINT origin = layerOrigin(rect, *image);
    DrawUtil::WindowOriginShift shift(dc, origin.x, origin.y);
    const RECT clip = movedBy(rect, origin);

    // 1, 2. Shutters.
    drawShutterLayer(dc, clip, *image, active);
    if (s.showShutter)
        drawSharedShutters(dc, *image);

    if (showAnnotations) {
        // 3. The image's annotations, filtered by author.
        if (Annotation* annotations = image->getAnnotation(false)) {
            const bool drawing = anyModeOn(s, {kAnnotationMode, kMarkingMode, kMeasuringMode, kShutterMode});
            AntDrawContext context = contextOf(dc, *image, active);
            context.drawing = drawing;
            context.showShutter = s.showShutter;
            context.authors =
                authorFilter(host.annotationAuthorSetting(*model), s.loginUserId, drawing, host.selectedAuthor(*model));
            dc->save();
            dc->setClipRect(qRectOf(clip));
            annotations->drawAll(context);
            dc->restore();
        }
        // 4. Spherical VOIs placed on other images.
        if (model->getViewMode() != kObliqueViewMode)
            drawSphericalVois(dc, clip, *model, *image);
        // 5. Spine labels.
        if (owner)
            drawSpineLabels(dc, clip, *model, *image);
        // 6. Screening findings, and the object being edited.
        if (owner) {
            host.drawFindings(dc, *owner, *image, s.showAnyJudge);
            if (active)
                host.drawEditedObject(dc, *model, *image);
        }
    }
    // 7. Structured reports: the document's current one, or with [SR]
    // USE_SR_AUTO every one attached to the stack.
    if (showSr) {
        if (!s.srUseAuto) {
            if (owner)
                drawSrAnnotations(dc, host.currentSrDocument(*owner), image);
        } else {
            for (SRDoc* report : host.srDocuments(*model))
                drawSrAnnotations(dc, report, image);
        }
    }
    // 8. Presentation states.
    if (showGsps)
        host.drawPresentationStates(dc, *model, *image);
    // 9. Clinical-trial targets.
    if (owner)
        host.drawTrialTargets(dc, *owner, *model, *image, active && s.isMouseModeOn(kTrialMode));
    // 10. Extra objects.
    if (!extraObjects.empty()) {
        const AntDrawContext context = contextOf(dc, *image, active);
        for (AntObject* object : extraObjects)
            if (object)
                object->draw(context);
    }
}

void ImageDrawer::drawGraphicLayers(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active)
{
    if (!dc || !model || !image)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const POINT origin = layerOrigin(rect, *image);
    DrawUtil::WindowOriginShift shift(dc, origin.x, origin.y);
    if (s.showShutter)
        drawSharedShutters(dc, *image);
    if (showPerfusionROIs) {
        if (image->getPerfusionROI(false)) {
            bool drawing = false;
            for (int m = kFirstPerfusionRoiMode; m <= kLastPerfusionRoiMode; ++m)
                drawing = drawing || (active && s.isMouseModeOn(m));
            std::vector<std::string> authors;
            if (!s.loginUserId.empty()) {
                authors.push_back(s.loginUserId);
                if (drawing)
                    authors.push_back(s.loginUserId);
            }
            const std::string selected = host.selectedAuthor(*model);
            if (!selected.empty())
                authors.push_back(selected);
            dc->save();
            dc->setClipRect(qRectOf(movedBy(rect, origin)));
            host.drawPerfusionRois(dc, *image, drawing, authors);
            dc->restore();
        }
        // The presentation states once more, over the ROIs.
        if (showGsps)
            host.drawPresentationStates(dc, *model, *image);
    }
}

void ImageDrawer::drawCheckMark(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active)
{
    (void)model, (void)active;
    if (!dc || !owner || !image)
        return;
    std::vector<std::string> labels;
    if (!ImageDrawerHost::instance().checkedImage(*owner, *image, labels))
        return;
    DrawUtil::Canvas canvas{dc};
    if (labels.empty()) {
        const int cx = rect.right - 41, cy = rect.top + 11;
        const std::vector<QPoint> star{{cx, cy - 2},     {cx - 1, cy - 1}, {cx - 2, cy - 1}, {cx - 1, cy},
                                       {cx - 2, cy + 2}, {cx, cy + 1},     {cx + 2, cy + 2}, {cx + 1, cy},
                                       {cx + 2, cy - 1}, {cx + 1, cy - 1}};
        DrawUtil::Stroke stroke;
        stroke.colour = 0x00FF00;
        stroke.width = 15;
        DrawUtil::drawPolyline(canvas, star, true, true, stroke);
    } else {
        DrawUtil::Stroke stroke;
        stroke.colour = 0x00FFFF;
        stroke.width = 10;
        DrawUtil::drawRect(canvas, RECT{rect.right - 42, rect.top + 9, rect.right - 40, rect.top + 14}, false, stroke,
                           DrawUtil::Fill{});
    }
}

void ImageDrawer::drawPositionMark(QPainter* dc, const RECT& rect, ImageInfo& image)
{
    if (!dc || !markImage)
        return;
    DrawUtil::Canvas canvas{dc};
    DrawUtil::Stroke stroke;
    stroke.colour = markColor;
    stroke.width = std::max(markWidth, 1);
    RECT area{};
    int angle = 0;
    if (settings().referenceLineRect && image.getViewAreaOf(markImage, area, angle)) {
        canvas.angle = angle;
        canvas.centre = QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        DrawUtil::drawRect(canvas, area, false, stroke, DrawUtil::Fill{});
        return;
    }
    POINT start{}, end{};
    if (!image.getReferenceLine(rect, markImage, start, end))
        return;
    const LineSegment segment(QPoint(start.x, start.y), QPoint(end.x, end.y));
    if (markWidth > 0) {
        DrawUtil::drawLine(canvas, segment, false, stroke);
    } else {
        // A one-pixel smoothed line.
        dc->save();
        dc->setRenderHint(QPainter::Antialiasing, true);
        dc->setPen(QPen(QColor(int(markColor & 0xFF), int((markColor >> 8) & 0xFF), int((markColor >> 16) & 0xFF)),
                        1.0));
        dc->drawLine(QPointF(start.x + 0.5, start.y + 0.5), QPointF(end.x + 0.5, end.y + 0.5));
        dc->restore();
    }
}

void ImageDrawer::drawInset(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image)
{
    if (!dc || !image || rect.right - rect.left < 10 || rect.bottom - rect.top < 10 || !subWindowModel ||
        subWindowModel == model)
        return;
    const ImageDrawerSettings& s = settings();
    const RECT inset = insetRect(s.subWindow, s.subImageRect, rect);
    ImageInfo* focus = subWindowModel->getFocusImage();
    if (isEmptyRect(inset) || !focus || focus->hasImageError())
        return;
    const int w = inset.right - inset.left, h = inset.bottom - inset.top;
    std::unique_ptr<ImageInfo> copy;
    {
        ImageInfoLocker locker(focus);
        locker.lock(true);
        copy = std::make_unique<ImageInfo>(*focus, true, false);
    }
    copy->rescaleForWindow(w, h, false, nullptr, image->getLimitToFit());
    QImage bitmap(w, h, QImage::Format_RGB32);
    if (bitmap.isNull())
        return;
    bitmap.fill(Qt::black);
    {
        QPainter painter(&bitmap);
        copy->draw(&painter, 8, nullptr, nullptr, 0, 0);
        ImageInfo* mark = markImage;
        markImage = image;
        drawPositionMark(&painter, RECT{0, 0, w, h}, *copy);
        markImage = mark;
    }
    dc->drawImage(QPoint(inset.left, inset.top), bitmap);
}

void ImageDrawer::drawSharedShutters(QPainter* dc, ImageInfo& image)
{
    ImageDrawerHost& host = ImageDrawerHost::instance();
    if (owner)
        host.drawDocumentShutter(dc, *owner, image);
    host.drawRectShutter(dc, image, POINT{0, 0});
    for (const auto& [tile, offset] : tileOffsets(image))
        host.drawRectShutter(dc, *tile, offset);
}

void ImageDrawer::drawSphericalVois(QPainter* dc, const RECT& clip, ImageModel& model, ImageInfo& image)
{
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const std::vector<ImageDrawerHost::SphericalVoi*> vois = host.sphericalVois(model);
    if (vois.empty())
        return;
    const ImageDrawerSettings& s = settings();
    const bool drawing = anyModeOn(s, {kAnnotationMode, kMarkingMode, kMeasuringMode});
    AntDrawContext context = contextOf(dc, image, false);
    context.drawing = drawing;
    context.authors =
        authorFilter(host.annotationAuthorSetting(model), s.loginUserId, drawing, host.selectedAuthor(model));
    dc->save();
    dc->setClipRect(qRectOf(clip));
    for (ImageDrawerHost::SphericalVoi* voi : vois) {
        ImageInfo* own = voi ? voi->image() : nullptr;
        const std::vector<ImageInfo*>& stack = model.getImageListOf(false);
        if (!own || own == &image || std::find(stack.begin(), stack.end(), own) == stack.end())
            continue;
        const double factor = voi->section(model, image);
        if (std::abs(factor) <= std::numeric_limits<double>::epsilon())
            continue;  // the image does not cut the sphere
        // On a copy of its own image it is one of that image's annotations.
        if (model.getViewMode() == 0 && own->compareInstanceUID(image) == 0 &&
            own->getAttr(ImageAttr::PositionNo) == image.getAttr(ImageAttr::PositionNo))
            continue;
        if (context.passes(voi->author()))
            voi->drawSection(context);
    }
    dc->restore();
}

void ImageDrawer::drawSpineLabels(QPainter* dc, const RECT& clip, ImageModel& model, ImageInfo& image)
{
    if (model.getViewMode() != 0)
        return;
    ImageDrawerHost::SpineLabelSet set;
    if (!ImageDrawerHost::instance().spineLabels(*owner, image, set))
        return;
    const bool printing = mode == kLocalPrint && CLocalPrintHelper::current().printType == kLocalPrintKind;
    const bool forced = !set.labelImage && !printing;
    const int plane = image.getImagePlane();
    if (plane != 2 && plane != 3)
        return;
    if (!forced) {
        // The image's own spine annotations take the place of the document's.
        if (Annotation* own = image.getAnnotation(false); own && own->hasType("spine2"))
            return;
    }
    const double scale = image.getDisplayScale(1);
    const double magnification = image.getMagnificationFactor();
    const QFont* font = overlayFont;
    dc->save();
    dc->setClipRect(qRectOf(clip));
    DrawUtil::Canvas canvas{dc};
    for (const ImageDrawerHost::SpineLabel& label : set.labels) {
        const RECT box{std::min(label.first.x, label.second.x), std::min(label.first.y, label.second.y),
                       std::max(label.first.x, label.second.x), std::max(label.first.y, label.second.y)};
        if (box.left == box.right && box.top == box.bottom)
            continue;  // the label does not lie on the image
        const int head = spineLabelPixels(label.size1, scale, set.scale, magnification, set.magnification);
        const int angle = spineLabelPixels(label.size2, scale, set.scale, magnification, set.magnification);
        const LineSegment segment(QPoint(label.first.x, label.first.y), QPoint(label.second.x, label.second.y));
        DrawUtil::Stroke stroke;
        stroke.colour = kSpineLineColour;
        stroke.width = 2;
        DrawUtil::ArrowHead arrow;
        arrow.kind = 1;
        arrow.length = head;
        arrow.angle = std::min(angle, 89);
        DrawUtil::drawArrow(canvas, segment, arrow, true, stroke);
        if (!label.text.empty()) {
            DrawUtil::TextStyle text;
            text.colour = kSpineLabelColour;
            DrawUtil::drawTextAt(canvas, QPoint(label.second.x, label.second.y), font, label.text, text);
        }
    }
    dc->restore();
}

void ImageDrawer::drawSrAnnotations(QPainter* dc, SRDoc* report, ImageInfo* image)
{
    if (!dc || !report || !image)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const auto drawOn = [&](ImageInfo& on, POINT offset) {
        const AntDrawContext context = contextOf(dc, on, false);
        for (ImageDrawerHost::SrGraphic* item : host.srGraphics(*report, on))
            if (item && item->kind() == kSrGraphicKind && listed(s.srShowTypes, item->typeName()))
                item->draw(context, s.srColour, offset);
    };
    drawOn(*image, POINT{0, 0});
    for (const auto& [tile, offset] : tileOffsets(*image))
        drawOn(*tile, offset);
}
