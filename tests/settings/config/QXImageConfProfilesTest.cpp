#include "settings/config/QXImageConf.h"

#include "../../model/SeriesTestSupport.h"
#include "model/PatientInfo.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A study of one series along z at 30, 10, 20, and settings whose default
// profile orders images by position.
struct ProfiledStudy {
    QXImageConf conf;
    StudyInfo study{StudyInfo::kSourceLocalStore};
    SeriesInfo* series = nullptr;

    ProfiledStudy()
    {
        series = addSeries(study, alongZ({30, 10, 20}));
        conf.profiles = std::make_unique<ProfileList>();
        ProfileLayout* layout = conf.profiles->defaultProfile->layout.get();
        if (layout) {
            layout->sortKey = ProfileLayout::sortPosition;
            layout->sortOrder = true;
        }
    }
    std::vector<double> order(const SeriesInfo* s) const
    {
        std::vector<double> z;
        for (int i = 0; i < s->getImageCount(); ++i)
            z.push_back(s->getImage(i)->getPositionZ(true));
        return z;
    }
};

TEST(QXImageConfProfiles, ASeriesGetsAPreparedProfileAndIsOrderedByIt)
{
    ProfiledStudy f;
    ASSERT_NE(f.conf.profiles->defaultProfile->layout, nullptr);
    ProfileData* profile = f.conf.getSeriesProfile(f.series, false);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(f.series->getProfile(), profile);
    const std::vector<double> z = f.order(f.series);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_TRUE(std::is_sorted(z.begin(), z.end()) || std::is_sorted(z.rbegin(), z.rend())) << z[0] << z[1] << z[2];
    EXPECT_NE(z, (std::vector<double>{30, 10, 20}));
}

TEST(QXImageConfProfiles, KeepOrderAttachesWithoutReordering)
{
    ProfiledStudy f;
    ProfileData* profile = f.conf.getSeriesProfile(f.series, true);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(f.series->getProfile(), profile);
    EXPECT_EQ(f.order(f.series), (std::vector<double>{30, 10, 20}));
}

TEST(QXImageConfProfiles, ASeriesWithAProfileIsLeftAlone)
{
    ProfiledStudy f;
    auto* own = new ProfileData();
    f.series->setProfile(own);
    EXPECT_EQ(f.conf.getSeriesProfile(f.series, false), own);
    EXPECT_EQ(f.series->getProfile(), own);
    EXPECT_EQ(f.order(f.series), (std::vector<double>{30, 10, 20}));

    // The study operation gives the other series theirs and leaves this one.
    SeriesInfo* second = addSeries(f.study, alongZ({5, 1}, "1.2.9.2."));
    f.conf.applyStudyProfile(&f.study, false);
    EXPECT_EQ(f.series->getProfile(), own);
    EXPECT_EQ(f.order(f.series), (std::vector<double>{30, 10, 20}));
    ASSERT_NE(second->getProfile(), nullptr);
    EXPECT_NE(second->getProfile(), own);
}

TEST(QXImageConfProfiles, WithoutProfilesNothingIsAttached)
{
    ProfiledStudy f;
    f.conf.profiles.reset();
    EXPECT_EQ(f.conf.getSeriesProfile(f.series, false), nullptr);
    EXPECT_EQ(f.series->getProfile(), nullptr);
    EXPECT_EQ(f.conf.getSeriesProfile(nullptr, false), nullptr);
    f.conf.applyStudyProfile(&f.study, false);
    f.conf.applyStudyProfile(nullptr, false);
    EXPECT_EQ(f.series->getProfile(), nullptr);
    EXPECT_EQ(f.conf.getStudyLayout(f.study, true), nullptr);
}

TEST(QXImageConfProfiles, AMovieSplitStudyTakesThePetCtLayout)
{
    ProfiledStudy f;
    EXPECT_EQ(f.conf.getStudyLayout(f.study, true), f.conf.profiles->petCtLayout.get());
}

TEST(QXImageConfProfiles, EveryStudyOfThePatientInOrder)
{
    ProfiledStudy f;
    PatientInfo patient;
    StudyInfo* added = patient.addStudy(&f.study, false);  // the patient's copy
    ASSERT_NE(added, nullptr);
    f.conf.applyProfiles(&patient, false);
    f.conf.applyProfiles(nullptr, false);
    int withProfile = 0;
    for (int i = 0; i < added->getChildCount(); ++i)
        if (auto* s = dynamic_cast<SeriesInfo*>(added->getChild(static_cast<unsigned>(i))))
            withProfile += s->getProfile() != nullptr;
    EXPECT_EQ(withProfile, added->getChildCount());
    EXPECT_GT(withProfile, 0);
}

} // namespace
