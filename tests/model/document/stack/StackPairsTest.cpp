// Stacks shown together (fusion child, stereo pair, side-by-side join,
// selected panel), and moving the image position of a stack.
#include "StackFixture.h"

#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// n images of 8 x 8 pixels shown at scale 1 in tiles of their size.
std::vector<std::unique_ptr<ImageInfo>> shownSeries(int n)
{
    auto records = numberedSeries(n);
    for (auto& r : records) {
        givePixels(*r, 8);
        r->setWindowSize(8, 8);
        r->setZoom(0, 1.0, true);
    }
    return records;
}

bool heard(const CodeRecorder& recorder, std::int32_t code)
{
    return std::find(recorder.codes.begin(), recorder.codes.end(), code) != recorder.codes.end();
}

// Counts its destructions.
class DyingStack : public ImageModel {
public:
    explicit DyingStack(int& deaths) : deaths_(deaths) {}
    ~DyingStack() override { ++deaths_; }

private:
    int& deaths_;
};

TEST(StackPairs, ReplacingAnOwnedFusionChildDeletesIt)
{
    int deaths = 0;
    ImageModel base;
    ASSERT_TRUE(base.setFusionChild(new DyingStack(deaths), true));
    EXPECT_TRUE(base.isFusionChildOwned());
    EXPECT_FALSE(base.getFusionChild()->isLinkedTo(&base));  // an owned child lists no parent
    ImageModel other;
    ASSERT_TRUE(base.setFusionChild(&other, false));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(base.isFusionChildOwned());
    EXPECT_FALSE(base.setFusionChild(&other, false));  // the same child
    base.setFusionChild(nullptr);
}

TEST(StackPairs, ReplacingANotOwnedFusionChildUnlinksItAndItHears115)
{
    ImageModel base, child, next;
    ASSERT_TRUE(base.setFusionChild(&child));
    ASSERT_EQ(child.getLinkedModels(), (std::vector<ImageModel*>{&base}));
    CodeRecorder heardByChild, heardByBase;
    child.attach(&heardByChild);
    base.attach(&heardByBase);
    ASSERT_TRUE(base.setFusionChild(&next));
    EXPECT_TRUE(child.getLinkedModels().empty());
    EXPECT_EQ(heardByChild.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    EXPECT_TRUE(heardByBase.codes.empty());
    ASSERT_TRUE(base.setFusionChild(nullptr));
    EXPECT_EQ(heardByBase.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    EXPECT_TRUE(next.getLinkedModels().empty());
    child.detach(&heardByChild);
    base.detach(&heardByBase);
}

// Either side of a fusion that is not owned may go first: the one that
// stays forgets it.
TEST(StackPairs, AStackThatGoesIsForgottenByTheStacksItLinks)
{
    {
        auto base = std::make_unique<ImageModel>();
        ImageModel child;
        ASSERT_TRUE(base->setFusionChild(&child));
        ASSERT_TRUE(child.isLinkedTo(base.get()));
        base.reset();
        EXPECT_TRUE(child.getLinkedModels().empty());
    }
    {
        ImageModel base;
        auto child = std::make_unique<ImageModel>();
        ASSERT_TRUE(base.setFusionChild(child.get()));
        child.reset();
        EXPECT_EQ(base.getFusionChild(), nullptr);
        EXPECT_FALSE(base.hasLinkedModels());
    }
    {
        // Linked both ways, as stacks that page together are.
        auto a = std::make_unique<ImageModel>();
        ImageModel b;
        a->addLinkedModel(&b);
        b.addLinkedModel(a.get());
        a.reset();
        EXPECT_FALSE(b.hasLinkedModels());
    }
}

TEST(StackPairs, PairingByOrderFollowsTheReferenceIndices)
{
    ImageModel base, other;
    giveImages(base, numberedSeries(6));
    giveImages(other, numberedSeries(4, 2));
    ImageModel::SyncReference reference;
    reference.index = 3;
    base.setSyncReference(reference);
    reference.index = 5;
    other.setSyncReference(reference);
    ImageModel linked;
    base.addLinkedModel(&linked);
    CodeRecorder own, theirs;
    base.attach(&own);
    linked.attach(&theirs);
    base.setPairedStack(&other, 4, -2, 1.5);
    EXPECT_EQ(own.codes, (std::vector<std::int32_t>{event::FocusChanged}));
    EXPECT_EQ(theirs.codes, (std::vector<std::int32_t>{event::LinkedListChanged}));
    base.detach(&own);
    linked.detach(&theirs);
    ImageModel* copy = base.getPairedModel();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getImageCount(), 4);
    // Image k pairs with the copy's image 5 - 3 + k, clamped to its last.
    for (int k = 0; k < 6; ++k) {
        const ImageInfo* paired = base.getImageAt(k)->getPairedImage();
        ASSERT_NE(paired, nullptr);
        EXPECT_EQ(paired, copy->getImageAt(std::min(2 + k, 3))) << k;
        EXPECT_EQ(paired->getAttr(ImageAttr::SeriesNumber), "2");
    }
    EXPECT_TRUE(base.isStereo());
    EXPECT_EQ(base.getStereoOffset(nullptr).x, 0);
    // The copy is private: the other stack's images are not paired.
    EXPECT_NE(copy->getImageAt(0), other.getImageAt(0));
    base.setPairedStack(nullptr, 0, 0, 1.0);
    EXPECT_EQ(base.getPairedModel(), nullptr);
    EXPECT_EQ(base.getImageAt(0)->getPairedImage(), nullptr);
}

TEST(StackPairs, WithStereoOffsetSyncThePairGoesByPosition)
{
    SettingsReset reset;
    ImageModel::settings().stereoOffsetSync = true;
    ImageModel base, other;
    giveImages(base, numberedSeries(4));  // locations 5 .. 20
    std::vector<std::unique_ptr<ImageInfo>> shifted;
    for (int i = 1; i <= 6; ++i)
        shifted.push_back(makeStackImage({2, i, 10.0 + 5.0 * (i - 1)}));  // 10 .. 35
    giveImages(other, std::move(shifted));
    base.setPairedStack(&other, 0, 0, 1.0);
    ImageModel* copy = base.getPairedModel();
    ASSERT_NE(copy, nullptr);
    // Location 5 has no partner nearer than 10; 10, 15 and 20 their own.
    const int expected[] = {0, 0, 1, 2};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(base.getImageAt(k)->getPairedImage(), copy->getImageAt(expected[k])) << k;
}

TEST(StackPairs, SwappingThePairSidesTwiceComesBack)
{
    ImageModel other;
    giveImages(other, numberedSeries(3, 2));
    auto stack = std::make_unique<ImageModel>(nullptr, ImageModel::kMainViewStack, 0);
    giveImages(*stack, numberedSeries(3));
    stack->setPairedStack(&other, 6, 8, 2.0);
    stack->setFocusIndex(1);
    ImageModel* first = stack.get();
    ImageModel* copy = stack->getPairedModel();

    stack = ImageModel::swapPairSides(std::move(stack));
    ASSERT_EQ(stack.get(), copy);
    EXPECT_EQ(stack->getPairedModel(), first);
    EXPECT_EQ(stack->getWindowKind(), ImageModel::kMainViewStack);
    EXPECT_EQ(first->getWindowKind(), ImageModel::kReplayStack);
    EXPECT_EQ(first->getPairedModel(), nullptr);
    EXPECT_EQ(stack->getFocusIndex(), 1);
    EXPECT_EQ(stack->getImageAt(0)->getPairedImage(), first->getImageAt(0));
    EXPECT_EQ(first->getImageAt(0)->getPairedImage(), nullptr);
    EXPECT_EQ(instanceNumberOf(stack->getImageAt(2)->getPairedImage()), 3);

    stack = ImageModel::swapPairSides(std::move(stack));
    ASSERT_EQ(stack.get(), first);
    EXPECT_EQ(stack->getPairedModel(), copy);
    EXPECT_EQ(stack->getImageAt(1)->getPairedImage(), copy->getImageAt(1));
    EXPECT_EQ(stack->getWindowKind(), ImageModel::kMainViewStack);
    // A stack without a pair comes back as it is.
    ImageModel* alone = other.getPairedModel();
    EXPECT_EQ(alone, nullptr);
    auto single = std::make_unique<ImageModel>();
    ImageModel* raw = single.get();
    EXPECT_EQ(ImageModel::swapPairSides(std::move(single)).get(), raw);
}

TEST(StackPairs, MatchScaleAtDoubleSpacingGivesHalfTheScale)
{
    ImageModel model;
    auto records = numberedSeries(3);
    for (auto& r : records) {
        givePixels(*r, 8);
        r->getPrimaryParam()->spacingX = r->getPrimaryParam()->spacingY = 1;
        r->setWindowSize(8, 8);
    }
    giveImages(model, std::move(records));
    auto reference = makeStackImage({2, 1, 0});
    givePixels(*reference, 8);
    reference->getPrimaryParam()->spacingX = reference->getPrimaryParam()->spacingY = 2;
    reference->setWindowSize(8, 8);
    reference->setZoom(0, 1.0, true);
    ASSERT_NEAR(reference->getDisplayScale(1), 1.0, 1e-9);
    model.matchScaleTo(reference.get());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model.getImageAt(i)->getDisplayScale(1), 0.5, 1e-9) << i;
}

TEST(StackPairs, MatchSelectedPanelScalesToTheTiles)
{
    ImageModel from, to;
    giveImages(from, numberedSeries(9));
    giveImages(to, numberedSeries(9));
    from.setPanelDivide(2, 2, 3);
    to.setPanelDivide(3, 3, 0);
    ASSERT_TRUE(to.matchSelectedPanel(&from));
    EXPECT_EQ(to.getSelectedPanel(), 7);  // round(3 x 9 / 4)
    EXPECT_FALSE(to.matchSelectedPanel(&from));
    // The other way: round(7 x 4 / 9) = 3, already selected.
    EXPECT_FALSE(from.matchSelectedPanel(&to));
    to.enterSingleImageMode();
    EXPECT_FALSE(from.matchSelectedPanel(&to));
}

TEST(StackPairs, JoinSideBySideNeedsListsOfOneLength)
{
    ImageModel model, other, shorter;
    giveImages(model, numberedSeries(3));
    giveImages(other, numberedSeries(3, 2));
    giveImages(shorter, numberedSeries(2, 3));
    EXPECT_FALSE(model.joinSideBySide(&shorter));
    EXPECT_EQ(shorter.getImageCount(), 2);
    EXPECT_TRUE(model.getImageAt(0)->getTiledFrames().empty());
    ASSERT_TRUE(model.joinSideBySide(&other));
    EXPECT_EQ(other.getImageCount(), 0);  // cleared; the tiles are the stack's own
    for (int k = 0; k < 3; ++k) {
        const ImageInfo* image = model.getImageAt(k);
        ASSERT_EQ(image->getTiledFrames().size(), 1u);
        EXPECT_EQ(image->getTilingMode(), ImageInfo::kHorizontalStrip);
        EXPECT_EQ(instanceNumberOf(image->getTiledFrames()[0]), k + 1);
        EXPECT_EQ(image->getTiledFrames()[0]->getAttr(ImageAttr::SeriesNumber), "2");
    }
}

TEST(StackPairs, NotifyLinkedGroupReachesEveryStackOnce)
{
    ImageModel a, b, c;
    a.setFusionChild(&b);
    b.addLinkedModel(&c);
    CodeRecorder ra, rb, rc;
    a.attach(&ra), b.attach(&rb), c.attach(&rc);
    a.notifyLinkedGroup();
    EXPECT_EQ(ra.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    EXPECT_EQ(rb.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    EXPECT_EQ(rc.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    a.detach(&ra), b.detach(&rb), c.detach(&rc);
    a.setFusionChild(nullptr);
}

TEST(StackPosition, ShiftFocusPanOnAnEmptyStackSendsNothing)
{
    ImageModel model;
    CodeRecorder recorder;
    model.attach(&recorder);
    model.shiftFocusPan(0, 2);
    model.shiftPanByDistance(3, 1, 4);
    EXPECT_EQ(model.dragPan(3, 4, true, false, true), 0);
    EXPECT_TRUE(recorder.codes.empty());
    model.detach(&recorder);
}

TEST(StackPosition, PanCommandsMoveEveryImageAndTellTheLinkedStacks)
{
    ImageModel model, linked;
    giveImages(model, shownSeries(3));
    model.addLinkedModel(&linked);
    CodeRecorder own, other;
    model.attach(&own);
    linked.attach(&other);
    model.shiftFocusPan(2, 0);
    double x = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        model.getImageAt(i)->getPanOffset(1.0, x, y);
        EXPECT_NEAR(x, 2, 1e-9) << i;
        EXPECT_NEAR(y, 0, 1e-9) << i;
    }
    EXPECT_TRUE(heard(own, event::RedrawVisible));
    EXPECT_EQ(other.codes, (std::vector<std::int32_t>{event::ImagesChanged}));
    model.detach(&own);
    linked.detach(&other);
}

TEST(StackPosition, ZeroSpacingMovesByScaleTimesDistance)
{
    struct Case {
        double spacing, factor, dx, dy, x, y;
    };
    const Case cases[] = {
        {0, 1, 3, -2.5, 6, -5},       // no spacing: s x distance, half away from zero
        {0.5, 1, 3, -2, 12, -8},      // 2 x 3 / 0.5
        {2, 0.5, 3, 3, 2, 2},         // 2 x 3 x 0.5 / 2 = 1.5 -> 2
    };
    for (const Case& c : cases) {
        ImageModel model;
        auto records = numberedSeries(1);
        givePixels(*records[0], 8);
        records[0]->getPrimaryParam()->spacingX = records[0]->getPrimaryParam()->spacingY = c.spacing;
        records[0]->setWindowSize(8, 8);
        records[0]->setZoom(0, 2.0, true);
        giveImages(model, std::move(records));
        ASSERT_NEAR(model.getFocusImage()->getDisplayScale(1), 2.0, 1e-9);
        model.shiftPanByDistance(c.dx, c.factor, c.dy);
        double x = 0, y = 0;
        model.getFocusImage()->getPanOffset(2.0, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.spacing;
        EXPECT_NEAR(y, c.y, 1e-9) << c.spacing;
    }
}

TEST(StackPosition, ApplyPositionShiftInvertsAndShifts)
{
    ImageModel model;
    ImageModel::SyncOffsets offsets;
    offsets.invertZ = true;
    model.setBaseOffsets(offsets);
    double x = 1, y = 2, z = 3;
    model.applyPositionShift(x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, -3);
    offsets.x = 10;
    offsets.invertX = true;
    model.setBaseOffsets(offsets);
    model.setPositionShift(dPoint(0.5, 0, 1));
    x = 1, y = 2, z = 3;
    model.applyPositionShift(x, y, z);
    EXPECT_EQ(x, -11.5);
    EXPECT_EQ(z, -4);
}

TEST(StackPosition, DragPansFromTheReferenceAndCopiesToTheOthers)
{
    ImageModel model;
    giveImages(model, shownSeries(3));
    model.getImageAt(0)->setPanOffset(1, 2, 1.0, false);
    model.getImageAt(2)->setPanOffset(5, 5, 1.0, false);
    model.beginPanDrag(true);
    double x = 0, y = 0;
    // Without copying only the focus image moves, from where the drag began.
    ASSERT_EQ(model.dragPan(3, -4, false, false, false), 1);
    model.getImageAt(0)->getPanOffset(1.0, x, y);
    EXPECT_NEAR(x, 4, 1e-9);
    EXPECT_NEAR(y, -2, 1e-9);
    model.getImageAt(2)->getPanOffset(1.0, x, y);
    EXPECT_NEAR(x, 5, 1e-9);
    ASSERT_EQ(model.dragPan(2, -6, true, false, false), 1);
    for (int i = 0; i < 3; ++i) {
        model.getImageAt(i)->getPanOffset(1.0, x, y);
        EXPECT_NEAR(x, 3, 1e-9) << i;
        EXPECT_NEAR(y, -4, 1e-9) << i;
    }
    model.holdBackgroundLoading(false);
}

} // namespace
