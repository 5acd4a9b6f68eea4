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

// Three series of one study: dates and times give the order c, a, b; the
// protocols carry the keywords.
struct TimedSeries {
    ProfiledStudy f;
    SeriesInfo* a = nullptr;
    SeriesInfo* b = nullptr;
    SeriesInfo* c = nullptr;
    ProfileLayout* layout = nullptr;

    TimedSeries()
    {
        a = f.series;
        auto specs = alongZ({1}, "1.2.9.2.");
        specs[0].seriesUid = "1.2.9.2";
        b = addSeries(f.study, specs);
        specs = alongZ({1}, "1.2.9.3.");
        specs[0].seriesUid = "1.2.9.3";
        c = addSeries(f.study, specs);
        const struct {
            SeriesInfo* s;
            const char* date;
            const char* time;
            const char* protocol;
        } values[] = {{a, "20260101", "101500", "T1 AX"}, {b, "20260101", "120000", "SCOUT"},
                      {c, "20251231", "235900", "T2 SCOUT"}};
        for (const auto& v : values) {
            v.s->setValueString(9, v.date);
            v.s->setValueString(10, v.time);
            v.s->setValueString(4, v.protocol);
        }
        layout = f.conf.profiles->defaultProfile->layout.get();
    }
    std::vector<SeriesInfo*> seriesOrder() const
    {
        std::vector<SeriesInfo*> out;
        for (int i = 0; i < f.study.getChildCount(); ++i)
            out.push_back(f.study.getSeries(i));
        return out;
    }
};

TEST(QXImageConfProfiles, TheStudyLayoutOrdersTheSeriesBeforeTheProfilesAreGiven)
{
    struct Case {
        const char* what;
        bool exists, sortTime;
        int timeOrder;
        bool pushback;
        const char* keywords;
        int method;
        const char* order;  // of a, b, c
    };
    const Case cases[] = {
        {"time ascending", true, true, 1, false, "", 0, "cab"},
        {"time descending", true, true, 0, false, "", 0, "bac"},
        {"scouts behind", true, false, 1, true, "SCOUT", 0, "abc"},
        {"scouts behind, time first", true, true, 1, true, "SCOUT", 0, "acb"},
        {"all but scouts behind", true, true, 0, true, "SCOUT", 1, "bca"},
        {"exact protocol behind", true, true, 1, true, "|SCOUT|", 2, "cab"},
        {"no keywords", true, true, 0, true, "||", 0, "bac"},
        {"layout not enabled", false, true, 0, true, "SCOUT", 0, "abc"},
    };
    for (const Case& c : cases) {
        TimedSeries t;
        ASSERT_NE(t.layout, nullptr);
        t.layout->exists = c.exists;
        t.layout->sortSeriesTime = c.sortTime;
        t.layout->sortSeriesTimeOrder = c.timeOrder;
        t.layout->pushbackSeries = c.pushback;
        t.layout->pushbackSeriesKeyword = c.keywords;
        t.layout->pushbackSeriesTarget = 0;
        t.layout->pushbackSeriesMethod = c.method;
        t.f.conf.applyStudyProfile(&t.f.study, false);
        std::string order;
        for (SeriesInfo* s : t.seriesOrder())
            order += s == t.a ? 'a' : (s == t.b ? 'b' : 'c');
        EXPECT_EQ(order, c.order) << c.what;
        for (SeriesInfo* s : t.seriesOrder())
            EXPECT_NE(s->getProfile(), nullptr) << c.what;
    }
}

TEST(QXImageConfProfiles, AMovieSplitStudyIsOrderedByThePetCtLayout)
{
    TimedSeries t;
    ASSERT_NE(t.f.conf.profiles->petCtLayout, nullptr);
    t.layout->exists = true;
    t.layout->sortSeriesTime = true;  // not the layout in force
    ProfileLayout& pet = *t.f.conf.profiles->petCtLayout;
    pet.exists = true;
    pet.sortSeriesTime = true;
    pet.sortSeriesTimeOrder = 0;
    t.f.study.setMovieSplit(true);
    StudyInfo copy(StudyInfo::kSourceLocalStore);
    copy.copyFrom(t.f.study, false);
    EXPECT_TRUE(copy.isMovieSplit());
    t.f.conf.applyStudyProfile(&t.f.study, false);
    EXPECT_EQ(t.seriesOrder(), (std::vector<SeriesInfo*>{t.b, t.a, t.c}));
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
