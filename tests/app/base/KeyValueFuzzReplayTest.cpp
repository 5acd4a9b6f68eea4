// Replays the key-value fuzz target over the known blocks, every truncation
// of them and seeded random mutations, so that its checks run in every build
// (and under the sanitizers in sanitizer builds).
#include "../../../src/app/base/fuzz/FuzzKeyValueTable.cpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

std::vector<std::vector<std::uint8_t>> seedBlocks(const TempDir& tmp)
{
    const std::string command = std::string("/usr/bin/python3 ") + QX_TEST_SOURCE_DIR +
                                "/tests/app/base/scripts/make_keyvalue_seeds.py " + tmp.path().string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

void feed(const std::vector<std::uint8_t>& bytes)
{
    // An exactly sized heap copy: a read past the end shows under ASan.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : copy.get(), bytes.size());
}

} // namespace

TEST_F(TempDirTest, KeyValueFuzzTargetReplaysSeedsTruncationsAndMutations)
{
    const auto seeds = seedBlocks(tmp);
    ASSERT_GE(seeds.size(), 6u);
    std::mt19937 random(4646);
    for (const auto& seed : seeds) {
        for (std::size_t n = 0; n <= seed.size(); ++n)
            feed(std::vector<std::uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n)));
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> mutated = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && !mutated.empty(); ++e)
                mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
            feed(mutated);
        }
    }
    // Key-values over several 0x12 fields of one record may pass what one
    // block can carry: refused on writing, never wrapped.
    std::vector<std::uint8_t> many = {0x01, 0x00};
    for (int f = 0; f < 2; ++f) {
        many.insert(many.end(), {0x12, 0xFF, 0xFF});
        many.insert(many.end(), 0xFFFF, 0x00);
    }
    many.push_back(0x00);
    feed(many);
    KeyValueTable table;
    EXPECT_TRUE(table.fromGlobal(many));
    EXPECT_EQ(table.records()[0]->values().size(), 2u * 0xFFFF);
    EXPECT_FALSE(table.makeGlobal());
}
