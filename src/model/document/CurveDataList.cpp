#include "model/document/CurveDataList.h"

#include <algorithm>

void CurveDataList::removeImage(const ImageInfo* image)
{
    curves_.erase(std::remove_if(curves_.begin(), curves_.end(), [image](const Curve& c) { return c.image == image; }),
                  curves_.end());
}

bool CurveDataList::loadFromImage(const ImageInfo* image, void* context)
{
    (void)image;
    (void)context;
    return false;
}
