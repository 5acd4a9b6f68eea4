// Region statistics and histograms against numpy (stats_peer.py) on the same
// samples and masks, and the counting table's searches by hand.

#include "image/HistogramTable.h"
#include "image/RegionStatistics.h"
#include "image/RegionUtil.h"

#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

template<typename T>
std::vector<T> makeSamples(int width, int height, int samples, int stride, int low, int high, unsigned seed)
{
    std::vector<T> data(std::size_t(stride) * height, T(0));
    unsigned state = seed;
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < width * samples; ++i) {
            state = state * 1103515245u + 12345u;
            data[std::size_t(y) * stride + i] = T(low + int((state >> 8) % unsigned(high - low + 1)));
        }
    }
    return data;
}

struct StatShape {
    const char* name;
    std::function<bool(RegionUtil&)> build;
};

const std::vector<StatShape>& statShapes()
{
    static const std::vector<StatShape> list = {
        {"rotated ellipse over the left edge",
         [](RegionUtil& r) { return r.addEllipse({-6, 3, 18, 17}, 25, {3, 11}); }},
        {"rectangle over the bottom right corner", [](RegionUtil& r) { return r.addRect({20, 15, 60, 50}, 0, {}); }},
        {"whole image and more", [](RegionUtil& r) { return r.addRect({-1, -1, 100, 100}, 0, {}); }},
        {"polygon past the top edge",
         [](RegionUtil& r) { return r.addPolygon({{2, -5}, {30, 4}, {25, 27}, {9, 14}}, 0, {}); }},
    };
    return list;
}

// Everything the arithmetic computes for one image and shape.
struct Result {
    util::RegionStats stats;
    std::vector<double> values;
    HistogramTable table;
    bool histogram = false;
    std::vector<double> circles;
};

const int kStatCircles[][4] = {{10, 10, 4, 9}, {0, 0, 5, 11}, {36, 28, 6, 13}, {18, 14, 1, 3}, {5, 5, 0, 1}};

template<typename T>
void compute(const util::SampleView<T>& view, const RegionUtil& region, int rows, int offset, Result& result)
{
    result.stats.values = &result.values;
    util::collectRegion(region, view.width, view.height, [&](int x, int y) { return view.pixelValue(x, y); },
                        result.stats);
    result.histogram = util::collectHistogram(view, region, rows, offset, result.table);
    util::CircleMeans<T> means(view);
    for (const auto& c : kStatCircles) {
        result.circles.push_back(means.mean(c[0], c[1], c[2], c[3]));
        EXPECT_NEAR(result.circles.back(), util::circleMeanDirect(view, c[0], c[1], c[2], c[3]), 1e-9);
    }
}

TEST(RegionStatisticsTest, StatisticsAndHistogramsEqualNumpy)
{
    TempDir folder;
    const int width = 37, height = 29;
    const auto u8 = makeSamples<std::uint8_t>(width, height, 1, 40, 0, 255, 1);
    const auto rgb = makeSamples<std::uint8_t>(width, height, 3, 112, 0, 255, 2);
    const auto s16 = makeSamples<std::int16_t>(width, height, 1, 40, -2100, 2100, 3);
    const auto u16 = makeSamples<std::uint16_t>(width, height, 1, 40, 0, 4200, 4);
    const util::SampleView<std::uint8_t> v8{u8.data(), width, height, 1, 40, 0};
    const util::SampleView<std::uint8_t> vrgb{rgb.data(), width, height, 3, 112, 0};
    const util::SampleView<std::int16_t> vs16{s16.data(), width, height, 1, 40, -32766};
    const util::SampleView<std::uint16_t> vu16{u16.data(), width, height, 1, 40, 0};
    struct Image {
        const char* dtype;
        int samples, stride, rows, offset;
        const void* bytes;
        std::size_t size;
    };
    // 12 bits stored for the 16-bit images: rows of 4096, signed values
    // shifted by half of them, values past the table left out.
    const std::vector<Image> images = {
        {"u1", 1, 40, 256, 0, u8.data(), u8.size()},
        {"u1", 3, 112, 256, 0, rgb.data(), rgb.size()},
        {"i2", 1, 40, 4096, 2048, s16.data(), s16.size() * 2},
        {"u2", 1, 40, 4096, 0, u16.data(), u16.size() * 2},
    };

    QJsonArray cases;
    std::vector<Result> results(images.size() * statShapes().size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string dataName = "data" + std::to_string(i);
        folder.write(dataName, std::string(static_cast<const char*>(images[i].bytes), images[i].size));
        for (std::size_t s = 0; s < statShapes().size(); ++s) {
            RegionUtil region;
            ASSERT_TRUE(statShapes()[s].build(region));
            Result& result = results[i * statShapes().size() + s];
            if (i == 0)
                compute(v8, region, 256, 0, result);
            else if (i == 1)
                compute(vrgb, region, 256, 0, result);
            else if (i == 2)
                compute(vs16, region, 4096, 2048, result);
            else
                compute(vu16, region, 4096, 0, result);
            std::string mask(std::size_t(width) * height, '\0');
            region.forEachSpan({0, 0, width, height}, [&](int y, int x1, int x2) {
                for (int x = x1; x < x2; ++x)
                    mask[std::size_t(y) * width + x] = 1;
            });
            const std::string maskName = dataName + "_mask" + std::to_string(s);
            folder.write(maskName, mask);
            QJsonArray circles;
            for (const auto& c : kStatCircles)
                circles.append(QJsonArray{c[0], c[1], c[2], c[3]});
            cases.append(QJsonObject{{"dtype", images[i].dtype}, {"width", width}, {"height", height},
                                     {"samples", images[i].samples}, {"stride", images[i].stride},
                                     {"data", QString::fromStdString(dataName)},
                                     {"mask", QString::fromStdString(maskName)}, {"rows", images[i].rows},
                                     {"rowOffset", images[i].offset}, {"circles", circles}});
        }
    }
    folder.write("cases.json", QJsonDocument(cases).toJson().toStdString());

    QJsonArray expected;
    ASSERT_NO_FATAL_FAILURE(
        runPythonPeer("stats_peer.py", QStringList{QString::fromStdString(folder.path().string())}, expected));
    ASSERT_EQ(expected.size(), qsizetype(results.size()));

    for (std::size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(std::string(images[k / statShapes().size()].dtype) + " " + statShapes()[k % statShapes().size()].name);
        const QJsonObject e = expected[qsizetype(k)].toObject();
        const Result& r = results[k];
        ASSERT_EQ(r.stats.count, e["count"].toInt());
        ASSERT_GT(r.stats.count, 0);
        const double mean = r.stats.sum / r.stats.count;
        double max, min, sd;
        util::getStatistics(r.values, mean, max, min, sd);
        EXPECT_NEAR(mean, e["mean"].toDouble(), 1e-9);
        EXPECT_NEAR(sd, e["sd"].toDouble(), 1e-9);
        EXPECT_DOUBLE_EQ(min, e["min"].toDouble());
        EXPECT_DOUBLE_EQ(max, e["max"].toDouble());
        EXPECT_DOUBLE_EQ(r.stats.max, e["max"].toDouble());
        ASSERT_TRUE(r.histogram);
        const QJsonArray hist = e["histogram"].toArray();
        int counted = 0;
        for (int s = 0; s < hist.size(); ++s) {
            const QJsonArray column = hist[s].toArray();
            ASSERT_EQ(column.size(), r.table.rows);
            for (int row = 0; row < r.table.rows; ++row) {
                ASSERT_EQ(r.table.get(row, s), column[row].toInt()) << "row " << row << " sample " << s;
                counted += column[row].toInt();
            }
        }
        EXPECT_EQ(r.table.total, counted);
        const QJsonArray circles = e["circles"].toArray();
        for (int c = 0; c < circles.size(); ++c)
            EXPECT_NEAR(r.circles[c], circles[c].toDouble(), 1e-9) << "circle " << c;
    }
}

TEST(RegionStatisticsTest, HistogramCountsTheLastRowAndColumn)
{
    const std::vector<std::uint16_t> data = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    const util::SampleView<std::uint16_t> view{data.data(), 3, 3, 1, 4, 0};
    RegionUtil whole;
    ASSERT_TRUE(whole.addRect({0, 0, 3, 3}, 0, {}));
    HistogramTable table;
    ASSERT_TRUE(util::collectHistogram(view, whole, 16, 0, table));
    EXPECT_EQ(table.total, 9);
    EXPECT_EQ(table.get(9, 0), 1);
    RegionUtil outside;
    ASSERT_TRUE(outside.addRect({5, 5, 9, 9}, 0, {}));
    EXPECT_FALSE(util::collectHistogram(view, outside, 16, 0, table));
}

TEST(RegionStatisticsTest, StatisticsOfAList)
{
    double max, min, sd;
    util::getStatistics({1, 2, 3}, 2, max, min, sd);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(min, 1);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(2.0 / 3));
    util::getStatistics({}, 0, max, min, sd);
    EXPECT_EQ(max + min + sd, 0);
}

TEST(RegionStatisticsTest, ThresholdAreas)
{
    double area, above, product, meanAbove;
    // Two slices: 2 pixels of area 0.5, 3 of area 2.
    util::getThresholdStats({1, 10, 20, 3, 30}, {{0.5, 2}, {2.0, 3}}, true, 5, area, above, product, meanAbove);
    EXPECT_DOUBLE_EQ(area, 7);
    EXPECT_DOUBLE_EQ(above, 0.5 + 4);
    EXPECT_DOUBLE_EQ(meanAbove, 20);
    EXPECT_DOUBLE_EQ(product, 90);
    util::getThresholdStats({1, 10}, {{0.5, 2}}, false, 0, area, above, product, meanAbove);
    EXPECT_DOUBLE_EQ(above, area);
    EXPECT_EQ(meanAbove, 0);
}

TEST(HistogramTableTest, PeaksRunsAndPercentiles)
{
    HistogramTable table;
    ASSERT_TRUE(table.init(7, 1));
    const int cells[] = {0, 5, 9, 0, 0, 3, 0};
    for (int row = 0; row < 7; ++row) {
        for (int n = 0; n < cells[row]; ++n)
            table.add(row, 0);
    }
    EXPECT_EQ(table.peak, 9);
    EXPECT_EQ(table.peakRow, 2);
    EXPECT_EQ(table.lowestRow, 1);
    EXPECT_EQ(table.highestRow, 5);
    EXPECT_EQ(table.total, 17);
    EXPECT_EQ(table.findRunCenter(0, 0, -1), 3);

    ASSERT_TRUE(table.init(4, 1));
    table.add(1, 0);
    table.add(3, 0);
    EXPECT_EQ(table.peakRow, 1); // a tie keeps the earlier row

    // Every row an outlier: nothing is found.
    ASSERT_TRUE(table.init(4, 1));
    for (int row = 0; row < 4; ++row) {
        for (int n = 0; n < 10; ++n)
            table.add(row, 0);
    }
    int low = -1, high = -1;
    EXPECT_FALSE(table.findPercentileRange(low, high, 2, 2, 0, 0.2, 0.05, 0.95));
    // Rows 0..9 of 10 counts each on a 10 × 10 image: 5 % is passed in row 0, 95 % reached in row 9.
    ASSERT_TRUE(table.init(10, 1));
    for (int row = 0; row < 10; ++row) {
        for (int n = 0; n < 10; ++n)
            table.add(row, 0);
    }
    ASSERT_TRUE(table.findPercentileRange(low, high, 10, 10, 3, 0.2, 0.05, 0.95));
    EXPECT_EQ(low, -3);
    EXPECT_EQ(high, 6);
}

} // namespace
