// The profile store: loading, saving and reloading a site's viewer settings,
// the default profile's sections, the PET layouts, names and the key copy.

#include "TestSource.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/ProfileList.h"

#include "ProfileFakes.h"
#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

namespace {

const std::string kFixture = std::string(testSourceDir()) + "/tests/settings/profile/data/viewer-profiles.ini";
const std::vector<std::string> kFixtureNames = {"CT:HEAD", "CT:HEAD|NECK(indiv.)", "SC:CT", "CT", "PT", "",
                                                "ct:head"};

std::unique_ptr<IniFileManager> openIni(const std::string& path)
{
    auto ini = std::make_unique<IniFileManager>();
    EXPECT_TRUE(ini->openFile(path.c_str(), 0)) << path;
    return ini;
}

std::vector<std::string> namesOf(const ProfileList& list)
{
    std::vector<std::string> names;
    for (const ProfileData* p : list)
        names.push_back(p->name);
    return names;
}

void expectSameList(const ProfileList& a, const ProfileList& b)
{
    ASSERT_EQ(namesOf(a), namesOf(b));
    for (std::size_t i = 0; i < a.size(); ++i)
        expectSameProfile(*a[i], *b[i]);
    ASSERT_TRUE(a.defaultProfile && b.defaultProfile);
    expectSameProfile(*a.defaultProfile, *b.defaultProfile);
    ASSERT_TRUE(a.petCtLayout && b.petCtLayout && a.petMrLayout && b.petMrLayout);
    EXPECT_EQ(*a.petCtLayout, *b.petCtLayout);
    EXPECT_EQ(*a.petMrLayout, *b.petMrLayout);
    EXPECT_EQ(a.noDistinctCapital, b.noDistinctCapital);
}

// Counts the writes of every key and the removals of every section.
class CountingIni : public IniFileManager {
public:
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override
    {
        ++writes[{section, key}];
        return IniFileManager::setValue(section, key, value);
    }
    bool removeSection(const std::string& section, bool keysOnly) override
    {
        ++removals[section];
        return IniFileManager::removeSection(section, keysOnly);
    }
    std::map<std::pair<std::string, std::string>, int> writes;
    std::map<std::string, int> removals;
};

bool isDefaultSection(const std::string& section)
{
    return section.rfind("PROFILE:DEFAULT:", 0) == 0 || section == "RECON" || section == "FUSION" ||
           section.rfind("RECON:", 0) == 0 || section.rfind("FUSION:", 0) == 0;
}

std::string logText(const TempDir& dir)
{
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        log += TempDir::read(entry.path());
    return log;
}

class ProfileStore : public TempDirTest {};

TEST_F(ProfileStore, FixtureLoadsEveryListedProfileInOrder)
{
    auto ini = openIni(kFixture);
    ProfileList list;
    list.load(*ini);
    EXPECT_EQ(namesOf(list), kFixtureNames);
    EXPECT_TRUE(list.noDistinctCapital);
    EXPECT_EQ(list.defaultProfile->imageType, ProfileData::formatDicom);
    EXPECT_EQ(list.defaultProfile->scaling->cacheImageBytes, 4096);
    EXPECT_EQ(list.findByName("CT:HEAD")->wwwlInit->wwwlType, ProfileWWWLInit::sourceCustom);
    EXPECT_TRUE(list.findByName("CT:HEAD")->getPresentation);
    EXPECT_EQ(list.findByName("CT:HEAD|NECK(indiv.)")->bodySubKey, "HEAD|NECK");
    EXPECT_TRUE(list.findByName("SC:CT")->overlay->exist);
    EXPECT_EQ(list.findByName("CT")->recvBufferSize, 65536);
    EXPECT_TRUE(list.findByName("ct:head")->exactSubKey);
    // The PT profile's layout serves PET-CT studies while PETCT_LAYOUTINIT has no EXIST.
    EXPECT_EQ(*list.petCtLayout, *list.findByName("PT")->layout);
    EXPECT_EQ(list.petCtLayout->layoutType, ProfileLayout::layoutCustom);
    EXPECT_TRUE(list.petMrLayout->exists);
    // The empty name reads the default profile's sections.
    const ProfileData* empty = list[5];
    EXPECT_TRUE(empty->name.empty());
    EXPECT_EQ(empty->imageType, ProfileData::formatDicom);
    EXPECT_TRUE(empty->layout->exists);
}

TEST_F(ProfileStore, LoadSaveAndReloadGiveEqualProfiles)
{
    auto ini = openIni(kFixture);
    ProfileList first;
    first.load(*ini);
    IniFileManager saved;
    first.save(saved);
    const std::string path = (tmp / "QXUser.ini").string();
    ASSERT_TRUE(saved.save(path.c_str(), 0, 0));

    ProfileList second;
    second.load(*openIni(path));
    expectSameList(first, second);
    EXPECT_EQ(saved.getValue("PROFILE", "LIST", ""), "CT:HEAD,CT:HEAD|NECK(indiv.),SC:CT,CT,PT,,ct:head");
    EXPECT_EQ(saved.getValue("PETCT_LAYOUTINIT", "EXIST", ""), "true");
}

TEST_F(ProfileStore, ASecondSaveOfAnUnchangedListLeavesTheFileAsTheFirstWroteIt)
{
    const std::string path = (tmp / "QXUser.ini").string();
    std::filesystem::copy_file(kFixture, path);
    {
        auto ini = openIni(path);
        ProfileList list;
        list.load(*ini);
        list.save(*ini);
        ASSERT_TRUE(ini->save(nullptr, 0, 0));
    }
    const std::string firstBytes = TempDir::read(path);
    {
        auto ini = openIni(path);
        ProfileList list;
        list.load(*ini);
        list.save(*ini);
        list.save(*ini);
        ASSERT_TRUE(ini->save(nullptr, 0, 0));
    }
    EXPECT_EQ(TempDir::read(path), firstBytes);
}

TEST_F(ProfileStore, TheDefaultProfileIsWrittenOnceAndItsEditsSurvive)
{
    auto ini = openIni(kFixture);
    ProfileList list;
    list.load(*ini);
    list.defaultProfile->layout->fixDivide = POINT{5, 4};
    list.defaultProfile->getLutData = true;
    list.defaultProfile->recon->method = ProfileRecon::methodMinip;

    CountingIni counted;
    list.save(counted);
    int defaultKeys = 0;
    for (const auto& [where, count] : counted.writes) {
        if (!isDefaultSection(where.first))
            continue;
        ++defaultKeys;
        EXPECT_EQ(count, 1) << where.first << " " << where.second;
    }
    EXPECT_GT(defaultKeys, 50);
    for (const auto& [section, count] : counted.removals) {
        if (isDefaultSection(section)) {
            EXPECT_LE(count, 1) << section;
        }
    }

    // Saved over the file it came from, and read again.
    list.save(*ini);
    ProfileList reloaded;
    reloaded.load(*ini);
    EXPECT_EQ(reloaded.defaultProfile->layout->fixDivide.x, 5);
    EXPECT_EQ(reloaded.defaultProfile->layout->fixDivide.y, 4);
    EXPECT_TRUE(reloaded.defaultProfile->getLutData);
    EXPECT_EQ(reloaded.defaultProfile->recon->method, ProfileRecon::methodMinip);
    EXPECT_EQ(namesOf(reloaded), kFixtureNames);
    EXPECT_EQ(reloaded[5]->layout->fixDivide.x, 5);
}

TEST_F(ProfileStore, AnEmptyNameIsKeptInTheListAndLogged)
{
    const struct {
        const char* list;
        std::size_t count;
    } cases[] = {{"CT,,MR", 3}, {",CT", 2}, {"CT,", 2}, {",", 2}, {",,", 3}};
    Logger logger(Logger::kDebug, tmp.path().c_str(), "profile", 0);
    for (const auto& c : cases) {
        IniFile::setLogger(&logger);
        ProfileList list;
        list.load(*iniOf(std::string("[PROFILE]\nLIST=") + c.list + "\n"));
        IniFile::setLogger(nullptr);
        EXPECT_EQ(list.size(), c.count) << c.list;
        IniFileManager saved;
        list.save(saved);
        EXPECT_EQ(saved.getValue("PROFILE", "LIST", "<missing>"), c.list);
        EXPECT_FALSE(saved.hasSection("PROFILE::DETAIL")) << c.list;
    }
    const std::string log = logText(tmp);
    EXPECT_NE(log.find("empty name"), std::string::npos) << log;

    ProfileList quiet;
    IniFile::setLogger(&logger);
    quiet.load(*iniOf("[PROFILE]\nLIST=CT\n"));
    IniFile::setLogger(nullptr);
    const auto warnings = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = text.find("empty name", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };
    EXPECT_EQ(warnings(logText(tmp)), warnings(log));
}

TEST_F(ProfileStore, AtMostAThousandProfilesAreReadAndTheCutIsLogged)
{
    std::string names;
    for (int i = 0; i < static_cast<int>(ProfileList::kMaxProfiles) + 5; ++i)
        names += (i ? ",MR:" : "MR:") + std::to_string(i);
    Logger logger(Logger::kDebug, tmp.path().c_str(), "profile", 0);
    IniFile::setLogger(&logger);
    ProfileList list;
    list.load(*iniOf("[PROFILE]\nLIST=" + names + "\n"));
    IniFile::setLogger(nullptr);
    EXPECT_EQ(list.size(), ProfileList::kMaxProfiles);
    EXPECT_EQ(list.back()->name, "MR:999");
    EXPECT_NE(logText(tmp).find("1005 profiles"), std::string::npos) << logText(tmp);
}

TEST(ProfileListStore, WithoutAListOnlyTheDefaultAndThePetLayoutsLoad)
{
    ProfileList list;
    list.load(*iniOf("[PROFILE:CT:DETAIL]\nImageType=dicom\n"));
    EXPECT_TRUE(list.empty());
    ASSERT_NE(list.defaultProfile, nullptr);
    EXPECT_TRUE(list.petCtLayout->exists);
    EXPECT_TRUE(list.petMrLayout->exists);
    EXPECT_FALSE(list.noDistinctCapital);
    IniFileManager saved;
    list.save(saved);
    EXPECT_EQ(saved.getValue("PROFILE", "LIST", "<missing>"), "");
    EXPECT_EQ(saved.getValue("PROFILE", "NO_DISTINCT_CAPITAL", ""), "false");
}

TEST(ProfileListStore, NamesAreNotTrimmed)
{
    ProfileList list;
    list.load(*iniOf("[PROFILE]\nLIST=CT, MR\n"));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"CT", " MR"}));
}

TEST(ProfileListStore, AListedPtProfileGivesThePetCtLayoutUntilItHasItsOwn)
{
    auto ini = iniOf("[PROFILE]\nLIST=PT\n[PROFILE:PT:LAYOUTINIT]\nEXIST=true\nFixDivide=4,1\n"
                     "[PETCT_LAYOUTINIT]\nEXIST=false\nFixDivide=2,2\n");
    ProfileList list;
    list.load(*ini);
    EXPECT_EQ(list.petCtLayout->fixDivide.x, 4);
    list.save(*ini);
    EXPECT_EQ(ini->getValue("PETCT_LAYOUTINIT", "EXIST", ""), "true");
    // From now on the PET-CT layout is read from its own section.
    ini->setValue("PROFILE:PT:LAYOUTINIT", "FixDivide", "6,1");
    list.load(*ini);
    EXPECT_EQ(list.petCtLayout->fixDivide.x, 4);
    EXPECT_EQ(list.findByName("PT")->layout->fixDivide.x, 6);

    // Neither another letter case nor a disabled layout takes part.
    for (const char* text : {"[PROFILE]\nLIST=pt\n[PROFILE:pt:LAYOUTINIT]\nEXIST=true\nFixDivide=4,1\n",
                             "[PROFILE]\nLIST=PT\n[PROFILE:PT:LAYOUTINIT]\nFixDivide=4,1\n"}) {
        ProfileList other;
        other.load(*iniOf(text));
        EXPECT_EQ(other.petCtLayout->fixDivide.x, 3) << text;
        EXPECT_TRUE(other.petCtLayout->exists);
    }
}

TEST(ProfileListStore, FindAndRemoveByExactName)
{
    ProfileList list;
    list.load(*iniOf("[PROFILE]\nLIST=CT,MR,CT,ct\nNO_DISTINCT_CAPITAL=true\n"));
    EXPECT_EQ(list.findByName("CT"), list[0]);
    EXPECT_EQ(list.findByName("ct"), list[3]);
    EXPECT_EQ(list.findByName("Ct"), nullptr);
    list.removeByName("CT");
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"MR", "CT", "ct"}));
    list.removeByName("US");
    EXPECT_EQ(list.size(), 3u);
}

TEST(ProfileListStore, ConstructionGivesTheDefaultsOfAnEmptyFile)
{
    ProfileList made;
    ProfileList loaded;
    loaded.load(*iniOf(""));
    expectSameList(made, loaded);
    EXPECT_TRUE(made.empty());
    made.mprPidOverlay = true;
    made.noDistinctCapital = true;
    made.push_back(new ProfileData(false));
    made.clear();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(made.defaultProfile, nullptr);
    EXPECT_EQ(made.petCtLayout, nullptr);
    EXPECT_EQ(made.petMrLayout, nullptr);
    EXPECT_FALSE(made.noDistinctCapital);
    EXPECT_TRUE(made.mprPidOverlay);
    // Without a default profile nothing of it is written.
    IniFileManager saved;
    made.save(saved);
    EXPECT_FALSE(saved.hasSection("PROFILE:DEFAULT:DETAIL"));
}

TEST(ProfileListStore, MprPidOverlayReachesEveryProfile)
{
    ProfileList list;
    list.mprPidOverlay = true;
    list.load(*iniOf("[PROFILE]\nLIST=CT\n"));
    EXPECT_NE(list.defaultProfile->getMprOverlay()->positionText(0).find("PATIENTID"), std::string::npos);
}

TEST(ProfileListStore, CopyKeysTakesTheDefaultProfileTheListAndEachListedProfile)
{
    auto source = iniOf("[PROFILE]\nLIST=CT,MR\nNO_DISTINCT_CAPITAL=true\n"
                        "[PROFILE:DEFAULT:DETAIL]\nImageType=dicom\n"
                        "[PROFILE:CT:SCALING]\nScalingType=real\n"
                        "[PROFILE:MR:DETAIL]\nGetLUTData=true\n"
                        "[PETCT_LAYOUTINIT]\nEXIST=true\n");
    auto target = iniOf("[PROFILE]\nLIST=US\n");
    ProfileList::copyKeys(*target, *source);
    EXPECT_EQ(target->getValue("PROFILE", "LIST", ""), "CT,MR");
    EXPECT_EQ(target->getValue("PROFILE:DEFAULT:DETAIL", "ImageType", ""), "dicom");
    EXPECT_EQ(target->getValue("PROFILE:CT:SCALING", "ScalingType", ""), "real");
    EXPECT_EQ(target->getValue("PROFILE:MR:DETAIL", "GetLUTData", ""), "true");
    EXPECT_FALSE(target->hasKey("PROFILE", "NO_DISTINCT_CAPITAL"));
    EXPECT_FALSE(target->hasSection("PETCT_LAYOUTINIT"));

    // An empty list is copied too.
    ProfileList::copyKeys(*target, *iniOf(""));
    EXPECT_EQ(target->getValue("PROFILE", "LIST", "<missing>"), "");
}

} // namespace
