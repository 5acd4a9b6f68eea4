// The read-outs at the cursor: the decimal cut of the values, the
// quick-distance units, the region statistics against numpy, and the value
// box kept inside the focus frame.

#include "PaneFixtures.h"

#include "PeerProcess.h"
#include "image/VMkImage.h"

#include <QTest>

#include <cstdio>

using namespace pane_test;

namespace {

TEST(PaneReadout, ValuesAreCutDownToTheDecimals)
{
    const struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.349, 2, "12.34"}, {-0.001, 2, "-0.01"},   {0.29, 2, "0.29"},  {1.005, 2, "1"},
        {-12.349, 2, "-12.35"}, {-12.34, 2, "-12.34"}, {5, 0, "5"},       {-0.0, 2, "0"},
        {2.5, 0, "2"},        {-2.5, 0, "-3"},        {1e-20, 2, "0"},    {-1e-20, 2, "-0.01"},
        {123456.789, 1, "123456.7"}, {0.1 + 0.2, 1, "0.3"}, {7.999999, 3, "7.999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXImageWnd::floorDecimalText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(PaneReadout, QuickDistanceWithoutSpacingIsInPixels)
{
    PaneSettingsScope keep;
    ViewScope view;
    view.conf.roundDigits = 2;
    for (const bool spaced : {false, true}) {
        PaneScene scene({spaced ? planeRecord("0\\0\\0", "1\\0\\0\\0\\1\\0") : constantRecord(1000)}, 1, 1);
        scene.pane->setRubberBand(true, POINT{100, 100}, POINT{160, 180});
        const std::string& text = scene.pane->getReadoutText();
        const char* unit = spaced ? " mm" : " pixel";
        ASSERT_GT(text.size(), std::strlen(unit)) << text;
        EXPECT_EQ(text.substr(text.size() - std::strlen(unit)), unit) << text;
        double length = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf", &length), 1);
        EXPECT_GT(length, 0);
        scene.pane->setRubberBand(false, POINT{}, POINT{});
    }
}

TEST(PaneReadout, RegionStatisticsEqualNumpys)
{
    const auto value = [](int x, int y) { return (x * 37 + y * 11) % 97 + 3 * y; };
    std::unique_ptr<VMkImage> pixels = render_test::image16(20, 20, value);
    ASSERT_TRUE(pixels);
    std::string ours;
    ASSERT_TRUE(QXImageWnd::regionStatistics(*pixels, RECT{9, 9, 12, 12}, false, true, ours));
    const std::string script =
        "import numpy as np\n"
        "ys, xs = np.mgrid[0:20, 0:20]\n"
        "v = ((xs * 37 + ys * 11) % 97 + 3 * ys).astype(float)\n"
        "r = v[9:12, 9:12]\n"
        "print('MIN %0.2f\\nMAX %0.2f\\nAVE %0.2f\\nSD %0.2f' % (r.min(), r.max(), r.mean(), r.std()), end='')\n";
    const PeerResult peer = runPeerProcess("/usr/bin/python3", {"-c", script});
    ASSERT_TRUE(peer.finished && peer.exitCode == 0) << peer.error;
    EXPECT_EQ(ours, peer.output);
    // A region wholly outside the image gives nothing.
    std::string none;
    EXPECT_FALSE(QXImageWnd::regionStatistics(*pixels, RECT{40, 40, 43, 43}, true, true, none));
    EXPECT_TRUE(none.empty());
}

TEST(PaneReadout, TheValueBoxStaysInsideTheFocusFrame)
{
    const RECT limit{4, 4, 396, 296};
    const struct Case {
        POINT anchor;
        bool distance;
        POINT start, end;
    } cases[] = {
        {{395, 150}, false, {}, {}},
        {{2, 3}, false, {}, {}},
        {{390, 290}, true, {390, 290}, {100, 100}},
        {{10, 10}, true, {10, 10}, {200, 200}},
    };
    for (const Case& c : cases) {
        const RECT box = QXImageWnd::placeValueBox(SIZE{60, 14}, c.anchor, POINT{4, 2}, c.distance, c.start, c.end,
                                                   limit);
        EXPECT_GE(box.left, limit.left);
        EXPECT_LE(box.right, limit.right);
        EXPECT_GE(box.top, limit.top);
        EXPECT_LE(box.bottom, limit.bottom);
        EXPECT_EQ(box.width(), 66);
        EXPECT_EQ(box.height(), 18);
    }
    // In the middle the box sits right of and above the anchor by the offset.
    const RECT free = QXImageWnd::placeValueBox(SIZE{60, 14}, POINT{200, 150}, POINT{4, 2}, false, {}, {}, limit);
    EXPECT_EQ(free.left, 204);
    EXPECT_EQ(free.bottom, 148);

    // On the pane: the box near the right edge is painted inside the frame.
    PaneSettingsScope keep;
    ViewScope view;
    // Near the right edge of the image, which ends some 40 pixels before
    // the pane's: the box would pass the frame.
    PaneScene scene({constantRecord(1000)}, 1, 1, 300, 300);
    scene.pane->onMouseMove(POINT{255, 150});
    scene.pane->updateValueText();
    ASSERT_TRUE(scene.pane->isValueShown());
    EXPECT_EQ(scene.pane->getReadoutText(), "1000");
    const QImage shot = scene.pane->grab().toImage();
    const QRgb fill = qRgb(255, 255, 225);
    int inside = 0, beyond = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 200; x < shot.width(); ++x)
            if (shot.pixel(x, y) == fill)
                ++(x >= 300 - 4 ? beyond : inside);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(beyond, 0);
}

} // namespace
