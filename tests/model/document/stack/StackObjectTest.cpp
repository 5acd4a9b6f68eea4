// The stack object: the empty state of a new stack, what it owns and frees
// (its images, those taken out, the owned fusion child, the averaged mask,
// the curve list, the volume, the drawer), deleting through either
// interface, the movie-client keys, the volume messages posted from a
// loader thread, and the DICOM number lists it reads.
#include "MessageSink.h"
#include "RecordingStackDrawer.h"
#include "StackFixture.h"

#include "model/ImageInfoModels.h"
#include "model/document/CurveDataList.h"
#include "platform/WindowRegistry.h"
#include "util/ParseDoubles.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <thread>

namespace {

int destroyedImages = 0;
int destroyedStacks = 0;

class CountedImage : public ImageInfo {
public:
    CountedImage() : ImageInfo(nullptr, false, false) {}
    ~CountedImage() override { ++destroyedImages; }
};

class CountedStack : public ImageModel {
public:
    using ImageModel::ImageModel;
    ~CountedStack() override { ++destroyedStacks; }
};

std::vector<ImageInfo*> countedImages(int n)
{
    std::vector<ImageInfo*> out;
    for (int i = 0; i < n; ++i) {
        auto* image = new CountedImage;
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3." + std::to_string(i + 1));
        image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.3");
        image->setAttrString(ImageAttr::InstanceNumber, std::to_string(i + 1));
        out.push_back(image);
    }
    return out;
}

std::unique_ptr<QCoreApplication> ensureCoreApp()
{
    static char name[] = "stack_object_test";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    if (QCoreApplication::instance())
        return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

TEST(StackObjectTest, ANewStackIsEmptyAndNotReady)
{
    const ImageModel model(nullptr, ImageModel::kMainViewStack, 3);
    EXPECT_FALSE(model.isReady());
    EXPECT_EQ(model.getFocusIndex(), -1);
    EXPECT_EQ(model.getImageCount(), 0);
    EXPECT_EQ(model.getPanelDivide(true), (SIZE{1, 1}));
    EXPECT_EQ(model.getViewMode(), 0);
    EXPECT_EQ(model.getSortKey(), 0u);
    EXPECT_TRUE(model.isSortAscending());
    EXPECT_TRUE(model.isSecondSortAscending());
    EXPECT_EQ(model.getSeriesCount(), 0);
    EXPECT_EQ(model.getStackNumber(), 3);
    EXPECT_NE(model.getVolume(), nullptr);  // built with the stack
    EXPECT_EQ(model.getAverageMask(), nullptr);
    EXPECT_EQ(model.getImageCacheSize(), -1);
    EXPECT_EQ(model.getReconSettings().slab, 3.0);
    EXPECT_EQ(model.getReconSettings().distance, 3.0);
    EXPECT_EQ(model.getReconSettings().vrmMethod, 2);
    EXPECT_EQ(model.getReconSettings().vrmDegree, 15);
    EXPECT_EQ(model.getDsaSettings(false).factor, 1.0);
    EXPECT_EQ(model.getDrawer(), nullptr);  // no factory registered
}

TEST(StackObjectTest, TheDrawerComesFromTheRegisteredFactory)
{
    RecordingDrawerScope scope;
    const ImageModel model;
    EXPECT_NE(model.getDrawer(), nullptr);
}

TEST(StackObjectTest, AnUnfilledStackFreesOnlyWhatItMade)
{
    destroyedImages = 0;
    std::vector<std::unique_ptr<ImageInfo>> kept;
    for (ImageInfo* image : countedImages(3))
        kept.emplace_back(image);
    {
        ImageModel model;
        std::vector<ImageInfo*> images;
        for (const auto& image : kept)
            images.push_back(image.get());
        model.setImages(images, false);  // not owned, and not ready
        EXPECT_EQ(kept[0]->getImageModel(), &model);
    }
    EXPECT_EQ(destroyedImages, 0);
    EXPECT_EQ(kept[0]->getImageModel(), nullptr);  // forgotten by the stack
}

TEST(StackObjectTest, AFilledStackFreesEverythingItOwnsOnce)
{
    destroyedImages = 0;
    destroyedStacks = 0;
    {
        ImageModel model;
        model.setImages(countedImages(4), true);
        model.setReady(true);
        // An image taken out stays the stack's.
        model.setFocusIndex(1);
        model.removeFocusImage();
        ASSERT_EQ(model.getRemovedImages().size(), 1u);
        // An owned fusion child with images of its own.
        auto* child = new CountedStack;
        child->setImages(countedImages(2), true);
        child->setReady(true);
        model.setFusionChild(child);
        model.setFusionChildOwned(true);
        model.getCurveList(true)->add({model.getImageAt(0), "TDC", {1, 2, 3}});
        // The averaged mask of two frames.
        for (int i = 0; i < 3; ++i)
            givePixels(*model.getImageAt(i));
        ImageModel::DsaSettings own;
        own.maskFrames = {0, 1};
        model.setDsaSettings(own, {});
        model.setMaskMode(1);
        ASSERT_TRUE(model.makeAvgMaskFrame());
        ASSERT_NE(model.getAverageMask(), nullptr);
        EXPECT_EQ(model.getMaskImage(0, false), model.getAverageMask());
    }
    EXPECT_EQ(destroyedStacks, 1);
    EXPECT_EQ(destroyedImages, 6);  // four of the stack, two of the child
}

TEST(StackObjectTest, ClearingDeletesTheOwnedFusionChildAndTheCurves)
{
    destroyedStacks = 0;
    ImageModel model;
    model.setImages(countedImages(2), true);
    model.setReady(true);
    CountedStack notOwned;
    model.setFusionChild(new CountedStack);
    model.setFusionChildOwned(true);
    model.getCurveList(true);
    model.setViewSize(0, 0);  // unchanged: the curves stay
    EXPECT_NE(model.getCurveList(false), nullptr);
    model.setViewSize(640, 480);
    EXPECT_EQ(model.getCurveList(false), nullptr);
    model.getCurveList(true);
    model.clear();
    EXPECT_EQ(destroyedStacks, 1);
    EXPECT_FALSE(model.hasFusionChild());
    EXPECT_FALSE(model.isFusionChildOwned());
    EXPECT_EQ(model.getCurveList(false), nullptr);
    // A child that is not owned survives the clear.
    model.setImages(countedImages(1), true);
    model.setReady(true);
    model.setFusionChild(&notOwned);
    model.clear();
    EXPECT_EQ(destroyedStacks, 1);
}

TEST(StackObjectTest, DeletingThroughEitherInterfaceDeletesTheWholeStack)
{
    destroyedStacks = 0;
    destroyedImages = 0;
    auto* first = new CountedStack;
    first->setImages(countedImages(2), true);
    ImageInfo::IImageModel* asImageModel = first;
    delete asImageModel;
    auto* second = new CountedStack;
    second->setImages(countedImages(1), true);
    ImageInfo::IVolumeModel* asVolumeModel = second;
    delete asVolumeModel;
    EXPECT_EQ(destroyedStacks, 2);
    EXPECT_EQ(destroyedImages, 3);
}

TEST(StackObjectTest, MovieClientKeysTellFramesAndRecordsWithoutUidApart)
{
    ImageInfo a(nullptr, false, false), b(nullptr, false, false);
    EXPECT_NE(ImageModel::makeVideoClientKey(&a), ImageModel::makeVideoClientKey(&b));
    EXPECT_EQ(ImageModel::makeVideoClientKey(&a), ImageModel::makeVideoClientKey(&a));
    a.setAttrString(ImageAttr::SopInstanceUid, "1.2.3");
    b.setAttrString(ImageAttr::SopInstanceUid, "1.2.3");
    a.setAttrString(ImageAttr::PositionNo, "1");
    b.setAttrString(ImageAttr::PositionNo, "2");
    EXPECT_NE(ImageModel::makeVideoClientKey(&a), ImageModel::makeVideoClientKey(&b));
    b.setAttrString(ImageAttr::PositionNo, "1");
    EXPECT_EQ(ImageModel::makeVideoClientKey(&a), ImageModel::makeVideoClientKey(&b));
}

TEST(StackObjectTest, VolumeChangesPostedFromALoaderThreadReachOnlyALivePane)
{
    const auto app = ensureCoreApp();
    ImageModel model;
    auto sink = std::make_unique<MessageSink>();
    const int id = WindowRegistry::add(sink.get());
    model.setWindowId(id);
    std::thread([&model] { model.postVolumeChanged(7); }).join();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(sink->messages.size(), 2u);
    EXPECT_EQ(sink->messages[0].message, 1103u);
    EXPECT_EQ(sink->messages[0].wParam, 7);
    EXPECT_EQ(sink->messages[0].lParam, 0);
    EXPECT_EQ(sink->messages[1].message, 1104u);
    EXPECT_EQ(sink->messages[1].wParam, model.getStackId());
    EXPECT_EQ(sink->messages[1].lParam, 124);
    // The pane goes: the thread posts into nothing.
    WindowRegistry::remove(id);
    sink.reset();
    std::thread([&model] { model.postVolumeChanged(8); }).join();
    QCoreApplication::sendPostedEvents();
}

TEST(StackObjectTest, DicomNumberListsReadAsThePositionsNeedThem)
{
    struct Case {
        const char* text;
        int stored;
        bool fails;
        std::array<double, 3> values;
    };
    const Case cases[] = {
        {" 1.5 \\ -2 \\ 30 ", 3, false, {1.5, -2, 30}},
        {"4\\x\\5", 1, true, {4, 9, 9}},
        {"6", 1, false, {6, 9, 9}},
        {"1\\nan\\2", 1, true, {1, 9, 9}},
        {"inf", 0, true, {9, 9, 9}},
        {"-Infinity\\1", 0, true, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        std::array<double, 3> values{9, 9, 9};
        int stored = 0;
        bool failed = false;
        try {
            stored = util::parseDoubles(c.text, "\\", values.data(), 3);
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.text;
        if (!c.fails) {
            EXPECT_EQ(stored, c.stored) << c.text;
        }
        EXPECT_EQ(values, c.values) << c.text;
    }
}
