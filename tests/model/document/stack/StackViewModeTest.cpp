// View modes and the oblique plane of a stack over a fake volume: a grid of
// 64 x 64 x 64 voxels of 1 mm whose value is z, reconstructed into slices
// along each axis and into rotation images.
#include "StackFixture.h"

#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/dPain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kGrid = 64;

std::unique_ptr<ImageInfo> planeImage(int instance, const dPoint& position, const dPoint& row, const dPoint& column)
{
    auto image = makeStackImage({1, instance, position.z});
    ImageParam* p = image->getPrimaryParam();
    p->hasImagePosition = p->hasImageOrientation = true;
    p->imagePosition[0] = position.x, p->imagePosition[1] = position.y, p->imagePosition[2] = position.z;
    p->rowCosines[0] = row.x, p->rowCosines[1] = row.y, p->rowCosines[2] = row.z;
    p->columnCosines[0] = column.x, p->columnCosines[1] = column.y, p->columnCosines[2] = column.z;
    p->spacingX = p->spacingY = 1;
    givePixels(*image, kGrid);
    return image;
}

class GridVolume : public VoxelData {
public:
    double getSizeX() const override { return built ? kGrid : 0; }
    double getSizeY() const override { return built ? kGrid : 0; }
    double getSizeZ() const override { return built ? kGrid : 0; }
    void clear() override
    {
        built = false;
        VoxelData::clear();
    }
    unsigned build(const std::vector<ImageInfo*>&, const RECT&, int, bool) override
    {
        ++builds;
        built = (check & kCheckErrorMask) == 0;
        return check;
    }
    std::string getCheckMessage(unsigned mask) const override { return mask ? "checked" : ""; }
    bool voxelToPatient(const dPoint& voxel, dPoint& patient) const override
    {
        patient = voxel;
        return true;
    }
    bool patientToVoxel(const dPoint& patient, dPoint& voxel) const override
    {
        voxel = patient;
        return true;
    }
    bool getPlaneBounds(const dPain& plane, double& u0, double& v0, double& u1, double& v1) const override
    {
        bool first = true;
        for (int i = 0; i < 8; ++i) {
            const dPoint corner((i & 1) * kGrid, (i >> 1 & 1) * kGrid, (i >> 2 & 1) * kGrid);
            double s = 0, t = 0;
            plane.toPlaneCoords(corner, s, t);
            u0 = first ? s : std::min(u0, s), u1 = first ? s : std::max(u1, s);
            v0 = first ? t : std::min(v0, t), v1 = first ? t : std::max(v1, t);
            first = false;
        }
        return true;
    }
    bool convertPlane(dPain&, int) const override { return true; }
    int getReferencePlaneKind() const override { return 1; }
    bool getAxisInfo(int, int size[2]) const override
    {
        size[0] = size[1] = kGrid;
        return true;
    }
    double getSliceOffset(const ImageInfo* image) const override
    {
        const auto it = offsets.find(image);
        return it == offsets.end() ? 0 : it->second;
    }
    bool makeSlices(std::vector<ImageInfo*>& list, int axis, double distance, int, double, bool) override
    {
        const dPoint x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        for (int k = 0; k * distance < kGrid; ++k) {
            const double d = k * distance;
            auto image = axis == 1   ? planeImage(k + 1, dPoint(d, 0, 0), y, z)
                         : axis == 2 ? planeImage(k + 1, dPoint(0, d, 0), x, z)
                                     : planeImage(k + 1, dPoint(0, 0, d), x, y);
            offsets[image.get()] = d;
            list.push_back(image.release());
        }
        return true;
    }
    bool makeRotations(std::vector<ImageInfo*>& list, bool, int step, int, bool) override
    {
        for (int a = 0; a < 360; a += step)
            list.push_back(planeImage(a + 1, dPoint(), dPoint(1, 0, 0), dPoint(0, 1, 0)).release());
        return true;
    }
    unsigned check = 0;
    int builds = 0;
    bool built = false;
    std::map<const ImageInfo*, double> offsets;
};

// Answers every yes/no question with the given answer and counts them.
class AnswerContext : public IAppContext {
public:
    int showText(const std::string& text, int style) override
    {
        texts.push_back(text);
        return (style & 0xF) == kStyleOk ? kAnswerOk : answer;
    }
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return kAnswerOk;
    }
    int answer = kAnswerYes;
    std::vector<std::string> texts;
    std::vector<int> messages;
};

struct ViewScene {
    ViewScene()
    {
        util::setAppContext(&context);
        std::vector<std::unique_ptr<ImageInfo>> records;
        for (int k = 0; k < kGrid; ++k)
            records.push_back(planeImage(k + 1, dPoint(0, 0, k), dPoint(1, 0, 0), dPoint(0, 1, 0)));
        giveImages(model, std::move(records));
        model.setVolume(&volume);
        model.setViewSize(kGrid, kGrid);
        model.setFocusIndex(40);
    }
    ~ViewScene() { util::setAppContext(nullptr); }
    AnswerContext context;
    GridVolume volume;
    ImageModel model;
};

TEST(StackViewMode, SagittalPutsTheFocusOnTheSliceNearestTheSavedPoint)
{
    ViewScene s;
    // The middle of the tile shows (20, 32) of the focus image at z 40.
    ImageInfo* focus = s.model.getFocusImage();
    focus->setZoom(0, 1.0, true);
    focus->setPanOffset(12, 0, 1.0, false);
    ASSERT_TRUE(s.model.saveFocusPosition());
    const dPoint saved = s.model.getSavedFocusPosition();
    EXPECT_NEAR(saved.z, 40, 1e-9);
    EXPECT_NEAR(saved.x, 20, 1.5);
    ASSERT_TRUE(s.model.setViewMode(2));
    EXPECT_EQ(s.model.getViewMode(), 2);
    // Slices 3 mm apart (the reconstruction's default distance).
    ASSERT_EQ(s.model.getImageCount(), 22);
    const ImageInfo* shown = s.model.getFocusImage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(s.model.getFocusIndex(), static_cast<int>(std::round(saved.x / 3)));
    EXPECT_LE(std::abs(shown->getImagePosition(true).x - saved.x), 1.5);
    // The point that was in the middle of the tile stays there.
    ASSERT_TRUE(s.model.saveFocusPosition());
    EXPECT_NEAR(s.model.getSavedFocusPosition().y, saved.y, 1e-6);
    EXPECT_NEAR(s.model.getSavedFocusPosition().z, saved.z, 1e-6);
}

TEST(StackViewMode, AxialToSagittalKeepsTheVolume)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(1));
    ASSERT_TRUE(s.model.setViewMode(2));
    EXPECT_EQ(s.volume.builds, 1);
    EXPECT_FALSE(s.model.setViewMode(2));  // the current mode
    ASSERT_TRUE(s.model.setViewMode(0));
    EXPECT_FALSE(s.volume.built);          // back to the images: the volume goes
    EXPECT_EQ(s.model.getImageCount(), kGrid);
    EXPECT_EQ(s.model.getImageAt(0), s.model.getImageAt(0, true));
}

TEST(StackViewMode, RotationModesStartAtTheFirstImage)
{
    for (const int mode : {4, 5}) {
        ViewScene s;
        ASSERT_TRUE(s.model.setViewMode(mode));
        EXPECT_EQ(s.model.getImageCount(), 24);  // 15 degree steps
        EXPECT_EQ(s.model.getFocusIndex(), 0) << mode;
    }
}

TEST(StackViewMode, ARefusedBuildKeepsThePreviousModeAndItsList)
{
    struct Case {
        unsigned check;
        int answer;
        bool refused;
    };
    const Case cases[] = {
        {VoxelData::kCheckNotBuilt, IAppContext::kAnswerYes, true},  // an error: message 2231
        {1, IAppContext::kAnswerNo, true},                           // warnings answered No
        {1, IAppContext::kAnswerYes, false},                         // warnings answered Yes
    };
    for (const Case& c : cases) {
        ViewScene s;
        ASSERT_TRUE(s.model.setViewMode(6));
        const dPain plane = *s.model.getObliquePlane();
        const dPoint centre = s.model.getObliqueCentre();
        const ImageInfo* shown = s.model.getFocusImage();
        const int count = s.model.getImageCount();
        // A new volume option makes the next switch build again.
        s.volume.check = c.check;
        s.context.answer = c.answer;
        s.model.setVolumeOption(true);
        if (c.refused) {
            EXPECT_EQ(s.model.getViewMode(), 6);
            EXPECT_FALSE(s.model.getVolumeOption());
            EXPECT_EQ(s.model.getImageCount(), count);
            EXPECT_EQ(s.model.getFocusImage(), shown);
            EXPECT_TRUE(s.model.getObliquePlane()->isEqual(plane));
            EXPECT_EQ(s.model.getObliqueCentre(), centre);
        } else {
            EXPECT_TRUE(s.model.getVolumeOption());
        }
        EXPECT_EQ(s.context.texts.size(), 1u);
    }
    // From mode 0: a refused switch leaves the stack's own images shown.
    ViewScene s;
    s.volume.check = VoxelData::kCheckNotBuilt;
    EXPECT_FALSE(s.model.setViewMode(3));
    EXPECT_EQ(s.model.getViewMode(), 0);
    EXPECT_EQ(s.model.getImageCount(), kGrid);
    EXPECT_EQ(s.model.getFocusIndex(), 40);
}

TEST(StackViewMode, AStackThatCannotBeReadRefusesEveryMode)
{
    ViewScene s;
    s.model.setAvailability(2);
    EXPECT_FALSE(s.model.setViewMode(1));
    EXPECT_EQ(s.volume.builds, 0);
}

TEST(StackViewMode, ObliqueSteppingStaysInsideTheVolumeUnlessTold)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    const dPoint start = s.model.getObliqueCentre();
    EXPECT_NEAR(start.x, kGrid / 2.0, 1e-9);
    ASSERT_EQ(s.model.moveObliquePlane(1000, 1.0, false, false, false), 1);
    EXPECT_NEAR(s.model.getObliqueCentre().z, kGrid, 1e-9);
    ASSERT_EQ(s.model.moveObliquePlane(-5000, 1.0, false, false, false), 1);
    EXPECT_NEAR(s.model.getObliqueCentre().z, 0, 1e-9);
    ASSERT_EQ(s.model.moveObliquePlane(-10, 1.0, false, false, true), 1);
    EXPECT_NEAR(s.model.getObliqueCentre().z, -10, 1e-9);
    // The plane passes through the centre.
    const dPain* plane = s.model.getObliquePlane();
    EXPECT_NEAR(plane->origin.z, -10, 1e-9);
}

TEST(StackViewMode, ASectionSwitchKeepsTheCentre)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    s.model.setObliqueCentre(dPoint(10, 20, 30));
    for (const int kind : {2, 3, 1}) {
        ASSERT_EQ(s.model.switchObliqueSection(kind), 1);
        EXPECT_EQ(s.model.getObliqueCentre(), dPoint(10, 20, 30)) << kind;
        EXPECT_EQ(s.model.getObliqueKind(), kind);
        const dPain* plane = s.model.getObliquePlane();
        // The centre lies on the new plane, whose normal is the kind's axis.
        EXPECT_NEAR(dPoint(10, 20, 30).minus(plane->origin).dot(plane->n), 0, 1e-9) << kind;
        const dPoint axis = kind == 2 ? dPoint(1, 0, 0) : kind == 3 ? dPoint(0, 1, 0) : dPoint(0, 0, 1);
        EXPECT_EQ(plane->n, axis);
    }
}

TEST(StackViewMode, ResetWithKeepCentreClampsACentreOutsideTheVolume)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    s.model.setObliqueCentre(dPoint(-7, 80, 30));
    ASSERT_TRUE(s.model.resetObliquePlane(3, true));
    EXPECT_EQ(s.model.getObliqueCentre(), dPoint(0, kGrid, 30));
    EXPECT_EQ(s.model.getObliquePlane()->origin, dPoint(0, kGrid, 0));
    // Without keep centre: a square centred on the volume, the centre on
    // the focus image's slice.
    ASSERT_TRUE(s.model.resetObliquePlane(2, false));
    EXPECT_EQ(s.model.getObliquePlane()->n, dPoint(1, 0, 0));
    EXPECT_NEAR(s.model.getObliqueCentre().y, kGrid / 2.0, 1e-9);
}

TEST(StackViewMode, TurnAnglesStayInOneTurnAndZeroResets)
{
    ImageModel model;
    model.turnObliqueAngle1(350);
    model.turnObliqueAngle1(20);
    EXPECT_DOUBLE_EQ(model.getObliqueTurnAngles()[0], 10);
    model.turnObliqueAngle2(-30);
    EXPECT_DOUBLE_EQ(model.getObliqueTurnAngles()[1], 330);
    model.turnObliqueAngle1(0);
    EXPECT_DOUBLE_EQ(model.getObliqueTurnAngles()[0], 0);
}

TEST(StackViewMode, MovingThePlaneToAPointKeepsItsOrientation)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    const dPoint normal = s.model.getObliquePlane()->n;
    CodeRecorder recorder;
    s.model.attach(&recorder);
    ASSERT_TRUE(s.model.moveObliquePlaneTo(dPoint(5, 6, 7), true));
    EXPECT_EQ(s.model.getObliqueCentre(), dPoint(5, 6, 7));
    EXPECT_EQ(s.model.getObliquePlane()->n, normal);
    EXPECT_NEAR(dPoint(5, 6, 7).minus(s.model.getObliquePlane()->origin).dot(normal), 0, 1e-9);
    // One notification after the muted change.
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{event::ReconstructionChanged}));
    s.model.detach(&recorder);
    ImageModel empty;
    EXPECT_FALSE(empty.moveObliquePlaneTo(dPoint(), false));
}

TEST(StackViewMode, ModeZeroGivesTheStackItsImagesBack)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(3));
    CodeRecorder recorder;
    s.model.attach(&recorder);
    ASSERT_TRUE(s.model.setViewMode(0));
    EXPECT_EQ(s.model.getImageCount(), kGrid);
    EXPECT_NE(std::find(recorder.codes.begin(), recorder.codes.end(), event::ReconstructionDropped),
              recorder.codes.end());
    EXPECT_EQ(recorder.codes.back(), event::ReconstructionChanged);
    s.model.detach(&recorder);
}

TEST(StackViewMode, AnObliqueFusionDragMovesTheChildsPlaneOffset)
{
    ViewScene s;
    GridVolume childVolume;
    ImageModel child;
    giveImages(child, numberedSeries(4, 2));
    child.setVolume(&childVolume);
    ASSERT_TRUE(s.model.setFusionChild(&child));
    ASSERT_TRUE(s.model.setViewMode(6));
    ASSERT_TRUE(child.setViewMode(6));
    s.model.getFocusImage()->setZoom(0, 1.0, true);
    ASSERT_NEAR(s.model.getFocusImage()->getDisplayScale(1), 1.0, 1e-9);
    const dPain plane = *s.model.getObliquePlane();
    const dPoint centre = s.model.getObliqueCentre();
    s.model.beginPanDrag(true);
    ASSERT_EQ(s.model.dragPan(4, -2, false, true, false), 1);
    const dPoint expected = plane.pointAt(4, -2).minus(centre);
    EXPECT_EQ(s.model.getFusionPlaneOffset(), expected);
    // The drag keeps its start: a second step is measured from it too.
    ASSERT_TRUE(s.model.moveFusionPlaneOffset(4, -2, true));
    EXPECT_EQ(s.model.getFusionPlaneOffset(), expected);
    // Applied, the child's centre follows the offset.
    const dPoint c = s.model.getObliqueCentre();
    EXPECT_EQ(child.getObliqueCentre(), dPoint(c.x + expected.x, c.y + expected.y, c.z + expected.z));
    // Without a fusion child nothing moves.
    s.model.setFusionChild(nullptr);
    EXPECT_FALSE(s.model.moveFusionPlaneOffset(1, 1, true));
    s.model.holdBackgroundLoading(false);
}

TEST(StackViewMode, TheCurrentObliqueModeIsOnlyDrawnAgain)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    ImageInfo* focus = s.model.getFocusImage();
    givePixels(*focus, kGrid);  // as if resliced and drawn
    CodeRecorder recorder;
    s.model.attach(&recorder);
    EXPECT_FALSE(s.model.setViewMode(6));
    EXPECT_FALSE(focus->hasPixelImage());  // resliced again when drawn
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{event::RedrawVisible}));
    EXPECT_EQ(s.volume.builds, 1);
    s.model.detach(&recorder);
}

TEST(StackViewMode, AVolumeWithoutSpacingRefusesToMoveThePlane)
{
    struct FlatVolume : GridVolume {
        double getVoxelSpacing() const override { return 0; }
    };
    FlatVolume volume;
    ImageModel model;
    giveImages(model, numberedSeries(3));
    model.setVolume(&volume);
    ASSERT_TRUE(model.setViewMode(6));
    const dPoint centre = model.getObliqueCentre();
    EXPECT_EQ(model.moveObliquePlane(1, 3.0, false, false, true), 0);
    EXPECT_EQ(model.getObliqueCentre(), centre);
}

TEST(StackViewMode, RotationAnglesTurnTheReconstructedSlices)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(1));
    ImageInfo* slice = s.model.getImageAt(0);
    givePixels(*slice, kGrid);
    const dPoint normal = slice->getRowDirection().cross(slice->getColumnDirection());
    CodeRecorder recorder;
    s.model.attach(&recorder);
    ASSERT_TRUE(s.model.setRotationAngles(0, 30, 0));
    EXPECT_FALSE(slice->hasPixelImage());  // resliced in the turned plane
    const dPoint turned = slice->getRowDirection().cross(slice->getColumnDirection());
    EXPECT_NEAR(turned.dot(normal), std::cos(30.0 / 180.0 * 3.141592653589793), 1e-6);
    EXPECT_EQ(s.model.getObliqueAngles(), (std::array<double, 3>{0, 30, 0}));
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{event::ReconstructionChanged}));
    s.model.detach(&recorder);
    ImageModel alone;
    alone.setVolume(nullptr);
    EXPECT_FALSE(alone.setRotationAngles(1, 2, 3));
}

TEST(StackViewMode, TurningTheObliquePlaneKeepsTheCentreOnIt)
{
    ViewScene s;
    ASSERT_TRUE(s.model.setViewMode(6));
    const dPoint before = s.model.getObliquePlane()->n;
    ASSERT_TRUE(s.model.rotateObliquePlane(90, 0, 0));
    const dPain* plane = s.model.getObliquePlane();
    EXPECT_NEAR(plane->n.dot(before), 0, 1e-6);
    EXPECT_NEAR(s.model.getObliqueCentre().minus(plane->origin).dot(plane->n), 0, 1e-6);
    EXPECT_EQ(s.model.getObliqueAngles(), (std::array<double, 3>{90, 0, 0}));
}

} // namespace
