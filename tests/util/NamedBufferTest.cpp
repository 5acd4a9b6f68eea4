#include "util/CacheBufferMap.h"
#include "util/NamedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::size_t holders(const std::string& name)
{
    return CacheBufferMap::instance().referenceCount(name);
}

void fill(util::NamedBuffer& b, std::uint8_t value)
{
    std::memset(b.data(), value, b.size());
}

// True when every byte of the buffer is value.
bool allBytes(const util::NamedBuffer& b, std::uint8_t value)
{
    const std::uint8_t* p = b.data();
    return p && std::all_of(p, p + b.size(), [&](std::uint8_t x) { return x == value; });
}

constexpr std::size_t kImpossible = std::numeric_limits<std::size_t>::max();

} // namespace

TEST(NamedBuffer, SameNameSharesOneBlock)
{
    auto first = std::make_unique<util::NamedBuffer>("share-X");
    util::NamedBuffer* second = new util::NamedBuffer("share-X");
    EXPECT_EQ(holders("share-X"), 0u);  // no block before the first allocation
    ASSERT_TRUE(first->allocate(100));
    ASSERT_TRUE(second->allocate(100));
    EXPECT_EQ(holders("share-X"), 2u);
    EXPECT_EQ(first->data(), second->data());
    fill(*first, 0x5A);
    EXPECT_TRUE(allBytes(*second, 0x5A));

    first.reset();
    EXPECT_EQ(holders("share-X"), 1u);
    EXPECT_EQ(second->size(), 100u);
    EXPECT_TRUE(allBytes(*second, 0x5A));
    delete second;
    EXPECT_EQ(holders("share-X"), 0u);
}

TEST(NamedBuffer, AllocationResizesForEveryHolder)
{
    util::NamedBuffer a("resize-X"), b("resize-X");
    ASSERT_TRUE(a.allocate(10));
    fill(a, 7);
    ASSERT_TRUE(b.allocate(4));  // smaller: content kept, size shared
    EXPECT_EQ(a.size(), 4u);
    EXPECT_TRUE(allBytes(a, 7));
    b.setStorageFlag(0);
    ASSERT_TRUE(b.allocate(50, true));  // grows: new block, flag 1, zero-filled
    EXPECT_EQ(a.size(), 50u);
    EXPECT_EQ(a.storageFlag(), 1u);
    EXPECT_TRUE(allBytes(a, 0));
    a.setStorageFlag(0);
    ASSERT_TRUE(a.allocate(20));  // within the capacity: no reallocation
    EXPECT_EQ(b.storageFlag(), 0u);
}

TEST(NamedBuffer, UnnamedBuffersAreOwnBlocks)
{
    util::NamedBuffer a, b;
    ASSERT_TRUE(a.allocate(8));
    ASSERT_TRUE(b.allocate(8));
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(holders(""), 0u);
}

TEST(NamedBuffer, ZeroSizeReleases)
{
    util::NamedBuffer b("zero-X");
    ASSERT_TRUE(b.allocate(16));
    EXPECT_FALSE(b.isEmpty());
    EXPECT_TRUE(b.allocate(0));
    EXPECT_EQ(b.size(), 0u);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(holders("zero-X"), 0u);
}

TEST(NamedBuffer, FailedAllocationLeavesItEmpty)
{
    for (const char* name : {"", "fail-X"}) {
        util::NamedBuffer b(name), other(name);
        ASSERT_TRUE(b.allocate(32));
        ASSERT_TRUE(other.allocate(32));
        EXPECT_FALSE(b.allocate(kImpossible, true));
        EXPECT_EQ(b.size(), 0u) << name;
        EXPECT_EQ(b.data(), nullptr) << name;
        EXPECT_TRUE(b.isEmpty()) << name;
        if (*name) {
            EXPECT_EQ(other.size(), 0u);  // the shared block is empty for all
        }
        // It recovers with the next allocation that can be had.
        EXPECT_TRUE(b.allocate(8, true));
        EXPECT_TRUE(allBytes(b, 0));
    }
}

TEST(NamedBuffer, ExternalData)
{
    std::uint8_t bytes[3] = {1, 2, 3};
    util::NamedBuffer b;
    EXPECT_TRUE(b.isEmpty());
    b.setExternalData(bytes, sizeof bytes);
    EXPECT_EQ(b.data(), bytes);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_FALSE(b.isEmpty());

    util::NamedBuffer copy("external-X");
    ASSERT_TRUE(copy.copyFrom(b));
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(std::memcmp(copy.data(), bytes, 3), 0);
    EXPECT_NE(copy.data(), bytes);

    // Storage stands before the external bytes; release forgets both.
    ASSERT_TRUE(b.allocate(10));
    EXPECT_EQ(b.size(), 10u);
    b.release();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_TRUE(b.isEmpty());
}

TEST(NamedBuffer, CopyFrom)
{
    util::NamedBuffer source("copy-src");
    ASSERT_TRUE(source.allocate(64));
    fill(source, 0x11);

    util::NamedBuffer target("copy-dst");
    ASSERT_TRUE(target.allocate(8));
    ASSERT_TRUE(target.copyFrom(source));
    EXPECT_EQ(target.size(), 64u);
    EXPECT_TRUE(allBytes(target, 0x11));
    EXPECT_NE(target.data(), source.data());
    EXPECT_EQ(holders("copy-dst"), 1u);

    // A holder of the same name already has the bytes.
    util::NamedBuffer sameName("copy-src");
    ASSERT_TRUE(sameName.copyFrom(source));
    EXPECT_EQ(sameName.data(), source.data());
    EXPECT_TRUE(allBytes(source, 0x11));
    EXPECT_EQ(holders("copy-src"), 2u);

    EXPECT_TRUE(source.copyFrom(source));
    EXPECT_TRUE(allBytes(source, 0x11));

    // Copying an empty buffer empties the target.
    util::NamedBuffer empty;
    ASSERT_TRUE(target.copyFrom(empty));
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(holders("copy-dst"), 0u);
}

TEST(NamedBuffer, AttachedBufferBorrowsTheBlock)
{
    util::NamedBuffer owner("attach-X");
    ASSERT_TRUE(owner.allocate(40));
    fill(owner, 0x33);
    {
        util::NamedBuffer view("other-name");
        view.attachTo(owner);
        EXPECT_TRUE(view.isAttached());
        EXPECT_FALSE(owner.isAttached());
        EXPECT_EQ(view.data(), owner.data());
        EXPECT_EQ(view.size(), 40u);
        EXPECT_EQ(holders("attach-X"), 1u);  // not a holder of the name
        EXPECT_EQ(holders("other-name"), 0u);
    }
    // The view is gone; the owner's block is intact.
    EXPECT_EQ(owner.size(), 40u);
    EXPECT_TRUE(allBytes(owner, 0x33));
    EXPECT_EQ(holders("attach-X"), 1u);

    util::NamedBuffer view;
    view.attachTo(owner);
    view.release();
    EXPECT_FALSE(view.isAttached());
    EXPECT_EQ(view.size(), 0u);
    EXPECT_EQ(owner.size(), 40u);
}

TEST(NamedBuffer, AttachedBufferOutlivesItsOwner)
{
    util::NamedBuffer view;
    {
        util::NamedBuffer owner("owner-first");
        ASSERT_TRUE(owner.allocate(24));
        fill(owner, 0x44);
        view.attachTo(owner);
    }
    EXPECT_EQ(holders("owner-first"), 0u);
    // The borrowed block is still there (no use after free).
    EXPECT_EQ(view.size(), 24u);
    EXPECT_TRUE(allBytes(view, 0x44));
}

// Many threads on shared names, copies in both directions at once, views that
// come and go. Deadlocks would hang the test; data races and freed memory are
// found by the sanitizer build.
TEST(NamedBuffer, ManyThreads)
{
    util::NamedBuffer a("mt-A"), b("mt-B");
    ASSERT_TRUE(a.allocate(1000));
    fill(a, 0xAA);
    ASSERT_TRUE(b.allocate(2000));
    fill(b, 0xBB);

    constexpr int kRounds = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    auto wait = [&] {
        while (!go)
            std::this_thread::yield();
    };
    // A from B and B from A at the same moment.
    threads.emplace_back([&] {
        wait();
        for (int i = 0; i < kRounds; ++i)
            a.copyFrom(b);
    });
    threads.emplace_back([&] {
        wait();
        for (int i = 0; i < kRounds; ++i)
            b.copyFrom(a);
    });
    // Holders of one name that allocate, copy in and release all the time.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            wait();
            util::NamedBuffer shared("mt-shared");
            for (int i = 0; i < kRounds; ++i) {
                switch ((i + t) % 4) {
                case 0:
                    shared.allocate(static_cast<std::size_t>(16 + (i % 7) * 100), true);
                    break;
                case 1:
                    shared.copyFrom(t % 2 ? a : b);
                    break;
                case 2:
                    (t % 2 ? a : b).copyFrom(shared);
                    break;
                default:
                    shared.setStorageFlag(1);
                    if (shared.size() % 3 == 0)
                        shared.release();
                    break;
                }
            }
        });
    }
    // Views that attach to buffers that are being copied into.
    threads.emplace_back([&] {
        wait();
        for (int i = 0; i < kRounds; ++i) {
            util::NamedBuffer view;
            view.attachTo(i % 2 ? a : b);
            if (view.size() > 0 && view.isEmpty())
                ADD_FAILURE() << "a sized buffer without data";
        }
    });
    // Owners that go while their view is read on another thread.
    threads.emplace_back([&] {
        wait();
        for (int i = 0; i < kRounds / 10; ++i) {
            util::NamedBuffer view;
            std::thread owner([&] {
                util::NamedBuffer o("mt-owner");
                o.allocate(128, true);
                view.attachTo(o);
            });
            std::size_t seen = view.size();
            owner.join();
            EXPECT_TRUE(seen == 0 || seen == 128);
            EXPECT_EQ(view.size(), view.isEmpty() ? 0u : 128u);
        }
    });

    go = true;
    for (auto& t : threads)
        t.join();

    // Every copy was whole: each buffer holds one side's bytes throughout.
    for (util::NamedBuffer* buffer : {&a, &b}) {
        if (buffer->isEmpty())
            continue;
        const std::uint8_t first = buffer->data()[0];
        EXPECT_TRUE(allBytes(*buffer, first));
    }
    EXPECT_EQ(holders("mt-shared"), 0u);
    EXPECT_EQ(holders("mt-owner"), 0u);
    // A copy of an empty buffer released a or b on the way.
    EXPECT_LE(holders("mt-A"), 1u);
    EXPECT_LE(holders("mt-B"), 1u);
}
