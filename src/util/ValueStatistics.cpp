#include "util/ValueStatistics.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace util {

bool computeStatistics(ValueStatistics& result, const std::vector<double>& values, bool sample)
{
    ValueHistogram histogram;
    for (double v : values)
        ++histogram[v];
    return statisticsFromHistogram(result, histogram, sample);
}

bool statisticsFromHistogram(ValueStatistics& result, const ValueHistogram& histogram, bool sample)
{
    ValueStatistics s;
    std::uint64_t total = 0;
    double sum = 0;
    bool first = true;
    std::uint32_t modeCount = 0;
    for (const auto& [value, count] : histogram) {
        if (count == 0)
            continue;
        if (first) {
            s.minimum = value;
            first = false;
        }
        s.maximum = value;
        total += count;
        sum += static_cast<double>(count) * value;
        if (count > modeCount) {
            modeCount = count;
            s.mode = value;
        }
    }
    if (total == 0 || (sample && total < 4) || total > std::numeric_limits<std::uint32_t>::max())
        return false;
    s.count = static_cast<std::uint32_t>(total);
    s.modeCount = static_cast<std::int32_t>(modeCount);

    const double n = static_cast<double>(total);
    s.mean = sum / n;
    double m2 = 0, m3 = 0, m4 = 0, h = 0;
    for (const auto& [value, count] : histogram) {
        if (count == 0)
            continue;
        const double c = count;
        const double p = c / n;
        const double d = value - s.mean;
        const double d2 = d * d;
        m2 += c * d2;
        m3 += c * d2 * d;
        m4 += c * d2 * d2;
        h -= p * std::log(p);
    }
    if (m2 != 0) {
        if (sample) {
            const double var = m2 / (n - 1);
            s.standardDeviation = std::sqrt(var);
            s.kurtosis = m4 / (var * var * (n - 1) * (n - 2) * (n - 3) / (n * (n + 1)))
                         - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
            s.skewness = m3 / (s.standardDeviation * var * (n - 1) * (n - 2) / n);
        } else {
            const double var = m2 / n;
            s.standardDeviation = std::sqrt(var);
            s.kurtosis = m4 / (var * var * n) - 3;
            s.skewness = m3 / (s.standardDeviation * var * n);
        }
    }

    // The median: the first value where the running count reaches half; with
    // an even count that stops exactly at half, the mean with the next value.
    std::uint64_t running = 0;
    for (auto it = histogram.begin(); it != histogram.end(); ++it) {
        if (it->second == 0)
            continue;
        running += it->second;
        if (2 * running < total)
            continue;
        s.median = it->first;
        if (2 * running == total) {
            for (auto next = std::next(it); next != histogram.end(); ++next) {
                if (next->second != 0) {
                    s.median = (it->first + next->first) / 2;
                    break;
                }
            }
        }
        break;
    }

    s.entropy = h / 0.6931471805599453;
    result = s;
    return true;
}

} // namespace util
