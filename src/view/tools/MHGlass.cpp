#include "view/tools/MHGlass.h"

#include "annotation/Annotation.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "view/dialogs/GlassDlg.h"
#include "view/tools/ToolServices.h"

#include <QWidget>

#include <cstdio>

MHGlass::~MHGlass() = default;

bool MHGlass::placeMarker()
{
    if (!shown || !model || !image || !glass)
        return false;
    const double scale = image->getDisplayScale(1);
    if (!(scale > 0))
        return false;
    Annotation* annotations = image->getAnnotation(true);
    if (!annotations)
        return false;
    const bool density = glass->isDensityMode();
    std::string valueText;
    if (density) {
        double value = 0;
        if (GlassDlg::pixelValueAt(*image, imagePoint, value)) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", value);
            valueText = text;
        }
    }
    const QXImageConf& conf = ToolServices::conf();
    if (!annotations->addMarker(imagePoint.x / scale, imagePoint.y / scale, density, valueText, conf.antColor,
                                conf.antDrawType, conf.antFontSize))
        return false;
    model->notify(kAnnotationsChanged, 0);
    if (ImageInfo* copy = glass->getImage())
        if (Annotation* shown = copy->getAnnotation(true))
            shown->copyFrom(*annotations);
    showAgain();
    if (QWidget* wnd = getWnd())
        wnd->update();
    return true;
}
