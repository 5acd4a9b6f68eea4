// Region masks against region_peer.py, which rasterises the same shapes from
// the scanline rules alone (exact rational arithmetic), and the rules' edge
// cases by hand.

#include "image/RegionUtil.h"

#include "PythonPeer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

QJsonArray runPeer()
{
    QJsonArray cases;
    runPythonPeer("region_peer.py", QStringList{}, cases);
    return cases;
}

bool build(RegionUtil& region, const QJsonObject& c)
{
    const QJsonArray a = c["args"].toArray();
    const double centre[2] = {c["centre"].toArray()[0].toDouble(), c["centre"].toArray()[1].toDouble()};
    const double angle = c["angle"].toDouble();
    const QString kind = c["kind"].toString();
    const bool whole = angle == int(angle) && centre[0] == int(centre[0]) && centre[1] == int(centre[1]);
    if (kind == "rect" || kind == "ellipse") {
        const RECT r{a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
        const POINT p{int(centre[0]), int(centre[1])};
        if (kind == "rect")
            return whole ? region.addRect(r, int(angle), p)
                         : region.setRect(r.left, r.top, r.right, r.bottom, angle, centre);
        // Ellipses come as a corner and a size.
        return region.setEllipse(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble(), angle, centre);
    }
    std::vector<std::pair<double, double>> points;
    for (const QJsonValue& v : a)
        points.emplace_back(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
    return region.setPolygon(points, angle, centre);
}

TEST(RegionUtilTest, ShapesCoverExactlyThePixelsOfTheRules)
{
    const QJsonArray cases = runPeer();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        SCOPED_TRACE(c["name"].toString().toStdString());
        RegionUtil region;
        ASSERT_TRUE(build(region, c));
        std::set<std::pair<int, int>> near;
        for (const QJsonValue& p : c["near"].toArray())
            near.emplace(p.toArray()[0].toInt(), p.toArray()[1].toInt());
        RECT bounds;
        region.getBounds(&bounds);
        const QJsonArray rows = c["rows"].toArray();
        const int x0 = c["x0"].toInt(), y0 = c["y0"].toInt();
        int inside = 0;
        for (int j = 0; j < rows.size(); ++j) {
            const QString row = rows[j].toString();
            const int y = y0 + j;
            std::vector<std::pair<int, int>> spans;
            region.getRowSpans(y, spans);
            for (int i = 0; i < row.size(); ++i) {
                const int x = x0 + i;
                if (near.count({x, y}))
                    continue;
                const bool expected = row[i] == '1';
                bool inSpan = false;
                for (const auto& [first, last] : spans)
                    inSpan = inSpan || (first <= x && x < last);
                EXPECT_EQ(region.contains(x, y), expected) << "pixel " << x << ", " << y;
                EXPECT_EQ(inSpan, expected) << "span at " << x << ", " << y;
                if (expected) {
                    ++inside;
                    EXPECT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
                        << "pixel " << x << ", " << y << " outside the bounds";
                }
            }
        }
        EXPECT_GT(inside, 0);
    }
}

TEST(RegionUtilTest, RectangleOfWholePixels)
{
    RegionUtil region;
    ASSERT_TRUE(region.addRect({0, 0, 4, 3}, 0, {}));
    RECT bounds;
    EXPECT_EQ(*region.getBounds(&bounds), (RECT{0, 0, 4, 3}));
    EXPECT_TRUE(region.contains(1, 1));
    EXPECT_TRUE(region.contains(0, 0));
    EXPECT_FALSE(region.contains(-1, 1));
    EXPECT_FALSE(region.contains(1, 5));
    EXPECT_FALSE(region.contains(4, 1));
    EXPECT_FALSE(region.contains(1, 3));
    // Points between pixels follow the same edges.
    EXPECT_TRUE(region.contains(3.99, 2.5));
    EXPECT_FALSE(region.contains(-0.01, 1));
}

TEST(RegionUtilTest, FailedBuildKeepsThePreviousRegion)
{
    RegionUtil region;
    RECT bounds;
    EXPECT_EQ(*region.getBounds(&bounds), RECT{});
    EXPECT_FALSE(region.contains(0, 0));
    EXPECT_FALSE(region.addPolygon({{0, 0}, {5, 5}}, 0, {}));
    EXPECT_FALSE(region.hasRegion());

    ASSERT_TRUE(region.addEllipse({2, 2, 8, 6}, 0, {}));
    EXPECT_FALSE(region.addPolygon({{0, 0}, {20, 20}}, 0, {}));
    const double centre[2] = {0, 0};
    EXPECT_FALSE(region.setRect(0, 0, 1e300, 4, 0, centre));
    EXPECT_FALSE(region.setEllipse(0, 0, std::nan(""), 4, 0, centre));
    EXPECT_EQ(*region.getBounds(&bounds), (RECT{2, 2, 8, 6}));
    EXPECT_TRUE(region.contains(5, 4));
}

TEST(RegionUtilTest, ShapesWithoutExtentAreEmpty)
{
    const double centre[2] = {0, 0};
    RECT bounds;
    RegionUtil ellipse;
    ASSERT_TRUE(ellipse.setEllipse(3, 3, 0, 5, 0, centre));
    EXPECT_EQ(*ellipse.getBounds(&bounds), RECT{});
    EXPECT_FALSE(ellipse.contains(3, 4));
    RegionUtil line;
    ASSERT_TRUE(line.addPolygon({{0, 0}, {5, 0}, {9, 0}}, 0, {}));
    EXPECT_EQ(*line.getBounds(&bounds), RECT{});
}

TEST(RegionUtilTest, ClippedBoundsStayInsideTheLimits)
{
    RegionUtil region;
    ASSERT_TRUE(region.addEllipse({-6, -6, 30, 20}, 0, {}));
    RECT bounds;
    region.getClippedBounds(&bounds, 0, 0, 15, 9);
    EXPECT_EQ(bounds, (RECT{0, 0, 15, 9}));
    region.getClippedBounds(&bounds, -100, -100, 100, 100);
    EXPECT_EQ(bounds, (RECT{-6, -6, 30, 20}));
}

TEST(RegionUtilTest, SpansAreClippedToTheRectangle)
{
    RegionUtil region;
    ASSERT_TRUE(region.addRect({-5, -5, 5, 5}, 0, {}));
    std::vector<std::tuple<int, int, int>> spans;
    region.forEachSpan({0, 0, 3, 2}, [&](int y, int x1, int x2) { spans.emplace_back(y, x1, x2); });
    EXPECT_EQ(spans, (std::vector<std::tuple<int, int, int>>{{0, 0, 3}, {1, 0, 3}}));
}

} // namespace
