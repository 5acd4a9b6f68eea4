// One display profile: its sections, the DETAIL keys, copies, merging a
// priority list and the key copy between settings files.

#include "image/LUTDataList.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayTagPart.h"

#include "ProfileFakes.h"
#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::unique_ptr<ProfileData> readProfile(const std::string& text, const std::string& name)
{
    auto ini = iniOf(text);
    auto profile = std::make_unique<ProfileData>(false);
    profile->read(*ini, name, false);
    return profile;
}

std::vector<std::string> sectionNames(const IniFileManager& ini)
{
    std::vector<std::string> names;
    ini.getSectionNames(names, "");
    return names;
}

TEST(ProfileData, ImageTypeIsDicomOnlyForTheExactWord)
{
    const struct {
        const char* line;
        int imageType;
    } cases[] = {{"ImageType=dicom\n", 1}, {"ImageType=DICOM\n", 0}, {"ImageType=dicom \n", 0},
                 {"ImageType=dicoms\n", 0}, {"ImageType=jpeg\n", 0}, {"", 0}};
    for (const auto& c : cases) {
        auto profile = readProfile(std::string("[PROFILE:CT:DETAIL]\n") + c.line, "CT");
        EXPECT_EQ(profile->imageType, c.imageType) << c.line;
        IniFileManager out;
        profile->write(out);
        EXPECT_EQ(out.getValue("PROFILE:CT:DETAIL", "ImageType", ""), c.imageType ? "dicom" : "jpeg") << c.line;
    }
}

TEST(ProfileData, NamedProfileReadsItsRuleAndFlags)
{
    auto profile = readProfile("[PROFILE:CT:X(indiv.):DETAIL]\n"
                               "ExactSubKey=true\nBODY_SUBKEY=HEAD|NECK\nPROTOCOL_SUBKEY=AX\nDEVICE_SUBKEY=D\n"
                               "INSTITUTION_SUBKEY=I\nAETITLE_SUBKEY=AE\nSERIESDESCRIPTION_SUBKEY=SD\n"
                               "STUDYDESCRIPTION_SUBKEY=ST\nANYSTUDYINFO_SUBKEY=ANY\n"
                               "ANYSTUDYINFOCOLUMNNAME_SUBKEY=Column\nANYSTUDYINFO_INDEX_SUBKEY=-7\n"
                               "GetTagInfoFile=true\nGetLUTData=true\nGetPresentation=true\nPutPresentation=true\n"
                               "PutCRatioOnly=true\nRecvBufferSize=-20\nIgnoreSelectionSameSlixe=true\n",
                               "CT:X(indiv.)");
    EXPECT_EQ(profile->name, "CT:X(indiv.)");
    EXPECT_TRUE(profile->exactSubKey);
    EXPECT_EQ(profile->getBodySubKey(), "HEAD|NECK");
    EXPECT_EQ(profile->getProtocolSubKey(), "AX");
    EXPECT_EQ(profile->getDeviceSubKey(), "D");
    EXPECT_EQ(profile->getInstitutionSubKey(), "I");
    EXPECT_EQ(profile->getAETitleSubKey(), "AE");
    EXPECT_EQ(profile->getSeriesDescriptionSubKey(), "SD");
    EXPECT_EQ(profile->getStudyDescriptionSubKey(), "ST");
    EXPECT_EQ(profile->getAnyStudyInfoSubKey(), "ANY");
    EXPECT_EQ(profile->anyStudyInfoColumnName, "Column");
    EXPECT_EQ(profile->anyStudyInfoIndex, -7);
    EXPECT_TRUE(profile->getTagInfoFile && profile->getLutData && profile->getPresentation &&
                profile->putPresentation && profile->putCRatioOnly && profile->ignoreSelectionSameSlice);
    EXPECT_EQ(profile->recvBufferSize, -20);

    auto missing = readProfile("", "CT");
    EXPECT_EQ(missing->recvBufferSize, -1);
    EXPECT_EQ(missing->anyStudyInfoIndex, -1);
    EXPECT_FALSE(missing->exactSubKey);
}

TEST(ProfileData, NamedPartsExistOnlyWhereTheirSectionSaysSo)
{
    auto profile = readProfile("[PROFILE:CT:LAYOUTINIT]\nEXIST=true\n[PROFILE:CT:RECON]\nEXIST=true\n"
                               "[PROFILE:CT:OVERLAY]\nEXIST=true\n[RECON]\nEXIST=true\n",
                               "CT");
    EXPECT_TRUE(profile->layout->exists);
    EXPECT_TRUE(profile->recon->exists);
    EXPECT_TRUE(profile->overlay->exist);
    EXPECT_FALSE(profile->scaling->exists);
    EXPECT_FALSE(profile->wwwlInit->exists);
    EXPECT_FALSE(profile->wwwlEdit->exists);
    EXPECT_FALSE(profile->fusion->exists);
    EXPECT_FALSE(profile->printOverlay->exist);
    EXPECT_FALSE(profile->mprOverlay->exist);
    EXPECT_EQ(profile->overlay->getCount(), 5);
    EXPECT_EQ(profile->printOverlay->getCount(), 1);
    EXPECT_EQ(profile->mprOverlay->getCount(), 1);
}

TEST(ProfileData, DefaultProfileHasEveryPartAndWritesNoRule)
{
    auto profile = readProfile("[PROFILE:DEFAULT:DETAIL]\nExactSubKey=true\nBODY_SUBKEY=HEAD\n"
                               "[RECON]\nMPVR_METHOD=mip\n[FUSION]\nTYPE=plus\n"
                               "[PROFILE:DEFAULT:RECON]\nMPVR_METHOD=average\n",
                               "");
    EXPECT_TRUE(profile->name.empty());
    EXPECT_FALSE(profile->exactSubKey);
    EXPECT_TRUE(profile->bodySubKey.empty());
    EXPECT_TRUE(profile->layout->exists && profile->scaling->exists && profile->wwwlInit->exists &&
                profile->wwwlEdit->exists && profile->recon->exists && profile->fusion->exists &&
                profile->overlay->exist && profile->printOverlay->exist && profile->mprOverlay->exist);
    EXPECT_EQ(profile->recon->method, ProfileRecon::methodMip);
    EXPECT_EQ(profile->fusion->type, ProfileFusion::fusionPlus);

    IniFileManager out;
    profile->write(out);
    const std::string text = out.toText();
    for (const char* key : {"ExactSubKey", "BODY_SUBKEY", "ANYSTUDYINFO_INDEX_SUBKEY", "EXIST="})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    EXPECT_EQ(out.getValue("RECON", "MPVR_METHOD", ""), "mip");
    EXPECT_EQ(out.getValue("FUSION", "TYPE", ""), "plus");
    EXPECT_FALSE(out.hasSection("PROFILE:DEFAULT:RECON"));
    EXPECT_FALSE(out.hasSection("PROFILE:DEFAULT:FUSION"));

    auto again = std::make_unique<ProfileData>(false);
    again->read(out, "", false);
    expectSameProfile(*profile, *again);
}

TEST(ProfileData, SectionsOfANamedProfile)
{
    auto profile = readProfile("", "MR:A:B");
    IniFileManager out;
    profile->write(out);
    const std::vector<std::string> expected = {
        "PROFILE:MR:A:B:LAYOUTINIT",   "PROFILE:MR:A:B:SCALING",      "PROFILE:MR:A:B:WWWLINIT",
        "PROFILE:MR:A:B:WWWLEDIT",     "PROFILE:MR:A:B:RECON",        "PROFILE:MR:A:B:FUSION",
        "PROFILE:MR:A:B:OVERLAY",      "PROFILE:MR:A:B:OVERLAY:1",    "PROFILE:MR:A:B:OVERLAY:2",
        "PROFILE:MR:A:B:OVERLAY:3",    "PROFILE:MR:A:B:OVERLAY:4",    "PROFILE:MR:A:B:PRINTOVERLAY",
        "PROFILE:MR:A:B:MPROVERLAY",   "PROFILE:MR:A:B:DETAIL"};
    std::vector<std::string> written;
    for (const std::string& name : sectionNames(out))
        if (name.rfind("PROFILE:", 0) == 0)
            written.push_back(name);
    EXPECT_EQ(written, expected);
    std::vector<std::string> keys;
    out.getKeyNames(keys, "PROFILE:MR:A:B:DETAIL", "");
    const std::vector<std::string> detailKeys = {
        "ExactSubKey", "BODY_SUBKEY", "PROTOCOL_SUBKEY", "DEVICE_SUBKEY", "INSTITUTION_SUBKEY", "AETITLE_SUBKEY",
        "SERIESDESCRIPTION_SUBKEY", "STUDYDESCRIPTION_SUBKEY", "ANYSTUDYINFO_SUBKEY",
        "ANYSTUDYINFOCOLUMNNAME_SUBKEY", "ANYSTUDYINFO_INDEX_SUBKEY", "ImageType", "GetTagInfoFile", "GetLUTData",
        "GetPresentation", "PutPresentation", "PutCRatioOnly", "RecvBufferSize", "IgnoreSelectionSameSlixe"};
    EXPECT_EQ(keys, detailKeys);
}

TEST(ProfileData, SubKeysInQuotesReadBackUnchanged)
{
    auto profile = readProfile("", "CT:X(indiv.)");
    profile->bodySubKey = "\"HEAD\"";
    IniFileManager out;
    profile->write(out);
    auto again = std::make_unique<ProfileData>(false);
    again->read(out, "CT:X(indiv.)", false);
    EXPECT_EQ(again->bodySubKey, "\"HEAD\"");
}

TEST(ProfileData, MprOverlayKindFollowsThePatientIdSwitch)
{
    const auto leftTop = [](bool pid) {
        auto ini = iniOf("");
        ProfileData profile(false);
        profile.read(*ini, "", pid);
        return profile.getMprOverlay()->positionText(OverlayData::leftTop);
    };
    EXPECT_EQ(leftTop(false).find("PATIENTID"), std::string::npos);
    EXPECT_NE(leftTop(true).find("PATIENTID"), std::string::npos);
}

TEST(ProfileData, CopyIsIndependentAndFollowsAbsentParts)
{
    auto source = readProfile("[PROFILE:CT:HEAD:LAYOUTINIT]\nEXIST=true\nFixDivide=4,4\n"
                              "[PROFILE:CT:HEAD:DETAIL]\nExactSubKey=true\nBODY_SUBKEY=B\nRecvBufferSize=9\n",
                              "CT:HEAD");
    auto copy = source->clone();
    expectSameProfile(*source, *copy);
    copy->layout->fixDivide = POINT{1, 1};
    EXPECT_EQ(source->layout->fixDivide.x, 4);

    // Parts absent in the source become absent in the copy.
    ProfileData partless(true);
    partless.name = "MR";
    copy->copy(partless);
    EXPECT_EQ(copy->name, "MR");
    EXPECT_FALSE(copy->layout || copy->scaling || copy->wwwlInit || copy->wwwlEdit || copy->recon || copy->fusion ||
                 copy->overlay || copy->printOverlay || copy->mprOverlay);

    // Onto itself: nothing changes.
    auto self = source->clone();
    self->copy(*self);
    expectSameProfile(*source, *self);
}

TEST(ProfileData, OverlayAccessorsAnswerNullWithoutTheirList)
{
    ProfileData partless(true);
    EXPECT_EQ(partless.getOverlay(0), nullptr);
    EXPECT_EQ(partless.getPrintOverlay(), nullptr);
    EXPECT_EQ(partless.getMprOverlay(), nullptr);
    ProfileData full(false);
    EXPECT_EQ(full.getOverlay(3), full.overlay->layouts[3].get());
    EXPECT_EQ(full.getOverlay(9), full.overlay->layouts[0].get());
    EXPECT_EQ(full.getPrintOverlay(), full.printOverlay->layouts[0].get());
}

TEST(ProfileData, MergeTakesEachPartFromTheFirstProfileThatHasIt)
{
    EXPECT_EQ(ProfileData::merge({}), nullptr);

    auto defaults = readProfile("[PROFILE:DEFAULT:LAYOUTINIT]\nFixDivide=3,2\n[RECON]\nMPVR_METHOD=mip\n", "");
    auto head = readProfile("[PROFILE:CT:HEAD:LAYOUTINIT]\nEXIST=true\nFixDivide=1,1\n"
                            "[PROFILE:CT:HEAD:DETAIL]\nGetPresentation=true\nRecvBufferSize=77\nImageType=dicom\n",
                            "CT:HEAD");
    auto ct = readProfile("[PROFILE:CT:LAYOUTINIT]\nEXIST=true\nFixDivide=2,2\n"
                          "[PROFILE:CT:RECON]\nEXIST=true\nMPVR_METHOD=average\n",
                          "CT");
    defaults->scaling.reset();  // a part that no profile supplies stays absent

    auto merged = ProfileData::merge({head.get(), ct.get(), defaults.get()});
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->name.empty());
    EXPECT_EQ(merged->layout->fixDivide.x, 1);
    EXPECT_EQ(merged->recon->method, ProfileRecon::methodAverage);
    EXPECT_EQ(merged->scaling, nullptr);
    ASSERT_NE(merged->fusion, nullptr);
    EXPECT_TRUE(merged->fusion->exists);
    EXPECT_TRUE(merged->overlay->exist);
    EXPECT_EQ(merged->imageType, ProfileData::formatDicom);
    EXPECT_TRUE(merged->getPresentation);
    EXPECT_EQ(merged->recvBufferSize, 77);
    EXPECT_EQ(merged->anyStudyInfoIndex, -1);

    // Only a layout part, then the default profile.
    auto one = ProfileData::merge({head.get(), defaults.get()});
    EXPECT_EQ(one->layout->fixDivide.x, 1);
    EXPECT_EQ(one->recon->method, ProfileRecon::methodMip);
    // The merged parts are copies.
    one->layout->fixDivide.x = 5;
    EXPECT_EQ(head->layout->fixDivide.x, 1);
}

TEST(ProfileData, CopyKeysCopiesTheImportedKeysOnly)
{
    auto source = iniOf("[PROFILE:CT:LAYOUTINIT]\nLayoutType=study\nSkipSeries=4\n"
                        "[PROFILE:CT:SCALING]\nScalingType=real\n"
                        "[PROFILE:CT:WWWLINIT]\nWWWLType=custom\n"
                        "[PROFILE:CT:WWWLEDIT]\nEXIST=true\n"
                        "[PROFILE:CT:OVERLAY]\nLeftTop=PATIENTID\n"
                        "[PROFILE:CT:PRINTOVERLAY]\nLeftTop=PATIENTNAME\n"
                        "[PROFILE:CT:MPROVERLAY]\nLeftTop=STUDYDATE\n"
                        "[PROFILE:CT:RECON]\nMPVR_METHOD=mip\n"
                        "[PROFILE:CT:DETAIL]\nImageType=dicom\nGetTagInfoFile=true\nGetLUTData=\n"
                        "ExactSubKey=true\nRecvBufferSize=5\n");
    auto target = iniOf("[PROFILE:CT:DETAIL]\nGetLUTData=true\n");
    ProfileData::copyKeys(*target, *source, "CT");
    EXPECT_EQ(target->getValue("PROFILE:CT:LAYOUTINIT", "LayoutType", ""), "study");
    EXPECT_FALSE(target->hasKey("PROFILE:CT:LAYOUTINIT", "SkipSeries"));
    EXPECT_EQ(target->getValue("PROFILE:CT:SCALING", "ScalingType", ""), "real");
    EXPECT_EQ(target->getValue("PROFILE:CT:WWWLINIT", "WWWLType", ""), "custom");
    EXPECT_EQ(target->getValue("PROFILE:CT:WWWLEDIT", "EXIST", ""), "true");
    EXPECT_EQ(target->getValue("PROFILE:CT:OVERLAY", "LeftTop", ""), "PATIENTID");
    EXPECT_EQ(target->getValue("PROFILE:CT:PRINTOVERLAY", "LeftTop", ""), "PATIENTNAME");
    EXPECT_FALSE(target->hasSection("PROFILE:CT:MPROVERLAY"));
    EXPECT_FALSE(target->hasSection("PROFILE:CT:RECON"));
    EXPECT_EQ(target->getValue("PROFILE:CT:DETAIL", "ImageType", ""), "dicom");
    EXPECT_EQ(target->getValue("PROFILE:CT:DETAIL", "GetTagInfoFile", ""), "true");
    EXPECT_EQ(target->getValue("PROFILE:CT:DETAIL", "GetLUTData", ""), "true");  // empty source value
    EXPECT_FALSE(target->hasKey("PROFILE:CT:DETAIL", "ExactSubKey"));
    EXPECT_FALSE(target->hasKey("PROFILE:CT:DETAIL", "RecvBufferSize"));

    // An empty source changes nothing; the default profile's word is DEFAULT.
    auto empty = iniOf("");
    auto untouched = iniOf("[PROFILE:DEFAULT:DETAIL]\nImageType=jpeg\n");
    const std::string before = untouched->toText();
    ProfileData::copyKeys(*untouched, *empty, "");
    EXPECT_EQ(untouched->toText(), before);
    auto defaults = iniOf("[PROFILE:DEFAULT:DETAIL]\nImageType=dicom\n");
    ProfileData::copyKeys(*untouched, *defaults, "");
    EXPECT_EQ(untouched->getValue("PROFILE:DEFAULT:DETAIL", "ImageType", ""), "dicom");
}

TEST(ProfileData, DisableAllPartsAndPrepare)
{
    auto profile = readProfile("[PROFILE:DEFAULT:SCALING]\nScalingType=real\nScalingRate=100\n"
                               "[PROFILE:DEFAULT:WWWLINIT]\nColorLUT=2 PET\n",
                               "");
    LUTDataList luts;
    luts.addBuiltIn(false);
    profile->prepare(nullptr, luts, 1.5);
    EXPECT_EQ(profile->scaling->appliedScalingRate(), 150);
    ASSERT_NE(profile->wwwlInit->colorLutEntry, nullptr);
    profile->disableAllParts();
    EXPECT_FALSE(profile->layout->exists || profile->scaling->exists || profile->wwwlInit->exists ||
                 profile->wwwlEdit->exists || profile->recon->exists || profile->fusion->exists ||
                 profile->overlay->exist || profile->printOverlay->exist || profile->mprOverlay->exist);
    ProfileData partless(true);
    partless.disableAllParts();
    partless.prepare(nullptr, LUTDataList(), 2);
}

} // namespace
