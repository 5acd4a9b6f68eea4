// The layers between and over the pixels: colour map, shutters and
// annotations filtered by author, the perfusion layer, the check mark of a
// checked image, the position mark of another image and the inset of the
// sub-window stack.

#include "view/render/ImageDrawer.h"

#include "annotation/Annotation.h"
#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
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
    if (!model)
        return;
    // The stack's spherical VOIs build the colour map of the drawn image
    // (without one of its own); the stack hands it over through the host.
    if (image)
        ImageDrawerHost::instance().applyColorMap(*model, *image, showAnnotations);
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
        // 4 to 6: the stack's spherical VOIs, the document's spine labels and
        // the screening findings come with their subsystems.
    }
    // 7. Structured reports: the documents come with their subsystem; with
    // [SR] USE_SR_AUTO and no reports on the stack nothing is drawn.
    // 8. Presentation states.
    if (showGsps)
        host.drawPresentationStates(dc, *model, *image);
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
