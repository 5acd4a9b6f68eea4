#include "model/ImageInfo.h"
#include "server/LocalImageAccess.h"
#include "server/VMkLocalStreamCache.h"
#include "settings/IniFileManager.h"
#include "util/NamedBuffer.h"

#include "LocalImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A record whose key attribute (slot 39 here) holds the text.
std::unique_ptr<ImageInfo> keyed(const std::string& key)
{
    auto image = std::make_unique<ImageInfo>(nullptr, false, false);
    image->setAttrString(39, key);
    return image;
}

TEST(VMkLocalStreamCache, ReadingOrderByKeyWithTiesKept)
{
    TempDir dir;
    VMkLocalStreamCache cache(39);
    const char* keys[] = {"3", "1", "2", "1", ""};
    for (int i = 0; i < 5; ++i)
        cache.enqueue(*keyed(keys[i]), dir.write("f" + std::to_string(i), std::string(i + 1, 'x')).string());
    cache.enqueue(*keyed("0"), "");  // no path: ignored
    EXPECT_TRUE(cache.sortQueue());
    EXPECT_EQ(cache.queuedKeys(), (std::vector<std::string>{"", "1", "1", "2", "3"}));
    // One entry at a time, in key order; the two entries of key 1 in their
    // queueing order (f1, then f3).
    for (const char* next : {"f4", "f1", "f3", "f2", "f0"}) {
        ASSERT_EQ(cache.find((dir / next).string()), nullptr) << next;
        ASSERT_TRUE(cache.processNext());
        ASSERT_NE(cache.find((dir / next).string()), nullptr) << next;
    }
    EXPECT_EQ(cache.mappedCount(), 5u);
    EXPECT_EQ(cache.cachedBytes(), 1u + 2 + 3 + 4 + 5);
    EXPECT_FALSE(cache.processNext());
}

TEST(VMkLocalStreamCache, EntriesPathsAndCase)
{
    TempDir dir;
    VMkLocalStreamCache cache(39);
    EXPECT_FALSE(cache.processNext());
    EXPECT_EQ(cache.mappedCount(), 0u);

    const std::string file = dir.write("Image.dcm", "abcdef").string();
    const std::string missing = (dir / "missing.dcm").string();
    cache.enqueue(*keyed("1"), file);
    cache.enqueue(*keyed("2"), file);
    cache.enqueue(*keyed("3"), missing);
    while (cache.processNext())
        ;
    // The same path twice: one entry.
    EXPECT_EQ(cache.mappedCount(), 2u);
    EXPECT_EQ(cache.cachedBytes(), 6u);
    const std::lock_guard<std::recursive_mutex> guard(cache.getLock());
    ASSERT_NE(cache.find(file), nullptr);
    EXPECT_EQ(cache.find(file)->dataSize(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cache.find(file)->getData()->data()), 6), "abcdef");
    // Lookups are by exact path.
    EXPECT_EQ(cache.find((dir / "image.dcm").string()), nullptr);
    EXPECT_EQ(cache.find((dir / "IMAGE.DCM").string()), nullptr);
    // An unreadable file is mapped without data and stays so.
    VMkLocalStreamCache::CacheData* entry = cache.find(missing);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getData(), nullptr);
    EXPECT_FALSE(entry->load());
    EXPECT_FALSE(cache.loadEntry(*entry));

    cache.clear();
    EXPECT_EQ(cache.mappedCount(), 0u);
    EXPECT_EQ(cache.cachedBytes(), 0u);
}

// A file that gives other bytes than its size said (here one of /proc,
// which states 0 and has more) is mapped without data.
TEST(VMkLocalStreamCache, FileThatChangesWhileReadHasNoData)
{
    VMkLocalStreamCache cache(39);
    cache.enqueue(*keyed(""), "/proc/self/status");
    ASSERT_TRUE(cache.processNext());
    const std::lock_guard<std::recursive_mutex> guard(cache.getLock());
    ASSERT_NE(cache.find("/proc/self/status"), nullptr);
    EXPECT_EQ(cache.find("/proc/self/status")->getData(), nullptr);
}

// Files past the cap are not read ahead: they load from the medium.
TEST(VMkLocalStreamCache, ByteCap)
{
    TempDir dir;
    VMkLocalStreamCache cache(39, 10000);
    const std::string a = dir.write("a", std::string(6000, 'a')).string();
    const std::string b = dir.write("b", std::string(6000, 'b')).string();
    const std::string c = dir.write("c", std::string(4000, 'c')).string();
    const std::string d = dir.write("d", std::string(1, 'd')).string();
    for (const std::string& path : {a, b, c, d})
        cache.enqueue(*keyed(""), path);
    while (cache.processNext())
        ;
    EXPECT_NE(cache.find(a), nullptr);
    EXPECT_EQ(cache.find(b), nullptr);
    EXPECT_NE(cache.find(c), nullptr);
    EXPECT_EQ(cache.find(d), nullptr);
    EXPECT_EQ(cache.cachedBytes(), 10000u);
    // An entry mapped without data is not read past the cap either.
    VMkLocalStreamCache small(39, 100);
    const std::string later = (dir / "later").string();
    small.enqueue(*keyed(""), later);
    small.processNext();
    dir.write("later", std::string(500, 'l'));
    const std::lock_guard<std::recursive_mutex> guard(small.getLock());
    EXPECT_FALSE(small.loadEntry(*small.find(later)));
    EXPECT_EQ(small.cachedBytes(), 0u);
}

TEST(VMkLocalStreamCache, CreatedFromTheSettings)
{
    IniFileManager ini;
    EXPECT_EQ(VMkLocalStreamCache::createFromSettings(ini), nullptr);
    ini.setValue("MODE", "PRELOADCACHE", "true");
    auto standard = VMkLocalStreamCache::createFromSettings(ini);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getKeyAttribute(), 39);
    EXPECT_EQ(standard->getMaxBytes(), std::uint64_t(1024) << 20);
    ini.setValue("MODE", "PreLoadKey", "3");
    ini.setValue("MODE", "PRELOADCACHE_MAX_MB", "8");
    auto tuned = VMkLocalStreamCache::createFromSettings(ini);
    EXPECT_EQ(tuned->getKeyAttribute(), 3);
    EXPECT_EQ(tuned->getMaxBytes(), std::uint64_t(8) << 20);
}

// A read-ahead thread of the test's own, four loaders and clear at once:
// every loader gets the right pixels whether it found the file in the cache
// or not.
TEST(VMkLocalStreamCache, ReadAheadLoadersAndClearRunAtOnce)
{
    util::initMessageTable("en");
    const fs::path& source = localImageFolder();
    ASSERT_FALSE(source.empty());
    TempDir dir;
    const int files = 24;
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        paths.push_back((dir / ("img" + std::to_string(i) + ".dcm")).string());
        fs::copy_file(source / (i % 2 ? "ct16.dcm" : "rle.dcm"), paths.back());
    }
    const auto reference = referenceImage(source / "ct16.dcm", 0);
    VMkLocalStreamCache cache(39);
    std::vector<std::unique_ptr<ImageInfo>> queued;
    for (int i = 0; i < files; ++i) {
        queued.push_back(keyed(std::to_string(files - i)));
        cache.enqueue(*queued.back(), paths[std::size_t(i)]);
    }
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        cache.sortQueue();
        while (!stop && cache.processNext())
            std::this_thread::yield();
    });
    std::atomic<int> wrong{0};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int i = t; i < files; i += 2) {
                    ImageInfo image(nullptr, false, false);
                    image.setDicomPath(paths[std::size_t(i)]);
                    getLocalImage(nullptr, localTagDictionary(), &cache, image, 2);
                    const VMkImage* pixels = image.getPixelImage();
                    if (!pixels || pixels->getStoredValue(5, 7, 0) != reference->getStoredValue(5, 7, 0))
                        ++wrong;
                }
        });
    std::thread clearer([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            cache.clear();
        }
    });
    for (auto& t : loaders)
        t.join();
    clearer.join();
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
