// Without site profiles every study and series still gets a working
// profile: one stack per series on a fixed 3x2 grid, the image's own window
// and the default corner texts.

#include "settings/profile/OverlayData.h"
#include "settings/profile/ProfileList.h"

#include "ProfileFakes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A generated study: its series of one modality each, one image per series.
struct GeneratedStudy {
    FakeStudy study;
    std::vector<std::unique_ptr<FakeImage>> images;
    std::vector<std::unique_ptr<FakeSeries>> series;

    GeneratedStudy(const std::string& modality, const std::vector<std::string>& descriptions)
    {
        study.columns = {{27, modality}, {28, "HEAD"}, {43, "SCANNER"}, {77, "ROUTINE"}};
        study.seriesCount = static_cast<int>(descriptions.size());
        for (const std::string& description : descriptions) {
            auto image = std::make_unique<FakeImage>();
            image->attrs = {{45, modality}, {44, "HEAD"}, {61, description}};
            image->study = &study;
            auto s = std::make_unique<FakeSeries>();
            s->columns = {{3, modality}, {2, "HEAD"}, {8, description}};
            s->image = image.get();
            s->study = &study;
            images.push_back(std::move(image));
            series.push_back(std::move(s));
        }
    }
};

void expectWorkingDefault(const ProfileList& list)
{
    const GeneratedStudy ct("CT", {"SCOUT", "AXIAL 5mm", "AXIAL 1mm"});
    const GeneratedStudy mr("MR", {"T1 SAG", "T2 AX", "FLAIR"});
    for (const GeneratedStudy* g : {&ct, &mr}) {
        SCOPED_TRACE(g->study.columns.at(27));
        const ProfileLayout* layout = list.findForImage(&g->study);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->layoutType, ProfileLayout::layoutSeries);
        EXPECT_EQ(layout->autoDivide, ProfileLayout::divideFix);
        EXPECT_EQ(layout->fixDivide.x, 3);
        EXPECT_EQ(layout->fixDivide.y, 2);
        EXPECT_NE(list.findForStudy(&g->study), nullptr);
        for (std::size_t i = 0; i < g->series.size(); ++i) {
            EXPECT_NE(list.findProfileForImage(g->images[i].get()), nullptr);
            std::unique_ptr<ProfileData> profile = list.buildSeriesProfile(g->series[i].get());
            ASSERT_NE(profile, nullptr);
            ASSERT_TRUE(profile->layout && profile->scaling && profile->wwwlInit && profile->wwwlEdit &&
                        profile->recon && profile->fusion && profile->overlay && profile->printOverlay &&
                        profile->mprOverlay);
            EXPECT_EQ(profile->layout->layoutType, ProfileLayout::layoutSeries);
            EXPECT_EQ(profile->layout->fixDivide.x, 3);
            EXPECT_EQ(profile->layout->fixDivide.y, 2);
            EXPECT_EQ(profile->wwwlInit->wwwlType, ProfileWWWLInit::sourceUseTag);
            // The read defaults, not those of the part constructors.
            EXPECT_EQ(profile->scaling->expandInterpolateMode, ProfileScaling::interpolateCubic);
            EXPECT_GT(profile->scaling->cacheImageBytes, 0);
            const OverlayData* overlay = profile->getOverlay(0);
            ASSERT_NE(overlay, nullptr);
            EXPECT_NE(overlay->positionText(OverlayData::leftBottom).find("PATIENTID"), std::string::npos);
            EXPECT_NE(overlay->positionText(OverlayData::rightBottom).find("WINDOWWIDTH"), std::string::npos);
            ASSERT_NE(profile->getMprOverlay(), nullptr);
            EXPECT_FALSE(profile->getMprOverlay()->positionText(OverlayData::leftTop).empty());
            // The windowing presets of the default profile.
            EXPECT_TRUE(profile->wwwlEdit->presets[0].valid);
        }
    }
}

class ProfileDefault : public TempDirTest {};

TEST_F(ProfileDefault, ANewListWorks)
{
    const ProfileList list;
    expectWorkingDefault(list);
}

TEST_F(ProfileDefault, WithoutAViewerSettingsFile)
{
    IniFileManager ini;
    EXPECT_FALSE(ini.openFile((tmp / "QXUser.ini").c_str(), 0));
    ProfileList list;
    list.load(ini);
    expectWorkingDefault(list);
}

TEST_F(ProfileDefault, WithAViewerSettingsFileWithoutProfiles)
{
    const auto path = tmp.write("QXUser.ini", "[MODE]\nAUTOSAVE:TIME=5\n[MPR]\nPID_OVERLAY=true\n");
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(path.c_str(), 0));
    ProfileList list;
    list.mprPidOverlay = ini.getBool("MPR", "PID_OVERLAY", false);
    list.load(ini);
    EXPECT_TRUE(list.empty());
    expectWorkingDefault(list);
}

TEST_F(ProfileDefault, SitesWithProfilesForOtherModalitiesKeepTheDefault)
{
    const auto path = tmp.write("QXUser.ini", "[PROFILE]\nLIST=US,XA:HEAD\n[PROFILE:US:LAYOUTINIT]\nEXIST=true\n"
                                              "FixDivide=1,1\n");
    IniFileManager ini;
    ASSERT_TRUE(ini.openFile(path.c_str(), 0));
    ProfileList list;
    list.load(ini);
    expectWorkingDefault(list);
}

} // namespace
