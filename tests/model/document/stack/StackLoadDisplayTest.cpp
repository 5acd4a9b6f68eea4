// What one image's load gives its display: the pan the stack carries
// between its images (not to a movie, not when there is none), on the
// interface's loads and the loaders' alike, and the display profile's
// initial zoom under the application's initial-display option.
#include "StackFixture.h"

#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

ProfileData& displayProfile()
{
    static ProfileData data(true);
    return data;
}

// A stack of n images with pixels of 8 x 8 in panes of 8 x 8 at scale 1.
std::vector<std::unique_ptr<ImageInfo>> displayedSeries(int n)
{
    auto records = numberedSeries(n);
    for (auto& r : records) {
        r->setProfile(&displayProfile());
        givePixels(*r, 8);
        r->setWindowSize(8, 8);
        r->setZoom(0, 1.0, true);
    }
    return records;
}

bool loadOne(ImageModel& model, ImageInfo& image, bool background)
{
    return model.loadImage(&image, nullptr, nullptr, nullptr, nullptr, background, ImageModel::LoadOptions{});
}

void expectStoredPan(const ImageInfo& image, double x, double y)
{
    double px = 0, py = 0, scale = 0;
    image.getStoredPan(px, py, scale);
    EXPECT_DOUBLE_EQ(px, x);
    EXPECT_DOUBLE_EQ(py, y);
}

} // namespace

TEST(StackLoadDisplayTest, ALoadedImageTakesTheCarriedPanUnlessItIsAMovie)
{
    SettingsReset reset;
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "loader" : "interface");
        ImageModel model;
        auto records = displayedSeries(3);
        records[2]->setMovieFlag(true);
        std::vector<ImageInfo*> images = pointersOf(records);
        giveImages(model, std::move(records));
        model.shiftFocusPan(6, -4);
        ASSERT_FALSE(model.getPanState().isZero());
        // Both others moved with the focus; put them back where they were.
        for (int i : {1, 2})
            images[static_cast<std::size_t>(i)]->setPanState(ImageInfo::PanState{});
        EXPECT_TRUE(loadOne(model, *images[1], background));
        expectStoredPan(*images[1], 6, -4);
        EXPECT_TRUE(loadOne(model, *images[2], background));
        expectStoredPan(*images[2], 0, 0);  // a movie keeps its own pan
    }
}

TEST(StackLoadDisplayTest, WithoutACarriedPanTheImageKeepsItsOwn)
{
    SettingsReset reset;
    ImageModel model;
    auto records = displayedSeries(2);
    ImageInfo* second = records[1].get();
    giveImages(model, std::move(records));
    ASSERT_TRUE(model.getPanState().isZero());
    second->setPanOffset(3, 2, 1.0, false);
    EXPECT_TRUE(loadOne(model, *second, false));
    expectStoredPan(*second, 3, 2);
}

TEST(StackLoadDisplayTest, ThePanStateIsZeroOnlyWhenAllSixValuesAre)
{
    ImageInfo::PanState state;
    EXPECT_TRUE(state.isZero());
    state.b = 1e-16;  // below 2^-52
    EXPECT_TRUE(state.isZero());
    for (double ImageInfo::PanState::*field : {&ImageInfo::PanState::panX, &ImageInfo::PanState::panY,
                                               &ImageInfo::PanState::panScale, &ImageInfo::PanState::spacingX,
                                               &ImageInfo::PanState::a, &ImageInfo::PanState::b}) {
        ImageInfo::PanState one;
        one.*field = -3e-16;
        EXPECT_FALSE(one.isZero());
    }
}

TEST(StackLoadDisplayTest, TheInitialDisplayOptionGivesAFullLoadTheProfilesZoom)
{
    ProfileData zoomed(true);
    zoomed.scaling = std::make_unique<ProfileScaling>();
    zoomed.scaling->scalingType = ProfileScaling::scaleMag;
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "option on" : "option off");
        SettingsReset reset;
        ImageModel::settings().initialDisplay = option;
        ImageModel model;
        auto records = displayedSeries(1);
        ImageInfo* image = records[0].get();
        image->setProfile(&zoomed);
        image->setWindowSize(16, 16);
        image->setZoom(1, 1.0, true);  // fit: scale 2
        giveImages(model, std::move(records));
        // A thin-move slab loads its images in full although they have
        // pixels; the initial display belongs to the full load.
        model.setPressState(1, true);
        EXPECT_TRUE(loadOne(model, *image, false));
        EXPECT_DOUBLE_EQ(image->getDisplayScale(1), option ? 1.0 : 2.0);
    }
}
