// Windowing tables against window_peer.py (numpy, the same rules), and the
// lookup of stored values through a table.

#include "image/WindowLookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(WindowLookupTest, TablesEqualTheReferenceComputation)
{
    struct Case {
        int size;
        double centre, width;
        bool sigmoid, inverted;
    } cases[] = {
        {4096, 2048, 4096, false, false}, {4096, 1000.25, 100.5, false, false}, {4096, 40, 1, false, false},
        {256, 127.5, 256, false, true},   {4096, 3000, 37, true, false},        {65536, 32768 + 40, 400, true, true},
        {65536, 32000, 65536, false, false}, {256, -20, 60, false, false},
    };
    QJsonArray input;
    for (const Case& c : cases)
        input.append(QJsonObject{{"size", c.size}, {"centre", c.centre}, {"width", c.width}, {"sigmoid", c.sigmoid},
                                 {"inverted", c.inverted}});
    QJsonArray output;
    runPythonPeer("window_peer.py", input, output);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(output.size(), qsizetype(std::size(cases)));
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        std::vector<std::uint8_t> table(c.size, 77);
        util::fillWindowTable(table.data(), c.size, c.centre, c.width, c.sigmoid ? 1 : 0, nullptr, c.inverted);
        const QJsonArray expected = output[qsizetype(n)].toArray();
        int differences = 0;
        for (int j = 0; j < c.size; ++j)
            differences += expected[j].toInt() != table[j];
        EXPECT_EQ(differences, 0) << n;
    }
}

TEST(WindowLookupTest, WidthOneSplitsAtTheLowerLimit)
{
    std::vector<std::uint8_t> table(256);
    util::fillWindowTable(table.data(), 256, 100, 1, 0, nullptr, false);
    EXPECT_EQ(table[99], 0);
    EXPECT_EQ(table[100], 255);
}

TEST(WindowLookupTest, IndicesOutsideTheTableTakeItsEnds)
{
    std::vector<std::uint8_t> table(4096);
    for (int j = 0; j < 4096; ++j)
        table[j] = static_cast<std::uint8_t>(j >> 4);
    // Signed 12-bit values: index = value + 2048.
    const std::int16_t values[4] = {-2048, 2047, 3000, -5000};
    std::uint8_t out[4] = {};
    util::lookupRows16({values, 4, 1, 4}, {table.data(), 4096, 2048}, {out, 4, false});
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 0);
    const std::int16_t row[3] = {-2048, 0, 2047};
    util::lookupRows16({row, 3, 1, 3}, {table.data(), 4096, 2048}, {out, 3, true});
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[2], 0);
}

} // namespace
