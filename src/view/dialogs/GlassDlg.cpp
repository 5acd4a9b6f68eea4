#include "view/dialogs/GlassDlg.h"

#include "annotation/AntDrawContext.h"
#include "annotation/Annotation.h"
#include "image/VMkImage.h"
#include "model/FusionParameter.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "settings/config/QXImageConf.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/ViewContext.h"
#include "view/render/ImageDrawerHost.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QXImageConf& viewerConf()
{
    static const QXImageConf defaults;
    const QXImageConf* conf = ViewContext::conf();
    return conf ? *conf : defaults;
}

std::string formatDouble(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

GlassDlg::GlassDlg(QWidget* parent) : QWidget(parent), parentWindow(parent) {}

GlassDlg::~GlassDlg() = default;

bool GlassDlg::create(bool large, bool glass)
{
    const QXImageConf& conf = viewerConf();
    if (glass) {
        // A rate of 0 or less would show nothing: taken as 100 percent.
        rate = conf.glassRate > 0 ? conf.glassRate / 100.0 : 1.0;
        interpolate = conf.glassInterpolate;
        windowSide = large ? conf.glassLargeSize : conf.glassNormalSize;
        centerType = conf.glassCenterType;
        shape = conf.glassShape;
        showRate = conf.glassShowRate;
        showAnnotations = conf.glassShowAnt || conf.showAnnotation;
    } else {
        rate = 1.0;
        interpolate = true;
        windowSide = large ? conf.wrapLargeSize : conf.wrapNormalSize;
        centerType = conf.wrapCenterType;
        shape = conf.wrapShape;
        showRate = false;
        showAnnotations = conf.showAnnotation;
    }
    windowSide = std::clamp(windowSide, kMinSize, kMaxSize);
    if ((showRate || centerType == kCentreDensity) && !textFont) {
        textFont = std::make_unique<QFont>(QString::fromStdString(util::getMessage(msg::Calibri_945)));
        textFont->setPointSizeF(11);
    }
    setObjectName("c575");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Every paint covers the whole window: nothing is erased before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(windowSide, windowSide);
    if (shape == kShapeRound)
        setMask(QRegion(0, 0, windowSide, windowSide, QRegion::Ellipse));
    created = true;
    return true;
}

void GlassDlg::prepare(ImageModel* model, ImageInfo& source)
{
    {
        ImageInfoLocker locker(&source);
        locker.lock(true);
        clone = std::make_unique<ImageInfo>(source, true, false);
    }
    clone->setVolumeModel(source.getVolumeModel());
    clone->rescaleForWindow(windowSide, windowSide, false, nullptr, false);
    clone->setZoom(0, source.getDisplayScale(1) * rate, false);
    if (!interpolate)
        clone->setInterpolationModes(1, 1, 1, 1.0);

    // The fusion the stack shows, placed over the copy at every drawing.
    ImageDrawerHost& host = ImageDrawerHost::instance();
    FusionParameter* fusion = model ? host.fusionParameter(*model) : nullptr;
    ImageInfo* partner = fusion ? host.fusionImage(*model, source) : nullptr;
    if (!partner)
        return;
    host.applyColorMap(*model, *partner, false);
    {
        ImageInfoLocker locker(partner);
        locker.lock(true);
        fusionClone = std::make_unique<ImageInfo>(*partner, true, false);
    }
    fusionClone->rescaleForWindow(windowSide, windowSide, false, nullptr, false);
    if (!interpolate)
        fusionClone->setInterpolationModes(1, 1, 1, 1.0);
    fusionParameter = std::make_unique<FusionParameter>(fusion);
    fusionParameter->offsetX = fusionParameter->offsetY = 0;
}

bool GlassDlg::pixelValueAt(const ImageInfo& image, POINT scaledPoint, double& value)
{
    const double scale = image.getDisplayScale(1);
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    double x = scaledPoint.x / scale, y = scaledPoint.y / scale;
    const ImageInfo* part = &image;
    const int mode = image.getTilingMode();
    const ImageInfoList& tiles = image.getTiledFrames();
    if ((mode == ImageInfo::kHorizontalStrip || mode == ImageInfo::kVerticalStrip) && !tiles.empty()) {
        // The strip: the record, then its tiles one after the other.
        const bool across = mode == ImageInfo::kHorizontalStrip;
        for (std::size_t k = 0; k <= tiles.size(); ++k) {
            const ImageInfo* record = k == 0 ? &image : tiles[k - 1];
            if (!record)
                continue;
            const double extent = across ? record->getWidth() : record->getHeight();
            double& along = across ? x : y;
            if (along < extent || k == tiles.size()) {
                part = record;
                break;
            }
            along -= extent;
        }
    }
    const VMkImage* pixels = part->getPixelImage();
    if (!pixels || x < 0 || y < 0)
        return false;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    if (ix >= pixels->getWidth() || iy >= pixels->getHeight())
        return false;
    value = pixels->getPixelValue(ix, iy);
    return true;
}

void GlassDlg::drawShadowedText(QPainter& dc, const QRect& rect, int flags, const QString& text)
{
    if (textFont)
        dc.setFont(*textFont);
    dc.setPen(Qt::black);
    dc.drawText(rect.translated(1, 1), flags, text);
    dc.setPen(Qt::white);
    dc.drawText(rect, flags, text);
}

void GlassDlg::render(ImageModel*, ImageInfo& source, POINT imagePoint)
{
    const QXImageConf& conf = viewerConf();
    memory.fill(QColor(colorRed(conf.bgColor), colorGreen(conf.bgColor), colorBlue(conf.bgColor)));
    lastRateText.clear();
    lastDensityText.clear();
    QPainter dc(&memory);

    // The point in the copy's scaled coordinates, in the window's centre.
    POINT centre{static_cast<int>(std::lround(imagePoint.x * rate)), static_cast<int>(std::lround(imagePoint.y * rate))};
    clone->mirrorPoint(centre);
    clone->centreOn(centre, false);
    if (fusionClone && fusionParameter) {
        clone->renderForFusion(*fusionParameter, true);
        fusionClone->drawFused(*clone, *fusionParameter, true);
        clone->drawDib(&dc, fusionParameter.get());
    } else {
        clone->draw(&dc, 8, &renderBuffer, nullptr, 0, 0);
    }

    if (showAnnotations) {
        const Annotation* annotations = clone->getAnnotation(false);
        if (annotations && annotations->getCount() > 0) {
            double ox = 0, oy = 0;
            clone->getDisplayOrigin(ox, oy, -1);
            dc.save();
            dc.translate(static_cast<int>(std::lround(ox)), static_cast<int>(std::lround(oy)));
            AntDrawContext context;
            context.dc = &dc;
            context.image = clone.get();
            context.handles = false;
            context.showShutter = conf.showShutter;
            context.imageScale = clone->getDisplayScale(0);
            annotations->drawAll(context);
            dc.restore();
        }
    }

    if (showRate) {
        lastRateText = formatDouble("x %.2f", clone->getDisplayScale(1));
        drawShadowedText(dc, QRect(0, 0, windowSide, windowSide - 5), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         QString::fromStdString(lastRateText));
    }

    const int cx = windowSide / 2, cy = windowSide / 2;
    if (centerType == kCentreMark) {
        const auto cross = [&](int dx, const QColor& colour) {
            dc.setPen(QPen(colour, 1));
            dc.drawLine(cx - 5 + dx, cy - 5 + dx, cx + 5 + dx, cy + 5 + dx);
            dc.drawLine(cx - 5 + dx, cy + 5 + dx, cx + 5 + dx, cy - 5 + dx);
        };
        cross(1, Qt::black);
        cross(0, Qt::white);
    } else if (centerType == kCentreDensity) {
        double value = 0;
        // Outside the image (and its tiles) there is no value to show.
        if (pixelValueAt(source, imagePoint, value)) {
            dc.setPen(QPen(Qt::white, 1));
            const QPoint leader[] = {{cx, cy}, {cx + 5, cy + 10}, {cx + 25, cy + 10}};
            dc.drawPolyline(leader, 3);
            lastDensityText = formatDouble("%g", value);
            drawShadowedText(dc, QRect(cx + 28, cy + 10 - windowSide / 2, windowSide, windowSide),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QString::fromStdString(lastDensityText));
        }
    }
}

void GlassDlg::showAt(QXImageDoc* document, ImageModel* model, ImageInfo* source, QWidget* sourcePane,
                      POINT imagePoint, POINT screenPoint)
{
    if (!document || !source || !created)
        return;
    if (memory.isNull()) {
        memory = QImage(windowSide, windowSide, QImage::Format_RGB32);
        if (memory.isNull())
            return;
        prepare(model, *source);
    }
    render(model, *source, imagePoint);
    // Centred on the mouse, also where part of the window leaves the screen.
    setGeometry(screenPoint.x - windowSide / 2, screenPoint.y - windowSide / 2, windowSide, windowSide);
    if (!isVisible())
        show();
    raise();
    update();
    repaint();
    if (viewerConf().glassInvalidateMain && parentWindow)
        parentWindow->update();
    else if (sourcePane)
        sourcePane->update();
}

void GlassDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    if (memory.isNull())
        dc.fillRect(rect(), palette().color(QPalette::Button));
    else
        dc.drawImage(0, 0, memory);
}
