#include "model/FusionParameter.h"

#include "image/BitmapInfo.h"

FusionParameter::FusionParameter(const FusionParameter* source)
{
    if (!source)
        return;
    assign(*source);
    scale = source->scale;
    offsetX = source->offsetX;
    offsetY = source->offsetY;
    originX = source->originX;
    originY = source->originY;
}

FusionParameter::~FusionParameter()
{
    bitmapInfo.reset();
}

void FusionParameter::assign(const FusionParameter& other)
{
    fusionType = other.fusionType;
    rate = other.rate;
    brightness = other.brightness;
    pattern = other.pattern;
    colorLut = other.colorLut;
    blendFlag = other.blendFlag;
}
