// The display profile lookups on real study records.

#include "model/SeriesInfo.h"
#include "settings/IniFileManager.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"

#include "StudyTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ProfileList> listOf(const std::string& text)
{
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));
    auto list = std::make_unique<ProfileList>();
    list->load(ini);
    return list;
}

std::unique_ptr<StudyInfo> ctStudy(int seriesCount)
{
    auto study = makeStudy(StudyInfo::kSourceMedia,
                           {{27, "CT"}, {28, "HEAD"}, {43, "SCANNER"}, {77, "BRAIN ROUTINE"}, {90, "TRIAL-7"},
                            {124, "CT_AE"}, {125, "NORTH HOSPITAL"}},
                           false);
    for (int i = 0; i < seriesCount; ++i)
        study->addChild(new SeriesInfo(study.get(), false));
    return study;
}

TEST(StudyProfileView, StudyLookupsReadTheStudyRecord)
{
    const auto list = listOf("[PROFILE]\nLIST=CT:HEAD,CT:BRAIN ROUTINE,CT:T(indiv.),CT\n"
                             "[PROFILE:CT:HEAD:LAYOUTINIT]\nEXIST=true\nFixDivide=1,1\n"
                             "[PROFILE:CT:BRAIN ROUTINE:DETAIL]\nExactSubKey=true\n"
                             "[PROFILE:CT:T(indiv.):DETAIL]\nANYSTUDYINFO_SUBKEY=TRIAL\nANYSTUDYINFO_INDEX_SUBKEY=90\n"
                             "[PROFILE:CT:T(indiv.):LAYOUTINIT]\nEXIST=true\nFixDivide=2,1\n");
    const auto study = ctStudy(2);
    // The exact match on the study description wins over the earlier substring match.
    EXPECT_EQ(list->findForStudy(study.get()), list->findByName("CT:BRAIN ROUTINE"));
    // Among profiles with a layout, the first substring match.
    EXPECT_EQ(list->findForImage(study.get()), list->findByName("CT:HEAD")->layout.get());

    // The freely chosen column 90 of the record.
    const auto trial = listOf("[PROFILE]\nLIST=CT:T(indiv.)\n"
                              "[PROFILE:CT:T(indiv.):DETAIL]\nANYSTUDYINFO_SUBKEY=TRIAL\n"
                              "ANYSTUDYINFO_INDEX_SUBKEY=90\n");
    EXPECT_EQ(trial->findForStudy(study.get()), trial->findByName("CT:T(indiv.)"));
    study->setValueString(90, "OTHER");
    EXPECT_EQ(trial->findForStudy(study.get()), trial->defaultProfile.get());
}

TEST(StudyProfileView, PetStudiesAndStudiesWithoutSeries)
{
    const auto list = listOf("[PROFILE]\nLIST=CT\n[PROFILE:CT:LAYOUTINIT]\nEXIST=true\n");
    const auto empty = ctStudy(0);
    EXPECT_EQ(list->findForImage(empty.get()), nullptr);
    EXPECT_EQ(list->findForStudy(empty.get()), nullptr);

    const auto pet = ctStudy(2);
    pet->setPetCt(true);
    EXPECT_EQ(list->findForImage(pet.get()), list->petCtLayout.get());
    EXPECT_EQ(list->findForStudy(pet.get()), nullptr);
    pet->setPetCt(false);
    pet->setPetMr(true);
    EXPECT_EQ(list->findForImage(pet.get()), list->petMrLayout.get());

    // Without site profiles: the default layout, one stack per series on 3 x 2.
    const auto none = listOf("");
    const auto study = ctStudy(3);
    const ProfileLayout* layout = none->findForImage(study.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->layoutType, ProfileLayout::layoutSeries);
    EXPECT_EQ(layout->fixDivide.x, 3);
    EXPECT_EQ(layout->fixDivide.y, 2);
    EXPECT_EQ(none->findForStudy(study.get()), none->defaultProfile.get());
}

} // namespace
