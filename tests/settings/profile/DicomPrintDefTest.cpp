#include "settings/profile/DicomPrintDefList.h"

#include "LogCapture.h"
#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "settings/IniFileMap.h"
#include "util/Language.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const FilmSizeEntry* findSize(const DicomPrintDef& def, const char* id)
{
    for (const FilmSizeEntry& row : def.filmSizes)
        if (row.id != nullptr && std::strcmp(row.id, id) == 0)
            return &row;
    return nullptr;
}

// A QXPrint.ini of three printers: a DICOM printer with most keys, a local
// printer, and one whose section is missing.
const char* const kPrintIni = R"([DICOMPRINT]
COUNT=3
[DICOMPRINT:0]
LABEL=
[DICOMPRINT:1]
LABEL=Film room
USE_COLOR=true
COLOR=true
AETITLE=PRINTSCP
IPADDRESS=192.0.2.7
PORTNO=104
PRIORITY=high
MEDIUM_TYPE=[BLUE FILM],CLEAR FILM
FILM_SIZE=14INX17IN,[A4]
FILM_ORIENTATION=LANDSCAPE
MARGIN=1,2,3,4
MARGIN_H=5,6,7,8
DPM=5.5
USE_12BIT=true
A4=2000,2900
USE_ROW=false
LAYOT=ROW
CUSTOM2=3,4
[DICOMPRINT:2]
LABEL=Paper
TYPE=local
PRINTER=office
IMAGESIZE=700,900
USE_REAL=true
REALSIZE=210,297
USE_COMMENT=true
MEDIUM_TYPE=IGNORED
PORTNO=1
USE_COL=true
LAYOT=COL
)";

class DicomPrintDefFile : public TempDirTest {
protected:
    void readFixture(DicomPrintDefList& list, const std::string& text)
    {
        const auto path = tmp.write("QXPrint.ini", text);
        IniFileMap ini;
        ASSERT_TRUE(ini.openFile(path.c_str(), 0));
        list.read(ini);
    }
};

TEST_F(DicomPrintDefFile, AFileWithoutDicomprintGivesOnlyTheDefaultDicomPrinterWithReadDefaults)
{
    DicomPrintDefList list;
    readFixture(list, "[OTHER]\nA=1\n");
    EXPECT_TRUE(list.definitions().empty());
    const DicomPrintDef& d = list.defaultDefinition();
    EXPECT_EQ(d.printerType, DicomPrintDef::kDicomPrinter);
    EXPECT_EQ(d.label, "");
    EXPECT_EQ(d.ipAddress, "");
    EXPECT_EQ(d.port, 0);
    EXPECT_EQ(d.mediumType, "");
    EXPECT_EQ(d.filmSize, "");
    EXPECT_EQ(d.config, "");
    EXPECT_EQ(d.dpm, 4.0);
    EXPECT_EQ(d.pixelSpaceCorrect, 1.0);
    EXPECT_EQ(d.layout, DicomPrintDef::kLayoutStandard);
    EXPECT_EQ(d.priority, DicomPrintDef::kPriorityMedium);
    EXPECT_EQ(d.standard, "2,3");
    EXPECT_EQ(d.row, "1,3");
    EXPECT_EQ(d.col, "1,3");
}

TEST_F(DicomPrintDefFile, ADicomPrinterReadsItsKeysAndAMissingSectionGivesReadDefaults)
{
    DicomPrintDefList list;
    readFixture(list, kPrintIni);
    ASSERT_EQ(list.definitions().size(), 3u);
    const DicomPrintDef& d = *list.definitions()[0];
    EXPECT_EQ(d.label, "Film room");
    EXPECT_TRUE(d.useColor);
    EXPECT_EQ(d.color, 1);
    EXPECT_EQ(d.aeTitle, "PRINTSCP");
    EXPECT_EQ(d.ipAddress, "192.0.2.7");
    EXPECT_EQ(d.port, 104);
    EXPECT_EQ(d.priority, DicomPrintDef::kPriorityMedium) << "PRIORITY=high is not HIGH";
    EXPECT_EQ(d.mediumType, "[BLUE FILM],CLEAR FILM");
    EXPECT_EQ(d.filmDestination, "");
    EXPECT_EQ(d.filmSize, "14INX17IN,[A4]");
    EXPECT_EQ(d.filmOrientation, DicomPrintDef::kLandscape);
    EXPECT_EQ(d.margin, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(d.marginH, (RECT{5, 6, 7, 8}));
    EXPECT_EQ(d.dpm, 5.5);
    EXPECT_TRUE(d.use12Bit);
    EXPECT_EQ(d.layout, DicomPrintDef::kLayoutStandard) << "LAYOT=ROW needs USE_ROW";
    EXPECT_EQ(d.custom[1], "3,4");
    // The local printer's members keep their initial values.
    EXPECT_EQ(d.imageSize, (POINT{600, 800}));
    EXPECT_EQ(d.printer, "");

    const DicomPrintDef& missing = *list.definitions()[2];
    EXPECT_EQ(missing.label, "");
    EXPECT_EQ(missing.ipAddress, "");
    EXPECT_EQ(missing.port, 0);
    EXPECT_EQ(missing.mediumType, "");
}

TEST_F(DicomPrintDefFile, ALocalPrinterKeepsTheDicomMembersAtTheirInitialValues)
{
    DicomPrintDefList list;
    readFixture(list, kPrintIni);
    ASSERT_EQ(list.definitions().size(), 3u);
    const DicomPrintDef& d = *list.definitions()[1];
    EXPECT_EQ(d.printerType, DicomPrintDef::kLocalPrinter);
    EXPECT_EQ(d.dpm, 1.0);
    EXPECT_FALSE(d.use12Bit);
    EXPECT_EQ(d.ipAddress, "127.0.0.1");
    EXPECT_EQ(d.port, 5000);
    EXPECT_EQ(d.mediumType, "PAPER,[CLEAR FILM],BLUE FILM");
    EXPECT_EQ(d.filmSize, "8INX10IN,[10INX12IN],11INX14IN,14INX14IN,14INX17IN");
    EXPECT_EQ(d.filmDestination, "MAGAZINE,[PROCESSOR],BIN_1,BIN_2,BIN_3,BIN_4");
    EXPECT_EQ(d.config, "KC_LUT=1,KC_LUT=2,KC_LUT=3,KC_LUT=4,KC_LUT=5,KC_LUT=6,KC_LUT=7,KC_CUSTOM");
    EXPECT_EQ(d.printer, "office");
    EXPECT_EQ(d.imageSize, (POINT{700, 900}));
    EXPECT_TRUE(d.useReal);
    EXPECT_EQ(d.realSize, (POINT{210, 297}));
    EXPECT_TRUE(d.useComment);
    EXPECT_EQ(d.layout, DicomPrintDef::kLayoutColumn);
}

TEST_F(DicomPrintDefFile, AFilmSizeOverrideChangesOnlyThatPrintersCopy)
{
    DicomPrintDefList list;
    readFixture(list, kPrintIni);
    ASSERT_EQ(list.definitions().size(), 3u);
    const FilmSizeEntry* changed = findSize(*list.definitions()[0], "A4");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->width, 2000);
    EXPECT_EQ(changed->height, 2900);
    for (const DicomPrintDef* other : {&list.defaultDefinition(), static_cast<const DicomPrintDef*>(list.definitions()[1].get()),
                                       static_cast<const DicomPrintDef*>(list.definitions()[2].get())}) {
        const FilmSizeEntry* a4 = findSize(*other, "A4");
        ASSERT_NE(a4, nullptr);
        EXPECT_EQ(a4->width, 2100);
        EXPECT_EQ(a4->height, 2970);
    }
    const FilmSizeEntry* table = nullptr;
    for (const FilmSizeEntry& row : DicomPrintDef::filmSizeTable())
        if (row.id != nullptr && std::strcmp(row.id, "A4") == 0)
            table = &row;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->width, 2100);
    // A re-read resets the copy before the overrides are applied.
    auto ini = iniOf("[S]\nLABEL=x\n");
    DicomPrintDef again = *list.definitions()[0];
    again.read(*ini, "S");
    EXPECT_EQ(findSize(again, "A4")->width, 2100);
}

TEST_F(DicomPrintDefFile, AHugeCountIsCutAtOnceAndLogged)
{
    DicomPrintDefList list;
    const std::string log = loggedBy(tmp.path(), [&] { readFixture(list, "[DICOMPRINT]\nCOUNT=2000000000\n"); });
    EXPECT_EQ(static_cast<int>(list.definitions().size()), DicomPrintDefList::kMaxDefinitions);
    EXPECT_NE(log.find("COUNT=2000000000"), std::string::npos) << log;
}

TEST(DicomPrintDef, ANegativeCountReadsNothingAndReadAppends)
{
    auto ini = iniOf("[DICOMPRINT]\nCOUNT=-3\n");
    DicomPrintDefList list;
    list.read(*ini);
    EXPECT_TRUE(list.definitions().empty());
    auto two = iniOf("[DICOMPRINT]\nCOUNT=2\n[DICOMPRINT:1]\nLABEL=one\n");
    list.read(*two);
    list.read(*two);
    ASSERT_EQ(list.definitions().size(), 4u);
    EXPECT_EQ(list.definitions()[2]->label, "one");
}

TEST(DicomPrintDef, TheLayoutWordFollowsItsFlags)
{
    struct Case {
        const char* body;
        int layout;
    } const cases[] = {
        {"LAYOT=ROW\n", 0},
        {"USE_ROW=true\nLAYOT=ROW\n", 2},
        {"USE_COL=true\nLAYOT=COL\n", 3},
        {"USE_ROW=true\nLAYOT=COL\n", 0},
        {"LAYOT=ORIGIN\n", 1},
        {"USE_ROW=true\nUSE_COL=true\nLAYOT=ORIGIN\n", 1},
        {"LAYOT=CUSTOM1\n", 4},
        {"LAYOT=CUSTOM4\n", 7},
        {"LAYOT=custom2\n", 0},
        {"LAYOT=CUSTOM5\n", 0},
        {"TYPE=local\nLAYOT=CUSTOM3\n", 6},
    };
    for (const Case& c : cases) {
        auto ini = iniOf(std::string("[S]\n") + c.body);
        DicomPrintDef d;
        d.read(*ini, "S");
        EXPECT_EQ(d.layout, c.layout) << c.body;
    }
}

TEST(DicomPrintDef, PriorityAndOrientationWordsAreCaseSensitive)
{
    struct Case {
        const char* body;
        int priority;
        int orientation;
    } const cases[] = {
        {"PRIORITY=HIGH\nFILM_ORIENTATION=LANDSCAPE\n", 0, 1},
        {"PRIORITY=LOW\nFILM_ORIENTATION=landscape\n", 2, 0},
        {"PRIORITY=high\n", 1, 0},
        {"PRIORITY=MED\nFILM_ORIENTATION=PORTRAIT\n", 1, 0},
    };
    for (const Case& c : cases) {
        auto ini = iniOf(std::string("[S]\n") + c.body);
        DicomPrintDef d;
        d.read(*ini, "S");
        EXPECT_EQ(d.priority, c.priority) << c.body;
        EXPECT_EQ(d.filmOrientation, c.orientation) << c.body;
    }
}

TEST(DicomPrintDef, TheFilmSizeTableHoldsTwelveSizesAndKeepsTheFirstLanguagesLabels)
{
    util::selectMessageTable("en");
    DicomPrintDef::initFilmSizeTable();
    const auto& table = DicomPrintDef::filmSizeTable();
    EXPECT_STREQ(table[0].label, "8 x 10 inch");
    EXPECT_STREQ(table[1].id, "8.5INX11IN");
    EXPECT_EQ(table[1].width, 2159);
    EXPECT_STREQ(table[7].label, "14 x 17 inch");
    EXPECT_EQ(table[7].height, 4318);
    EXPECT_STREQ(table[11].id, "A3");
    EXPECT_EQ(table[12].label, nullptr);
    EXPECT_EQ(table[12].id, nullptr);
    util::selectMessageTable("ja");
    EXPECT_NE(util::getMessage(210), "8 x 10 inch");
    EXPECT_STREQ(DicomPrintDef::filmSizeTable()[0].label, "8 x 10 inch");
    util::selectMessageTable("en");
}

} // namespace
