// A stack filled from a series read off a DICOMDIR (pydicom writes the
// files, dcmmkdir the DICOMDIR), with the built-in default profile only:
// the focus at the thumbnail, the default profile's sort and cache values,
// the images attached to the stack, and the stack ready to be shown.
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/document/StackProfileSettings.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"
#include "settings/profile/ProfileScaling.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(StackMediumTest, ASeriesOfADicomDirGetsTheDefaultProfilesViewingState)
{
    TempDir dir;
    const std::filesystem::path root = dir.path() / "medium";
    const std::string make = std::string("/usr/bin/python3 ") + testSourceDir() +
                             "/tests/model/load/scripts/make_medium.py series '" + root.string() + "' 20";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string dicomDir = (root / "DICOMDIR").string();
    const std::string mkdir = "dcmmkdir +r +id '" + root.string() + "' -Pgp +D '" + dicomDir + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(mkdir.c_str()), 0);

    StudyInfoList studies(true);
    std::vector<std::string> opened;
    DicomFileLoadUtil loader;
    loader.addFile(dicomDir);
    ASSERT_TRUE(loader.loadStudies(studies, opened));
    ASSERT_EQ(studies.size(), 1u);
    ASSERT_EQ(studies.at(0)->getChildCount(), 1);
    SeriesInfo* series = studies.at(0)->getSeries(0);
    ASSERT_EQ(series->getImageCount(), 20);

    // The viewer configuration's lookup over a list without site profiles.
    const ProfileList profiles;
    ASSERT_NE(profiles.defaultProfile, nullptr);
    const StackProfileSettings saved = ImageModel::profileSettings();
    ImageModel::profileSettings().seriesProfile = [&profiles](SeriesInfo& s, bool) {
        if (!s.getProfile())
            s.setProfile(profiles.buildSeriesProfile(&s).release());
        return s.getProfile();
    };
    SettingsReset reset;
    {
        ImageModel model;
        model.setViewSize(800, 600);
        ASSERT_TRUE(model.setSeries(series, true));
        EXPECT_TRUE(model.isReady());
        ASSERT_EQ(model.getImageCount(), 20);
        const ProfileData& profile = *profiles.defaultProfile;
        // The stack shows its own copy of the series, which took the profile.
        ASSERT_NE(model.getSeriesAt(0), nullptr);
        SeriesInfo* shown = model.getSeriesAt(0)->getSeries(0);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->getProfile(), nullptr);
        EXPECT_EQ(model.getImageCacheSize(), profile.scaling->cacheImageBytes);
        EXPECT_EQ(model.getSortKey(), static_cast<unsigned>(profile.layout->sortKey));
        EXPECT_EQ(model.isSortAscending(), profile.layout->sortOrder);
        EXPECT_EQ(model.getSecondSortKey(), profile.layout->secondKey);
        EXPECT_EQ(model.getIgnoreSeriesOrder(), profile.layout->sortNoSeries);
        EXPECT_EQ(model.getFocusIndex(), shown->getThumbnailIndex());
        for (int i = 0; i < model.getImageCount(); ++i) {
            const ImageInfo* image = model.getImageAt(i);
            EXPECT_EQ(image->getImageModel(), &model);
            EXPECT_FALSE(image->getDicomPath().empty() && image->getAttr(ImageAttr::StoragePath).empty());
        }
        // Ready to be shown: the focus image loads from the medium.
        ImageInfo* focus = model.getFocusImage();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(model.prepareImage(focus, nullptr, nullptr, nullptr, nullptr, false));
        EXPECT_TRUE(focus->hasPixelImage());
    }
    ImageModel::profileSettings() = saved;
}
