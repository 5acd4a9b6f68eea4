#include "app/base/KeyValueTable.h"

#include "util/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Block = KeyValueTable::Block;

Block bytes(std::initializer_list<int> values)
{
    Block b;
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// An exactly sized copy of the first n bytes, so that a read past it shows
// under the address sanitizer.
Block prefix(const Block& block, std::size_t n)
{
    Block copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    copy.shrink_to_fit();
    return copy;
}

struct Expected {
    std::string name;
    std::string text;
    std::vector<KeyValue> values;
};

void expectTable(const KeyValueTable& table, const std::vector<Expected>& expected)
{
    ASSERT_EQ(table.records().size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const KeyValueRecord& record = *table.records()[r];
        EXPECT_EQ(record.name(), expected[r].name) << r;
        EXPECT_EQ(record.text(), expected[r].text) << r;
        ASSERT_EQ(record.values().size(), expected[r].values.size()) << r;
        for (std::size_t i = 0; i < expected[r].values.size(); ++i) {
            EXPECT_EQ(record.values()[i]->flag, expected[r].values[i].flag) << r << "/" << i;
            EXPECT_EQ(record.values()[i]->key, expected[r].values[i].key) << r << "/" << i;
            EXPECT_EQ(record.values()[i]->value, expected[r].values[i].value) << r << "/" << i;
        }
    }
}

// The record "A" with the flagged key-value k = v.
const Block& goldenBlock()
{
    static const Block b = bytes({0x01, 0x00, 0x10, 0x01, 0x00, 0x41, 0x12, 0x01, 0x00, 0x20, 0x01, 0x00, 0x01, 0x21,
                                  0x01, 0x00, 0x6B, 0x22, 0x01, 0x00, 0x76, 0x00, 0x00});
    return b;
}

// Two records with a second text, an empty name and UTF-8 texts.
Block richBlock()
{
    Block b = bytes({0x02, 0x00,
                     // record 1: name "所見" (6 bytes), text "t2", two key-values
                     0x10, 0x06, 0x00});
    const std::string name = "所見";
    b.insert(b.end(), name.begin(), name.end());
    const Block rest = bytes({0x11, 0x02, 0x00, 't', '2', 0x12, 0x02, 0x00,
                              // key "key" = "値"
                              0x21, 0x03, 0x00, 'k', 'e', 'y', 0x22, 0x03, 0x00, 0xE5, 0x80, 0xA4, 0x00,
                              // flagged, empty key, value "w"
                              0x20, 0x01, 0x00, 0x01, 0x22, 0x01, 0x00, 'w', 0x00, 0x00,
                              // record 2: nothing but the end
                              0x00});
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// One record holding count empty key-values (in 0x12 fields of at most
// 65,535 each).
Block blockOfEmptyValues(std::size_t count)
{
    Block b = bytes({0x01, 0x00});
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, 0xFFFF);
        b.insert(b.end(), {0x12, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)});
        b.insert(b.end(), n, 0x00);
        count -= n;
    }
    b.push_back(0x00);
    return b;
}

const std::vector<Expected> kRichTable = {
    {"所見", "t2", {KeyValue(false, "key", "値"), KeyValue(true, "", "w")}},
    {"", "", {}},
};

} // namespace

TEST(KeyValueTableTest, EmptyTableIsTwoZeroBytes)
{
    KeyValueTable table;
    const auto block = table.makeGlobal();
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, bytes({0x00, 0x00}));
    EXPECT_TRUE(table.fromGlobal(*block));
    EXPECT_TRUE(table.records().empty());
}

TEST(KeyValueTableTest, FlaggedKeyValueIsTheKnownBlockAndReadsBack)
{
    KeyValueTable table;
    table.addRecord("A").setValue(true, "k", "v");
    const auto block = table.makeGlobal();
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, goldenBlock());

    KeyValueTable read;
    EXPECT_TRUE(read.fromGlobal(goldenBlock()));
    expectTable(read, {{"A", "", {KeyValue(true, "k", "v")}}});
}

TEST(KeyValueTableTest, EmptyKeyValueIsOneZeroByte)
{
    KeyValueTable table;
    table.addRecord("A").setValue(false, "", "");
    const auto block = table.makeGlobal();
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, bytes({0x01, 0x00, 0x10, 0x01, 0x00, 0x41, 0x12, 0x01, 0x00, 0x00, 0x00}));

    KeyValueTable read;
    EXPECT_TRUE(read.fromGlobal(*block));
    expectTable(read, {{"A", "", {KeyValue(false, "", "")}}});
}

TEST(KeyValueTableTest, SetValueReplacesAnExistingKeyInPlace)
{
    KeyValueRecord record("R");
    record.setValue(false, "a", "1");
    record.setValue(true, "b", "2");
    record.setValue(true, "a", "3");   // replaces value and flag of "a"
    record.setValue(false, "A", "4");  // keys compare byte for byte
    ASSERT_EQ(record.values().size(), 3u);
    EXPECT_EQ(record.values()[0]->key, "a");
    EXPECT_EQ(record.values()[0]->value, "3");
    EXPECT_TRUE(record.values()[0]->flag);
    EXPECT_EQ(record.values()[1]->key, "b");
    EXPECT_EQ(record.values()[2]->key, "A");
    record.setValue(false, "b", "");
    EXPECT_FALSE(record.values()[1]->flag);
    EXPECT_EQ(record.values()[1]->value, "");
}

TEST(KeyValueTableTest, SecondTextAndUtf8TextsRoundTrip)
{
    const Block block = richBlock();
    KeyValueTable table;
    EXPECT_TRUE(table.fromGlobal(block));
    expectTable(table, kRichTable);
    // Written again byte for byte, the second text included.
    const auto written = table.makeGlobal();
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, block);
}

TEST(KeyValueTableTest, ReadingRulesOfTheFields)
{
    struct Case {
        const char* what;
        Block block;
        std::vector<Expected> table;
    };
    const std::vector<Case> cases = {
        {"a text ends at a zero byte inside it; reading goes on after its data",
         bytes({0x01, 0x00, 0x10, 0x04, 0x00, 'a', 0x00, 'b', 'c', 0x11, 0x01, 0x00, 'x', 0x00}),
         {{"a", "x", {}}}},
        {"an unknown record field skips its three header bytes only",
         bytes({0x01, 0x00, 0x33, 0x05, 0x00, 0x10, 0x01, 0x00, 'N', 0x00}),
         {{"N", "", {}}}},
        {"an unknown key-value field skips its three header bytes only",
         bytes({0x01, 0x00, 0x12, 0x01, 0x00, 0x10, 0x09, 0x09, 0x21, 0x01, 0x00, 'k', 0x00, 0x00}),
         {{"", "", {KeyValue(false, "k", "")}}}},
        {"a flag data byte other than 1 clears the flag",
         bytes({0x01, 0x00, 0x12, 0x01, 0x00, 0x20, 0x01, 0x00, 0x02, 0x00, 0x00}),
         {{"", "", {KeyValue(false, "", "")}}}},
        {"a flag field of another length is skipped with its data",
         bytes({0x01, 0x00, 0x12, 0x01, 0x00, 0x20, 0x02, 0x00, 0x01, 0x01, 0x22, 0x01, 0x00, 'v', 0x00, 0x00}),
         {{"", "", {KeyValue(false, "", "v")}}}},
        {"key-value fields of two 0x12 fields are appended",
         bytes({0x01, 0x00, 0x12, 0x01, 0x00, 0x21, 0x01, 0x00, 'a', 0x00, 0x12, 0x01, 0x00, 0x21, 0x01, 0x00, 'b',
                0x00, 0x00}),
         {{"", "", {KeyValue(false, "a", ""), KeyValue(false, "b", "")}}}},
        {"bytes after the counted records are not read",
         bytes({0x01, 0x00, 0x00, 0x10, 0xFF, 0xFF}),
         {{"", "", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyValueTable table;
        EXPECT_TRUE(table.fromGlobal(prefix(c.block, c.block.size())));
        expectTable(table, c.table);
    }
}

TEST(KeyValueTableTest, NullBlockIsRefusedAndEmptiesTheTable)
{
    KeyValueTable table;
    table.addRecord("old");
    EXPECT_FALSE(table.fromGlobal(nullptr));
    EXPECT_TRUE(table.records().empty());
}

TEST(KeyValueTableTest, EveryTruncationKeepsWhatWasReadAndAnswersFalse)
{
    for (const Block& whole : {goldenBlock(), richBlock()}) {
        KeyValueTable full;
        ASSERT_TRUE(full.fromGlobal(whole));
        for (std::size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE(n);
            KeyValueTable table;
            table.addRecord("old");
            EXPECT_FALSE(table.fromGlobal(prefix(whole, n)));
            ASSERT_LE(table.records().size(), full.records().size());
            // Records before the cut are whole; the cut one holds only
            // complete fields.
            for (std::size_t r = 0; r < table.records().size(); ++r) {
                const KeyValueRecord& got = *table.records()[r];
                const KeyValueRecord& want = *full.records()[r];
                EXPECT_TRUE(got.name().empty() || got.name() == want.name());
                EXPECT_TRUE(got.text().empty() || got.text() == want.text());
                ASSERT_LE(got.values().size(), want.values().size());
                if (r + 1 < table.records().size()) {
                    EXPECT_EQ(got.name(), want.name());
                    EXPECT_EQ(got.values().size(), want.values().size());
                }
            }
        }
    }
    // The cut falls in the second record: the first is kept whole.
    const Block rich = richBlock();
    KeyValueTable table;
    EXPECT_FALSE(table.fromGlobal(prefix(rich, rich.size() - 1)));
    ASSERT_EQ(table.records().size(), 1u);
    expectTable(table, {kRichTable[0]});
}

TEST(KeyValueTableTest, LyingCountsStopAtTheEndOfTheBlock)
{
    struct Case {
        const char* what;
        Block block;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"record count beyond the records", bytes({0x09, 0x00, 0x10, 0x01, 0x00, 'A', 0x00}), 1},
        {"record count 65535 on an empty block", bytes({0xFF, 0xFF}), 0},
        {"key-value count beyond the key-values",
         bytes({0x01, 0x00, 0x12, 0xFF, 0xFF, 0x21, 0x01, 0x00, 'k', 0x00}), 1},
        {"text length beyond the block", bytes({0x01, 0x00, 0x10, 0xFF, 0xFF, 'A', 'B'}), 1},
        {"flag data beyond the block", bytes({0x01, 0x00, 0x12, 0x01, 0x00, 0x20, 0x01, 0x00}), 1},
        {"header cut inside the length", bytes({0x01, 0x00, 0x10, 0x01}), 1},
        {"one byte only", bytes({0x01}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyValueTable table;
        EXPECT_FALSE(table.fromGlobal(prefix(c.block, c.block.size())));
        EXPECT_EQ(table.records().size(), c.records);
    }
    // The lying key-value count keeps the one key-value that is there.
    KeyValueTable table;
    table.fromGlobal(bytes({0x01, 0x00, 0x12, 0xFF, 0xFF, 0x21, 0x01, 0x00, 'k', 0x00}));
    ASSERT_EQ(table.records().size(), 1u);
    ASSERT_EQ(table.records()[0]->values().size(), 1u);
    EXPECT_EQ(table.records()[0]->values()[0]->key, "k");
}

TEST_F(TempDirTest, KeyValueTableRefusesWhatTheBlockCannotCarry)
{
    const std::string limit(KeyValueTable::kMaxTextBytes, 'x');
    const std::string over = limit + "x";
    struct Case {
        const char* what;
        std::function<void(KeyValueTable&)> fill;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"name of 65,535 bytes", [&](KeyValueTable& t) { t.addRecord(limit); }, true},
        {"name of 65,536 bytes", [&](KeyValueTable& t) { t.addRecord(over); }, false},
        {"key of 65,536 bytes", [&](KeyValueTable& t) { t.addRecord("r").setValue(false, over, "v"); }, false},
        {"value of 65,535 bytes", [&](KeyValueTable& t) { t.addRecord("r").setValue(true, "k", limit); }, true},
        {"value of 65,536 bytes", [&](KeyValueTable& t) { t.addRecord("r").setValue(true, "k", over); }, false},
        {"65,535 records",
         [&](KeyValueTable& t) {
             for (std::size_t i = 0; i < KeyValueTable::kMaxCount; ++i)
                 t.addRecord("");
         },
         true},
        {"65,536 records",
         [&](KeyValueTable& t) {
             for (std::size_t i = 0; i <= KeyValueTable::kMaxCount; ++i)
                 t.addRecord("");
         },
         false},
        {"65,535 key-values in a record",
         [&](KeyValueTable& t) { ASSERT_TRUE(t.fromGlobal(blockOfEmptyValues(KeyValueTable::kMaxCount))); }, true},
        {"65,536 key-values in a record",
         [&](KeyValueTable& t) { ASSERT_TRUE(t.fromGlobal(blockOfEmptyValues(KeyValueTable::kMaxCount + 1))); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = tmp / c.what;
        Logger logger(0, folder.c_str(), "kv", 30);
        KeyValueTable table;
        c.fill(table);
        const auto block = table.makeGlobal(&logger);
        EXPECT_EQ(block.has_value(), c.fits);
        const std::string log = TempDir::read(logger.dayFilePath(Logger::today()));
        if (c.fits) {
            // Nothing wraps: the block reads back to the same table.
            KeyValueTable read;
            ASSERT_TRUE(read.fromGlobal(*block));
            ASSERT_EQ(read.records().size(), table.records().size());
            EXPECT_EQ(read.makeGlobal(), block);
            EXPECT_EQ(log.find("makeGlobal"), std::string::npos);
        } else {
            EXPECT_NE(log.find("KeyValueTable::makeGlobal"), std::string::npos);
        }
    }
}

TEST(KeyValueTableTest, BlockSizeFollowsTheLayoutAndRandomTablesRoundTrip)
{
    std::mt19937 random(46);
    auto text = [&](int maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& ch : s)
            ch = static_cast<char>('a' + random() % 26);
        return s;
    };
    for (int round = 0; round < 50; ++round) {
        KeyValueTable table;
        std::size_t expectedSize = 2;
        const int records = static_cast<int>(random() % 5);
        for (int r = 0; r < records; ++r) {
            const std::string name = text(3);
            KeyValueRecord& record = table.addRecord(name);
            expectedSize += (name.empty() ? 0 : name.size() + 3) + 1;
            const int values = static_cast<int>(random() % 4);
            if (values > 0)
                expectedSize += 3;
            for (int i = 0; i < values; ++i) {
                const bool flag = random() % 2;
                const std::string key = "k" + std::to_string(i) + text(2);
                const std::string value = text(4);
                record.setValue(flag, key, value);
                expectedSize += (flag ? 4 : 0) + key.size() + 3 + (value.empty() ? 0 : value.size() + 3) + 1;
            }
        }
        const auto block = table.makeGlobal();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->size(), expectedSize);
        KeyValueTable read;
        ASSERT_TRUE(read.fromGlobal(*block));
        EXPECT_EQ(read.makeGlobal(), block);
    }
}
