#include "settings/profile/SubseriesSettings.h"

#include "LogCapture.h"
#include "ProfileFakes.h"
#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "settings/profile/SubseriesSeriesView.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

using FOR_SUBSERIES_STILLIMAGE::KeyData;
using FOR_SUBSERIES_STILLIMAGE::ProfileDataForStillImage;
using FOR_SUBSERIES_STILLIMAGE::ProfileListForStillImage;

namespace {

// The keys of a section in stored order, one "KEY=value" line each.
std::string sectionText(const IniFile& ini, const std::string& section)
{
    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, "");
    std::string text;
    for (const std::string& key : keys)
        text += key + "=" + ini.getValue(section, key, "") + "\n";
    return text;
}

// A complete converted profile section.
struct Converted {
    std::string modality;
    std::string protocol;
    bool secondary = false;
    bool enable = true;
    int key = 0;
    // The legacy options, or the constructor's defaults.
    bool options = false;

    std::string text(bool dynamicSplit, double accid, double range, bool toshiba) const
    {
        const auto b = [](bool v) { return std::string(v ? "true" : "false"); };
        std::string t = "MODALITY=" + modality + "\nBODY_PART=\nDEVICE_NAME=\nAETITLE=\nPROTOCOLNAME=" + protocol +
                        "\nINSTITUTION=\nSERIES_DESCRIPTION=\nSECONDARY=" + b(secondary) +
                        "\nEXACT_SUBKEY=false\nENABLE_SUBSERIES=" + b(enable) + "\nSUBSERIES_KEY=" +
                        std::to_string(key) + "\n";
        t += "NOSUBSERIES_DIFFRANGE_IMAGEPOSITION=" + IniFile::formatDouble(options ? range : 0) + "\n";
        t += "DONT_SUBSERIES_DIFFANGLE=false\n";
        t += "DONT_SUBSERIES_DIFFANGLE_ACCID=" + IniFile::formatDouble(options ? accid : 0) + "\n";
        t += "SUBSERIES_SPLITSCOUT=false\nTOSHIBA=" + b(options && toshiba) +
             "\nDYNAMICSPLIT=" + b(options && dynamicSplit) + "\n";
        return t;
    }
};

struct LegacyFixture {
    const char* name;
    const char* subseries;
    bool dynamicSplit;
    double accid;
    double range;
    bool toshiba;
    int defaultKey;
    bool mammoSplit;
    std::vector<Converted> profiles;
};

TEST(SubseriesSettings, LegacyKeysBecomeCompleteProfileSections)
{
    const LegacyFixture fixtures[] = {
        {"everything",
         "USE_IMAGEPOSITION=true\nUSE_IMAGETIME=true\nIMAGETIME_MODALITY=XA/US\n"
         "IMAGEPOSITION_MODALITY=CT/US/MR/MG/XA\nSUBSERIES_EACHIMAGE_MODALITY=MG/US\nLIMIT_SUBSERIES=HEAD/NECK\n"
         "DONT_SUBSERIES=SCOUT\nDONT_SUBSERIES_SECONDARY=true\nDYNAMICSPLIT=true\n"
         "DONT_SUBSERIES_DIFFANGLE_ACCID=0.5\nNOSUBSERIES_DIFFRANGE_IMAGEPOSITION=2.5\n",
         true, 0.5, 2.5, true, 0, true,
         {
             {"US", "", false, true, 3, false},
             {"*", "HEAD|NECK", false, true, 0, true},
             {"*", "SCOUT", false, false, 0, false},
             {"*", "", true, false, 0, false},
             {"XA", "", false, true, 2, true},
             {"CT", "", false, true, 1, true},
             {"MR", "", false, true, 1, true},
         }},
        {"no time modalities",
         "USE_IMAGEPOSITION=true\nUSE_IMAGETIME=true\nIMAGEPOSITION_MODALITY=CT\nLIMIT_SUBSERIES=A/B\n"
         "TOSHIBA=false\n",
         false, 0.1, 0, false, 2, false,
         {
             {"*", "A|B", false, true, 2, true},
         }},
        {"positions only, mammography",
         "USE_IMAGEPOSITION=true\nSUBSERIES_EACHIMAGE_MODALITY=MG\nIMAGETIME_MODALITY=US\n",
         false, 0.1, 0, true, 1, true, {}},
    };
    for (const LegacyFixture& f : fixtures) {
        auto ini = iniOf(std::string("[SUBSERIES]\n") + f.subseries);
        SubseriesSettings settings;
        EXPECT_TRUE(settings.convertLegacySettings(*ini)) << f.name;
        Converted defaults{"", "", false, true, f.defaultKey, true};
        EXPECT_EQ(sectionText(*ini, "PROFILE_STILLIMAGE:DEFAULT"),
                  defaults.text(f.dynamicSplit, f.accid, f.range, f.toshiba))
            << f.name;
        EXPECT_EQ(ini->getInt("PROFILE_STILLIMAGE", "TOTAL", -1, 0, 0), static_cast<int>(f.profiles.size()))
            << f.name;
        for (std::size_t i = 0; i < f.profiles.size(); ++i)
            EXPECT_EQ(sectionText(*ini, "PROFILE_STILLIMAGE:" + std::to_string(i + 1)),
                      f.profiles[i].text(f.dynamicSplit, f.accid, f.range, f.toshiba))
                << f.name << " profile " << i + 1;
        EXPECT_FALSE(ini->hasSection("PROFILE_STILLIMAGE:" + std::to_string(f.profiles.size() + 1))) << f.name;
        EXPECT_EQ(ini->getBool("MAMMOGRAPH", "SPLIT_BY_SOPINSTANCEUID", false), f.mammoSplit) << f.name;
        EXPECT_EQ(ini->getString("SUBSERIES", "USE_IMAGEPOSITION", ""), "true") << "legacy keys stay";
    }
}

TEST(SubseriesSettings, TheConversionRunsOnceAndNotWhenSubseriesAreOff)
{
    auto ini = iniOf("[SUBSERIES]\nSUBSERIES_EACHIMAGE_MODALITY=US\n");
    SubseriesSettings first;
    first.read(*ini);
    EXPECT_TRUE(first.stillImageProfiles.defaultProfileData().enableSubseries);
    ASSERT_EQ(first.stillImageProfiles.numberedProfiles().size(), 1u);
    const std::string once = ini->toText();
    SubseriesSettings second;
    EXPECT_FALSE(second.convertLegacySettings(*ini));
    second.read(*ini);
    EXPECT_EQ(ini->toText(), once);
    EXPECT_EQ(second.stillImageProfiles.numberedProfiles().size(), 1u);

    auto off = iniOf("[SUBSERIES]\nDISABLE_SUBSERIES=true\nSUBSERIES_EACHIMAGE_MODALITY=US\n");
    SubseriesSettings disabled;
    disabled.read(*off);
    EXPECT_TRUE(disabled.disableSubseries);
    EXPECT_FALSE(off->hasSection("PROFILE_STILLIMAGE"));
    EXPECT_FALSE(off->hasSection("PROFILE_STILLIMAGE:DEFAULT"));
    EXPECT_FALSE(disabled.stillImageProfiles.defaultProfileData().enableSubseries);
    EXPECT_TRUE(disabled.stillImageProfiles.numberedProfiles().empty());
}

TEST(SubseriesSettings, ReadTakesTheSwitchesAndTheSystemProfilesLast)
{
    auto ini = iniOf("[SUBSERIES]\nDISABLE_SUBSERIES_MOVIE=true\n[PROFILE_STILLIMAGE]\nTOTAL=0\n"
                     "[MAMMOGRAPH]\nCOMBINE=false\nUSENEWER=true\nSORTVIEWPOSITION=true\n"
                     "[PROFILE]\nLIST=US\n[PROFILE:US:SUBSERIES]\nSPLITMOVIEMETHOD=21\n");
    SubseriesSettings s;
    EXPECT_FALSE(s.mammoCombine);
    s.read(*ini);
    EXPECT_FALSE(s.disableSubseries);
    EXPECT_TRUE(s.disableSubseriesMovie);
    EXPECT_EQ(s.movieModalities, (std::vector<std::string>{"US", "XA"}));
    EXPECT_FALSE(s.mammoCombine);
    EXPECT_TRUE(s.mammoUseNewer);
    EXPECT_TRUE(s.mammoSortViewPosition);
    EXPECT_FALSE(s.mammoSplitBySopInstanceUid);
    EXPECT_EQ(s.systemProfile.findProfile(SystemProfile::Key("US", "")).subseries.splitMovieMethod, 21);
    EXPECT_EQ(s.requester, nullptr);
    auto plain = iniOf("[MODALITY]\nMOVIE=US/ES/\n");
    SubseriesSettings t;
    t.read(*plain);
    EXPECT_TRUE(t.mammoCombine);
    EXPECT_EQ(t.movieModalities, (std::vector<std::string>{"US", "ES", ""}));
}

TEST(StillImageProfile, AProfileReadsItsSeventeenKeysAndWritesThemBack)
{
    const std::string body = "MODALITY=CT|MR\nBODY_PART=HEAD\nDEVICE_NAME=D\nAETITLE=AE\nPROTOCOLNAME=P\n"
                             "INSTITUTION=I\nSERIES_DESCRIPTION=S\nSECONDARY=true\nEXACT_SUBKEY=true\n"
                             "ENABLE_SUBSERIES=true\nSUBSERIES_KEY=2\nNOSUBSERIES_DIFFRANGE_IMAGEPOSITION=1.5\n"
                             "DONT_SUBSERIES_DIFFANGLE=true\nDONT_SUBSERIES_DIFFANGLE_ACCID=0.25\n"
                             "SUBSERIES_SPLITSCOUT=true\nTOSHIBA=true\nDYNAMICSPLIT=true\n";
    auto ini = iniOf("[PROFILE_STILLIMAGE:4]\n" + body);
    ProfileDataForStillImage p;
    p.read(*ini, 4);
    EXPECT_EQ(p.sectionName, "PROFILE_STILLIMAGE:4");
    ASSERT_NE(p.keyData, nullptr);
    EXPECT_EQ(p.keyData->key(KeyData::kModality), "CT|MR");
    EXPECT_EQ(p.keyData->key(KeyData::kSeriesDescription), "S");
    EXPECT_TRUE(p.keyData->secondary);
    EXPECT_TRUE(p.keyData->exactSubkey);
    EXPECT_EQ(p.subseriesKey, 2);
    EXPECT_EQ(p.dontSubseriesDiffAngleAccid, 0.25);
    IniFileManager out;
    p.write(out, 4);
    EXPECT_EQ(sectionText(out, "PROFILE_STILLIMAGE:4"), body);

    // A missing section gives the defaults; a profile with keys keeps its values.
    auto none = iniOf("");
    ProfileDataForStillImage q;
    q.read(*none, 0);
    EXPECT_EQ(q.sectionName, "PROFILE_STILLIMAGE:DEFAULT");
    ASSERT_NE(q.keyData, nullptr);
    EXPECT_FALSE(q.enableSubseries);
    EXPECT_EQ(q.dontSubseriesDiffAngleAccid, 0.1);
    EXPECT_FALSE(q.toshiba);
    p.read(*none, 7);
    EXPECT_EQ(p.sectionName, "PROFILE_STILLIMAGE:7");
    EXPECT_EQ(p.subseriesKey, 2);
    EXPECT_EQ(p.keyData->key(KeyData::kBodyPart), "HEAD");
}

TEST(StillImageProfile, RemoveValuesKeepsTheOrderOfTheRest)
{
    std::vector<std::string> t{"CT", "MR", "US", "CT", ""};
    FOR_SUBSERIES_STILLIMAGE::removeValues(t, {"CT", "XA", ""});
    EXPECT_EQ(t, (std::vector<std::string>{"MR", "US"}));
}

// A series record with its columns (modality 3, body part 2, protocol 4,
// description 8) under a study with its columns (device 43, AE title 39,
// shown institution 125).
class FakeSubseriesSeries : public SubseriesSeriesView {
public:
    std::string_view seriesColumn(int column) const override
    {
        const auto it = columns.find(column);
        return it == columns.end() ? std::string_view() : std::string_view(it->second);
    }
    const ProfileImageView* firstImage() const override { return nullptr; }
    const ProfileStudyView* seriesStudy() const override { return study; }
    bool hasSecondaryCaptureImage() const override { return secondary; }
    std::map<int, std::string> columns;
    bool secondary = false;
    const ProfileStudyView* study = nullptr;
};

// The section number chosen for a series: 0 the default, -1 none.
int chosen(const ProfileListForStillImage& list, const SubseriesSeriesView& series)
{
    const ProfileDataForStillImage* p = list.findForSeries(series);
    if (p == nullptr)
        return -1;
    if (p == &list.defaultProfileData())
        return 0;
    for (std::size_t i = 0; i < list.numberedProfiles().size(); ++i)
        if (list.numberedProfiles()[i].get() == p)
            return static_cast<int>(i) + 1;
    return -2;
}

TEST(StillImageProfile, TheProfileOfASeriesFollowsSecondaryExactAndPartialMatches)
{
    auto ini = iniOf("[PROFILE_STILLIMAGE]\nTOTAL=6\n"
                     "[PROFILE_STILLIMAGE:1]\nMODALITY=CT|MR\nPROTOCOLNAME=HEAD\nEXACT_SUBKEY=true\n"
                     "[PROFILE_STILLIMAGE:2]\nMODALITY=CT|MR\nPROTOCOLNAME=HEAD\n"
                     "[PROFILE_STILLIMAGE:3]\nMODALITY=*\nSECONDARY=true\nAETITLE=SC_AE\n"
                     "[PROFILE_STILLIMAGE:4]\nMODALITY=US\nINSTITUTION=North|South\nDEVICE_NAME=Echo\n"
                     "[PROFILE_STILLIMAGE:5]\nMODALITY=*\nBODY_PART=CHEST\nSERIES_DESCRIPTION=Lung\n"
                     "[PROFILE_STILLIMAGE:6]\nMODALITY=XA\nSECONDARY=true\n"
                     "[PROFILE_STILLIMAGE:DEFAULT]\nMODALITY=NEVER\n");
    ProfileListForStillImage list;
    list.read(*ini);
    ASSERT_EQ(list.numberedProfiles().size(), 6u);
    struct Case {
        const char* what;
        const char* modality;
        const char* body;
        const char* protocol;
        const char* description;
        bool secondary;
        const char* device;
        const char* ae;
        const char* institution;
        int profile;
    } const cases[] = {
        {"exact protocol", "MR", "", "HEAD", "", false, "", "", "", 1},
        {"partial protocol", "MR", "", "HEAD_ROUTINE", "", false, "", "", "", 2},
        {"modality is partial too", "CTA", "", "HEAD_ROUTINE", "", false, "", "", "", 2},
        {"case-sensitive", "mr", "", "HEAD", "", false, "", "", "", 0},
        {"secondary first", "MR", "", "HEAD", "", true, "", "SC_AE1", "", 3},
        {"secondary falls through", "MR", "", "HEAD", "", true, "", "OTHER", "", 1},
        {"secondary never without SC", "XA", "", "", "", false, "", "SC_AE", "", 0},
        {"secondary with SC", "XA", "", "", "", true, "", "", "", 6},
        {"all keys must pass", "US", "", "", "", false, "Echo 2", "", "North Hospital", 4},
        {"one key fails", "US", "", "", "", false, "Scanner", "", "North Hospital", 0},
        {"star modality", "NM", "CHEST", "", "Lung perfusion", false, "", "", "", 5},
        {"default profile never compared", "NEVER", "", "", "", false, "", "", "", 0},
    };
    for (const Case& c : cases) {
        FakeStudy study;
        study.columns = {{43, c.device}, {39, c.ae}, {125, c.institution}, {124, "mapped AE labels are not read"}};
        FakeSubseriesSeries series;
        series.columns = {{3, c.modality}, {2, c.body}, {4, c.protocol}, {8, c.description}};
        series.secondary = c.secondary;
        series.study = &study;
        EXPECT_EQ(chosen(list, series), c.profile) << c.what;
    }
    FakeSubseriesSeries orphan;
    orphan.columns = {{3, "MR"}, {4, "HEAD"}};
    EXPECT_EQ(chosen(list, orphan), -1);
}

class StillImageProfileFile : public TempDirTest {};

TEST_F(StillImageProfileFile, ATotalBeyondTheSectionsPresentMakesALoggedCatchAll)
{
    auto ini = iniOf("[PROFILE_STILLIMAGE]\nTOTAL=3\n[PROFILE_STILLIMAGE:1]\nMODALITY=CT\nENABLE_SUBSERIES=true\n"
                     "[PROFILE_STILLIMAGE:2]\nMODALITY=MR\nENABLE_SUBSERIES=true\n"
                     "[PROFILE_STILLIMAGE:DEFAULT]\nENABLE_SUBSERIES=true\n");
    ProfileListForStillImage list;
    const std::string log = loggedBy(tmp.path(), [&] { list.read(*ini); });
    ASSERT_EQ(list.numberedProfiles().size(), 3u);
    EXPECT_NE(log.find("PROFILE_STILLIMAGE:3"), std::string::npos) << log;
    EXPECT_EQ(log.find("PROFILE_STILLIMAGE:2"), std::string::npos) << log;
    FakeStudy study;
    FakeSubseriesSeries series;
    series.study = &study;
    series.columns[3] = "US";
    EXPECT_EQ(chosen(list, series), 3);
    EXPECT_FALSE(list.numberedProfiles()[2]->enableSubseries);
    series.columns[3] = "CT";
    EXPECT_EQ(chosen(list, series), 1);
}

TEST_F(StillImageProfileFile, AHugeTotalIsCutAtOnceAndLogged)
{
    auto ini = iniOf("[PROFILE_STILLIMAGE]\nTOTAL=2000000000\n");
    ProfileListForStillImage list;
    const std::string log = loggedBy(tmp.path(), [&] { list.read(*ini); });
    EXPECT_EQ(static_cast<int>(list.numberedProfiles().size()), ProfileListForStillImage::kMaxProfiles);
    EXPECT_NE(log.find("TOTAL=2000000000 is cut"), std::string::npos);
    auto negative = iniOf("[PROFILE_STILLIMAGE]\nTOTAL=-4\n");
    list.read(*negative);
    EXPECT_TRUE(list.numberedProfiles().empty());
}

TEST(StillImageKeys, AlternativesPassExactlyOrPartly)
{
    struct Case {
        const char* key;
        const char* value;
        bool exactly;
        bool partly;
    } const cases[] = {
        {"", "anything", true, true},
        {"HEAD", "HEAD", true, true},
        {"HEAD", "HEAD_ROUTINE", false, true},
        {"HEAD", "head", false, false},
        {"CT|MR", "MR", true, true},
        {"CT|MR", "PET-MR", false, true},
        {"CT|MR", "US", false, false},
        {"CT|", "US", false, true},  // an empty alternative occurs in every value
        {"CT|", "", true, true},
        {"\xE9\xA0\xAD|B", "\xE9\xA0\xAD\xE9\x83\xA8", false, true},
    };
    for (const Case& c : cases) {
        for (int index : {KeyData::kBodyPart, KeyData::kSeriesDescription}) {
            KeyData keys;
            keys.setKey(index, c.key);
            KeyData probe;
            probe.setKey(index, c.value);
            EXPECT_EQ(KeyData::matchesExactly(keys, probe), c.exactly) << c.key << " / " << c.value;
            EXPECT_EQ(KeyData::matchesPartly(keys, probe), c.partly) << c.key << " / " << c.value;
        }
    }
    KeyData star;
    star.setKey(KeyData::kModality, "*");
    KeyData probe;
    probe.setKey(KeyData::kModality, "OT");
    EXPECT_TRUE(KeyData::matchesExactly(star, probe));
    KeyData starElsewhere;
    starElsewhere.setKey(KeyData::kBodyPart, "*");
    probe.setKey(KeyData::kBodyPart, "HEAD");
    EXPECT_FALSE(KeyData::matchesExactly(starElsewhere, probe)) << "only the modality key knows \"*\"";
    KeyData copy;
    copy.setKey(99, "ignored");
    copy.assign(star);
    EXPECT_EQ(copy.key(KeyData::kModality), "*");
}

} // namespace
