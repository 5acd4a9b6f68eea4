#include "view/render/ImageDrawer.h"

#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/ImageParam.h"
#include "model/document/ImageModel.h"
#include "output/CLocalPrintHelper.h"
#include "util/TextUtil.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

#include <QColor>
#include <QPainter>

#include <memory>
#include <optional>

namespace {

QColor colourOfRef(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Resets the record's two per-drawing flags when the drawing ends, on
// every path out.
struct DrawFlagsReset {
    ImageInfo* image = nullptr;
    ~DrawFlagsReset()
    {
        if (image) {
            image->setOutputQuality(false);
            image->setLimitToFit(true);
        }
    }
};

// A copy of the record for one drawing: its pixels shared with the record
// (the copy holds the pixel blocks, so the record may get new pixels
// meanwhile), made under the record's lock.
std::unique_ptr<ImageInfo> workingCopyOf(ImageInfo& image)
{
    ImageInfoLocker locker(&image);
    locker.lock(true);
    return std::make_unique<ImageInfo>(image, true, false);
}

// Real-size placement for local printing: the image's millimetres at the
// printer's resolution, moved by the given offset.
void placeForRealSize(ImageInfo& copy, double resolutionX, double zoom, int offsetX, int offsetY)
{
    const ImageParam* param = copy.getImageParam();
    const double spacing = param && param->spacingX > 0 ? param->spacingX : 0;
    if (spacing <= 0 || resolutionX <= 0)
        return;
    const double scale = spacing * resolutionX / 25.4 * (zoom != 0 ? zoom : 1.0);
    copy.setZoom(0, scale, true);
    copy.setPanOffset(double(offsetX), double(offsetY), scale, false);
}

} // namespace

ImageDrawer::ImageDrawer(QXImageDoc* document, int drawMode) : owner(document), mode(drawMode) {}

ImageDrawer::~ImageDrawer() = default;

ImageDrawerSettings& ImageDrawer::settings()
{
    static ImageDrawerSettings values;
    return values;
}

void ImageDrawer::setOverlayOptions(bool annotations, ImageModel* model, bool restrict, bool allow)
{
    const ImageDrawerSettings& s = settings();
    showAnnotations = annotations;
    // The stacks keep no switches of their own yet: a per-stack setting
    // reads as off.
    bool gsps = s.gspsPerStack ? false : s.showGspsAnnotation;
    bool sr = s.srPerStack ? false : s.showSrAnnotation;
    (void)model;
    if (restrict) {
        gsps = gsps && allow;
        sr = sr && allow;
    }
    showGsps = gsps;
    showSr = sr;
}

void ImageDrawer::setLayerSwitches(bool annotations, bool gsps, bool sr)
{
    showAnnotations = annotations;
    showGsps = gsps;
    showSr = sr;
}

RECT ImageDrawer::imageArea(const SIZE& size, const RECT& sourceRect)
{
    RECT area{0, 0, size.cx, size.cy};
    if (sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top || size.cy <= 0)
        return area;
    const double a = double(sourceRect.right - sourceRect.left) / double(sourceRect.bottom - sourceRect.top);
    const double t = double(size.cx) / double(size.cy);
    if (t >= a) {
        const int w = util::roundToInt(a * size.cy);
        area.left = util::roundToInt(size.cx * 0.5) - util::roundToInt(w * 0.5);
        area.right = area.left + w;
    } else {
        const int h = util::roundToInt(size.cx / a);
        area.top = util::roundToInt(size.cy * 0.5) - util::roundToInt(h * 0.5);
        area.bottom = area.top + h;
    }
    return area;
}

bool ImageDrawer::draw(QPainter* dc, ImageModel* model, ImageInfo* image, int drawOption, double zoom, int fit,
                       const SIZE& size, const RECT& sourceRect, const RECT& textRect, bool outputOverlay,
                       bool whiteBackground)
{
    // 1. Preconditions; once the image is known its flags are reset on
    // every way out.
    if (!model)
        return false;
    if (!image)
        image = model->getFocusImage();
    if (!image)
        return false;
    DrawFlagsReset reset{image};
    if (!dc || size.cx <= 10 || size.cy <= 10)
        return false;
    // The record is read under its lock until the working copy holds its
    // pixels: a loader may replace them meanwhile.
    ImageInfoLocker locker(image);
    locker.lock(true);
    if (image->hasImageError() || !image->hasImage())
        return false;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();

    // 2. Target and image area.
    const RECT target{0, 0, size.cx, size.cy};
    const RECT area = imageArea(size, sourceRect);
    const QRect clip(area.left, area.top, area.right - area.left, area.bottom - area.top);

    // 3. Background.
    std::optional<COLORREF> background;
    if (image->getOutputQuality())
        background = whiteBackground ? 0xFFFFFF : 0x000000;
    else if (!image->isTransparentDrawing())
        background = whiteBackground ? 0xFFFFFF : image->getInvert() ? s.invertColour : s.backgroundColour;
    if (background)
        dc->fillRect(QRect(0, 0, size.cx, size.cy), colourOfRef(*background));

    // 4. Fusion and subtraction partners.
    std::unique_ptr<FusionParameter> parameter;
    ImageInfo* partner = nullptr;
    if (FusionParameter* fusion = host.fusionParameter(*model)) {
        partner = host.fusionImage(*model, *image);
        if (partner) {
            parameter = std::make_unique<FusionParameter>(fusion);
            parameter->offsetX = parameter->offsetY = 0;
            host.applyColorMap(*model, *partner, false);
        }
    } else if (FusionParameter* dsa = host.dsaParameter(*model)) {
        parameter = std::make_unique<FusionParameter>(dsa);
        partner = host.dsaMaskImage(*model, *image);
        if (partner) {
            // The shift is in image pixels; the placement counts in pixels
            // at the image's display scale.
            const double scale = image->getDisplayScale(1) > 0 ? image->getDisplayScale(1) : 1.0;
            const POINT shift = host.dsaShift(*model);
            parameter->scale = scale;
            parameter->offsetX = util::roundToInt(shift.x * scale);
            parameter->offsetY = util::roundToInt(shift.y * scale);
        }
    }

    // 5. Working copy, fitted to the target.
    std::unique_ptr<ImageInfo> copy = std::make_unique<ImageInfo>(*image, true, false);
    locker.unlock();
    copy->setVoxelData(image->getVoxelData());
    copy->setVolumeModel(image->getVolumeModel());
    copy->setImageModel(model);
    copy->setOutputQuality(image->getOutputQuality());
    copy->setLimitToFit(image->getLimitToFit());
    copy->setOverlayOutput(outputOverlay);
    const bool hasSource = sourceRect.right > sourceRect.left && sourceRect.bottom > sourceRect.top;
    copy->rescaleForWindow(size.cx, size.cy, fit != 0, hasSource ? &sourceRect : nullptr, image->getLimitToFit());
    if (zoom != 0)
        copy->setZoom(0, zoom, false);

    // 6. Local printing.
    if (mode == kLocalPrint) {
        const CLocalPrintHelper& helper = CLocalPrintHelper::current();
        if (helper.printType == 5 && !helper.realSizeDone)
            placeForRealSize(*copy, helper.resolutionX, zoom,
                             -util::roundToInt(helper.offsetX * helper.realSizeFactor),
                             -util::roundToInt(helper.offsetY * helper.realSizeFactor));
    }

    // 7. External renderer.
    if (host.videoShowing(*model, *copy)) {
        const bool curves = showCurves;
        showCurves = false;
        const bool ok = host.takeSnapshot(dc, size.cx, size.cy, *copy, *this);
        showCurves = curves;
        if (mode == kScreen && owner)
            host.notifyDocument(*owner, kVideoSnapshotEvent);
        return ok;
    }

    // 8. Colour map.
    drawColorMap(dc, target, model, copy.get(), false);

    // 9. The image, or the composite with its partner.
    if (partner) {
        copy->renderForFusion(*parameter, true);
        std::unique_ptr<ImageInfo> partnerCopy = workingCopyOf(*partner);
        if (mode == kLocalPrint)
            (void)CLocalPrintHelper::current();
        partnerCopy->setOutputQuality(image->getOutputQuality());
        partnerCopy->setLimitToFit(image->getLimitToFit());
        partnerCopy->rescaleForWindow(size.cx, size.cy, fit != 0, hasSource ? &sourceRect : nullptr,
                                      image->getLimitToFit());
        partnerCopy->drawFused(*copy, *parameter, true);
        dc->save();
        dc->setClipRect(clip);
        copy->drawDib(dc, parameter.get());
        dc->restore();
    } else {
        dc->save();
        dc->setClipRect(clip);
        copy->draw(dc, drawOption, nullptr, nullptr, 0, whiteBackground ? 1 : 0);
        dc->restore();
    }
    // 10. The parameter copy goes with the scope.
    parameter.reset();

    // 11, 12. Annotations, the perfusion layer and the check mark.
    drawAnnotations(dc, target, model, copy.get(), false);
    if (s.perfusionAnalysis) {
        drawGraphicLayers(dc, target, model, copy.get(), false);
        drawCheckMark(dc, target, model, copy.get(), false);
    }
    // 13. Position mark, 14. inset.
    if (markImage)
        drawPositionMark(dc, target, *copy);
    drawInset(dc, target, model, copy.get());
    // 15. Texts.
    const bool hasText = textRect.right > textRect.left && textRect.bottom > textRect.top;
    const RECT textArea = hasText ? textRect : target;
    drawOverlayText(dc, textArea, model, copy.get(), whiteBackground);
    drawPatientText(dc, textArea, model, copy.get());
    return true;
}
