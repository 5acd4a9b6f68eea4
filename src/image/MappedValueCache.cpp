#include "image/MappedValueCache.h"

#include "image/VMkImage.h"

bool MappedValueCache::get(double& out, int x, int y)
{
    auto [at, added] = values_.try_emplace({x, y});
    if (added) {
        double value = 0;
        if (image_ && image_->getMappedMean(value, x, y))
            at->second = value;
    }
    if (!at->second)
        return false;
    out = *at->second;
    return true;
}
