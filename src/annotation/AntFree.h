#pragma once

// What the free-hand annotations share: the parameters of the automatic
// area extraction (cluster size, histogram bias, expansion, contraction and
// crop, in this order). The free-hand shape and the extraction itself come
// with the annotation model.

#include <array>
#include <cstdint>

class AntFree {
public:
    AntFree() = delete;

    struct AutoAreaParams {
        std::int32_t clusterSize = 20;
        std::int32_t histogramBias = 10;
        std::int32_t expansion = 6;
        std::int32_t contraction = 3;
        std::int32_t crop = 1;
        bool operator==(const AutoAreaParams&) const = default;
    };

    static void setAutoAreaParams(std::int32_t clusterSize, std::int32_t histogramBias, std::int32_t expansion,
                                  std::int32_t contraction, std::int32_t crop);
    static AutoAreaParams getAutoAreaParams();
};
