#include "util/ValueStatistics.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

util::ValueStatistics statisticsOf(const std::vector<double>& values, bool sample)
{
    util::ValueStatistics s;
    EXPECT_TRUE(util::computeStatistics(s, values, sample));
    return s;
}

// The same statistics computed by numpy from the values written to a file:
// count min max median mean sd skewness kurtosis entropy mode modeCount.
const char* const kNumpyScript = R"PY(
import sys
import numpy as np
x = np.loadtxt(sys.argv[1], ndmin=1)
sample = sys.argv[2] == "1"
n = x.size
mean = x.mean()
m2 = ((x - mean) ** 2).mean()
m3 = ((x - mean) ** 3).mean()
m4 = ((x - mean) ** 4).mean()
sd = x.std(ddof=1 if sample else 0)
if m2 == 0:
    g1 = g2 = 0.0
else:
    g1 = m3 / m2 ** 1.5
    g2 = m4 / m2 ** 2 - 3
    if sample:
        g1 = g1 * np.sqrt(n * (n - 1)) / (n - 2)
        g2 = ((n + 1) * g2 + 6) * (n - 1) / ((n - 2) * (n - 3))
values, counts = np.unique(x, return_counts=True)
p = counts / n
entropy = -(p * np.log2(p)).sum()
k = int(np.argmax(counts))
print(n, repr(x.min()), repr(x.max()), repr(np.median(x)), repr(mean), repr(sd), repr(g1), repr(g2),
      repr(entropy), repr(values[k]), counts[k])
)PY";

struct Reference {
    unsigned count = 0;
    double minimum = 0, maximum = 0, median = 0, mean = 0, sd = 0, skewness = 0, kurtosis = 0, entropy = 0,
           mode = 0;
    int modeCount = 0;
};

bool numpyStatistics(const TempDir& tmp, const std::vector<double>& values, bool sample, Reference& r)
{
    std::ostringstream data;
    data << std::setprecision(17);
    for (double v : values)
        data << v << "\n";
    const auto dataFile = tmp.write("values.txt", data.str());
    const auto script = tmp.write("stats.py", kNumpyScript);
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + dataFile.string() + "' "
                                + (sample ? "1" : "0");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (::pclose(pipe) != 0)
        return false;
    std::istringstream in(out);
    in >> r.count >> r.minimum >> r.maximum >> r.median >> r.mean >> r.sd >> r.skewness >> r.kurtosis >> r.entropy
        >> r.mode >> r.modeCount;
    return static_cast<bool>(in);
}

void expectClose(double got, double want, const char* field)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << field;
}

} // namespace

TEST(ValueStatistics, RefusesTooFewValues)
{
    util::ValueStatistics s;
    s.count = 77;
    EXPECT_FALSE(util::computeStatistics(s, {}, false));
    EXPECT_FALSE(util::computeStatistics(s, {}, true));
    EXPECT_FALSE(util::computeStatistics(s, {1, 2, 3}, true));
    EXPECT_EQ(s.count, 77u);  // untouched
    EXPECT_TRUE(util::computeStatistics(s, {1, 2, 3}, false));
    EXPECT_EQ(s.count, 3u);
    EXPECT_TRUE(util::computeStatistics(s, {1, 2, 3, 4}, true));
    // A histogram whose entries all count 0 holds no values.
    EXPECT_FALSE(util::statisticsFromHistogram(s, {{1.0, 0}, {2.0, 0}}, false));
}

TEST(ValueStatistics, HandValues)
{
    auto s = statisticsOf({4, 2, 3, 1}, false);
    EXPECT_EQ(s.count, 4u);
    EXPECT_EQ(s.minimum, 1);
    EXPECT_EQ(s.maximum, 4);
    EXPECT_EQ(s.median, 2.5);
    EXPECT_EQ(s.mean, 2.5);
    EXPECT_EQ(s.mode, 1);  // the first of four tied values
    EXPECT_EQ(s.modeCount, 1);
    EXPECT_DOUBLE_EQ(s.entropy, 2);
    EXPECT_DOUBLE_EQ(s.standardDeviation, std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(s.skewness, 0);
    EXPECT_DOUBLE_EQ(s.kurtosis, 2.5625 / (1.25 * 1.25) - 3);  // m4 / m2^2 - 3

    s = statisticsOf({5, 5, 5}, false);
    EXPECT_EQ(s.median, 5);
    EXPECT_EQ(s.mean, 5);
    EXPECT_EQ(s.standardDeviation, 0);
    EXPECT_EQ(s.skewness, 0);
    EXPECT_EQ(s.kurtosis, 0);
    EXPECT_EQ(s.entropy, 0);
    EXPECT_EQ(s.mode, 5);
    EXPECT_EQ(s.modeCount, 3);

    // Median of an even count between two distinct values; the mode is the
    // value counted most often, not the first.
    s = statisticsOf({1, 7, 7, 3, 9, 7}, false);
    EXPECT_EQ(s.median, 7);
    EXPECT_EQ(s.mode, 7);
    EXPECT_EQ(s.modeCount, 3);
    s = statisticsOf({1, 2, 2, 9}, false);
    EXPECT_EQ(s.median, 2);
    s = statisticsOf({1, 1, 9, 9}, false);
    EXPECT_EQ(s.median, 5);
    EXPECT_EQ(s.mode, 1);
    EXPECT_DOUBLE_EQ(s.entropy, 1);
}

TEST(ValueStatistics, HistogramCountsAsRepeatedValues)
{
    util::ValueStatistics fromHistogram;
    ASSERT_TRUE(util::statisticsFromHistogram(fromHistogram, {{-1.0, 2}, {0.0, 0}, {3.0, 5}, {10.0, 1}}, true));
    auto fromValues = statisticsOf({-1, -1, 3, 3, 3, 3, 3, 10}, true);
    EXPECT_EQ(fromHistogram.count, fromValues.count);
    EXPECT_EQ(fromHistogram.minimum, -1);
    EXPECT_EQ(fromHistogram.mode, 3);
    EXPECT_EQ(fromHistogram.modeCount, 5);
    EXPECT_DOUBLE_EQ(fromHistogram.mean, fromValues.mean);
    EXPECT_DOUBLE_EQ(fromHistogram.standardDeviation, fromValues.standardDeviation);
    EXPECT_DOUBLE_EQ(fromHistogram.skewness, fromValues.skewness);
    EXPECT_DOUBLE_EQ(fromHistogram.kurtosis, fromValues.kurtosis);
}

TEST(ValueStatistics, AgreesWithNumpy)
{
    TempDir tmp;
    std::mt19937 random(20240611);
    std::vector<std::vector<double>> sets;
    // Pixel-like integers with many repeats, including a tie for the mode.
    {
        std::uniform_int_distribution<int> pixel(-20, 40);
        std::vector<double> v;
        for (int i = 0; i < 2000; ++i)
            v.push_back(pixel(random));
        sets.push_back(v);
    }
    // Skewed reals: every value distinct, so the mode is the minimum.
    {
        std::lognormal_distribution<double> skewed(0.0, 0.8);
        std::vector<double> v;
        for (int i = 0; i < 501; ++i)
            v.push_back(skewed(random) * 100.0);
        sets.push_back(v);
    }
    sets.push_back({4, 9, 9, 1});
    sets.push_back({-3.5, 2.25, 2.25, 2.25, 8, 1e3});

    for (std::size_t i = 0; i < sets.size(); ++i) {
        for (bool sample : {false, true}) {
            SCOPED_TRACE("set " + std::to_string(i) + (sample ? " sample" : " population"));
            Reference want;
            ASSERT_TRUE(numpyStatistics(tmp, sets[i], sample, want)) << "python3 with numpy failed";
            const auto got = statisticsOf(sets[i], sample);
            EXPECT_EQ(got.count, want.count);
            EXPECT_EQ(got.minimum, want.minimum);
            EXPECT_EQ(got.maximum, want.maximum);
            expectClose(got.median, want.median, "median");
            expectClose(got.mean, want.mean, "mean");
            expectClose(got.standardDeviation, want.sd, "standard deviation");
            expectClose(got.skewness, want.skewness, "skewness");
            expectClose(got.kurtosis, want.kurtosis, "kurtosis");
            expectClose(got.entropy, want.entropy, "entropy");
            EXPECT_EQ(got.mode, want.mode);
            EXPECT_EQ(got.modeCount, want.modeCount);
        }
    }
}
