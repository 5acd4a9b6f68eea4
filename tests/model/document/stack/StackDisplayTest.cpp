#include "StackFixture.h"

#include "image/ColorMapData.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/StudyInfo.h"
#include "model/document/StackDisplaySettings.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

VMkImage* stackPixels(int width = 4, int height = 4)
{
    return VMkImage::create(1, {.size = {width, height}, .bitsStored = 12, .bitsAllocated = 16},
                            PixelCompression::Native, {})
        .release();
}

int countCode(const CodeRecorder& r, std::int32_t code)
{
    return static_cast<int>(std::count(r.codes.begin(), r.codes.end(), code));
}

// Two series of 12 images (the stack list) and a copy of them (the
// reconstructed list); series 1 has profile A and study A, series 2 profile
// B and study B. A linked stack and two recorders.
struct DisplayStack {
    ImageModel model;
    ImageModel linked;
    CodeRecorder events;
    CodeRecorder linkedEvents;
    ProfileData profileA{true};
    ProfileData profileB{true};
    StudyInfo studyA{1};
    StudyInfo studyB{1};
    std::vector<ImageInfo*> recon;

    DisplayStack()
    {
        studyA.setValueString(12, "1.2.study.A");
        studyB.setValueString(12, "1.2.study.B");
        giveImages(model, twoSeries());
        auto copies = twoSeries();
        for (auto& c : copies)
            recon.push_back(c.release());
        for (const std::vector<ImageInfo*>* list : {&model.getImageListOf(false), const_cast<const std::vector<ImageInfo*>*>(&recon)})
            for (ImageInfo* image : *list) {
                const bool first = image->getAttr(ImageAttr::SeriesNumber) == "1";
                image->setProfile(first ? &profileA : &profileB);
                image->setStudy(first ? &studyA : &studyB);
            }
        model.setReconImages(recon);
        model.addLinkedModel(&linked);
        model.attach(&events);
        linked.attach(&linkedEvents);
    }
    ~DisplayStack()
    {
        model.detach(&events);
        linked.detach(&linkedEvents);
    }
    std::vector<ImageInfo*> all() const
    {
        std::vector<ImageInfo*> out = model.getImageListOf(false);
        out.insert(out.end(), recon.begin(), recon.end());
        return out;
    }
};

}  // namespace

TEST(StackDisplay, ApplyRuleReachesTheImagesOfItsScopeInBothListsAndTellsOnlyOnAChange)
{
    const std::string studyB = "1.2.study.B";
    struct Case {
        const char* name;
        bool reconstructed;  // the view mode shows the reconstructed list
        bool focusOnly;
        const char* series;
        bool profileOfSeries2;
        const std::string* study;
        int expectInverted;  // images of both lists that end inverted
    };
    const Case cases[] = {
        {"every image", false, false, "", false, nullptr, 48},
        {"focus only", false, true, "", false, nullptr, 1},
        {"focus only, reconstructed", true, true, "", false, nullptr, 1},
        {"series filter", false, false, "1.2.3.2", false, nullptr, 24},
        {"series filter, reconstructed", true, false, "1.2.3.2", false, nullptr, 24},
        {"profile filter", false, false, "", true, nullptr, 24},
        {"profile filter, reconstructed", true, false, "", true, nullptr, 24},
        {"study filter", false, false, "", false, &studyB, 24},
        {"study filter, reconstructed", true, false, "", false, &studyB, 24},
        {"series and study filters that exclude each other", false, false, "1.2.3.1", false, &studyB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayStack s;
        s.model.setViewModeValue(c.reconstructed ? 1 : 0);
        s.model.setFocusIndex(14);
        ImageModel::DisplayScope scope;
        scope.focusOnly = c.focusOnly;
        scope.seriesUid = c.series;
        scope.profileImage = c.profileOfSeries2 ? s.model.getImageAt(20, true) : nullptr;
        scope.studyKey = c.study;
        s.model.setInvert(true, scope);
        int inverted = 0;
        for (ImageInfo* image : s.all()) {
            if (!image->getInvert())
                continue;
            ++inverted;
            if (!c.focusOnly && (*c.series || c.profileOfSeries2 || c.study)) {
                EXPECT_EQ(image->getAttr(ImageAttr::SeriesNumber), "2");
            }
        }
        EXPECT_EQ(inverted, c.expectInverted);
        if (c.focusOnly) {
            EXPECT_TRUE(s.model.getFocusImage()->getInvert());
        }
        EXPECT_EQ(countCode(s.events, event::WindowChanged), c.expectInverted > 0 ? 1 : 0);
        EXPECT_EQ(countCode(s.linkedEvents, event::ImagesChanged), 1);

        // The same again changes nothing: no event of its own, the linked
        // stack is told all the same.
        s.model.setInvert(true, scope);
        EXPECT_EQ(countCode(s.events, event::WindowChanged), c.expectInverted > 0 ? 1 : 0);
        EXPECT_EQ(countCode(s.linkedEvents, event::ImagesChanged), 2);
    }
}

TEST(StackDisplay, FilterAndLutSettersTellTheirOwnEvents)
{
    DisplayStack s;
    s.model.setFilter(3);
    for (ImageInfo* image : s.all())
        EXPECT_EQ(image->getFilter(), 3);
    EXPECT_EQ(countCode(s.events, event::FilterChanged), 1);
    s.model.setFilter(3);
    EXPECT_EQ(countCode(s.events, event::FilterChanged), 1);

    // A LUT turns inversion off.
    s.model.setInvert(true);
    LUTData* lut = reinterpret_cast<LUTData*>(&s);  // only compared, never read
    s.model.setColorLut(lut);
    for (ImageInfo* image : s.all()) {
        EXPECT_EQ(image->getColorLut(), lut);
        EXPECT_FALSE(image->getInvert());
    }
    EXPECT_EQ(countCode(s.events, event::ColorLutChanged), 1);
    s.model.setColorLut(nullptr);
    EXPECT_EQ(countCode(s.linkedEvents, event::ImagesChanged), 5);
}

TEST(StackDisplay, InversionWithToggleFollowsEachImageAndDsaInvertsOnlyTheSubtraction)
{
    DisplayStack s;
    s.model.getImageAt(0, true)->setInvert(true);
    s.model.setInvert(false, ImageModel::DisplayScope(), true);
    EXPECT_FALSE(s.model.getImageAt(0, true)->getInvert());
    EXPECT_TRUE(s.model.getImageAt(1, true)->getInvert());

    s.model.setDsaParameter(std::make_unique<ImageModel::DsaParameter>());
    s.model.setInvert(false);
    EXPECT_TRUE(s.model.getDsaParameter()->inverted);
    EXPECT_TRUE(s.model.isInverted());
    EXPECT_TRUE(s.model.getImageAt(1, true)->getInvert()) << "the images keep their own flag";
}

TEST(StackDisplay, WindowSettersTellAlwaysButFocusOnlyNeedsAFocusImage)
{
    ImageModel empty;
    CodeRecorder events;
    empty.attach(&events);
    ImageModel::WindowRequest request;
    request.first = 400, request.second = 40;
    request.focusOnly = true;
    empty.setWindow(request);
    EXPECT_TRUE(events.codes.empty());
    request.focusOnly = false;
    empty.setWindow(request);
    EXPECT_EQ(countCode(events, event::WindowChanged), 1);
    empty.detach(&events);

    DisplayStack s;
    request.seriesUid = "1.2.3.1";
    s.model.setWindow(request);
    s.model.setWindow(request);
    EXPECT_EQ(countCode(s.events, event::WindowChanged), 2) << "unchanged images still tell";
    for (ImageInfo* image : s.all()) {
        double w = 0, l = 0;
        image->getWindow(w, l);
        EXPECT_EQ(w == 400, image->getAttr(ImageAttr::SeriesNumber) == "1");
    }
}

TEST(StackDisplay, StepWindowClampsTheWidthToOne)
{
    DisplayStack s;
    ProfileData profile(true);
    profile.wwwlEdit = std::make_unique<ProfileWWWLEdit>();
    profile.wwwlEdit->keyWidthFactor = 50;
    profile.wwwlEdit->keyLevelFactor = 10;
    for (ImageInfo* image : s.all())
        image->setProfile(&profile);
    s.model.setFocusIndex(0);
    ImageInfo* focus = s.model.getFocusImage();
    focus->setWindow(50, 100, true);
    s.model.stepWindow(-1, 0);
    double w = 0, l = 0;
    focus->getWindow(w, l);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(l, 100);
    s.model.stepWindow(0, 2);
    s.model.getImageAt(5, true)->getWindow(w, l);
    EXPECT_EQ(w, 1) << "the whole stack follows";
    EXPECT_EQ(l, 120);
}

TEST(StackDisplay, ResetWindowCarriesTheFirstMovieImagesInitialWindow)
{
    ImageModel::displaySettings().movieModalities = {"XA"};
    DisplayStack s;
    std::vector<ImageInfo*> list = s.model.getImageListOf(false);
    for (ImageInfo* image : list)
        image->setAttrString(ImageAttr::Modality, "XA");
    ImageInfo& first = *list[0];
    first.setPixelImage(stackPixels());
    first.setDefaultWindow(300, 30);
    first.setWindow(10, 10, true);
    s.model.resetWindow();
    double w = 0, l = 0;
    first.getWindow(w, l);
    EXPECT_EQ(w, 300);
    list[3]->getWindow(w, l);
    EXPECT_EQ(w, 300) << "an image whose own reset changed nothing takes the carried window";
    EXPECT_EQ(l, 30);
    ImageModel::displaySettings() = StackDisplaySettings{};
}

TEST(StackDisplay, OpacityAndColourMapsLiveAsLongAsTheirUsers)
{
    auto s = std::make_unique<DisplayStack>();
    auto curveA = std::make_shared<OpacityData>();
    std::weak_ptr<OpacityData> watchA = curveA;
    s->model.setOpacity(curveA);
    curveA.reset();
    ImageModel::DisplayScope series2;
    series2.seriesUid = "1.2.3.2";
    s->model.setOpacity(std::make_shared<OpacityData>(), series2);
    ASSERT_FALSE(watchA.expired()) << "the images of series 1 still use it";
    ImageInfo* series1Image = s->model.getImageAt(0, true);
    series1Image->setPixelImage(stackPixels());
    series1Image->applyDisplaySettings();
    EXPECT_EQ(series1Image->getPixelImage()->getOpacityCurve(), watchA.lock().get());

    ColorMapData map;
    ASSERT_TRUE(map.setSize(1));
    map.getEntry(0)->enabled = true;
    s->model.setStackColorMap(&map);
    std::weak_ptr<ColorMapData> watchMap = s->model.getStackColorMap();
    ImageInfo* kept = s->model.getImageAt(3, true);
    auto outliving = std::make_unique<ImageInfo>(nullptr, false, false);
    outliving->setColorMap(kept->getSharedColorMap());
    outliving->setOpacity(kept->getSharedOpacity());
    s->model.setStackColorMap(nullptr);
    EXPECT_EQ(kept->getColorMap(), nullptr);
    ASSERT_FALSE(watchMap.expired()) << "an image outside the stack still shows it";
    s->model.clear();  // the stack deletes the images it owns
    EXPECT_FALSE(watchMap.expired());
    EXPECT_EQ(outliving->getColorMap()->size(), 1);
    s.reset();
    EXPECT_FALSE(watchMap.expired());
    EXPECT_FALSE(watchA.expired());
    EXPECT_EQ(outliving->getColorMap()->size(), 1);
    outliving.reset();
    EXPECT_TRUE(watchMap.expired());
    EXPECT_TRUE(watchA.expired());
}

TEST(StackDisplay, ColourMapPreviewShowsOnOneImageAndAnEmptyMapGivesTheOwnMapBack)
{
    DisplayStack s;
    ImageInfo* image = s.model.getImageAt(2, true);
    image->setPixelImage(stackPixels());
    ColorMapData own;
    ASSERT_TRUE(own.setSize(1));
    s.model.setStackColorMap(&own);
    ColorMapData preview;
    ASSERT_TRUE(preview.setSize(2));
    s.model.setColorMap(&preview, image, false);
    ASSERT_NE(s.model.getPreviewColorMap(), nullptr);
    EXPECT_EQ(image->getPixelImage()->getColorMap(), s.model.getPreviewColorMap());
    EXPECT_EQ(s.model.getPreviewColorMap()->size(), 2);
    ColorMapData empty;
    s.model.setColorMap(&empty, image, false);
    EXPECT_EQ(image->getPixelImage()->getColorMap(), image->getColorMap());
    EXPECT_EQ(image->getColorMap(), s.model.getStackColorMap().get());
}

TEST(StackDisplay, ImageModeReturnsAReconstructedStackToTheStackList)
{
    DisplayStack s;
    s.model.setViewModeValue(2);
    s.model.setImageMode(2);
    EXPECT_EQ(s.model.getViewMode(), 0);
    EXPECT_EQ(s.model.getImageListOf(true).size(), 0u);
    EXPECT_EQ(countCode(s.events, event::ReconstructionDropped), 1);
    EXPECT_EQ(s.model.getImageAt(0, true)->getImageMode(), 2);
}
