#include "model/MeasureFusionImageContext.h"

#include "model/FusionParameter.h"
#include "model/ImageInfo.h"

bool MeasureFusionImageContext::fill(const ImageInfo& image, ImageInfo& fused, const FusionParameter& parameter)
{
    *this = MeasureFusionImageContext{};
    const double spacing = image.getPixelSpacingX(true);
    const double fusedSpacing = fused.getPixelSpacingX(true);
    if (!fused.hasPixelImage() || !(spacing > 0) || !(fusedSpacing > 0))
        return false;
    fusionImage = &fused;
    scale = parameter.scale * spacing / fusedSpacing;
    offsetX = parameter.offsetX;
    offsetY = parameter.offsetY;
    return scale > 0;
}
