// Value reads, region values, circle means and region histograms of the
// pixel image classes against numpy (stats_peer.py) over the same masks, and
// the peak, mapping, profile and mask rules by hand.

#include "image/HistogramTable.h"
#include "image/RegionStatistics.h"
#include "image/RegionUtil.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"

#include "ImageSamples.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace {

template<typename T>
std::vector<T> randomSamples(std::size_t count, int low, int high, unsigned seed)
{
    std::vector<T> data(count);
    unsigned state = seed;
    for (T& v : data) {
        state = state * 1103515245u + 12345u;
        v = T(low + int((state >> 8) % unsigned(high - low + 1)));
    }
    return data;
}

// A region as a collector of the image takes it, the same region built for
// the mask, and the histogram kind with its arguments.
struct RegionShape {
    const char* name;
    std::function<bool(const VMkImage&, std::vector<double>&, double&, int&)> collect;
    std::function<bool(RegionUtil&)> build;
    std::function<bool(const VMkImage&, HistogramTable&)> histogram;
};

const std::vector<POINT> kPolygon = {{2, -5}, {30, 4}, {25, 27}, {9, 14}};
const POINT kOffset = {1, -2};

std::vector<POINT> movedPolygon()
{
    std::vector<POINT> moved = kPolygon;
    for (POINT& p : moved)
        p = {p.x + kOffset.x, p.y + kOffset.y};
    return moved;
}

const std::vector<RegionShape>& regionShapes()
{
    static const RECT ellipse{-6, 3, 18, 17}, corner{20, 15, 60, 50}, turned{5, 4, 30, 22};
    static const POINT ellipseCentre{3, 11}, turnedCentre{17, 13};
    static const std::vector<RegionShape> list = {
        {"rotated ellipse over the left edge",
         [](const VMkImage& i, std::vector<double>& v, double& s, int&) {
             return i.collectEllipseValues(v, s, ellipse, 25, ellipseCentre);
         },
         [](RegionUtil& r) { return r.addEllipse(ellipse, 25, ellipseCentre); },
         [](const VMkImage& i, HistogramTable& t) { return i.collectShapeHistogram(&t, true, &ellipse, 25, &ellipseCentre); }},
        {"rectangle over the bottom right corner",
         [](const VMkImage& i, std::vector<double>& v, double& s, int&) {
             return i.collectRectValues(v, s, corner, 0, {});
         },
         [](RegionUtil& r) { return r.addRect(corner, 0, {}); },
         [](const VMkImage& i, HistogramTable& t) { return i.collectRegionHistogram(&t, RegionKind::Rectangle, &corner, nullptr, 0, nullptr); }},
        {"rotated rectangle",
         [](const VMkImage& i, std::vector<double>& v, double& s, int&) {
             return i.collectRectValues(v, s, turned, 30, turnedCentre);
         },
         [](RegionUtil& r) { return r.addRect(turned, 30, turnedCentre); },
         [](const VMkImage& i, HistogramTable& t) { return i.collectShapeHistogram(&t, false, &turned, 30, &turnedCentre); }},
        {"polygon past the top edge",
         [](const VMkImage& i, std::vector<double>& v, double& s, int& n) {
             return i.collectPolygonValues(v, n, s, kPolygon, kOffset);
         },
         [](RegionUtil& r) { return r.addPolygon(movedPolygon(), 0, {}); },
         [](const VMkImage& i, HistogramTable& t) {
             const std::vector<POINT> points = movedPolygon();
             return i.collectRegionHistogram(&t, RegionKind::Polygon, nullptr, &points, 0, nullptr);
         }},
    };
    return list;
}

const int kRegionCircles[][4] = {{10, 10, 4, 9}, {0, 0, 5, 11}, {36, 28, 6, 13}, {18, 14, 1, 3}, {5, 5, 0, 1}};

} // namespace

TEST(VMkImageRegionTest, StatisticsHistogramsAndCircleMeansEqualNumpy)
{
    const int width = 37, height = 29;
    const std::size_t pixels = std::size_t(width) * height;
    struct Image {
        const char* dtype;
        std::unique_ptr<VMkImage> image;
        int rows, offset;
        std::string bytes;  // the padded rows
    };
    std::vector<Image> images;
    const auto add = [&](const char* dtype, std::unique_ptr<VMkImage> image, int rows, int offset, auto samples) {
        const auto rowsOf = padRows(samples, width, height, image->getSamplesPerPixel());
        images.push_back({dtype, std::move(image), rows, offset,
                          std::string(reinterpret_cast<const char*>(rowsOf.data()),
                                      rowsOf.size() * sizeof(rowsOf[0]))});
    };
    const auto u8 = randomSamples<std::uint8_t>(pixels, 0, 255, 1);
    const auto rgb = randomSamples<std::uint8_t>(pixels * 3, 0, 255, 2);
    const auto s16 = randomSamples<std::int16_t>(pixels, -2100, 2100, 3);
    const auto u16 = randomSamples<std::uint16_t>(pixels, 0, 4200, 4);
    add("u1", makeImage<VMkImage8>(width, height, 1, 8, u8), 256, 0, u8);
    add("u1", makeImage<VMkImage8>(width, height, 3, 8, rgb), 256, 0, rgb);
    add("i2", makeImage<VMkImage16>(width, height, 1, 12, s16), 4096, 2048, s16);
    add("u2", makeImage<VMkImage16u>(width, height, 1, 12, u16), 4096, 0, u16);
    // Real values of the signed image: stored × 2 × 0.5 − 5.
    images[2].image->setRescaleSlope(2);
    images[2].image->setValueFactor(0.5);
    images[2].image->setValueOffset(5);

    TempDir folder;
    QJsonArray cases;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string data = "data" + std::to_string(i);
        folder.write(data, images[i].bytes);
        for (std::size_t s = 0; s < regionShapes().size(); ++s) {
            RegionUtil region;
            ASSERT_TRUE(regionShapes()[s].build(region));
            std::string mask(pixels, '\0');
            region.forEachSpan({0, 0, width, height}, [&](int y, int x1, int x2) {
                for (int x = x1; x < x2; ++x)
                    mask[std::size_t(y) * width + x] = 1;
            });
            const std::string maskName = data + "_mask" + std::to_string(s);
            folder.write(maskName, mask);
            QJsonArray circles;
            for (const auto& c : kRegionCircles)
                circles.append(QJsonArray{c[0], c[1], c[2], c[3]});
            const int samples = images[i].image->getSamplesPerPixel();
            cases.append(QJsonObject{{"dtype", images[i].dtype}, {"width", width}, {"height", height},
                                     {"samples", samples}, {"stride", images[i].image->rowStride()},
                                     {"data", QString::fromStdString(data)},
                                     {"mask", QString::fromStdString(maskName)}, {"rows", images[i].rows},
                                     {"rowOffset", images[i].offset}, {"circles", circles}});
        }
    }
    folder.write("cases.json", QJsonDocument(cases).toJson().toStdString());
    QJsonArray expected;
    ASSERT_NO_FATAL_FAILURE(
        runPythonPeer("stats_peer.py", QStringList{QString::fromStdString(folder.path().string())}, expected));
    ASSERT_EQ(expected.size(), qsizetype(images.size() * regionShapes().size()));

    for (std::size_t k = 0; k < std::size_t(expected.size()); ++k) {
        const Image& im = images[k / regionShapes().size()];
        const RegionShape& shape = regionShapes()[k % regionShapes().size()];
        SCOPED_TRACE(std::string(im.dtype) + " " + std::to_string(im.image->getSamplesPerPixel()) + " " + shape.name);
        const QJsonObject e = expected[qsizetype(k)].toObject();
        const double scale = im.image->getRescaleSlope() * im.image->getValueFactor(), offset = im.image->getValueOffset();
        std::vector<double> values = {-1};  // appended to
        double sum = 100;                    // added to
        int count = 0;
        ASSERT_TRUE(shape.collect(*im.image, values, sum, count));
        values.erase(values.begin());
        sum -= 100;
        ASSERT_EQ(int(values.size()), e["count"].toInt());
        if (count) {
            EXPECT_EQ(count, e["count"].toInt());
        }
        ASSERT_FALSE(values.empty());
        const double mean = sum / double(values.size());
        double max, min, sd;
        util::getStatistics(values, mean, max, min, sd);
        EXPECT_NEAR(mean, e["mean"].toDouble() * scale - offset, 1e-9);
        EXPECT_NEAR(sd, e["sd"].toDouble() * scale, 1e-9);
        EXPECT_NEAR(min, e["min"].toDouble() * scale - offset, 1e-9);
        EXPECT_NEAR(max, e["max"].toDouble() * scale - offset, 1e-9);

        HistogramTable table;
        ASSERT_TRUE(shape.histogram(*im.image, table));
        const QJsonArray hist = e["histogram"].toArray();
        ASSERT_EQ(hist.size(), im.image->getSamplesPerPixel());
        for (int s = 0; s < hist.size(); ++s) {
            const QJsonArray column = hist[s].toArray();
            ASSERT_EQ(column.size(), table.rows);
            for (int row = 0; row < table.rows; ++row)
                ASSERT_EQ(table.get(row, s), column[row].toInt()) << "row " << row << " sample " << s;
        }
        const QJsonArray circles = e["circles"].toArray();
        for (int c = 0; c < circles.size(); ++c) {
            const auto& ci = kRegionCircles[c];
            const double mine = im.image->getCircleMean(ci[0], ci[1], ci[2], ci[3], im.image->getValueFactor());
            const double peer = circles[c].toDouble();
            EXPECT_NEAR(mine, ci[2] > 0 ? peer * scale - offset : 0.0, 1e-9) << "circle " << c;
        }
    }
}

TEST(VMkImageRegionTest, ValueReadsOfTheThreeClasses)
{
    const std::vector<std::uint8_t> rgb = {10, 20, 31, 1, 2, 3};
    auto colour = makeImage<VMkImage8>(2, 1, 3, 8, rgb);
    EXPECT_DOUBLE_EQ(colour->getPixelValue(0, 0), (20 + 10 + 31) * 0.3333333333333333);
    const std::vector<std::uint8_t> delivered = {7, 8, 9, 4, 5, 6};
    auto withValues = makeImage<VMkImage8>(2, 1, 3, 8, rgb, &delivered);
    EXPECT_DOUBLE_EQ(withValues->getPixelValue(0, 0), 7);
    EXPECT_DOUBLE_EQ(withValues->getStoredValue(1, 0, 2), 6);
    EXPECT_DOUBLE_EQ(withValues->getStoredValueUnchecked(1, 0, 1), 5);

    const std::vector<std::int16_t> s = {-5};
    const std::vector<std::uint16_t> u = {5};
    const std::vector<std::uint8_t> b = {5};
    auto s16 = makeImage<VMkImage16>(1, 1, 1, 12, s);
    auto u16 = makeImage<VMkImage16u>(1, 1, 1, 12, u);
    auto u8 = makeImage<VMkImage8>(1, 1, 1, 8, b);
    EXPECT_EQ(s16->getStoredValue(-1, 0, 0), -32766);
    EXPECT_DOUBLE_EQ(s16->getPixelValue(-1, 0), -32766);
    EXPECT_DOUBLE_EQ(s16->getPixelValue(0, 0), -5);
    EXPECT_EQ(u16->getStoredValue(-1, 0, 0), 0);
    EXPECT_DOUBLE_EQ(u8->getPixelValue(0, 1), 0);
    VMkImage16 empty;
    EXPECT_DOUBLE_EQ(empty.getPixelValue(0, 0), -32766);

    // The outside value goes through the mappings like any stored value.
    RealWorldValueMapping all;
    all.slope = 1;
    all.label = "all";
    s16->setRealWorldMappings({all});
    double v = 0;
    std::string label;
    ASSERT_TRUE(s16->getRealWorldValue(&v, -1, 0, 0, &label, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(v, -32766);
    EXPECT_EQ(label, "all");
}

TEST(VMkImageRegionTest, MappedValuesReplaceRealOnesOnlyWhenEveryPixelMaps)
{
    RealWorldValueMapping m;
    m.firstValue = 0;
    m.lastValue = 100;
    m.slope = 2;
    m.intercept = -5;
    const std::vector<std::uint16_t> inside = {100, 0, 50, 10}, partly = {100, 0, 101, 10};
    auto a = makeImage<VMkImage16u>(2, 2, 1, 12, inside);
    auto b = makeImage<VMkImage16u>(2, 2, 1, 12, partly);
    for (VMkImage* image : {a.get(), b.get()}) {
        image->setRealWorldMappings({m});
        image->setRescaleSlope(3);
    }
    double v = 0;
    ASSERT_TRUE(a->getRealWorldValue(&v, 0, 0, 0, nullptr));
    EXPECT_DOUBLE_EQ(v, 195);
    EXPECT_FALSE(b->getRealWorldValue(&v, 0, 1, 0, nullptr));

    std::vector<double> values;
    double sum = 0;
    ASSERT_TRUE(a->collectRectValues(values, sum, {0, 0, 2, 2}, 0, {}));
    EXPECT_EQ(values, (std::vector<double>{195, -5, 95, 15}));
    EXPECT_DOUBLE_EQ(sum, 300);
    values.clear();
    sum = 0;
    ASSERT_TRUE(b->collectRectValues(values, sum, {0, 0, 2, 2}, 0, {}));
    EXPECT_EQ(values, (std::vector<double>{300, 0, 303, 30}));
}

TEST(VMkImageRegionTest, PeaksAreCircleMeansAtTheMaximumOrTheLargestOne)
{
    // A 3 × 3 block of 100 centred at (5, 5) on zeros. The circle of radius 1
    // and diameter 3 about a pixel holds it, its left, right, upper and lower
    // neighbours: about (5, 5) all 100, about the block's first pixel (4, 4)
    // three of five.
    std::vector<std::uint8_t> data(12 * 12, 0);
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x)
            data[std::size_t(y) * 12 + x] = 100;
    auto image = makeImage<VMkImage8>(12, 12, 1, 8, data);
    const struct {
        int kind;
        double peak;
    } cases[] = {{1, 60}, {2, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<double> values;
        double sum = 0, peak = 0;
        ASSERT_TRUE(image->collectRectValuesWithPeak(values, sum, peak, {0, 0, 12, 12}, 0, {},
                                                     {.kind = c.kind, .radius = 1, .diameter = 3}));
        EXPECT_DOUBLE_EQ(peak, c.peak);
        EXPECT_DOUBLE_EQ(sum, 900);
        int count = 0;
        ASSERT_TRUE(image->collectPolygonValuesWithPeak(values, count, sum, peak, {{0, 0}, {12, 0}, {12, 12}, {0, 12}},
                                                        {0, 0},
                                                        {.kind = c.kind, .radius = 1, .diameter = 3, .factor = 0.5}));
        EXPECT_DOUBLE_EQ(peak, c.peak / 2);
        EXPECT_EQ(count, 144);
    }
    EXPECT_DOUBLE_EQ(image->getCircleMean(5, 5, 0, 3, 1), 0);
    double max = 1000;
    EXPECT_TRUE(image->getEllipseMax(max, {0, 0, 12, 12}, 0, {}, true));
    EXPECT_DOUBLE_EQ(max, 100);
    std::vector<double> values;
    int count = 0;
    double sum = 0;
    EXPECT_FALSE(image->collectPolygonValues(values, count, sum, {{0, 0}, {5, 5}}, {0, 0}));
    VMkImage8 empty;
    EXPECT_FALSE(empty.collectRectValues(values, sum, {0, 0, 2, 2}, 0, {}));
}

TEST(VMkImageRegionTest, LineProfilesInterpolateBetweenNeighbours)
{
    // value = 10 x + 100 y
    std::vector<std::uint16_t> data;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            data.push_back(std::uint16_t(10 * x + 100 * y));
    auto image = makeImage<VMkImage16u>(5, 4, 1, 12, data);
    const struct {
        double start[2], end[2], scale;
        std::vector<double> values;
    } cases[] = {
        {{0, 2}, {5, 2}, 1, {200, 210, 220, 230, 240}},
        {{0.5, 0}, {3.5, 0}, 1, {5, 15, 25}},
        {{1.5, 1.5}, {3.5, 1.5}, 1, {165, 175}},
        {{3, 3}, {10, 3}, 1, {330, 340}},       // the last column, then outside
        {{2, 6}, {2, 0}, 2, {310, 210, 110}},   // scaled down: (1, 3), (1, 2), (1, 1)
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        double sum = 0;
        ASSERT_TRUE(image->collectLineProfile(values, sum, c.start, c.end, c.scale));
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-9) << i;
    }
}

TEST(VMkImageRegionTest, ThresholdMasksStayInsideTheImage)
{
    const int width = 10, height = 6;
    std::vector<std::uint8_t> data(std::size_t(width) * height);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i % 7 * 10);
    auto image = makeImage<VMkImage8>(width, height, 1, 8, data);
    const RECT ellipse{-4, -3, 8, 5};
    const std::size_t rowBytes = 2;
    std::vector<std::uint8_t> mask(rowBytes * height + 4, 0);
    int count = 1;
    ASSERT_TRUE(image->makeThresholdMask(ellipse, 0, {}, std::nullopt, rowBytes,
                                         std::span(mask.data(), rowBytes * height), 25, count));
    RegionUtil region;
    ASSERT_TRUE(region.addEllipse(ellipse, 0, {}));
    int expected = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool set = region.contains(x, y) && data[std::size_t(y) * width + x] > 25;
            expected += set;
            EXPECT_EQ((mask[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0, set) << x << "," << y;
        }
    EXPECT_EQ(count, expected);
    EXPECT_EQ(mask[rowBytes * height], 0);
    EXPECT_FALSE(image->makeThresholdMask(ellipse, 0, {}, std::nullopt, 1, mask, 25, count));
}

TEST(VMkImageRegionTest, RegionHistogramsCountEveryEdgePixel)
{
    std::vector<std::uint8_t> data(12);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i);
    auto image = makeImage<VMkImage8>(4, 3, 1, 8, data);
    HistogramTable table;
    const RECT empty{0, 0, 0, 0};
    ASSERT_TRUE(image->collectRegionHistogram(&table, RegionKind::Rectangle, &empty, nullptr, 0, nullptr));
    EXPECT_EQ(table.total, 12);
    EXPECT_EQ(table.get(11, 0), 1);
    EXPECT_FALSE(image->collectRegionHistogram(&table, static_cast<RegionKind>(5), &empty, nullptr, 0, nullptr));

    const std::vector<std::int16_t> s = {-2048, 2047, 2048, -2049};
    auto s16 = makeImage<VMkImage16>(4, 1, 1, 12, s);
    ASSERT_TRUE(s16->collectShapeHistogram(&table, false, nullptr, 0, nullptr));
    EXPECT_EQ(table.rows, 4096);
    EXPECT_EQ(table.get(0, 0), 1);
    EXPECT_EQ(table.get(4095, 0), 1);
    EXPECT_EQ(table.total, 2);
}

// The one-pass count of the stored values equals counting getStoredValue
// pixel by pixel: every class, colour pixels (first sample), values left
// out of the table, and the value buffer of mapped pixels.
TEST(VMkImageRegionTest, CountedStoredValuesEqualThePixelByPixelCount)
{
    const auto same = [](const VMkImage& image, int rows, int offset, const char* name) {
        HistogramTable fast, slow;
        ASSERT_TRUE(fast.init(rows, 1));
        ASSERT_TRUE(slow.init(rows, 1));
        ASSERT_TRUE(image.countStoredValues(fast, offset)) << name;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                slow.add(image.getStoredValue(x, y, 0) + offset, 0);
        EXPECT_EQ(fast.total, slow.total) << name;
        EXPECT_EQ(fast.lowestRow, slow.lowestRow) << name;
        EXPECT_EQ(fast.highestRow, slow.highestRow) << name;
        EXPECT_EQ(fast.peak, slow.peak) << name;
        for (int r = 0; r < rows; ++r)
            ASSERT_EQ(fast.get(r, 0), slow.get(r, 0)) << name << " row " << r;
    };
    const int w = 13, h = 7;
    const std::size_t n = std::size_t(w) * h;
    same(*makeImage<VMkImage8>(w, h, 1, 8, randomSamples<std::uint8_t>(n, 0, 255, 3)), 256, 0, "8-bit");
    same(*makeImage<VMkImage8>(w, h, 3, 8, randomSamples<std::uint8_t>(3 * n, 0, 255, 4)), 256, 0, "colour");
    // 12 bits stored, values beyond them on both sides.
    same(*makeImage<VMkImage16>(w, h, 1, 12, randomSamples<std::int16_t>(n, -3000, 3000, 5)), 4096, 2048, "signed");
    same(*makeImage<VMkImage16u>(w, h, 1, 12, randomSamples<std::uint16_t>(n, 0, 5000, 6)), 4096, 0, "unsigned");
    const std::vector<std::uint16_t> values = randomSamples<std::uint16_t>(n, 100, 200, 7);
    same(*makeImage<VMkImage16u>(w, h, 1, 16, randomSamples<std::uint16_t>(n, 0, 65535, 8), &values), 65536, 0,
         "value buffer");
    // Without pixels there is nothing to count.
    VMkImage16u empty;
    HistogramTable table;
    ASSERT_TRUE(table.init(16, 1));
    EXPECT_FALSE(empty.countStoredValues(table, 0));
    EXPECT_EQ(table.total, 0);
}
