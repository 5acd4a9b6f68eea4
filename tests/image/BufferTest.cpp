#include "image/BufferPtr.h"
#include "image/DataBuffer.h"
#include "image/MapBuffer.h"
#include "util/CacheBuffer.h"
#include "util/CacheBufferMap.h"
#include "settings/IniFileManager.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>
#include <vector>

namespace {

using util::IBufferObject;

// Every test of this fixture runs once with memory buffers and once with
// mapped temporary files, through the buffer mode as the program sets it.
class BufferModeTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        savedMode = util::getBufferMode();
        savedFolder = util::getTempFolder();
        savedLimit = util::getBufferSizeLimit();
        util::setBufferMode(GetParam());
        util::setTempFolder(tmp.path().string());
    }
    void TearDown() override
    {
        util::setBufferMode(savedMode);
        util::setTempFolder(savedFolder);
        util::setBufferSizeLimit(savedLimit);
    }

    std::unique_ptr<IBufferObject> make(std::size_t count)
    {
        return std::unique_ptr<IBufferObject>(util::createBuffer<unsigned short>({}, count));
    }
    static void fill(IBufferObject& buffer, unsigned short first)
    {
        util::BufferPtr<unsigned short> p(&buffer);
        ASSERT_NE(p.get(), nullptr);
        std::iota(p.get(), p.get() + p.size() / 2, first);
    }
    static std::vector<unsigned short> contents(IBufferObject& buffer)
    {
        util::BufferPtr<unsigned short> p(&buffer);
        if (!p.get())
            return {};
        return {p.get(), p.get() + p.size() / 2};
    }

    TempDir tmp;
    int savedMode = 0;
    std::string savedFolder;
    std::size_t savedLimit = 0;
};

TEST_P(BufferModeTest, CreatesTheKindOfTheMode)
{
    auto buffer = make(10);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->kind(), GetParam() == 2 ? IBufferObject::Kind::MappedFile : IBufferObject::Kind::Memory);
    EXPECT_EQ(buffer->size(), 20u);
    EXPECT_EQ(buffer->elementSize(), 2u);
}

TEST_P(BufferModeTest, KeepsItsContentAcrossLockCycles)
{
    auto buffer = make(1000);
    fill(*buffer, 7);
    auto once = contents(*buffer);
    auto twice = contents(*buffer);
    ASSERT_EQ(once.size(), 1000u);
    EXPECT_EQ(once.front(), 7);
    EXPECT_EQ(once.back(), 1006);
    EXPECT_EQ(once, twice);
}

TEST_P(BufferModeTest, AllocatingZeroLeavesNoStorage)
{
    auto buffer = make(16);
    EXPECT_TRUE(buffer->allocate(0));
    util::BufferPtr<unsigned short> p(buffer.get());
    EXPECT_EQ(buffer->size(), 0u);
    EXPECT_EQ(p.get(), nullptr);
}

TEST_P(BufferModeTest, ForcedAllocationFailureLeavesNoStorage)
{
    // Past the size limit, and past what size_t can count.
    util::setBufferSizeLimit(1000);
    auto buffer = make(100);
    EXPECT_FALSE(buffer->allocate(501));
    EXPECT_EQ(buffer->size(), 0u);
    {
        util::BufferPtr<unsigned short> p(buffer.get());
        EXPECT_EQ(p.get(), nullptr);
    }
    util::setBufferSizeLimit(std::numeric_limits<std::size_t>::max());
    EXPECT_FALSE(buffer->allocate(std::numeric_limits<std::size_t>::max() / 2 + 1));
    EXPECT_EQ(buffer->size(), 0u);
    // The buffer is usable again afterwards.
    EXPECT_TRUE(buffer->allocate(500));
    fill(*buffer, 1);
    EXPECT_EQ(contents(*buffer).back(), 500);
}

TEST_P(BufferModeTest, CopiesAreIndependentWhateverTheKinds)
{
    auto source = make(64);
    fill(*source, 100);
    util::MapBuffer<unsigned short> mapped;
    util::DataBuffer<unsigned short> memory;
    std::unique_ptr<IBufferObject> copy(util::copyBuffer<unsigned short>(*source));
    for (IBufferObject* target : {static_cast<IBufferObject*>(&mapped), static_cast<IBufferObject*>(&memory), copy.get()}) {
        ASSERT_TRUE(target->copyFrom(*source));
        EXPECT_EQ(contents(*target), contents(*source));
    }
    fill(*source, 0);
    EXPECT_EQ(contents(mapped).front(), 100);
    EXPECT_EQ(contents(memory).front(), 100);
    EXPECT_EQ(contents(*copy).front(), 100);
    // Back from either kind.
    EXPECT_TRUE(source->copyFrom(mapped));
    EXPECT_EQ(contents(*source).front(), 100);
}

TEST_P(BufferModeTest, RefusesCopiesOfOtherElementSizes)
{
    auto target = make(4);
    util::DataBuffer<int> ints({}, 4);
    EXPECT_FALSE(target->copyFrom(ints));
    EXPECT_FALSE(target->attach(ints));
}

TEST_P(BufferModeTest, AttachedStorageOutlivesItsOwner)
{
    auto owner = make(8);
    fill(*owner, 40);
    util::DataBuffer<unsigned short> borrower;
    ASSERT_TRUE(borrower.attach(*owner));
    owner.reset();
    EXPECT_EQ(contents(borrower), (std::vector<unsigned short>{40, 41, 42, 43, 44, 45, 46, 47}));
}

INSTANTIATE_TEST_SUITE_P(Modes, BufferModeTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? std::string("MappedFile") : std::string("Memory"); });

TEST(DataBufferTest, BuffersOfOneNameShareTheirBlock)
{
    const std::string name = "DataBufferTest.shared";
    auto first = std::make_unique<util::DataBuffer<unsigned char>>(name, 4);
    util::DataBuffer<unsigned char> second(name);
    ASSERT_TRUE(second.allocate(4));
    std::memcpy(first->elements(), "abcd", 4);
    EXPECT_EQ(std::memcmp(second.elements(), "abcd", 4), 0);
    EXPECT_EQ(CacheBufferMap::instance().referenceCount(name), 2u);
    // An allocation through one is seen by all.
    ASSERT_TRUE(second.allocate(2));
    EXPECT_EQ(first->size(), 2u);
    first.reset();
    EXPECT_EQ(std::memcmp(second.elements(), "ab", 2), 0);
    second.allocate(0);
    EXPECT_EQ(CacheBufferMap::instance().referenceCount(name), 0u);
}

TEST(DataBufferTest, SmallerSizesReuseTheBlockAndResizeKeepsTheFront)
{
    util::DataBuffer<unsigned char> buffer({}, 8);
    std::memcpy(buffer.elements(), "01234567", 8);
    unsigned char* before = buffer.elements();
    buffer.setValid(false);
    ASSERT_TRUE(buffer.allocate(3));
    EXPECT_EQ(buffer.elements(), before);
    EXPECT_EQ(std::memcmp(buffer.elements(), "012", 3), 0);
    EXPECT_FALSE(buffer.isValid());
    ASSERT_TRUE(buffer.resize(64));
    EXPECT_EQ(buffer.size(), 64u);
    EXPECT_EQ(std::memcmp(buffer.elements(), "012", 3), 0);
    EXPECT_TRUE(buffer.isValid());
}

TEST(DataBufferTest, DeletingABorrowerLeavesTheStorage)
{
    util::DataBuffer<short> owner({}, 2);
    owner.elements()[1] = -5;
    {
        util::DataBuffer<short> borrower;
        borrower.attach(owner);
        EXPECT_TRUE(borrower.isBorrowed());
        EXPECT_EQ(borrower.elements(), owner.elements());
    }
    EXPECT_EQ(owner.size(), 4u);
    EXPECT_EQ(owner.elements()[1], -5);
}

class MapBufferTest : public TempDirTest {
protected:
    void SetUp() override
    {
        saved = util::getTempFolder();
        util::setTempFolder(tmp.path().string());
    }
    void TearDown() override { util::setTempFolder(saved); }
    std::string saved;
};

TEST_F(MapBufferTest, IsMappedOnlyWhileLocked)
{
    util::MapBuffer<short> buffer(100);
    EXPECT_EQ(buffer.size(), 200u);
    EXPECT_EQ(buffer.data(), nullptr);
    buffer.lock();
    buffer.lock();
    ASSERT_NE(buffer.data(), nullptr);
    buffer.elements()[99] = -1234;
    buffer.unlock();
    EXPECT_TRUE(buffer.isMapped());
    buffer.unlock();
    EXPECT_FALSE(buffer.isMapped());
    EXPECT_EQ(buffer.data(), nullptr);
    util::BufferPtr<short> p(&buffer);
    EXPECT_EQ(p.get()[99], -1234);
}

TEST_F(MapBufferTest, AllocatingWhileLockedMapsTheNewFile)
{
    util::MapBuffer<unsigned char> buffer(10);
    util::BufferPtr<unsigned char> p(&buffer);
    ASSERT_TRUE(buffer.allocate(5000));
    ASSERT_NE(buffer.data(), nullptr);
    buffer.elements()[4999] = 9;
    EXPECT_EQ(buffer.elements()[0], 0);
}

TEST_F(MapBufferTest, LeavesNoNamedFileInTheFolder)
{
    util::MapBuffer<unsigned char> buffer(4096);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST_F(MapBufferTest, FailsWhenTheDiskCannotHoldIt)
{
    // Far more than any test disk holds: the reservation fails at once.
    util::setBufferSizeLimit(std::numeric_limits<std::size_t>::max());
    util::MapBuffer<unsigned char> buffer;
    EXPECT_FALSE(buffer.allocate(std::size_t(1) << 55));
    EXPECT_EQ(buffer.size(), 0u);
    util::setBufferSizeLimit(std::size_t(16) << 30);
}

TEST_F(MapBufferTest, FailsWithoutAFolder)
{
    util::setTempFolder((tmp.path() / "missing").string());
    util::MapBuffer<unsigned char> buffer;
    EXPECT_FALSE(buffer.allocate(16));
    util::BufferPtr<unsigned char> p(&buffer);
    EXPECT_EQ(p.get(), nullptr);
}

TEST_F(MapBufferTest, StartUpEmptiesTheCacheAndReadsTheMode)
{
    const int savedMode = util::getBufferMode();
    tmp.write("Cache/old.tmp", "stale");
    IniFileManager settings;
    std::istringstream off("[CACHE]\nTEMPFILE_EXIST32=false\n");
    settings.parseFile(off);
    ASSERT_TRUE(util::setupBufferStorage(tmp.path().string(), &settings));
    EXPECT_EQ(util::getTempFolder(), (tmp / "Cache").string());
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "Cache"));
    std::unique_ptr<IBufferObject> memory(util::createBuffer<short>({}, 4));
    EXPECT_EQ(memory->kind(), IBufferObject::Kind::Memory);

    IniFileManager missing;
    ASSERT_TRUE(util::setupBufferStorage(tmp.path().string(), &missing));
    std::unique_ptr<IBufferObject> mapped(util::createBuffer<short>({}, 4));
    EXPECT_EQ(mapped->kind(), IBufferObject::Kind::MappedFile);
    EXPECT_EQ(mapped->size(), 8u);
    // Buffers of both kinds live side by side.
    EXPECT_EQ(memory->size(), 8u);
    util::setBufferMode(savedMode);
}

TEST(AutoDeleteBufferPtrTest, DeletesTheBufferItHolds)
{
    const std::string name = "AutoDeleteBufferPtrTest";
    {
        util::AutoDeleteBufferPtr<unsigned char> p(new util::DataBuffer<unsigned char>(name, 3));
        EXPECT_EQ(CacheBufferMap::instance().referenceCount(name), 1u);
        EXPECT_NE(p.get(), nullptr);
    }
    EXPECT_EQ(CacheBufferMap::instance().referenceCount(name), 0u);
}

TEST(BufferSizeTest, CheckedProductsRefuseOverflow)
{
    std::size_t product = 0;
    EXPECT_TRUE(util::checkedProduct({512, 512, 3}, product));
    EXPECT_EQ(product, 786432u);
    EXPECT_FALSE(util::checkedProduct({std::size_t(1) << 33, std::size_t(1) << 33}, product));
    EXPECT_TRUE(util::checkedProduct({0, std::numeric_limits<std::size_t>::max()}, product));
    EXPECT_EQ(product, 0u);
}

} // namespace
