// The averaged DSA mask on frames written by pydicom: exact averages for the
// three pixel types (padded rows included), the paired plane's mask
// attached to the stack's, and the failures (no frames, a missing record, a
// frame too small) told by message 2261 with the previous mask kept.
#include "StackFiles.h"
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class MaskContext : public IAppContext {
public:
    int showMessage(int messageId, const std::string& arg) override
    {
        shown.emplace_back(messageId, arg);
        return 0;
    }
    std::vector<std::pair<int, std::string>> shown;
};

class StackMaskTest : public StackFilesSuite {
protected:
    static void SetUpTestSuite() { makeFiles("masks"); }
    void SetUp() override
    {
        ASSERT_TRUE(made);
        util::initMessageTable("en");
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    // A record of the file, without pixels until the mask loads them.
    static ImageInfo* record(const std::string& name)
    {
        auto* image = new ImageInfo(nullptr, false, false);
        image->setDicomPath((folder->path() / name).string());
        image->setImageMode(2);
        image->setAttrString(ImageAttr::SopInstanceUid, name);
        return image;
    }
    static void fill(ImageModel& model, const std::vector<std::string>& names)
    {
        std::vector<ImageInfo*> images;
        for (const std::string& name : names)
            images.push_back(record(name));
        model.setImages(images, true);
        model.setReady(true);
        model.setMaskMode(1);
    }
    static void maskFrames(ImageModel& model, std::vector<int> own, std::vector<int> paired = {})
    {
        ImageModel::DsaSettings a, b;
        a.maskFrames = std::move(own);
        b.maskFrames = std::move(paired);
        model.setDsaSettings(a, b);
    }
    static int value(const ImageInfo* image, int x, int y)
    {
        return image && image->getPixelImage() ? image->getPixelImage()->getStoredValue(x, y, 0) : -99999;
    }

    MaskContext context;
};

} // namespace

TEST_F(StackMaskTest, AveragesAreExactForEachPixelType)
{
    struct Case {
        std::vector<std::string> files;
        int expected;  // of pixel (0, 0); the 8-bit ramp adds j
    };
    const Case cases[] = {
        {{"u8_0.dcm", "u8_1.dcm", "u8_2.dcm"}, 11},  // 34 / 3 truncated
        {{"s16_0.dcm", "s16_1.dcm"}, -7},            // -7.5 towards zero
        {{"u16_0.dcm", "u16_1.dcm"}, 65534},         // no sign on the way
    };
    for (const Case& c : cases) {
        ImageModel model;
        fill(model, c.files);
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(c.files.size()); ++i)
            all.push_back(i);
        maskFrames(model, all);
        ASSERT_TRUE(model.makeAvgMaskFrame()) << c.files[0];
        const ImageInfo* mask = model.getAverageMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(model.getMaskImage(0, false), mask);
        const bool ramp = c.files[0].rfind("u8", 0) == 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(value(mask, x, y), c.expected + (ramp ? y * 3 + x : 0)) << c.files[0] << " " << x << "," << y;
        EXPECT_TRUE(context.shown.empty());
    }
}

TEST_F(StackMaskTest, ThePairedPlanesMaskIsAttachedToTheStacksMask)
{
    ImageModel model;
    fill(model, {"u8_0.dcm", "u8_1.dcm", "u8_2.dcm"});
    const char* pairs[] = {"u8_1.dcm", "u8_2.dcm", "u8_2.dcm"};
    for (int i = 0; i < 3; ++i)
        model.getImageAt(i)->setPairedImage(record(pairs[i]), true);
    maskFrames(model, {0, 1, 2}, {0, 1});
    ASSERT_TRUE(model.makeAvgMaskFrame());
    const ImageInfo* mask = model.getAverageMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(value(mask, 2, 2), 19);
    ASSERT_NE(mask->getPairedImage(), nullptr);
    EXPECT_EQ(model.getMaskImage(0, true), mask->getPairedImage());
    // The paired run averaged the paired records, not the stack's own:
    // (11 + 4 + 13 + 4) / 2.
    EXPECT_EQ(value(mask->getPairedImage(), 1, 1), 16);
    EXPECT_TRUE(context.shown.empty());
}

TEST_F(StackMaskTest, FailuresAreToldAndKeepThePreviousMask)
{
    ImageModel model;
    fill(model, {"u8_0.dcm", "u8_1.dcm", "u8_2.dcm", "u8_short.dcm"});
    maskFrames(model, {0, 2});
    ASSERT_TRUE(model.makeAvgMaskFrame());
    const ImageInfo* previous = model.getAverageMask();
    ASSERT_NE(previous, nullptr);
    struct Case {
        std::vector<int> frames;
        std::string cause;  // empty: any
    };
    const Case cases[] = {
        {{}, ""},
        {{0, 7}, "Could not acquire image information for Image7"},
        {{0, 3}, "Could not acquire image information for frame 3"},
        {{-1}, "Could not acquire image information for Image-1"},
    };
    for (const Case& c : cases) {
        context.shown.clear();
        maskFrames(model, c.frames);
        EXPECT_FALSE(model.makeAvgMaskFrame());
        ASSERT_EQ(context.shown.size(), 1u);
        EXPECT_EQ(context.shown[0].first, msg::FailedToCreateMaskCause_2261);
        if (!c.cause.empty()) {
            EXPECT_EQ(context.shown[0].second, c.cause);
        }
        EXPECT_EQ(model.getAverageMask(), previous);
        EXPECT_EQ(value(previous, 0, 0), 11);  // (10 + 13) / 2
    }
    // No first image at all.
    ImageModel empty;
    context.shown.clear();
    EXPECT_FALSE(empty.makeAvgMaskFrame());
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, msg::FailedToCreateMaskFrameCause_2254);
}

TEST(StackMaskIndices, AreClampedIntoTheList)
{
    std::vector<int> indices{-3, 0, 4, 5, 9};
    ImageModel::clampFrameIndices(indices, 5);
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 4, 4, 4}));
}
