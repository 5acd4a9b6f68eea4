#include "model/ImageInfoComparer.h"

#include "model/ImageInfo.h"

#include <cstdlib>

int ImageInfoComparer::compare(const ImageInfo& a, const ImageInfo& b) const
{
    const bool reversed = primaryKey < 0;
    const auto directed = [reversed](int c) { return reversed ? -c : c; };
    if (const int c = a.compareStudyOrder(b))
        return directed(c);
    if (groupBySeries)
        if (const int c = a.compareOrder(b))
            return directed(c);
    if (const int c = a.compareImageOrder(b))
        return directed(c);
    if (const int c = a.compareByKey(std::abs(primaryKey), b, descendingZ, descendingX, descendingY))
        return directed(c);
    if (secondaryKey == primaryKey)
        return 0;
    const int c = a.compareByKey(std::abs(secondaryKey), b, descendingZ, descendingX, descendingY);
    return secondaryKey < 0 ? -c : c;
}
