#include "settings/profile/StudyColumnMap.h"

#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "util/CodePage.h"
#include "util/Language.h"

#include <gtest/gtest.h>

namespace {

void clearTables()
{
    StudyColumnMap::readSearchModalities("");
    IniFileManager empty;
    StudyColumnMap::readAeMap(empty);
    StudyColumnMap::readInstitutionMap(empty);
}

TEST(StudyColumnMap, SearchGroupsMapTheirFirstCodeToTheGroupName)
{
    StudyColumnMap::readSearchModalities("[XR|CR,DX]/MR|MR");
    EXPECT_EQ(StudyColumnMap::convertModality("CR,SR", ""), "XR,SR");
    EXPECT_EQ(StudyColumnMap::convertModality("DX", ""), "DX") << "only the first code is mapped";
    EXPECT_EQ(StudyColumnMap::convertModality("MR", ""), "MR");
    EXPECT_EQ(StudyColumnMap::convertModality("CR", "CHEST"), "XR");
    EXPECT_EQ(StudyColumnMap::convertModality(",CR,,MR,", ""), "XR,MR");
    EXPECT_EQ(StudyColumnMap::convertModality("", "HEAD"), "");
    clearTables();
}

TEST(StudyColumnMap, EntriesAreParsedAsTheListWritesThem)
{
    struct Case {
        const char* list;
        const char* modalities;
        const char* shown;
    } const cases[] = {
        {"XR", "XR", "XR"},                          // no "|": ignored
        {"XR|", "X", "X"},                           // maps the empty code only
        {"[X|CR", "CR", "[X"},                       // brackets are dropped only in pairs
        {"[X|CR]", "CR", "X"},                       // three or more bytes: stripped
        {"[|]", "CR", "CR"},                         // empty group and code: equal, nothing stored
        {"A|CR/B|CR", "CR", "B"},                    // a later entry replaces an earlier one
        {"CT-HEAD|CT-HEAD", "CT", "CT"},             // equal group and code store nothing
        {"HEADCT|CT-HEAD/C|CT", "CT", "C"},          // combined key only with the qualifier
        {"|CR", "CR", ""},                           // an empty group name maps too
    };
    for (const Case& c : cases) {
        StudyColumnMap::readSearchModalities(c.list);
        EXPECT_EQ(StudyColumnMap::convertModality(c.modalities, ""), c.shown) << c.list;
    }
    clearTables();
}

TEST(StudyColumnMap, TheCombinedKeyOfModalityAndBodyPartComesFirst)
{
    StudyColumnMap::readSearchModalities("HEAD SCAN|CT-HEAD/CT GROUP|CT/PET|PT");
    EXPECT_EQ(StudyColumnMap::convertModality("CT", "HEAD"), "HEAD SCAN");
    EXPECT_EQ(StudyColumnMap::convertModality("CT", "CHEST"), "CT GROUP");
    EXPECT_EQ(StudyColumnMap::convertModality("CT,PT", "HEAD"), "CT GROUP,PET");
    clearTables();
}

TEST(StudyColumnMap, AGroupNameEndingInAContinuationByteKeepsItsSeparator)
{
    // "ス" is E3 82 B9 and "゜" E3 82 9C: 0x82, 0x9C and 0xE3 are bytes a
    // double-byte code page takes for lead bytes.
    const std::string group = "\xE3\x82\xB9\xE3\x82\x9C";
    ASSERT_EQ(StudyColumnMap::findBar(group + "|CR"), group.size());
    StudyColumnMap::readSearchModalities("[" + group + "|CR,DX]/\xE3\x83\xBC|MR");
    EXPECT_EQ(StudyColumnMap::convertModality("CR", ""), group);
    EXPECT_EQ(StudyColumnMap::convertModality("MR", ""), "\xE3\x83\xBC");
    EXPECT_EQ(StudyColumnMap::findBar("abc"), std::string::npos);
    EXPECT_EQ(StudyColumnMap::findBar("|"), 0u);
    clearTables();
}

TEST(StudyColumnMap, WithoutConvModalityTheTableStaysEmpty)
{
    auto on = iniOf("[SEARCH]\nCONVMODALITY=true\nSEARCH_MODALITY=[XR|CR,DX]\n");
    StudyColumnMap::readClientSettings(*on);
    EXPECT_EQ(StudyColumnMap::convertModality("CR", ""), "XR");
    auto off = iniOf("[SEARCH]\nCONVMODALITY=TRUE\nSEARCH_MODALITY=[XR|CR,DX]\n");
    StudyColumnMap::readClientSettings(*off);
    EXPECT_EQ(StudyColumnMap::convertModality("CR,DX", ""), "CR,DX");
    clearTables();
}

class StudyColumnMapFile : public TempDirTest {};

TEST_F(StudyColumnMapFile, AClientUserIniWrittenInCp932IsReadAsUtf8)
{
    util::selectMessageTable("ja");
    // "ポ" is 83 7C in CP932: its trail byte is "|"; "表" (95 5C) ends in a backslash.
    const std::string group = "ポータブル";
    const std::string table = "表";
    const std::string text = "[SEARCH]\r\nCONVMODALITY=true\r\nSEARCH_MODALITY=[" + group + table + "|CR,DX]/MR|MR\r\n";
    const std::string legacy = util::fromUtf8(text, 932);
    ASSERT_NE(legacy, text);
    const auto path = tmp.write("QXClient_User.ini", legacy);
    IniFileMap ini;
    ASSERT_TRUE(ini.openFile(path.c_str(), 0));
    StudyColumnMap::readClientSettings(ini);
    EXPECT_EQ(StudyColumnMap::convertModality("CR,SR", ""), group + table + ",SR");
    clearTables();
}

TEST_F(StudyColumnMapFile, AeAndInstitutionLabelsAreExactAndCaseSensitive)
{
    const auto path = tmp.write("QXUser.ini", "[AE_MAP]\nSTORESCU=Station 1\nCT01=\xE5\x8F\xB0\n[INSTITUTION_MAP]\n"
                                              "General Hospital=GH\n");
    IniFileMap file;
    ASSERT_TRUE(file.openFile(path.c_str(), 0));
    IniFile* ini = &file;
    StudyColumnMap::readAeMap(*ini);
    StudyColumnMap::readInstitutionMap(*ini);
    EXPECT_EQ(StudyColumnMap::mapAeTitle("STORESCU"), "Station 1");
    EXPECT_EQ(StudyColumnMap::mapAeTitle("CT01"), "\xE5\x8F\xB0");
    EXPECT_EQ(StudyColumnMap::mapAeTitle("storescu"), "storescu");
    EXPECT_EQ(StudyColumnMap::mapAeTitle("OTHER"), "OTHER");
    EXPECT_EQ(StudyColumnMap::mapAeTitle("General Hospital"), "General Hospital");
    EXPECT_EQ(StudyColumnMap::mapInstitution("General Hospital"), "GH");
    EXPECT_EQ(StudyColumnMap::mapInstitution("general hospital"), "general hospital");
    // A file without the sections empties the tables.
    auto none = iniOf("[OTHER]\nA=B\n");
    StudyColumnMap::readAeMap(*none);
    StudyColumnMap::readInstitutionMap(*none);
    EXPECT_EQ(StudyColumnMap::mapAeTitle("STORESCU"), "STORESCU");
    EXPECT_EQ(StudyColumnMap::mapInstitution("General Hospital"), "General Hospital");
}

} // namespace
