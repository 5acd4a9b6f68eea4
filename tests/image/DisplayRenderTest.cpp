// The display pipeline against render_peer.py (numpy, the same rules) on
// generated rows: signed and unsigned, 8 to 16 bits stored, table and
// per-pixel windows, sigmoid, background, opacity curve, display LUT,
// inversion, mirror and clip, 8-bit and 12-bit output; and the parts the
// reference leaves out (colour LUT of colour pixels, colour map, failures).

#include "image/ColorMapData.h"
#include "image/DisplayRender.h"
#include "image/OpacityData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string type; // s16, u16, u8
    int bits = 12;
    double centre = 0, width = 1;
    int voi = 0;
    bool inverted = false, table = false, mirror = false, highBit = false;
    bool hasLimit = false, hasValue = false;
    int limit = 0, value = 0, background = 0;
    bool lut = false, curve = false;
    int m = 1;
    RECT clip{0, 0, 9, 5};
};

std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    unsigned seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const char* type : {"s16", "u16", "u8"})
        for (int bits : {8, 10, 12, 16}) {
            if (std::string(type) == "u8" && bits != 8)
                continue;
            for (int variant = 0; variant < 12; ++variant) {
                Case c;
                c.type = type;
                c.bits = bits;
                const double range = double(1 << bits);
                const double base = std::string(type) == "s16" ? -range / 2 : 0;
                c.centre = base + range * ((next() >> 8) % 1000) / 1000.0;
                c.width = variant % 4 == 3 ? 100.5 : variant % 4 == 2 ? 1 : 1 + range * ((next() >> 8) % 1000) / 2000.0;
                c.voi = variant % 5 == 4 ? 1 : 0;
                c.inverted = (variant & 1) != 0;
                c.table = (variant % 3) != 0;
                c.mirror = (variant % 4) == 1;
                c.highBit = variant == 7 || variant == 10;
                c.hasLimit = variant % 6 == 5;
                c.limit = int(c.centre);
                c.hasValue = variant % 7 == 3;
                c.value = int(base);
                c.background = c.inverted ? 255 : 0;
                c.lut = variant % 3 == 1;
                c.curve = variant == 8 && bits <= 12;
                c.m = variant == 9 ? 3 : 1;
                if (variant == 6)
                    c.clip = RECT{2, 1, 7, 4};
                cases.push_back(c);
            }
        }
    return cases;
}

TEST(DisplayRenderTest, RenderingsEqualTheReferenceComputation)
{
    const int w = 9, h = 5, stride = 12;
    std::vector<Case> cases = makeCases();
    QJsonArray input;
    std::vector<std::vector<int>> outputs, histograms;
    unsigned seed = 99;
    for (const Case& c : cases) {
        const bool isSigned = c.type == "s16";
        const int lo = isSigned ? -(1 << (c.bits - 1)) : 0;
        const int hi = isSigned ? (1 << (c.bits - 1)) - 1 : (1 << c.bits) - 1;
        std::vector<int> values(stride * h);
        for (int& v : values) {
            seed = seed * 1103515245u + 12345u;
            v = lo + int((seed >> 8) % unsigned(hi - lo + 1));
        }
        if (!c.curve && c.type == "s16" && c.bits == 12)
            values[3] = 3000; // outside the declared bits
        if (!c.curve && c.type == "u16" && c.bits == 12)
            values[4] = 5000;
        values[1] = c.value;
        values[2] = c.limit;

        util::DisplaySettings s;
        s.centre = c.centre;
        s.width = c.width;
        s.voiFunction = c.voi;
        s.inverted = c.inverted;
        s.bitsStored = c.bits;
        s.isSigned = isSigned;
        s.indexOffset = isSigned ? 1 << (c.bits - 1) : 0;
        s.tableSize = 1 << c.bits;
        s.hasPaddingLimit = c.hasLimit;
        s.paddingLimit = c.limit;
        s.hasPaddingValue = c.hasValue;
        s.paddingValue = c.value;
        s.background = static_cast<std::uint8_t>(c.background);
        s.highBitBackground = c.inverted ? 4095 : 0;

        std::vector<std::uint8_t> lutTable(256);
        for (int i = 0; i < 256; ++i)
            lutTable[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
        std::unique_ptr<OpacityData> lut(OpacityData::createFromTable(lutTable.data(), 256));
        if (c.lut)
            s.displayLut = lut.get();
        // A DICOM LUT over the stored range as opacity curve.
        OpacityData curve;
        std::vector<int> curveValues;
        if (c.curve) {
            const int count = hi - lo + 1;
            std::vector<std::uint8_t> data(2 * count);
            for (int i = 0; i < count; ++i) {
                const int out = (i * 3) % (1 << c.bits);
                data[2 * i] = std::uint8_t(out);
                data[2 * i + 1] = std::uint8_t(out >> 8);
            }
            ASSERT_TRUE(curve.buildFromLut(count, lo, c.bits, data.data(), data.size(), "curve"));
            s.opacityCurve = &curve;
            for (int v = lo; v <= hi; ++v)
                curveValues.push_back(c.type == "u8" ? curve.lookup8(std::uint8_t(v))
                                      : isSigned ? std::int16_t(curve.lookup16(std::uint16_t(v), c.bits))
                                                 : curve.lookup16(std::uint16_t(v), c.bits));
        }
        std::vector<std::uint8_t> table(s.tableSize);
        if (c.table)
            util::prepareTable(s, table.data());

        const int outStride = c.highBit ? (w + 1) / 2 * 2 : (w * c.m + 3) / 4 * 4;
        std::vector<int> before(outStride * h, c.highBit ? 4321 : 77);
        std::vector<int> out;
        std::vector<int> hist(256, 0);
        if (c.highBit) {
            std::vector<std::uint16_t> o(before.begin(), before.end());
            const util::HighBitOutput target{o.data(), outStride, c.mirror};
            if (c.type == "s16") {
                std::vector<std::int16_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderHighBit16({v.data(), w, h, stride, 1}, s, target));
            } else if (c.type == "u16") {
                std::vector<std::uint16_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderHighBit16u({v.data(), w, h, stride, 1}, s, target));
            } else {
                std::vector<std::uint8_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderHighBit8({v.data(), w, h, stride, 1}, s, target));
            }
            out.assign(o.begin(), o.end());
        } else {
            std::vector<std::uint8_t> o(before.begin(), before.end());
            const util::DisplayOutput target{o.data(), outStride, c.m, c.clip, c.mirror, hist.data()};
            if (c.type == "s16") {
                std::vector<std::int16_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderDisplay16({v.data(), w, h, stride, 1}, s, target));
            } else if (c.type == "u16") {
                std::vector<std::uint16_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderDisplay16u({v.data(), w, h, stride, 1}, s, target));
            } else {
                std::vector<std::uint8_t> v(values.begin(), values.end());
                ASSERT_TRUE(util::renderDisplay8({v.data(), w, h, stride, 1}, s, target));
            }
            out.assign(o.begin(), o.end());
        }
        outputs.push_back(out);
        histograms.push_back(hist);

        std::vector<int> lut8, lut12;
        if (c.lut) {
            for (int i = 0; i < 256; ++i)
                lut8.push_back(lut->lookup8(std::uint8_t(i)));
            for (int i = 0; i < 4096; ++i)
                lut12.push_back(lut->lookup16(std::uint16_t(i), 12));
        }
        QJsonObject o{{"w", w}, {"h", h}, {"stride", stride}, {"centre", c.centre}, {"width", c.width},
                      {"voi", c.voi}, {"inverted", c.inverted}, {"table", c.table}, {"mirror", c.mirror},
                      {"highBit", c.highBit}, {"hasLimit", c.hasLimit}, {"limit", c.limit}, {"hasValue", c.hasValue},
                      {"value", c.value}, {"background", c.highBit ? int(s.highBitBackground) : c.background},
                      {"m", c.m}, {"indexOffset", s.indexOffset}, {"tableSize", s.tableSize},
                      {"curveBase", lo}};
        o["values"] = toJson(values);
        o["before"] = toJson(before);
        o["clip"] = QJsonArray{c.clip.left, c.clip.top, c.clip.right, c.clip.bottom};
        o["lut8"] = c.lut ? QJsonValue(toJson(lut8)) : QJsonValue();
        o["lut12"] = c.lut ? QJsonValue(toJson(lut12)) : QJsonValue();
        o["curve"] = c.curve ? QJsonValue(toJson(curveValues)) : QJsonValue();
        input.append(o);
    }
    QJsonArray expected;
    runPythonPeer("render_peer.py", input, expected);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(expected.size(), qsizetype(cases.size()));
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const QJsonObject e = expected[qsizetype(n)].toObject();
        const QJsonArray out = e["out"].toArray();
        ASSERT_EQ(out.size(), qsizetype(outputs[n].size()));
        int differences = 0;
        for (std::size_t q = 0; q < outputs[n].size(); ++q)
            differences += out[qsizetype(q)].toInt() != outputs[n][q];
        int histogramDifferences = 0;
        if (!c.highBit)
            for (int b = 0; b < 256; ++b)
                histogramDifferences += e["hist"].toArray()[b].toInt() != histograms[n][b];
        EXPECT_EQ(differences + histogramDifferences, 0)
            << n << ": " << c.type << " bits " << c.bits << " centre " << c.centre << " width " << c.width
            << " voi " << c.voi << " table " << c.table << " high " << c.highBit << " curve " << c.curve;
    }
}

TEST(DisplayRenderTest, ZeroWidthFailsWithoutWriting)
{
    util::DisplaySettings s;
    const std::uint16_t v[4] = {1, 2, 3, 4};
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(util::renderDisplay16u({v, 4, 1, 4, 1}, s, {out, 4, 1, RECT{0, 0, 4, 1}, false, nullptr}));
    EXPECT_EQ(out[0], 9);
    std::uint16_t high[4] = {};
    EXPECT_FALSE(util::renderHighBit16u({v, 4, 1, 4, 1}, s, {high, 4, false}));
}

TEST(DisplayRenderTest, TableAndPerPixelAgreeForWholeWidthsAndDifferForFractional)
{
    std::vector<std::uint16_t> v(4096);
    for (int i = 0; i < 4096; ++i)
        v[i] = static_cast<std::uint16_t>(i);
    for (double width : {400.0, 100.5}) {
        util::DisplaySettings s;
        s.centre = 1000;
        s.width = width;
        s.tableSize = 4096;
        std::vector<std::uint8_t> direct(4096), viaTable(4096), table(4096);
        const util::SampleBlock<const std::uint16_t> row{v.data(), 4096, 1, 4096, 1};
        ASSERT_TRUE(util::renderDisplay16u(row, s, {direct.data(), 4096, 1, RECT{0, 0, 4096, 1}}));
        util::prepareTable(s, table.data());
        ASSERT_TRUE(util::renderDisplay16u(row, s, {viaTable.data(), 4096, 1, RECT{0, 0, 4096, 1}}));
        if (width == 400.0)
            EXPECT_EQ(direct, viaTable);
        else
            EXPECT_NE(direct, viaTable);
    }
}

TEST(DisplayRenderTest, ColourPixelsThroughTheColourLutUseTheMeanOfTheirWindowedSamples)
{
    std::vector<std::uint8_t> lut(1024);
    for (int i = 0; i < 256; ++i) {
        lut[4 * i] = static_cast<std::uint8_t>(i);
        lut[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        lut[4 * i + 2] = static_cast<std::uint8_t>(i / 2);
    }
    util::DisplaySettings s;
    s.centre = 128;
    s.width = 256;
    s.colorLutTable = lut.data();
    const std::uint8_t pixel[4] = {30, 60, 90, 0};
    std::uint8_t out[4] = {};
    ASSERT_TRUE(util::renderDisplay8({pixel, 1, 1, 4, 3}, s, {out, 4, 3, RECT{0, 0, 1, 1}, false, nullptr}));
    // Window 0..256: v × 255 / 256 per sample, mean (29 + 59 + 89) / 3 = 59.
    EXPECT_EQ(out[0], 59);
    EXPECT_EQ(out[1], 255 - 59);
    EXPECT_EQ(out[2], 59 / 2);
    std::uint16_t high = 0;
    ASSERT_TRUE(util::renderHighBit8({pixel, 1, 1, 4, 3}, s, {&high, 2, false}));
    EXPECT_EQ(high, (59 + 196 + 29) / 3 * 16);
}

} // namespace
