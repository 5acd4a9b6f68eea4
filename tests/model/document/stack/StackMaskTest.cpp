// The averaged DSA mask on frames written by pydicom: exact averages for the
// three pixel types (padded rows included), the paired plane's mask
// attached to the stack's, and the failures (no frames, a missing record, a
// frame too small) told by message 2261 with the previous mask kept. Then
// the DSA state: setting it (clamped mask frames, defaults, events), the
// mask read from the image's own Mask Subtraction Sequence, and the tools'
// moves of the mask frame and shift.
#include "StackFiles.h"
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageDataService.h"
#include "model/document/StackDisplaySettings.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ScopedFlag.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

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
        ImageModel::MaskRecord a, b;
        a.frames = std::move(own);
        b.frames = std::move(paired);
        model.setMaskRecords(a, b);
    }
    // The record with its DICOM file read.
    static ImageInfo* withFile(const std::string& name)
    {
        ImageInfo* image = record(name);
        SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
        EXPECT_TRUE(file->load(nullptr, folder->path() / name, false, {})) << name;
        image->setDicomFile(file.get(), true);
        return image;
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

TEST_F(StackMaskTest, SetDsaClampsTheMaskFramesAndBuildsTheAverage)
{
    struct Case {
        std::vector<int> frames;
        std::vector<int> stored;
        int expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, {0, 1, 2}, 2},  // 7 / 3 truncated
        {{1, 7}, {1, 2}, 3},        // past the end: the last image
        {{-4}, {0}, 1},
    };
    for (const Case& c : cases) {
        ImageModel model;
        fill(model, {"flat_0.dcm", "flat_1.dcm", "flat_2.dcm"});
        ImageModel::MaskRecord mask;
        mask.operation = "AVG_SUB";
        mask.frames = c.frames;
        mask.scale = 3;
        model.setDsa(1, mask, mask, -1, -1);
        EXPECT_EQ(model.getMaskRecord(false).frames, c.stored);
        EXPECT_EQ(model.getMaskRecord(true).frames, c.stored);
        EXPECT_EQ(model.getMaskRecord(false).scale, 1.0);
        EXPECT_EQ(value(model.getMaskImage(0, false), 1, 1), c.expected);
        ASSERT_NE(model.getDsaParameter(), nullptr);
        EXPECT_TRUE(context.shown.empty());
    }
}

TEST_F(StackMaskTest, RateAndInterceptStartAtTheDefaultsAndAreKeptWhenNegative)
{
    ImageModel::displaySettings().dsaInitRate = 30;
    ImageModel::displaySettings().dsaInitIntercept = 50;
    ImageModel model;
    fill(model, {"flat_0.dcm", "flat_1.dcm"});
    ImageModel linked;
    model.addLinkedModel(&linked);
    CodeRecorder own, other;
    model.attach(&own);
    linked.attach(&other);
    ImageModel::DsaState state;
    state.mode = 2;
    state.frame = 1;
    state.shiftX = 4;
    model.setDsaFromState(state);
    ASSERT_NE(model.getDsaParameter(), nullptr);
    EXPECT_EQ(model.getDsaParameter()->rate, 30);
    EXPECT_EQ(model.getDsaParameter()->intercept, 50);
    EXPECT_EQ(model.getMaskRecord(false).operation, "TID");
    EXPECT_EQ(model.getMaskRecord(true).shiftX, 4);
    EXPECT_EQ(own.codes, (std::vector<std::int32_t>{event::WindowChanged}));
    EXPECT_EQ(other.codes, (std::vector<std::int32_t>{event::LinkedListChanged}));
    state.rate = 70;
    model.setDsaFromState(state);
    EXPECT_EQ(model.getDsaParameter()->rate, 70);
    EXPECT_EQ(model.getDsaParameter()->intercept, 50);
    state.mode = 0;
    model.setDsaFromState(state);
    EXPECT_EQ(model.getDsaParameter(), nullptr);
    EXPECT_EQ(model.getMaskMode(), 0);
    model.detach(&own);
    linked.detach(&other);
    model.unlink(&linked);
}

TEST_F(StackMaskTest, AMissingFrameImageIsToldWithItsIndex)
{
    ImageModel model;
    std::vector<ImageInfo*> images{record("flat_0.dcm"), nullptr, record("flat_2.dcm")};
    model.setImages(images, true);
    model.setReady(true);
    ImageModel::MaskRecord mask;
    mask.frames = {0, 1};
    model.setDsa(1, mask, {}, -1, -1);
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, msg::FailedToCreateMaskCause_2261);
    EXPECT_EQ(context.shown[0].second, "Could not acquire image information for Image1");
    EXPECT_EQ(model.getAverageMask(), nullptr);
    // The mode and parameters are stored all the same.
    EXPECT_EQ(model.getMaskMode(), 1);
    EXPECT_NE(model.getDsaParameter(), nullptr);
}

TEST_F(StackMaskTest, TheImagesOwnMaskIsApplied)
{
    struct Case {
        const char* file;
        int positionNo;
        bool result;
        int mode;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"tid_frames.dcm", 10, true, 2, {8}},   // 10 - (3 - 1)
        {"tid.dcm", 10, true, 2, {2}},          // the TID Offset as it stands
        {"avg.dcm", 0, true, 1, {0, 1}},
        {"other.dcm", 0, false, 0, {}},
        {"u8_0.dcm", 0, false, 0, {}},          // no sequence
    };
    for (const Case& c : cases) {
        ImageModel model;
        std::vector<ImageInfo*> images{withFile(c.file), record("flat_1.dcm"), record("flat_2.dcm")};
        images[0]->setAttrString(ImageAttr::PositionNo, std::to_string(c.positionNo));
        model.setImages(images, true);
        model.setReady(true);
        EXPECT_EQ(model.applyDsaFromImage(-1, -1), c.result) << c.file;
        EXPECT_EQ(model.getMaskMode(), c.mode) << c.file;
        EXPECT_EQ(model.getMaskRecord(false).frames, c.frames) << c.file;
        EXPECT_TRUE(model.getMaskRecord(true).frames.empty()) << c.file << ": no paired image";
        if (c.mode == 1) {
            EXPECT_EQ(model.getMaskRecord(false).shiftX, 2) << "1.5 rounded away from zero";
            EXPECT_EQ(model.getMaskRecord(false).shiftY, -3);
        }
    }
    // Without a DICOM file there is nothing to read.
    ImageModel bare;
    fill(bare, {"flat_0.dcm"});
    bare.setMaskMode(0);
    EXPECT_TRUE(bare.applyDsaFromImage(-1, -1));
    EXPECT_EQ(bare.getMaskMode(), 0);
}

TEST_F(StackMaskTest, AMultiFrameTidObjectTakesItsMaskTwoFramesBack)
{
    // One record per frame of the 5-frame object, the first with its file.
    ImageModel model;
    std::vector<ImageInfo*> images;
    for (int k = 0; k < 5; ++k) {
        ImageInfo* frame = k == 0 ? withFile("tid.dcm") : record("tid.dcm");
        frame->setAttrString(ImageAttr::PositionNo, std::to_string(k));
        images.push_back(frame);
    }
    model.setImages(images, true);
    model.setReady(true);
    ASSERT_TRUE(model.applyDsaFromImage(40, 60));
    EXPECT_EQ(model.getMaskMode(), 2);
    EXPECT_EQ(model.getMaskImage(4, false), model.getImageAt(2));
    EXPECT_EQ(model.getMaskImage(2, false), model.getImageAt(0));
    EXPECT_EQ(model.findMaskImage(model.getImageAt(3)), model.getImageAt(1));
    EXPECT_EQ(model.getDsaParameter()->rate, 40);
    EXPECT_EQ(model.getDsaParameter()->intercept, 60);
}

TEST_F(StackMaskTest, TheToolsMoveTheMaskFrameAndShift)
{
    ImageModel model;
    fill(model, {"flat_0.dcm", "flat_1.dcm", "flat_2.dcm"});
    ImageModel::DsaState state;
    state.mode = 1;
    state.frame = 0;
    model.setDsaFromState(state);
    CodeRecorder codes;
    model.attach(&codes);
    // The only mask frame already: nothing, nothing told.
    EXPECT_FALSE(model.setDsaMaskFrame(0));
    EXPECT_TRUE(codes.codes.empty());
    // Clamped in mode 1, the average not rebuilt.
    const ImageInfo* mask = model.getAverageMask();
    EXPECT_TRUE(model.setDsaMaskFrame(9));
    EXPECT_EQ(model.getMaskRecord(false).frames, (std::vector<int>{2}));
    EXPECT_EQ(model.getAverageMask(), mask);
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{event::FocusChanged}));
    codes.codes.clear();
    // The shift: told once per change.
    const ImageInfo* image = model.getImageAt(0);
    model.setDsaShift(image, 3, -2);
    model.setDsaShift(image, 3, -2);
    model.setDsaShift(nullptr, 5, 5);
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{event::WindowChanged}));
    EXPECT_EQ(model.getMaskRecord(false).shiftX, 3);
    EXPECT_EQ(model.getMaskRecord(false).shiftY, -2);
    EXPECT_EQ(model.getMaskRecord(false).scale, image->getDisplayScale(0));
    model.detach(&codes);
}

namespace {

// An image access whose loads fail with an exception.
class ThrowingAccess : public ImageDataService {
public:
    bool requestImageData(void*, ImageInfo&, int) override { throw std::runtime_error("server gone"); }
    boost::intrusive_ptr<SFDicomFile> fetchImageFile(void*, void*, ImageInfo&, int) override { return nullptr; }
    bool getDicomFile(CTagDic*, ImageInfo&) override { return false; }
    void saveImageFile(void*, ImageInfo&, int, const std::filesystem::path&) override {}
};

} // namespace

TEST_F(StackMaskTest, AnExceptionWhileLoadingIsToldOnceUnlessAnotherBoxIsOpen)
{
    ThrowingAccess access;
    ImageDataService::setInstance(&access);
    ImageModel model;
    fill(model, {"flat_0.dcm", "flat_1.dcm"});
    maskFrames(model, {0, 1});
    EXPECT_FALSE(model.makeAvgMaskFrame());
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, msg::FailedToCreateMaskFrameCause_2256);
    EXPECT_EQ(context.shown[0].second, "server gone");
    EXPECT_FALSE(ScopedFlag::busyFlag().load()) << "released after the box";
    // While another error box holds the busy flag nothing is shown.
    context.shown.clear();
    ScopedFlag other;
    ASSERT_TRUE(other.tryAcquire());
    EXPECT_FALSE(model.makeAvgMaskFrame());
    EXPECT_TRUE(context.shown.empty());
    other.release();
    ImageDataService::setInstance(nullptr);
    EXPECT_EQ(model.getAverageMask(), nullptr);
}
