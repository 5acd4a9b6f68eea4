// The fusion child's image of an image, the measuring context of fused
// images through the image record's interface, and the volume-of-interest
// spheres a stack keeps: the image list and the centre a measurement gets,
// the sphere's text and the window messages of a volume change.
#include "MessageSink.h"
#include "StackFixture.h"

#include "annotation/MeasureVOI.h"
#include "model/FusionParameter.h"
#include "model/ImageInfoModels.h"
#include "model/MeasureFusionImageContext.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An axial image at z with 1 mm pixels, row along x and column along y.
void givePlane(ImageInfo& image, double spacing = 1)
{
    ImageParam* p = image.getPrimaryParam();
    p->hasImageOrientation = true;
    p->rowCosines[0] = 1, p->rowCosines[1] = 0, p->rowCosines[2] = 0;
    p->columnCosines[0] = 0, p->columnCosines[1] = 1, p->columnCosines[2] = 0;
    p->normal[0] = 0, p->normal[1] = 0, p->normal[2] = 1;
    p->spacingX = p->spacingY = spacing;
}

std::vector<std::unique_ptr<ImageInfo>> planeSeries(int series, int count, double spacing, bool pixels)
{
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(makeStackImage({series, i + 1, 5.0 * i}));
        givePlane(*out.back(), spacing);
        if (pixels)
            givePixels(*out.back());
    }
    return out;
}

class RecordingMeasure : public MeasureVOI {
public:
    bool measure(const std::vector<ImageInfo*>& images, const dPoint& at, double r, int peak) override
    {
        ++calls;
        list = images;
        centre = at;
        radius = r;
        peakKind = peak;
        return true;
    }
    std::string getDisplayText() const override { return "VOI " + getModality(); }
    int calls = 0;
    std::vector<ImageInfo*> list;
    dPoint centre;
    double radius = 0;
    int peakKind = -1;
};

} // namespace

TEST(StackFusionTest, FusionImageFollowsTheSyncKeyOrTheChildsFocus)
{
    SettingsReset reset;
    ImageModel::settings().syncKey = 1;
    // The records outlive the stack, whose end still reads them.
    auto own = planeSeries(1, 6, 1, true);
    auto fused = planeSeries(2, 6, 2, true);
    ImageModel base;
    ImageModel child;
    base.setImages(pointersOf(own));
    child.setImages(pointersOf(fused));
    EXPECT_EQ(base.getFusionImage(own[3].get()), nullptr);  // no child
    base.setFusionChild(&child);
    child.setFocusIndex(1);
    EXPECT_EQ(base.getFusionImage(own[3].get()), fused[3].get());  // same location
    EXPECT_EQ(base.getFusionImage(nullptr), fused[1].get());       // the child's focus
    base.setViewModeValue(6);                                            // oblique: the child's focus
    EXPECT_EQ(base.getFusionImage(own[3].get()), fused[1].get());
    base.setViewModeValue(0);
    // Nothing corresponds by location: the child's focus.
    auto lost = makeStackImage({1, 9, 0});
    lost->getPrimaryParam()->hasSliceLocation = false;
    lost->setAttrString(ImageAttr::SliceLocation, "");
    EXPECT_EQ(base.getFusionImage(lost.get()), fused[1].get());
}

TEST(StackFusionTest, MeasureContextThroughTheImageRecord)
{
    SettingsReset reset;
    ImageModel::settings().syncKey = 1;
    // The records outlive the stack, whose end still reads them.
    auto own = planeSeries(1, 4, 1, true);
    auto fused = planeSeries(2, 4, 2, true);
    ImageModel base;
    ImageModel child;
    base.setImages(pointersOf(own));
    child.setImages(pointersOf(fused));
    MeasureFusionImageContext context;
    // Without a fusion child or parameters nothing is filled.
    EXPECT_FALSE(own[2]->getMeasureFusionImageContext(&context, -1));
    base.setFusionChild(&child);
    EXPECT_FALSE(own[2]->getMeasureFusionImageContext(&context, -1));
    auto parameter = std::make_unique<FusionParameter>();
    parameter->scale = 3;
    parameter->offsetX = 4;
    base.setFusionParameter(std::move(parameter));
    ASSERT_TRUE(own[2]->getMeasureFusionImageContext(&context, -1));
    EXPECT_EQ(context.fusionImage, fused[2].get());
    EXPECT_DOUBLE_EQ(context.scale, 1.5);  // 3 x 1 mm / 2 mm
    EXPECT_EQ(context.offsetX, 4);
    // With an index the view modes are 0 for the call and restored after.
    base.setViewModeValue(6);
    child.setViewModeValue(2);
    context = MeasureFusionImageContext{};
    ASSERT_TRUE(own[2]->getMeasureFusionImageContext(&context, 0));
    EXPECT_EQ(context.fusionImage, fused[2].get());  // not the oblique answer (the child's focus 0)
    EXPECT_EQ(base.getViewMode(), 6);
    EXPECT_EQ(child.getViewMode(), 2);
    // A fused image without a pixel spacing cannot be measured on.
    fused[2]->getPrimaryParam()->spacingX = 0;
    EXPECT_FALSE(own[2]->getMeasureFusionImageContext(&context, 0));
    EXPECT_EQ(context.fusionImage, nullptr);
}

TEST(StackFusionTest, SphereVolumeMeasuresTheRightListAroundTheRightCentre)
{
    SettingsReset reset;
    // The records outlive the stack, whose end still reads them.
    auto own = planeSeries(1, 4, 0.5, true);
    auto fused = planeSeries(2, 3, 2, true);
    ImageModel base;
    ImageModel child;
    base.setImages(pointersOf(own));
    child.setImages(pointersOf(fused));
    RecordingMeasure measure;
    const RECT rect{10, 20, 30, 40};  // centre (20, 30) view pixels at scale 2
    ImageInfo::IVolumeModel& volume = base;
    EXPECT_FALSE(volume.measureSphereVolume(7, own[1].get(), rect, 2, 1, &measure));  // no sphere yet
    RECT outer{}, inner{};
    double distance = 0;
    bool inViewMode = false;
    ASSERT_TRUE(volume.getSphereSection(7, own[1].get(), outer, inner, distance, inViewMode, dPoint(1, 2, 3), rect, 2));

    // Without a fusion child: this stack's list, the plane point under the
    // rectangle's centre, a radius of 20 / 2 / 2 x 0.5 mm.
    ASSERT_TRUE(volume.measureSphereVolume(7, own[1].get(), rect, 2, 1, &measure));
    EXPECT_EQ(measure.list, pointersOf(own));
    EXPECT_EQ(measure.centre, dPoint(5, 7.5, 5));
    EXPECT_DOUBLE_EQ(measure.radius, 2.5);
    EXPECT_EQ(measure.peakKind, 1);
    EXPECT_EQ(measure.getDictionary(), ImageModel::dictionary());

    // With a fusion child: the child's list; in oblique mode the sphere's
    // centre moved by the fusion plane offset.
    base.setFusionChild(&child);
    ASSERT_TRUE(volume.measureSphereVolume(7, own[1].get(), rect, 2, 0, &measure));
    EXPECT_EQ(measure.list, pointersOf(fused));
    base.setViewModeValue(6);
    base.setFusionPlaneOffset(dPoint(0, 0, 10));
    ASSERT_TRUE(volume.measureSphereVolume(7, own[1].get(), rect, 2, 0, &measure));
    EXPECT_EQ(measure.centre, dPoint(1, 2, 13));

    // An image without a plane: this stack's list and the sphere's centre.
    auto flat = makeStackImage({1, 20, 0});
    flat->getPrimaryParam()->spacingX = 1;
    ASSERT_TRUE(volume.measureSphereVolume(7, flat.get(), rect, 2, 0, &measure));
    EXPECT_EQ(measure.list, pointersOf(own));
    EXPECT_EQ(measure.centre, dPoint(1, 2, 3));

    // A scale of 0 or no spacing measures nothing.
    const int calls = measure.calls;
    EXPECT_FALSE(volume.measureSphereVolume(7, own[1].get(), rect, 0, 0, &measure));
    flat->getPrimaryParam()->spacingX = 0;
    EXPECT_FALSE(volume.measureSphereVolume(7, flat.get(), rect, 2, 0, &measure));
    EXPECT_EQ(measure.calls, calls);
    EXPECT_TRUE(std::isfinite(measure.radius));

    volume.removeSphere(7);
    EXPECT_FALSE(volume.measureSphereVolume(7, own[1].get(), rect, 2, 0, &measure));
}

TEST(StackFusionTest, SphereTextTakesTheFocusModality)
{
    // The records outlive the stack, whose end still reads them.
    auto image = planeSeries(1, 1, 1, false);
    ImageModel model;
    RecordingMeasure measure;
    ImageInfo::IVolumeModel& volume = model;
    volume.setSphereText(3, &measure);  // no sphere: nothing
    EXPECT_EQ(model.findSphere(3), nullptr);
    EXPECT_EQ(measure.getModality(), "");

    RECT outer{}, inner{};
    double distance = 0;
    bool inViewMode = false;
    ASSERT_TRUE(volume.getSphereSection(3, image[0].get(), outer, inner, distance, inViewMode, dPoint(0, 0, 0),
                                        RECT{0, 0, 4, 4}, 1));
    // No focus image: the text is replaced, the modality left.
    volume.setSphereText(3, &measure);
    EXPECT_EQ(model.findSphere(3)->text, "VOI ");
    model.setImages(pointersOf(image));
    image[0]->setAttrString(ImageAttr::Modality, "PT");
    volume.setSphereText(3, &measure);
    EXPECT_EQ(measure.getModality(), "PT");
    EXPECT_EQ(model.findSphere(3)->text, "VOI PT");
}

TEST(StackFusionTest, VolumeChangeIsPostedToTheStacksWindow)
{
    static char name[] = "stack_fusion_test";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    ImageModel model;
    model.postVolumeChanged(5);  // no window: nothing to post to
    MessageSink sink;
    const int id = WindowRegistry::add(&sink);
    model.setWindowId(id);
    model.postVolumeChanged(5);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].message, ImageModel::kVolumeChangedMessage);
    EXPECT_EQ(sink.messages[0].wParam, 5);
    EXPECT_EQ(sink.messages[1].message, ImageModel::kModelChangedMessage);
    EXPECT_EQ(sink.messages[1].wParam, model.getStackId());  // the stack's number, never its address
    EXPECT_EQ(sink.messages[1].lParam, 124);
    WindowRegistry::remove(id);
    model.postVolumeChanged(6);  // the window is gone
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sink.messages.size(), 2u);
}
