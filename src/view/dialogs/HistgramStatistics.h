#pragma once

// The statistics of a histogram over a range of its bins, as util's value
// statistics of a population give them: pixel count, mean, standard
// deviation, skewness, kurtosis (excess) and entropy of the values, each
// bin's value counted as often as the bin holds it. The bins are those of
// a HistogramTable (column 0); a bin's value is
// (bin - signed offset - base) x factor.

#include <cstdint>

class HistogramTable;

struct HistgramValueMap {
    int signedOffset = 0;
    double base = 0;
    double factor = 1;
    double valueOf(int bin) const { return (bin - signedOffset - base) * factor; }
};

struct HistgramStatistics {
    std::int64_t count = 0;
    double mean = 0;
    double deviation = 0;
    double skewness = 0;
    double kurtosis = 0;
    double entropy = 0;
    // False when the count is 0 or the deviation is not positive: skewness
    // and kurtosis are not defined then (they stay 0 here).
    bool moments = false;

    // Over the bins from first to last (inclusive) whose values lie within
    // [low, high].
    static HistgramStatistics of(const HistogramTable& table, const HistgramValueMap& map, int first, int last,
                                 double low, double high);
};
