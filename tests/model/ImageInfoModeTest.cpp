// The image mode a record takes from its first display profile, the
// profile's initial settings, the rendering settings its group of pixel
// images receives, and the shown-alike and reslice geometry.

#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/ColorMapData.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"
#include "util/dPain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace image_mode_test {

VMkImage* smallPixels()
{
    return VMkImage::create(1, {.size = {4, 4}, .bitsStored = 12, .bitsAllocated = 16}, PixelCompression::Native, {})
        .release();
}

TEST(ImageInfoMode, FirstProfileChoosesTheModeBySourceKind)
{
    struct Case {
        const char* name;
        int source;
        bool preparedImage;
        int imageType;
        int mode;
    };
    const Case cases[] = {
        {"media with a JPEG", StudyInfo::kSourceMedia, true, ProfileData::formatJpeg, 1},
        {"media without one", StudyInfo::kSourceMedia, false, ProfileData::formatJpeg, 2},
        {"server, ImageType dicom", StudyInfo::kSourceServer, false, ProfileData::formatDicom, 2},
        {"server, ImageType jpeg", StudyInfo::kSourceServer, true, ProfileData::formatJpeg, 1},
        {"local store", StudyInfo::kSourceLocalStore, true, ProfileData::formatJpeg, 2},
        {"query result", StudyInfo::kSourceQuery, true, ProfileData::formatJpeg, 2},
        {"DICOMweb", StudyInfo::kSourceDicomWeb, true, ProfileData::formatJpeg, 2},
    };
    for (const Case& c : cases) {
        StudyInfo study(c.source);
        ProfileData profile;
        profile.imageType = c.imageType;
        ImageInfo r(&study, false, false);
        if (c.preparedImage)
            r.setJpegPath("/media/image.jpg");
        r.setProfile(&profile);
        EXPECT_EQ(r.getImageMode(), c.mode) << c.name;

        // A later profile keeps the mode, whatever the record looks like now.
        ProfileData other;
        other.imageType = c.imageType == ProfileData::formatDicom ? ProfileData::formatJpeg : ProfileData::formatDicom;
        r.setJpegPath(c.preparedImage ? "" : "/media/image.jpg");
        r.setProfile(&other);
        EXPECT_EQ(r.getImageMode(), c.mode) << c.name << ": second profile";
        EXPECT_EQ(r.getProfile(), &other) << c.name;
    }
}

TEST(ImageInfoMode, FirstProfileGivesWindowAndRenderingSettings)
{
    ProfileData profile;
    ProfileWWWLInit& w = *profile.wwwlInit;
    w.wwwlType = ProfileWWWLInit::sourceCustom;
    w.wwwl = {40, 400};
    w.invert = true;
    w.hasBackground = true;
    w.background = 12;
    w.filter = 3;
    w.suvConvert = true;
    profile.scaling->scalingType = ProfileScaling::scaleMag;
    profile.scaling->scalingRate = 150;

    ImageInfo r(nullptr, false, false);
    ImageInfo paired(nullptr, false, false);
    auto* tile = new ImageInfo(nullptr, false, false);
    r.addTiledFrame(tile);
    r.setPairedImage(&paired, false);
    r.setProfile(&profile);
    for (const ImageInfo* x : {&r, tile, &paired}) {
        EXPECT_EQ(x->getProfile(), &profile);
        EXPECT_EQ(x->getWindowKind(), ImageInfo::kWindowExplicit);
        EXPECT_EQ(x->getInitialWindowKind(), ImageInfo::kWindowExplicit);
        double width = 0, centre = 0;
        x->getInitialWindow(width, centre);
        EXPECT_EQ(width, 400);
        EXPECT_EQ(centre, 40);
        EXPECT_TRUE(x->getInvert());
        double background = 0;
        EXPECT_TRUE(x->getBackground(background));
        EXPECT_EQ(background, 12);
        EXPECT_EQ(x->getFilter(), 3);
        EXPECT_TRUE(x->isSuvRequested());
        EXPECT_DOUBLE_EQ(x->getZoomFactor(), 1.5);
    }
    r.setPairedImage(nullptr, false);
}

TEST(ImageInfoMode, RenderingSettingsReachEveryPixelImageOfTheGroup)
{
    ImageInfo r(nullptr, false, false);
    ImageInfo paired(nullptr, false, false);
    ImageInfo* tiles[2] = {new ImageInfo(nullptr, false, false), new ImageInfo(nullptr, false, false)};
    r.addTiledFrame(tiles[0]);
    r.addTiledFrame(tiles[1]);
    r.setPairedImage(&paired, false);
    std::vector<ImageInfo*> group{&r, tiles[0], tiles[1], &paired};
    for (ImageInfo* x : group)
        x->setPixelImage(smallPixels());
    paired.setBackground(false, 9);

    auto map = std::make_shared<ColorMapData>();
    auto curve = std::make_shared<OpacityData>();
    r.setInvert(true);
    r.setFilter(4);
    r.setColorMap(map);
    r.setOpacity(curve);
    r.setBackground(true, 5);
    r.setRenderHold(true);
    for (std::size_t i = 0; i < group.size(); ++i) {
        const ImageInfo& x = *group[i];
        const VMkImage& image = *x.getPixelImage();
        EXPECT_TRUE(x.getInvert()) << i;
        EXPECT_TRUE(image.getInverted()) << i;
        EXPECT_EQ(static_cast<int>(image.getFilterKind()), 4) << i;
        EXPECT_EQ(image.getColorMap(), map.get()) << i;
        EXPECT_EQ(image.getOpacityCurve(), curve.get()) << i;
        double limit = 0;
        EXPECT_TRUE(image.getPaddingLimit(limit)) << i;
        EXPECT_EQ(limit, i == 0 ? 5 : i == 3 ? 9 : 0) << i << ": each record keeps its own background value";
        EXPECT_TRUE(image.isRenderBypassed()) << i;
    }
    r.setPairedImage(nullptr, false);
}

TEST(ImageInfoMode, RenderingSettingsSurviveAModeChangeThatReloads)
{
    TempDir dir;
    const std::filesystem::path path = dir / "ct.dcm";
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/scripts/make_display.py voi " + path.string() + " 0 - 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    CTagDic dictionary;
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(file->loadFile(path, false, "", nullptr, nullptr));

    ImageInfo r(nullptr, false, false);
    r.setAttr(ImageAttr::WindowWidth, "1000");
    r.setAttr(ImageAttr::WindowCenter, "500");
    r.setDicomFile(file.get(), true);
    ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0));
    r.setInvert(true);
    r.setFilter(2);
    r.setWindow(300, 30);
    EXPECT_EQ(r.getImageMode(), 2);
    r.setImageMode(1);
    EXPECT_EQ(r.getImageMode(), 1);
    EXPECT_EQ(r.getPixelImage(), nullptr) << "a new mode loads the image again";
    EXPECT_FALSE(r.isOptimizedValid());
    ASSERT_TRUE(r.createPixelImage(nullptr, nullptr, 0));
    const VMkImage& image = *r.getPixelImage();
    EXPECT_EQ(r.getWindowKind(), ImageInfo::kWindowExplicit);
    EXPECT_TRUE(image.getInverted());
    EXPECT_EQ(static_cast<int>(image.getFilterKind()), 2);
    EXPECT_EQ(image.getWindowWidth(), 300);
    EXPECT_EQ(image.getWindowCenter(), 30);

    // The same mode again changes nothing.
    r.setImageMode(1);
    EXPECT_NE(r.getPixelImage(), nullptr);
    r.resetImageParams();
    EXPECT_NE(r.getPrimaryParam(), nullptr);
    EXPECT_EQ(r.getAlternateParam(), nullptr);
}

TEST(ImageInfoMode, ShownDifferently)
{
    auto studyA = makeStudy(2, {{12, "1.2.3"}});
    auto studyB = makeStudy(2, {{12, "1.2.4"}});
    const auto record = [](StudyInfo* study, const char* sop, const char* orientation, double zoom) {
        auto r = std::make_unique<ImageInfo>(study, false, false);
        r->setAttr(ImageAttr::SopInstanceUid, sop);
        r->setAttr(ImageAttr::PatientOrientation, orientation);
        r->setZoom(1, zoom, false);
        return r;
    };
    struct Case {
        const char* name;
        StudyInfo* otherStudy;
        const char *otherSop, *otherOrientation;
        double otherZoom;
        bool compareScale;
        bool different;
    };
    const Case cases[] = {
        {"other study", studyB.get(), "9", "P\\F", 1, true, false},
        {"patient orientation differs", studyA.get(), "1", "P\\F", 1, true, true},
        {"no scale comparison", studyA.get(), "1", "L\\P", 1, false, true},
        {"other instance", studyA.get(), "2", "L\\P", 1, true, true},
        {"same instance, shown larger elsewhere", studyA.get(), "1", "L\\P", 2, true, true},
        {"same instance, same scale", studyA.get(), "1", "L\\P", 1, true, false},
        {"same instance, shown smaller elsewhere", studyA.get(), "1", "L\\P", 0.5, true, false},
    };
    for (const Case& c : cases) {
        auto mine = record(studyA.get(), "1", "L\\P", 1);
        auto other = record(c.otherStudy, c.otherSop, c.otherOrientation, c.otherZoom);
        EXPECT_EQ(mine->isShownDifferently(*other, c.compareScale), c.different) << c.name;
    }
}

TEST(ImageInfoMode, ResliceTakesThePlaneAndTheSourcesDisplayState)
{
    ImageInfo source(nullptr, false, false);
    source.setAttr(ImageAttr::Modality, "CT");
    source.setAttr(ImageAttr::SliceThickness, "2");
    source.setAttr(ImageAttr::ImagePosition, "0\\0\\0");
    source.setAttr(ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0");
    source.setAttr(ImageAttr::PixelSpacingRow, "0.5");
    source.setAttr(ImageAttr::PixelSpacingColumn, "0.5");
    source.setZoom(1, 2.5, false);
    source.setPan(3, 4, 1);
    source.getAnnotation(true);

    const dPain plane(dPoint(10, 20, 30), dPoint(0, 1, 0), dPoint(0, 0, -1));
    ImageInfo::ResliceParameters parameters;
    parameters.number = 7;
    parameters.kind = 1;
    parameters.value = 1.25;
    parameters.width = 128;
    parameters.height = 64;
    parameters.plane = &plane;
    ImageInfo r(nullptr, false, false);
    r.setResliceOf(source, parameters);
    EXPECT_EQ(r.getAttr(ImageAttr::Modality), "CT");
    EXPECT_EQ(r.getResliceNumber(), 7);
    EXPECT_EQ(r.getResliceKind(), 1);
    EXPECT_EQ(r.getResliceValue(), 1.25);
    EXPECT_EQ(r.getAttr(ImageAttr::ImagePosition), "10\\20\\30");
    EXPECT_EQ(r.getAttr(ImageAttr::ImageOrientation), "0\\1\\0\\0\\0\\-1");
    EXPECT_EQ(r.getImagePosition(true), dPoint(10, 20, 30));
    EXPECT_EQ(r.getImagePlane(), 2) << "sagittal";
    EXPECT_EQ(r.getAnnotation(false), nullptr) << "annotations stay with the source";
    EXPECT_DOUBLE_EQ(r.getZoomFactor(), 2.5);
    EXPECT_EQ(r.getPixelSpacingX(false), 0.5);
}

} // namespace image_mode_test
