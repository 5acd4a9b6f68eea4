#include "ui/base/IInvoker.h"
#include "ui/base/InvokerRegistry.h"

#include <gtest/gtest.h>

namespace {

// Adds its argument (an int) to a base and counts its own deletion.
class AddInvoker : public IInvoker {
public:
    AddInvoker(int base, int* deleted) : base(base), deleted(deleted) {}
    ~AddInvoker() override { ++*deleted; }
    std::int32_t invoke(void* argument) override { return base + *static_cast<int*>(argument); }

private:
    int base;
    int* deleted;
};

} // namespace

TEST(InvokerRegistryTest, HandlesRunTheirInvokerUntilReleased)
{
    int deleted = 0;
    const HINVOKER a = util::registerInvoker(new AddInvoker(10, &deleted));
    const HINVOKER b = util::registerInvoker(new AddInvoker(20, &deleted));
    ASSERT_NE(a, 0u);
    EXPECT_NE(a, b);
    int arg = 5;
    EXPECT_EQ(util::runInvoker(a, &arg), 15);
    EXPECT_EQ(util::runInvoker(b, &arg), 25);

    util::releaseInvoker(a);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(util::findInvoker(a), nullptr);
    EXPECT_EQ(util::runInvoker(a, &arg), -1);
    EXPECT_NE(util::findInvoker(b), nullptr);

    // Unknown handles change nothing.
    util::releaseInvoker(a);
    util::releaseInvoker(0);
    EXPECT_EQ(deleted, 1);
    util::releaseInvoker(b);
    EXPECT_EQ(deleted, 2);
}

TEST(InvokerRegistryTest, AReleasedHandleNeverReachesANewerInvoker)
{
    int deleted = 0;
    const HINVOKER old = util::registerInvoker(new AddInvoker(1, &deleted));
    util::releaseInvoker(old);
    // The new object may well reuse the old one's memory; its handle differs.
    const HINVOKER fresh = util::registerInvoker(new AddInvoker(2, &deleted));
    EXPECT_NE(fresh, old);
    EXPECT_GT(fresh, old);
    int arg = 0;
    EXPECT_EQ(util::runInvoker(old, &arg), -1);
    EXPECT_EQ(util::runInvoker(fresh, &arg), 2);
    util::releaseInvoker(fresh);
    EXPECT_EQ(deleted, 2);
}

TEST(InvokerRegistryTest, NullInvokerGetsNoHandle)
{
    EXPECT_EQ(util::registerInvoker(nullptr), 0u);
    EXPECT_EQ(util::findInvoker(0), nullptr);
}
