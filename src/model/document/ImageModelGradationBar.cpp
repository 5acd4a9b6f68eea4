// The value range of a stack's gradation bar: an override the user set, or
// the focus image's window range.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "ui/base/ModelEvents.h"

bool ImageModel::getGradationBarRange(double& minimum, double& maximum) const
{
    const ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    if (gradationBarOn_) {
        minimum = gradationBarMin_;
        maximum = gradationBarMax_;
        return true;
    }
    double width = 0;
    double centre = 0;
    focus->getWindow(width, centre);
    minimum = centre - width / 2;
    maximum = centre + width / 2;
    return true;
}

bool ImageModel::setBarRange(bool on, double minimum, double maximum)
{
    if (on == gradationBarOn_ && (!on || (minimum == gradationBarMin_ && maximum == gradationBarMax_)))
        return false;
    gradationBarOn_ = on;
    if (on) {
        gradationBarMin_ = minimum;
        gradationBarMax_ = maximum;
    }
    notify(event::GradationBarChanged, 0);
    return true;
}
