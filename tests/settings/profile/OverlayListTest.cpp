#include "settings/profile/OverlayList.h"

#include "ProfileTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/OverlayTagPart.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::string> linesOf(const OverlayData& layout, int position)
{
    std::vector<std::string> lines;
    for (const auto& line : layout.getPosition(position))
        lines.push_back(line->formatValue(true));
    return lines;
}

std::unique_ptr<OverlayData> readLayout(const std::string& body, bool isDefault, int kind = 0)
{
    auto ini = iniOf("[O]\n" + body);
    auto layout = std::make_unique<OverlayData>();
    layout->read(isDefault, *ini, "O", kind);
    return layout;
}

class OverlayListTest : public ::testing::Test {
protected:
    void SetUp() override { util::selectMessageTable("en"); }
    void TearDown() override { util::selectMessageTable("ja"); }
};

TEST_F(OverlayListTest, PositionsReadWithTheirDefaultsAndClamps)
{
    for (bool isDefault : {false, true}) {
        const auto layout = readLayout("LeftTop=PATIENTID\n", isDefault);
        EXPECT_EQ(linesOf(*layout, 0), (std::vector<std::string>{"PATIENTID"}));
        for (int position : {1, 2, 3})
            EXPECT_EQ(linesOf(*layout, position), (std::vector<std::string>{""})) << position;
        EXPECT_TRUE(layout->getPosition(4).empty());
        for (double m : layout->magnification)
            EXPECT_EQ(m, 1.5);
        EXPECT_EQ(layout->unitNum, 3);
    }
    struct Case {
        const char* body;
        double leftTopMagnification;
        int unitNum;
    };
    const Case cases[] = {
        {"LeftTopMagnification=5\n", 3.0, 3},   {"LeftTopMagnification=1\n", 1.5, 3},
        {"LeftTopMagnification=2.25\n", 2.25, 3}, {"LeftTopMagnification=nan\n", 1.5, 3},
        {"LeftTopMagnification=inf\n", 1.5, 3}, {"UnitNum=0\n", 1.5, 1},
        {"UnitNum=50\n", 1.5, 20},              {"UnitNum=7\n", 1.5, 7},
        {"UnitNum=x\n", 1.5, 3},
    };
    for (const Case& c : cases) {
        const auto layout = readLayout(c.body, false);
        EXPECT_EQ(layout->magnification[0], c.leftTopMagnification) << c.body;
        EXPECT_EQ(layout->unitNum, c.unitNum) << c.body;
    }
    EXPECT_EQ(linesOf(*readLayout("LeftBottom=A\\\\SEX\n", false), 1), (std::vector<std::string>{"", "", "SEX"}));
}

TEST_F(OverlayListTest, DefaultLayoutsOfEachKind)
{
    const std::vector<std::string> imageBottomLeft{"PATIENTID", "PATIENTNAME", "STUDYDATE"};
    const std::vector<std::string> imageBottomRight{"IMAGE_NUMBER", "SLICE_THICKNESS", "SLICE_LOCATION",
                                                    "WINDOWLEVEL",  "WINDOWWIDTH",     "SCALING",
                                                    "SERIES_NUMBER"};
    for (int kind : {0, 3}) {
        const auto layout = readLayout("UnitNum=7\nScaleV=true\n", true, kind);
        EXPECT_TRUE(layout->getPosition(0).empty());
        EXPECT_EQ(linesOf(*layout, 1), imageBottomLeft);
        EXPECT_TRUE(layout->getPosition(2).empty());
        EXPECT_EQ(linesOf(*layout, 3), imageBottomRight);
        EXPECT_FALSE(layout->orientationCube || layout->scaleV);  // no other key is read
        EXPECT_EQ(layout->unitNum, 0);
    }
    const auto volume = readLayout("", true, 1);
    EXPECT_EQ(linesOf(*volume, 0), (std::vector<std::string>{"IMAGE_PAIN"}));
    EXPECT_EQ(linesOf(*volume, 3), (std::vector<std::string>{"SCALING"}));
    EXPECT_TRUE(volume->orientation && volume->orientationCube && volume->scaleV);
    EXPECT_FALSE(volume->orientLROnly || volume->scaleH);
    const auto withId = readLayout("", true, 2);
    EXPECT_EQ(linesOf(*withId, 0), (std::vector<std::string>{"IMAGE_PAIN", "PATIENTID", "STUDYDATE", "STUDYTIME"}));
    EXPECT_TRUE(withId->orientationCube);
    const auto other = readLayout("", true, 4);
    for (int position = 0; position < 5; ++position)
        EXPECT_TRUE(other->getPosition(position).empty());
    // Without isDefault an empty section is read as stored.
    EXPECT_EQ(linesOf(*readLayout("", false, 0), 1), (std::vector<std::string>{""}));
}

TEST_F(OverlayListTest, TagFormatsAndArgumentsSurviveRepeatedSaving)
{
    auto ini = iniOf("[O]\nLeftTop=*00100010,*00100020\\A,,*00181072\n*00100010,*00100020_FORMAT=%s!\n"
                     "*00100010,*00100020_ARG=abc\n*00100020_ARG=\"q\"\n*00181072_ARG=late\n");
    OverlayData layout;
    layout.read(false, *ini, "O", 0);
    const auto& lines = layout.getPosition(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->format, "%s!");
    EXPECT_EQ(lines[0]->argument, "\"abc\"");
    EXPECT_EQ(lines[0]->getNext()->argument, "\"q\"");  // the settings file drops enclosing quotes
    EXPECT_EQ(lines[1]->formatValue(true), ",,*00181072");  // A is no item; the line is kept whole
    EXPECT_EQ(lines[1]->getNext()->getNext()->argument, "\"late\"");

    for (int cycle = 0; cycle < 3; ++cycle) {
        IniFileManager out;
        layout.write(out, "O");
        EXPECT_EQ(out.getValue("O", "*00100010,*00100020_ARG", ""), "abc");
        EXPECT_EQ(out.getValue("O", "*00100020_ARG", ""), "q");
        EXPECT_EQ(out.getValue("O", "LeftTop", ""), "*00100010,*00100020\\,,*00181072");
        EXPECT_EQ(out.getValue("O", "RightTop", "?"), "");
        EXPECT_EQ(out.getValue("O", "*00100010,*00100020_FORMAT", "?"), "%s!");
        EXPECT_EQ(out.getValue("O", "*00100020_FORMAT", "?"), "");  // written also when empty
        OverlayData again;
        again.read(false, out, "O", 0);
        EXPECT_EQ(again.getPosition(0)[0]->argument, "\"abc\"") << cycle;
        EXPECT_EQ(again.getPosition(0)[0]->getNext()->argument, "\"q\"") << cycle;
        layout.assign(again);
    }
}

TEST_F(OverlayListTest, ListsReadAndWriteTheirSlots)
{
    std::string text = "[O]\nEXIST=true\nLeftTop=SEX\n";
    for (int n = 1; n <= 4; ++n)
        text += "[O:" + std::to_string(n) + "]\nLeftTop=AGE\nstale=1\n";
    auto ini = iniOf(text);
    OverlayList list;
    list.read(false, *ini, "O", 0);
    EXPECT_TRUE(list.exist);
    ASSERT_EQ(list.getCount(), 5);
    EXPECT_EQ(linesOf(*list.getAt(0), 0), (std::vector<std::string>{"SEX"}));
    EXPECT_EQ(linesOf(*list.getAt(4), 0), (std::vector<std::string>{"AGE"}));
    for (int index : {-1, 0, 5, 7})
        EXPECT_EQ(list.getAt(index), list.layouts[0].get()) << index;
    EXPECT_EQ(list.getAt(3), list.layouts[3].get());

    list.layouts.resize(2);
    list.write(false, *ini, "O");
    EXPECT_EQ(ini->getValue("O", "EXIST", ""), "true");
    EXPECT_EQ(ini->getValue("O:1", "stale", "<gone>"), "<gone>");
    EXPECT_EQ(ini->getValue("O:1", "LeftTop", ""), "AGE");
    for (const char* gone : {"O:2", "O:3", "O:4"})
        EXPECT_FALSE(ini->hasSection(gone)) << gone;

    list.write(true, *ini, "O");
    EXPECT_EQ(ini->getValue("O", "EXIST", "<missing>"), "<missing>");

    OverlayList empty(0);
    EXPECT_EQ(empty.getAt(0), nullptr);
    OverlayList one(1);
    one.read(true, *iniOf(""), "MPR", 1);
    EXPECT_TRUE(one.exist);
    ASSERT_EQ(one.getCount(), 1);
    EXPECT_TRUE(one.getAt(0)->orientationCube);
}

TEST_F(OverlayListTest, CopiesAreDeepAndRestoreTakesTheBackup)
{
    auto ini = iniOf("[O]\nEXIST=true\nLeftTop=SEX,AGE\n[O:1]\nRightTop=*00100010\n");
    OverlayList list;
    list.read(false, *ini, "O", 0);
    std::unique_ptr<OverlayList> copy = list.clone();
    EXPECT_EQ(copy->slotCount, 5);
    EXPECT_TRUE(copy->exist);
    ASSERT_EQ(copy->getCount(), 5);
    EXPECT_NE(copy->getAt(0), list.getAt(0));
    EXPECT_EQ(linesOf(*copy->getAt(0), 0), (std::vector<std::string>{"SEX,AGE"}));
    copy->getAt(0)->getPosition(0).clear();
    EXPECT_EQ(linesOf(*list.getAt(0), 0), (std::vector<std::string>{"SEX,AGE"}));

    OverlayList::Layouts backup;
    list.snapshot(backup);
    ASSERT_EQ(backup.size(), 5u);
    list.getAt(0)->getPosition(0).clear();  // an edit, then cancel
    OverlayData* kept = backup[0].get();
    list.restore(backup);
    EXPECT_TRUE(backup.empty());
    EXPECT_EQ(list.getAt(0), kept);
    EXPECT_EQ(linesOf(*list.getAt(0), 0), (std::vector<std::string>{"SEX,AGE"}));

    OverlayList print(1);
    print.assign(list);
    EXPECT_EQ(print.slotCount, 1);
    EXPECT_EQ(print.getCount(), 5);
}

TEST_F(OverlayListTest, CopyKeysTakesOnlyTheTenSlotZeroKeys)
{
    auto source = iniOf("[O]\nEXIST=true\nLeftTop=SEX\nLeftTopLargeFont=true\nLeftBottom=\nRightTop=AGE\n"
                        "RightBottom=FOV\nOrientation=true\nOrientLROnly=true\nScaleV=true\nScaleH=true\n"
                        "UnitNum=9\nOrientationCube=true\n[O:1]\nLeftTop=AGE\n");
    auto destination = iniOf("[O]\nLeftBottom=keep\nUnitNum=4\n");
    OverlayList::copyKeys(*destination, *source, "O");
    for (const char* key : {"EXIST", "LeftTop", "LeftTopLargeFont", "RightTop", "RightBottom", "Orientation",
                            "OrientLROnly", "ScaleV", "ScaleH"})
        EXPECT_EQ(destination->getValue("O", key, ""), source->getValue("O", key, "")) << key;
    EXPECT_EQ(destination->getValue("O", "LeftBottom", ""), "keep");
    EXPECT_EQ(destination->getValue("O", "UnitNum", ""), "4");
    EXPECT_EQ(destination->getValue("O", "OrientationCube", "<missing>"), "<missing>");
    EXPECT_FALSE(destination->hasSection("O:1"));
}

} // namespace

namespace {

// The text of the overlay sections O read from the settings and written anew.
std::string rewritten(const IniFile& input)
{
    OverlayList list;
    list.read(false, input, "O", 0);
    IniFileManager written;
    list.write(false, written, "O");
    return written.toText();
}

// What the fuzz target checks, over a few hostile texts.
TEST_F(OverlayListTest, ASecondWriteEqualsTheFirst)
{
    const char* texts[] = {
        "[O]\nLeftTop=*0010abcd,,SEX\\\\x>y\nLeftTopMagnification=nan\nUnitNum=-5\n*0010ABCD,_ARG=\"\n",
        "[O]\nRightTop=,,,,\n[O:3]\nLeftBottom=*00540016>00181072:L,*00100010\n*00100010_ARG=\"\"a\"\"\n",
        "[O]\nLeftTop=>>>>\\>\n>>>>_FORMAT=%s%s\nRightBottom=AGE,AGE,*00100010,*00100010\n*00100010_ARG=x\n",
        "[O]\nLeftTop=\\\\\\\nOrientationMagnification=1e999\n",
        // A second slot beside a slot 0 that names itself present.
        "[O]\nEXIST=true\nLeftTop=SEX\n[O:1]\nLeftTop=AGE\n",
        // The format key of a line of several tags, its second line ended by an empty item.
        "[O]\nLeftTop=*00100010,*00100020\\A,,*00181072\n*00100010,*00100020_FORMAT=%s!\n",
    };
    for (const char* text : texts) {
        const std::string first = rewritten(*iniOf(text));
        EXPECT_EQ(first, rewritten(*iniOf(first))) << text << "\n--- first write:\n" << first;
    }
}

} // namespace

namespace {

// A default layout keeps the threshold 0 it is built with; what it stores
// reads back as a layout that stores the same again.
TEST_F(OverlayListTest, DefaultLayoutsStoreWhatReadsBackTheSame)
{
    for (int kind : {OverlayData::defaultImage, OverlayData::defaultVolume, OverlayData::defaultVolumeWithId,
                     OverlayData::defaultPrint}) {
        OverlayList list(1);
        auto empty = iniOf("");
        list.read(true, *empty, "O", kind);
        ASSERT_EQ(list.getAt(0)->unitNum, 0);
        IniFileManager once;
        list.write(true, once, "O");
        EXPECT_EQ(once.getValue("O", "UnitNum", ""), "1") << kind;
        OverlayList again(1);
        again.read(true, once, "O", kind);
        IniFileManager twice;
        again.write(true, twice, "O");
        EXPECT_EQ(once.toText(), twice.toText()) << kind;
    }
}

// The checked-in inputs that once made the fuzz target's second write differ.
TEST_F(OverlayListTest, FuzzRegressionsRewriteTheSame)
{
    const std::filesystem::path dir =
        std::filesystem::path(testSourceDir()) / "src/settings/profile/fuzz/fuzz_overlay_list/regressions";
    for (const char* name : {"second_slot_rewrite.ini", "multi_tag_format_key.ini"}) {
        std::ifstream in(dir / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string first = rewritten(*iniOf(text));
        EXPECT_EQ(first, rewritten(*iniOf(first))) << name << "\n--- first write:\n" << first;
        EXPECT_NE(first.find("LeftTop="), std::string::npos) << name;
    }
}

} // namespace
