// Calibrating images from the drawn guide line: the user states the real
// length of the line, and the focus image (or every image of its size in
// the stack) takes the pixel spacing that makes it so.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/dialogs/RescaleDlg.h"
#include "view/windows/ImageSaveRequests.h"

#include <cmath>

namespace {

// The calibration length dialog: the real length of the line in mm.
bool askLineLength(QWidget* parent, double& millimetres)
{
    RescaleDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    millimetres = dialog.getValue();
    return true;
}

} // namespace

double QXImageWnd::guideLineImagePixels() const
{
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!focus || !guideLineShown)
        return 0;
    const double dx = guideLine[1].x - guideLine[0].x, dy = guideLine[1].y - guideLine[0].y;
    const double shown = std::sqrt(dx * dx + dy * dy);
    const double scale = focus->getMagnificationFactor() * focus->getDisplayScale(0);
    if (shown == 0 || !(scale > 0) || !std::isfinite(scale))
        return 0;
    return shown / scale;
}

int QXImageWnd::applyCalibration(double millimetres, double pixels, bool wholeStack)
{
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    // A length that is not a positive finite number calibrates nothing.
    if (!focus || !(millimetres > 0) || !std::isfinite(millimetres) || !(pixels > 0) || !std::isfinite(pixels))
        return 0;
    const double spacing = millimetres / pixels;
    const SIZE size = focus->getImageSize(false);
    int changed = 0;
    const auto calibrate = [&](ImageInfo& image) {
        image.setPixelSpacing(spacing);
        if (hooks().savePixelSpacing)
            hooks().savePixelSpacing(image);
        else
            ::savePixelSpacing(image);
        ++changed;
    };
    if (wholeStack) {
        for (ImageInfo* image : model->getImageList()) {
            if (!image)
                continue;
            const SIZE other = image->getImageSize(false);
            if (other.cx == size.cx && other.cy == size.cy)
                calibrate(*image);
        }
    } else {
        calibrate(*focus);
    }
    return changed;
}

void QXImageWnd::onRescaleLine()
{
    if (!guideLineShown)
        return;
    const double pixels = guideLineImagePixels();
    double millimetres = 0;
    const bool entered =
        pixels > 0 && (hooks().askLineLength ? hooks().askLineLength(pixels, millimetres) : askLineLength(this, millimetres));
    if (entered && millimetres > 0 && std::isfinite(millimetres)) {
        IAppContext* context = util::appContext();
        const int answer = context ? context->showMessage(msg::DoYouWantToReflectThis_2051, std::string())
                                   : IAppContext::kAnswerNo;
        applyCalibration(millimetres, pixels, answer == IAppContext::kAnswerYes);
    }
    // The line goes in every case (also on Cancel or a refused length).
    setGuideLine(false, POINT{}, POINT{});
    updateBackBuffer(-1, false);
    repaint();
}
