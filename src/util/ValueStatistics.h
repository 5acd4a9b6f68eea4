#pragma once

// Describes a list of measured values (for example the pixel values inside a
// region) by count, extremes, median, mean, spread, shape, entropy and mode.

#include <cstdint>
#include <map>
#include <vector>

namespace util {

struct ValueStatistics {
    std::uint32_t count = 0;
    double minimum = 0;
    double maximum = 0;
    double median = 0;
    double mean = 0;
    double standardDeviation = 0;
    double skewness = 0;
    double kurtosis = 0;  // excess kurtosis: 0 for a normal distribution
    double entropy = 0;   // in bits
    double mode = 0;      // the most frequent value; ties go to the smaller one
    std::int32_t modeCount = 0;
};

// Value -> how often it occurs, in ascending value order.
using ValueHistogram = std::map<double, std::uint32_t>;

// Fills result from the values, as a population or (sample) as a sample of
// one. False, with result untouched, when there are no values or when a sample
// has fewer than 4.
bool computeStatistics(ValueStatistics& result, const std::vector<double>& values, bool sample);
bool statisticsFromHistogram(ValueStatistics& result, const ValueHistogram& histogram, bool sample);

} // namespace util
