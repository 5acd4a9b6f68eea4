#include "view/dialogs/HistgramStatistics.h"

#include "image/HistogramTable.h"
#include "util/ValueStatistics.h"

HistgramStatistics HistgramStatistics::of(const HistogramTable& table, const HistgramValueMap& map, int first,
                                          int last, double low, double high)
{
    HistgramStatistics s;
    if (first < 0 || last >= table.rows || first > last)
        return s;
    util::ValueHistogram values;
    for (int bin = first; bin <= last; ++bin) {
        const double v = map.valueOf(bin);
        const int c = table.get(bin, 0);
        if (c > 0 && v >= low && v <= high)
            values[v] += static_cast<std::uint32_t>(c);
    }
    util::ValueStatistics population;
    if (!util::statisticsFromHistogram(population, values, false))
        return s;
    s.count = population.count;
    s.mean = population.mean;
    s.deviation = population.standardDeviation;
    s.entropy = population.entropy;
    if (s.deviation > 0) {
        s.moments = true;
        s.skewness = population.skewness;
        s.kurtosis = population.kurtosis;
    }
    return s;
}
