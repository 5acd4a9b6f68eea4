// The overlays of the analysis tools on the focus pane: the fat analysis,
// the registration cursors of the other panes, the pixel map, the profile
// curve and the histogram region, each while its mouse mode is on.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"

namespace {

constexpr int kRegistrationCursor = 0;
constexpr int kPixelMapMode = 17;      // "analize"
constexpr int kProfileCurveMode = 18;  // "prcurve"
constexpr int kHistogramMode = 19;     // "histgram"
constexpr int kFatMode = 22;           // "fat"

} // namespace

void ImageDrawer::drawToolOverlays(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image,
                                   bool active)
{
    if (!dc || !model || !image || !active)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const POINT origin = layerOrigin(paneRect, *image);
    DrawUtil::WindowOriginShift shift(dc, origin.x, origin.y);
    if (s.isMouseModeOn(kFatMode))
        host.drawToolOverlay(dc, *model, *image, kFatMode);
    // The host draws the cursors only for a registration with its cursor
    // switch on in a view of two panes.
    if (owner)
        host.drawToolOverlay(dc, *model, *image, kRegistrationCursor);
    for (const int mode : {kPixelMapMode, kProfileCurveMode, kHistogramMode})
        if (s.isMouseModeOn(mode))
            host.drawToolOverlay(dc, *model, *image, mode);
}
