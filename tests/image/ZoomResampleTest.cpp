// The zoom routines on a table of sizes, factors, offsets and modes against
// zoom_peer.py, an independent single-precision computation of the same
// rules; and the placement of the resampling entry points.

#include "image/BicubicCache.h"
#include "image/ZoomResample.h"
#include "util/NamedBuffer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string type; // s16, u16, u12, u8
    int sw = 0, sh = 0, ch = 1;
    double zoom = 1;
    int ox = 0, oy = 0, mode = 0;
    bool borderHigh = false;
    util::ZoomFit fit{};
    int view[2] = {0, 0};
    int w = 0, h = 0, stride = 0, dstride = 0;
    std::vector<int> src, dst;
};

Case makeCase(const std::string& type, int sw, int sh, int ch, double zoom, int ox, int oy, int mode)
{
    Case c;
    c.type = type;
    c.sw = sw;
    c.sh = sh;
    c.ch = ch;
    c.zoom = zoom;
    c.ox = ox;
    c.oy = oy;
    c.mode = mode;
    return c;
}

int sentinel(const std::string& type) { return type == "s16" ? -1234 : 77; }

std::vector<int> samples(const Case& c, unsigned seed)
{
    int lo = 0, hi = 255;
    if (c.type == "s16")
        lo = -32768, hi = 32767;
    else if (c.type == "u16")
        hi = 65535;
    else if (c.type == "u12")
        hi = 4095;
    std::vector<int> v(static_cast<std::size_t>(c.stride) * c.sh);
    for (auto& x : v) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = (seed >> 8) % 7;
        // Mostly smooth values with some at the ends of the range, so that
        // clamping and overshoot occur.
        x = r == 0 ? lo : r == 1 ? hi : lo + int((seed >> 12) % unsigned(hi - lo + 1));
    }
    return v;
}

template<typename T>
void runOne(Case& c)
{
    std::vector<T> src(c.src.begin(), c.src.end());
    std::vector<T> dst(static_cast<std::size_t>(c.dstride) * c.h, static_cast<T>(sentinel(c.type)));
    const auto zoomFn = [&](auto fn) {
        fn({src.data(), c.sw, c.sh, c.stride, c.ch}, {dst.data(), c.ox, c.oy, c.w, c.h, c.dstride},
           {c.zoom, static_cast<util::Interpolation>(c.mode), c.borderHigh, c.fit});
    };
    if constexpr (std::is_same_v<T, std::int16_t>)
        zoomFn(util::zoom16);
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        zoomFn(util::zoom8);
    else if (c.type == "u12")
        zoomFn(util::zoom12);
    else
        zoomFn(util::zoom16u);
    c.dst.assign(dst.begin(), dst.end());
}

std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 2}, {5, 4}, {7, 5}};
    const double zooms[] = {0.3, 0.5, 0.75, 0.999, 1.0, 1.001, 1.5, 2.0, 2.7};
    const int modes[] = {0, 1, 2, 4, 5};
    const char* types[] = {"s16", "u16", "u12", "u8"};
    unsigned seed = 1;
    for (const char* type : types)
        for (const auto& size : sizes)
            for (double zoom : zooms)
                for (int mode : modes)
                    for (int ch : {1, 3}) {
                        if (ch == 3 && (size[0] == 2 || zoom == 0.75))
                            continue;
                        for (int offset : {0, 1}) {
                            Case c = makeCase(type, size[0], size[1], ch, zoom, offset, 2 * offset, mode);
                            c.borderHigh = (seed & 1) != 0;
                            c.stride = (c.sw * ch + 3) / 4 * 4;
                            c.w = std::max(1, int(std::lround(c.sw * zoom)) - c.ox);
                            c.h = std::max(1, int(std::lround(c.sh * zoom)) - c.oy);
                            if (zoom == 1.0) {
                                c.w = c.sw - c.ox;
                                c.h = c.sh - c.oy;
                                if (c.w <= 0 || c.h <= 0)
                                    continue;
                            }
                            c.dstride = c.w * ch + (seed % 3);
                            c.fit.subMode = int(seed % 5);
                            c.fit.fillAllBits = (seed & 2) != 0;
                            c.src = samples(c, seed++);
                            cases.push_back(c);
                        }
                    }
    // The fitted variant inside a view, wide and tall views, with pans.
    for (int k = 0; k < 8; ++k) {
        Case c = makeCase(k % 2 ? "s16" : "u16", 8, 6, 1, 1.5, 1, 0, 5);
        c.stride = 8;
        c.w = 14;
        c.h = 9;
        c.dstride = 14;
        c.view[0] = k < 4 ? 24 : 12;
        c.view[1] = k < 4 ? 9 : 20;
        c.fit = {8.0, 6.0, nullptr, double(k % 3), double(k / 2) - 1.0, k % 5, k % 2 == 0};
        c.src = samples(c, 1000 + k);
        cases.push_back(c);
    }
    return cases;
}

TEST(ZoomResampleTest, EveryModeEqualsTheReferenceComputation)
{
    std::vector<Case> cases = makeCases();
    QJsonArray input;
    for (Case& c : cases) {
        if (c.view[0])
            c.fit.view = c.view;
        if (c.type == "s16")
            runOne<std::int16_t>(c);
        else if (c.type == "u8")
            runOne<std::uint8_t>(c);
        else
            runOne<std::uint16_t>(c);
        QJsonObject o{{"type", QString::fromStdString(c.type)}, {"sw", c.sw}, {"sh", c.sh}, {"stride", c.stride},
                      {"ch", c.ch}, {"zoom", c.zoom}, {"ox", c.ox}, {"oy", c.oy}, {"w", c.w}, {"h", c.h},
                      {"dstride", c.dstride}, {"mode", c.mode}, {"borderHigh", c.borderHigh}};
        o["src"] = toJson(c.src);
        o["dst"] = toJson(std::vector<int>(static_cast<std::size_t>(c.dstride) * c.h, sentinel(c.type)));
        o["fit"] = QJsonObject{{"imageWidth", c.fit.imageWidth},
                               {"imageHeight", c.fit.imageHeight},
                               {"view", QJsonArray{c.view[0], c.view[1]}},
                               {"panX", c.fit.panX},
                               {"panY", c.fit.panY},
                               {"subMode", c.fit.subMode},
                               {"fillAllBits", c.fit.fillAllBits}};
        input.append(o);
    }
    QJsonArray output;
    runPythonPeer("zoom_peer.py", input, output);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(output.size(), qsizetype(cases.size()));
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const QJsonArray expected = output[qsizetype(n)].toArray();
        ASSERT_EQ(expected.size(), qsizetype(c.dst.size()));
        int differences = 0;
        for (std::size_t q = 0; q < c.dst.size(); ++q)
            differences += expected[qsizetype(q)].toInt() != c.dst[q];
        EXPECT_EQ(differences, 0) << c.type << " " << c.sw << "x" << c.sh << " ch " << c.ch << " zoom " << c.zoom
                                  << " offset " << c.ox << "," << c.oy << " mode " << c.mode << " sub "
                                  << c.fit.subMode;
    }
}

TEST(ZoomResampleTest, ZoomOneCopiesInEveryMode)
{
    const std::vector<std::int16_t> src = {-32768, 32767, 5, -7, 100, 200, 300, 400};
    for (int mode : {0, 1, 2, 4, 5, 9}) {
        std::vector<std::int16_t> dst(3, 0);
        util::zoom16({src.data(), 4, 2, 4, 1}, {dst.data(), 1, 1, 3, 1, 3},
                     {.zoom = 1.0, .mode = static_cast<util::Interpolation>(mode)});
        EXPECT_EQ(dst, (std::vector<std::int16_t>{200, 300, 400})) << mode;
    }
}

TEST(ZoomResampleTest, BicubicOfAConstantImageRoundsTowardZero)
{
    for (int v : {-500, 0, 700}) {
        std::vector<std::int16_t> src(36, static_cast<std::int16_t>(v));
        BicubicCache cache;
        std::int16_t out = 0;
        cache.sample16(&out, {src.data(), 6, 6, 6, 1}, 5, 5, 2.0, false);
        EXPECT_EQ(out, v < 0 ? v + 1 : v);
    }
}

TEST(ZoomResampleTest, TwelveBitBicubicTakesItsBorderFromTheInversion)
{
    // At the left edge the missing column is 4095 for an inverted image, 0
    // otherwise; a step between 0 and 4095 overshoots and is clamped.
    std::vector<std::uint16_t> src;
    for (int row = 0; row < 4; ++row)
        src.insert(src.end(), {4095, 0, 0, 4095});
    std::vector<std::uint16_t> high(8), low(8);
    const util::Source<std::uint16_t> block{src.data(), 4, 4, 4, 1};
    util::zoom12(block, {high.data(), 0, 2, 8, 1, 8}, {2.0, util::Interpolation::Bicubic, true});
    util::zoom12(block, {low.data(), 0, 2, 8, 1, 8}, {2.0, util::Interpolation::Bicubic, false});
    EXPECT_EQ(high[0], 4095);
    EXPECT_EQ(low[0], 4095);
    // The cubic weighs the column left of the edge negatively half-way.
    EXPECT_LT(high[1], low[1]);
    // Between 0 and 4095 the cubic overshoots below 0: clamped.
    EXPECT_EQ(low[3], 0);
    for (std::uint16_t v : low)
        EXPECT_LE(v, 4095);
    std::vector<std::uint16_t> flat(16, 4095), average(4);
    util::zoom12({flat.data(), 4, 4, 4, 1}, {average.data(), 0, 0, 2, 2, 2},
                 {.zoom = 0.5, .mode = util::Interpolation::AreaAverage});
    EXPECT_EQ(average, (std::vector<std::uint16_t>(4, 4095)));
}

TEST(ZoomResampleTest, ResampleCentresTheImageAndFillsTheBackground)
{
    std::vector<std::int16_t> src(40 * 10);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::int16_t>(i % 40);
    util::NamedBuffer target;
    int origin[2] = {-1, -1};
    const util::Source<std::int16_t> ramp{src.data(), 40, 10, 40, 1};
    ASSERT_TRUE(util::resample16(ramp, &target, {100, 30, 2.0, 0, 0, util::Interpolation::Nearest}, origin));
    EXPECT_EQ(origin[0], 10);
    EXPECT_EQ(origin[1], 5);
    ASSERT_EQ(target.size(), 100u * 30 * 2);
    const auto* t = reinterpret_cast<const std::int16_t*>(target.data());
    EXPECT_EQ(t[0], -32766);
    EXPECT_EQ(t[5 * 100 + 9], -32766);
    EXPECT_EQ(t[5 * 100 + 10], 0);
    EXPECT_EQ(t[5 * 100 + 89], 39);
    EXPECT_EQ(t[5 * 100 + 90], -32766);
    EXPECT_EQ(t[25 * 100 + 50], -32766);

    // Entirely outside: false, the target as it was.
    std::memset(target.data(), 0x5A, target.size());
    EXPECT_FALSE(util::resample16(ramp, &target, {100, 30, 2.0, 500, 0, util::Interpolation::Nearest}, nullptr));
    EXPECT_EQ(target.data()[0], 0x5A);

    // Partly visible unsigned: background 0 around the visible part.
    std::vector<std::uint16_t> flat(16, 9);
    ASSERT_TRUE(util::resample16u({flat.data(), 4, 4, 4, 1}, &target,
                                  {6, 6, 1.0, -3, -3, util::Interpolation::AreaAverage}, origin));
    const auto* u = reinterpret_cast<const std::uint16_t*>(target.data());
    EXPECT_EQ(u[0], 9);
    EXPECT_EQ(u[2], 0);
    EXPECT_EQ(u[6 * 5 + 5], 0);
}

TEST(ZoomResampleTest, RefusesBlocksItCannotRead)
{
    std::vector<std::uint8_t> src(16, 1), dst(16, 2);
    const util::Source<std::uint8_t> block{src.data(), 4, 4, 4, 1};
    const util::ZoomWindow<std::uint8_t> window{dst.data(), 0, 0, 4, 4, 4};
    const util::ZoomSettings nearest{.zoom = 2.0, .mode = util::Interpolation::Nearest};
    EXPECT_FALSE(util::zoom8({nullptr, 4, 4, 4, 1}, window, nearest));
    EXPECT_FALSE(util::zoom8(block, window, {.zoom = 0.0, .mode = util::Interpolation::Nearest}));
    EXPECT_FALSE(util::zoom8(block, window, {.zoom = std::nan(""), .mode = util::Interpolation::Nearest}));
    EXPECT_FALSE(util::zoom8({src.data(), 4, 4, 2, 1}, window, nearest));
    EXPECT_EQ(dst, std::vector<std::uint8_t>(16, 2));
    // Offsets beyond the source stay inside it.
    EXPECT_TRUE(util::zoom8(block, {dst.data(), 1000, -1000, 4, 4, 4},
                            {.zoom = 2.0, .mode = util::Interpolation::Bilinear}));
    EXPECT_EQ(dst, std::vector<std::uint8_t>(16, 1));
}

} // namespace
