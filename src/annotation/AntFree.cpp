#include "annotation/AntFree.h"

#include <mutex>

namespace {

struct FreeShared {
    std::mutex lock;
    AntFree::AutoAreaParams params;
};

FreeShared& freeShared()
{
    static FreeShared shared;
    return shared;
}

} // namespace

void AntFree::setAutoAreaParams(std::int32_t clusterSize, std::int32_t histogramBias, std::int32_t expansion,
                                std::int32_t contraction, std::int32_t crop)
{
    FreeShared& s = freeShared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.params = AutoAreaParams{clusterSize, histogramBias, expansion, contraction, crop};
}

AntFree::AutoAreaParams AntFree::getAutoAreaParams()
{
    FreeShared& s = freeShared();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.params;
}
