// The stack's part of a reading state: the ini form written, read into a
// fresh stack and written again unchanged; the key-level cases of writing
// and reading; free texts that cannot add keys or sections; hostile values
// that keep their defaults; the XML form accepted by xmllint.
#include "StackFixture.h"
#include "TempDir.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "dicom/SFDicomFile.h"
#include "image/ColorMapData.h"
#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "model/document/StackDisplaySettings.h"
#include "model/FusionParameter.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "util/MemVMkStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

constexpr const char* kStudyUid = "1.2.826.0.1.3680043.10.81.1";

// A study record of one source kind with series of n images each.
struct StudyRecord {
    explicit StudyRecord(int sourceKind) : study(std::make_unique<StudyInfo>(sourceKind))
    {
        study->setValueString(1, "PID81");
        study->setValueString(12, kStudyUid);
    }
    SeriesInfo* addSeries(int number, int n, const std::string& seriesNumber = {})
    {
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, "1.2.3." + std::to_string(number));
        series->setValueString(1, seriesNumber.empty() ? std::to_string(number) : seriesNumber);
        for (int i = 1; i <= n; ++i) {
            auto image = makeStackImage({number, i, 5.0 * (i - 1)});
            image->setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
            image->setStudy(study.get());
            image->setDicomPath("/media/cd/IMG" + std::to_string(number) + "_" + std::to_string(i));
            series->addImage(image.release());
        }
        study->addChild(series);
        return series;
    }
    std::unique_ptr<StudyInfo> study;
};

std::unique_ptr<AntObject> object(const std::string& type, const std::string& author,
                                  std::initializer_list<std::pair<const char*, const char*>> keys)
{
    auto made = std::make_unique<AntObject>(type);
    made->setAuthor(author);
    for (const auto& [key, value] : keys)
        made->setKey(key, value);
    return made;
}

std::string withoutTime(std::string text)
{
    const auto at = text.find("CREATE_DATETIME=");
    if (at != std::string::npos)
        text.erase(at, text.find('\n', at) - at + 1);
    return text;
}

// What the main frame does when it replays a one-stack state: open, then
// slab, fusion and reconstruction keys, last the view keys.
void replay(IniFileManager& file, ImageModel& stack, ImageModel* child)
{
    stack.readAnalysisState(file, "STACK:0");
    stack.readPressState(file, "STACK:0", -1);
    if (child) {
        child->readPressState(file, "STACK:1", 0);
        stack.readFusionState(file, -1, child, false);
    }
    stack.readMpvrState(file, "STACK:0", -1);
    stack.readStackState(file, "STACK:0", -1, false);
    if (child) {
        child->readMpvrState(file, "STACK:1", 0);
        child->readStackState(file, "STACK:1", 0, false);
    }
}

class StackStateTest : public ::testing::Test {
protected:
    SettingsReset reset;
};

// Every feature of the stack section on a stack of 24 images and a fusion
// child of 12.
void giveEveryFeature(ImageModel& stack, ImageModel& child)
{
    stack.setPanelDivide(2, 3, 4);
    stack.setLoopRange(12, 3);
    stack.setFocusIndex(5);
    ColorMapData map;
    ASSERT_TRUE(map.setSize(3));
    *map.getEntry(0) = ColorMapRange{true, 0x0000ff, 0x00ff00, 10, 20};
    *map.getEntry(1) = ColorMapRange{};
    *map.getEntry(2) = ColorMapRange{true, 0xff0000, 0x808080, -5, 300};
    stack.setStackColorMap(&map);
    stack.setOpacity(std::shared_ptr<OpacityData>(OpacityData::create(nullptr, 3, "", "", 1.5, false).release()));
    stack.setDsaParameter(std::make_unique<ImageModel::DsaParameter>());
    stack.setMaskMode(1);
    ImageModel::StoredState& stored = stack.storedState();
    stored.dsaFrame = 2, stored.dsaRate = 60, stored.dsaIntercept = 40, stored.dsaOffset = {3, -4};
    stack.setPress(3, 1, 0.5, true);
    ImageModel::ReconSettings& recon = stack.reconSettings();
    recon.mpvrMethod = 1, recon.slab = 2.5, recon.slabInPixels = true, recon.distance = 1.5;
    recon.vrmMethod = 3, recon.vrmDegree = 30;
    stack.setObliqueAngles({10, 20, 0});
    ImageInfo* first = stack.getImageAt(0);
    first->getAnnotation(true)->add(object("line", "doctor", {{"POINT1", "1,2"}, {"POINT2", "30,40"}}));
    auto sphere = object("voi_sphere", "doctor", {{"CENTER", "5,5,5"}});
    sphere->attachImage(first);
    first->getAnnotation(true)->add(std::move(sphere));
    first->getShutterAnnotation(true)->add(object("rect_shutter", "doctor", {{"RECT", "0,0,10,10"}}));
    stack.getImageAt(2)->getAnnotation(true)->add(object("text", "nurse", {{"TEXT", "a ]]> b"}}));
    stack.getImageAt(3)->setRotation(90, true);
    child.setFocusIndex(2);
    auto fusion = std::make_unique<FusionParameter>();
    fusion->fusionType = 2, fusion->rate = 70, fusion->pattern = 1;
    stack.setFusionChild(&child);
    stack.setFusionParameter(std::move(fusion));
}

TEST_F(StackStateTest, EveryFeatureRoundTripsThroughTheIniForm)
{
    StudyRecord records(1);
    SeriesInfo* a = records.addSeries(1, 12);
    SeriesInfo* b = records.addSeries(2, 12);
    SeriesInfo* c = records.addSeries(3, 12);
    ImageModel stack, child;
    ASSERT_TRUE(stack.setSeries(a, true));
    ASSERT_TRUE(stack.setSeries(b, false));
    ASSERT_TRUE(child.setSeries(c, true));
    giveEveryFeature(stack, child);

    IniFileManager first;
    ASSERT_TRUE(stack.writeReadingState(first, false, "", false, "Dr. A"));
    const std::string text = first.toText();

    IniFileManager parsed;
    parsed.parseText(text.data(), static_cast<int>(text.size()));
    ImageModel again, againChild;
    ASSERT_TRUE(again.setSeries(a, true));
    ASSERT_TRUE(again.setSeries(b, false));
    ASSERT_TRUE(againChild.setSeries(c, true));
    replay(parsed, again, &againChild);
    IniFileManager second;
    ASSERT_TRUE(again.writeReadingState(second, false, "", false, "Dr. A"));
    EXPECT_EQ(withoutTime(second.toText()), withoutTime(text));

    // A few of the keys by name.
    EXPECT_EQ(first.getString("STACK:0", "LOOPSTART", ""), "3");
    EXPECT_EQ(first.getString("STACK:0", "LOOPEND", ""), "12");
    EXPECT_EQ(first.getString("STACK:0", "PANEL", ""), "3,2");
    EXPECT_EQ(first.getString("STACK:0", "SELPOS", ""), "4");
    EXPECT_EQ(first.getString("STACK:0", "CMAP:COUNT", ""), "3");
    EXPECT_FALSE(first.hasKey("STACK:0", "CMAP:2:MIN:COLOR"));
    EXPECT_TRUE(first.hasKey("STACK:0", "CMAP:3:MIN:COLOR"));
    EXPECT_EQ(first.getString("STACK:0", "FUSION:STACKNO", ""), "1");
    EXPECT_EQ(first.getString("STACK:0", "FUSION:TYPE", ""), "plus");
    EXPECT_EQ(first.getString("STACK:0", "FUSION:MESH", ""), "mesh");
    EXPECT_TRUE(first.hasSection("STACK:1"));
    EXPECT_EQ(first.getString("STACK:0", "ANT:1:3", ""), "3");  // the shutter after the annotations
    EXPECT_EQ(first.getString("STACK:0", "ANT:3:1", ""), "4");
    EXPECT_EQ(first.getString("ANT:0:2", "TYPE", ""), "voi_sphere");
    EXPECT_EQ(first.getString("STACK:0", "DEGREE:4", ""), "90");
    EXPECT_FALSE(first.hasKey("STACK:0", "PID:1"));    // the one-stack file
    EXPECT_TRUE(first.hasKey("STACK:1", "PID:1"));
    EXPECT_EQ(first.getString("GENERAL", "TYPE", ""), "once");
    EXPECT_EQ(first.getString("GENERAL", "SERVERQUERY", ""), "true");
    EXPECT_FALSE(first.hasSection("PATHLIST"));
    EXPECT_EQ(again.getLoopStart(), 3);
    EXPECT_EQ(again.getFocusIndex(), 5);
    EXPECT_EQ(again.getPanelDivide(true).cx, 3);
    EXPECT_EQ(again.getFusionParameter()->rate, 70);
    EXPECT_EQ(first.getString("STACK:0", "PRESS:MODE", ""), "mip");
    EXPECT_EQ(again.getPressCount(), 3);  // the slab built again
    EXPECT_EQ(again.getPressMode(), 1);
    EXPECT_TRUE(again.isPressActive());
    EXPECT_EQ(again.getObliqueAngles()[1], 20);
}

TEST_F(StackStateTest, UnattachedSphereKeepsItsNumberWithoutSection)
{
    StudyRecord records(1);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 4), true));
    Annotation* annotations = stack.getImageAt(0)->getAnnotation(true);
    annotations->add(object("line", "u", {}));
    annotations->add(object("voi_sphere", "u", {}));  // not attached
    annotations->add(object("text", "u", {}));
    IniFileManager file;
    ASSERT_TRUE(stack.writeStackState(file, false, 0, false, false, false));
    EXPECT_EQ(file.getString("STACK:1", "ANT:1:2", ""), "2");
    EXPECT_FALSE(file.hasSection("ANT:1:2"));
    EXPECT_EQ(file.getString("ANT:1:3", "TYPE", ""), "text");

    // Reading passes the gap and reads the third object.
    ImageModel again;
    ASSERT_TRUE(again.setSeries(records.study->getSeries(0), true));
    again.readStackState(file, "STACK:1", 0, false);
    Annotation* read = again.getImageAt(0)->getAnnotation(false);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getCount(), 2);
    EXPECT_EQ(read->getAt(1)->getTypeName(), "text");
}

TEST_F(StackStateTest, ReadSpheresHangOnTheirAnchorImage)
{
    StudyRecord records(1);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 4), true));
    IniFileManager file;
    file.setString("STACK:1", "ANT:2:1", "1");
    file.setString("ANT:1:1", "TYPE", "voi_sphere");
    // Plain view: the image itself.
    stack.readStackState(file, "STACK:1", 0, false);
    const Annotation* read = stack.getImageAt(1)->getAnnotation(false);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getCount(), 1);
    EXPECT_EQ(read->getAt(0)->getImage(), stack.getImageAt(1));
    EXPECT_EQ(stack.getImageAt(1)->getVolumeModel(), &stack);

    // A view mode: the first image of the displayed list.
    ImageModel recon;
    ASSERT_TRUE(recon.setSeries(records.study->getSeries(0), true));
    recon.setReconImages({recon.getImageAt(0, true)->clone(true), recon.getImageAt(1, true)->clone(true)});
    recon.setViewModeValue(1);
    recon.readStackState(file, "STACK:1", 0, false);
    const Annotation* onRecon = recon.getImageAt(1)->getAnnotation(false);
    ASSERT_NE(onRecon, nullptr);
    ASSERT_EQ(onRecon->getCount(), 1);
    EXPECT_EQ(onRecon->getAt(0)->getImage(), recon.getImageAt(0));
    recon.setViewModeValue(0);
    recon.setReconImages({});
}

TEST_F(StackStateTest, KeyLevelCasesOfWriting)
{
    StudyRecord records(1);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 6), true));
    stack.setLoopRange(5, -1);
    IniFileManager file;
    ASSERT_TRUE(stack.writeStackState(file, false, 0, false, true, false));
    EXPECT_EQ(file.getString("STACK:1", "LOOPSTART", ""), "5");
    EXPECT_FALSE(file.hasKey("STACK:1", "LOOPEND"));
    EXPECT_FALSE(file.hasKey("STACK:1", "PANEL"));      // 1 x 1
    EXPECT_FALSE(file.hasKey("STACK:1", "DEGREE"));     // no rotation
    EXPECT_FALSE(file.hasKey("STACK:1", "SCALE:RATE"));  // scale 1
    EXPECT_FALSE(file.hasKey("STACK:1", "PID:1"));      // anonymous option
    EXPECT_FALSE(file.hasKey("STACK:1", "FUSION:STACKNO"));
    EXPECT_EQ(file.getString("STACK:1", "STUDY:1", ""), kStudyUid);
    EXPECT_EQ(file.getString("STACK:1", "VRM:DEGREE", ""), "15");

    // Not ready, or showing an analysis result: nothing is written.
    ImageModel empty;
    IniFileManager none;
    EXPECT_FALSE(empty.writeStackState(none, false, 0, false, false, false));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(empty.readStackState(file, "STACK:1", 0, false), 0);
}

TEST_F(StackStateTest, AnalysisGroupsAreWrittenOneAtATime)
{
    StudyRecord records(1);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 3), true));
    ImageModel::StoredState& stored = stack.storedState();
    stored.ecvEnabled = true, stored.ecvHematocrit = 45, stored.ecvIodine = 200;
    IniFileManager ecv;
    ASSERT_TRUE(stack.writeStackState(ecv, false, 0, false, false, false));
    EXPECT_EQ(ecv.getString("STACK:1", "ECV:HEMATOCRIT", ""), "45");
    stored.duplicatesRemoved = true;
    IniFileManager duplicates;
    ASSERT_TRUE(stack.writeStackState(duplicates, false, 0, false, false, false));
    EXPECT_TRUE(duplicates.getBool("STACK:1", "DELETE_DUPLICATE", false));
    EXPECT_FALSE(duplicates.hasKey("STACK:1", "ECV"));
    EXPECT_FALSE(duplicates.hasKey("STACK:1", "SOPIUID1"));  // no data set
    stored.fatFraction = true, stored.outOfPhaseSeriesUid = "1.2.9", stored.outOfPhaseSeriesNumber = "4";
    IniFileManager fat;
    ASSERT_TRUE(stack.writeStackState(fat, false, 0, false, false, false));
    EXPECT_FALSE(fat.hasKey("STACK:1", "DELETE_DUPLICATE"));
    EXPECT_EQ(fat.getString("STACK:1", "SERIES_IUID_OF_OUTOFPHASE", ""), "1.2.9");

    ImageModel again;
    again.readAnalysisState(fat, "STACK:1");
    EXPECT_TRUE(again.storedState().fatFraction);
    EXPECT_EQ(again.storedState().outOfPhaseSeriesNumber, "4");
}

TEST_F(StackStateTest, KeyLevelCasesOfTheFusionSlabAndViewKeys)
{
    StudyRecord records(1);
    SeriesInfo* series = records.addSeries(1, 4);
    SeriesInfo* childSeries = records.addSeries(2, 4);
    // Kinds and mesh modes without a word write no key.
    for (const int kind : {1, 7, 8, 9}) {
        ImageModel stack, child;
        ASSERT_TRUE(stack.setSeries(series, true));
        ASSERT_TRUE(child.setSeries(childSeries, true));
        auto fusion = std::make_unique<FusionParameter>();
        fusion->fusionType = kind, fusion->pattern = 3;
        stack.setFusionChild(&child);
        stack.setFusionParameter(std::move(fusion));
        IniFileManager file;
        stack.writeFusionState(file, 0, 1);
        EXPECT_FALSE(file.hasKey("STACK:1", "FUSION:TYPE")) << kind;
        EXPECT_FALSE(file.hasKey("STACK:1", "FUSION:MESH")) << kind;
        EXPECT_FALSE(file.hasKey("STACK:1", "PRESS:COUNT"));
        stack.setFusionChild(nullptr);
    }
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        std::function<void(ImageModel&)> check;
    };
    const std::vector<Case> cases = {
        {{},
         [](ImageModel& s) {
             ASSERT_NE(s.getFusionParameter(), nullptr);
             EXPECT_EQ(s.getFusionParameter()->fusionType, 1);
             EXPECT_EQ(s.getFusionParameter()->rate, 50);
             EXPECT_EQ(s.getFusionParameter()->pattern, 3);
             EXPECT_EQ(s.getFusionParameter()->colorLut, nullptr);
             EXPECT_EQ(s.reconSettings().slab, 1.0);
             EXPECT_EQ(s.reconSettings().vrmDegree, 15);
             EXPECT_EQ(s.reconSettings().vrmMethod, 2);
             EXPECT_EQ(s.getPressCount(), 0);
         }},
        {{{"FUSION:MESH", "normal"}}, [](ImageModel& s) { EXPECT_EQ(s.getFusionParameter()->pattern, 3); }},
        {{{"FUSION:MESH", "noraml"}}, [](ImageModel& s) { EXPECT_EQ(s.getFusionParameter()->pattern, 0); }},
        {{{"PRESS:COUNT", "2"}, {"PRESS:MODE", "max"}},
         [](ImageModel& s) {
             EXPECT_EQ(s.getPressCount(), 2);
             EXPECT_EQ(s.getPressMode(), 0);
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        IniFileManager file;
        for (const auto& [key, value] : cases[i].keys)
            file.setString("STACK:1", key, value);
        ImageModel stack, child;
        ASSERT_TRUE(stack.setSeries(series, true));
        ASSERT_TRUE(child.setSeries(childSeries, true));
        stack.readPressState(file, "STACK:1", 0);
        stack.readFusionState(file, 0, &child, false);
        stack.readMpvrState(file, "STACK:1", 0);
        cases[i].check(stack);
        stack.setFusionChild(nullptr);
    }

    // The duplicate list names the images that have a data set.
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(series, true));
    for (const int i : {0, 1, 3}) {
        SFDicomFile::Ptr data = SFDicomFile::create(nullptr);
        data->setString(0x0008, 0x0018, "UI", "9.9." + std::to_string(i));
        stack.getImageAt(i)->setDicomFile(data.get(), true);
    }
    stack.storedState().duplicatesRemoved = true;
    IniFileManager file;
    ASSERT_TRUE(stack.writeStackState(file, false, 0, false, false, false));
    EXPECT_EQ(file.getString("STACK:1", "SOPIUID1", ""), "9.9.0");
    EXPECT_EQ(file.getString("STACK:1", "SOPIUID2", ""), "9.9.1");
    EXPECT_FALSE(file.hasKey("STACK:1", "SOPIUID3"));
    EXPECT_EQ(file.getString("STACK:1", "SOPIUID4", ""), "9.9.3");
}

TEST_F(StackStateTest, StereoPairsWriteTheirSectionAndShift)
{
    StudyRecord records(1);
    SeriesInfo* left = records.addSeries(1, 4);
    SeriesInfo* right = records.addSeries(2, 4);
    ImageModel stack, other;
    ASSERT_TRUE(stack.setSeries(left, true));
    ASSERT_TRUE(other.setSeries(right, true));
    stack.setPairedStack(&other, 3, -2, 1.5);
    ASSERT_NE(stack.getPairedModel(), nullptr);
    IniFileManager file;
    ASSERT_TRUE(stack.writeStackState(file, false, 1, false, false, false));
    EXPECT_EQ(file.getString("STACK:2", "STEREO", ""), "true");
    EXPECT_EQ(file.getString("STEREO:2", "SERIES:1", ""), "1.2.3.2");
    EXPECT_EQ(file.getString("STEREO:2", "PID:1", ""), "PID81");
    EXPECT_TRUE(file.hasKey("STEREO:2", "FOCUSIMAGE"));
    EXPECT_EQ(file.getString("STACK:2", "STEREO:X", ""), "3");
    EXPECT_EQ(file.getString("STACK:2", "STEREO:SCALE", ""), "1.5");

    // Paired images without a paired stack: the shift only.
    ImageModel images;
    ASSERT_TRUE(images.setSeries(left, true));
    images.setPairedImages(true);
    images.setStereoOffset(1, 2, 1);
    IniFileManager shift;
    ASSERT_TRUE(images.writeStackState(shift, false, 0, false, false, false));
    EXPECT_FALSE(shift.hasKey("STACK:1", "STEREO"));
    EXPECT_FALSE(shift.hasSection("STEREO:1"));
    EXPECT_EQ(shift.getString("STACK:1", "STEREO:Y", ""), "2");
}

TEST_F(StackStateTest, ImagesFromFilesWriteTheirPaths)
{
    StudyRecord records(3);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 3), true));
    IniFileManager file;
    ASSERT_TRUE(stack.writeReadingState(file, true, "ANON", false, ""));
    EXPECT_FALSE(file.hasKey("GENERAL", "AUTHOR"));
    EXPECT_FALSE(file.hasKey("GENERAL", "LOCALQUERY"));
    EXPECT_FALSE(file.hasKey("GENERAL", "SERVERQUERY"));
    EXPECT_EQ(file.getString("PATHLIST", "COUNT", ""), "3");
    EXPECT_EQ(file.getString("PATHLIST", "PATH:2", ""), "/media/cd/IMG1_2");
    EXPECT_EQ(file.getString("GENERAL", "ANNONYMOUS", ""), "true");
}

TEST_F(StackStateTest, FreeTextsNeverMakeKeysOrSections)
{
    StudyRecord records(3);
    SeriesInfo* series = records.addSeries(1, 2, "5\r\n[EVIL]\r\nX=1");
    series->getImage(0)->setDicomPath("/media/cd/a\n[EVIL2]\nY=2");
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(series, true));
    stack.setAnonymous(true);
    stack.setAnonymousName("Name\n[EVIL3]\nZ=3");
    stack.getImageAt(0)->setAttrString(ImageAttr::SopInstanceUid, "1.2\n[EVIL4]");
    IniFileManager file;
    ASSERT_TRUE(stack.writeReadingState(file, true, "Anon\r\n[EVIL5]", false, "Dr.\n[EVIL6]"));
    ASSERT_TRUE(stack.writeStackState(file, false, 3, false, false, false));
    const std::string text = file.toText();
    IniFileManager parsed;
    parsed.parseText(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> sections;
    parsed.getSectionNames(sections, "");
    for (const std::string& name : sections)
        EXPECT_EQ(name.find("EVIL"), std::string::npos) << name;
    EXPECT_FALSE(parsed.hasKey("STACK:4", "X"));
    EXPECT_EQ(parsed.getMultiline("STACK:4", "ANNONYM_NAME", ""), "Name\r\n[EVIL3]\r\nZ=3");
    EXPECT_FALSE(parsed.hasKey("STACK:4", "NO:1"));  // refused, not cut
}

// One hostile section: the keys, then what must hold afterwards.
struct HostileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::function<void(ImageModel&, IniFileManager& rewritten)> check;
};

TEST_F(StackStateTest, HostileValuesKeepTheirDefaults)
{
    const std::vector<HostileCase> cases = {
        {"divide by zero", {{"PANEL", "0,0"}, {"SELPOS", "3"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.getPanelDivide(true).cx, 1);
             EXPECT_EQ(s.getSelectedPanel(), 0);
         }},
        {"huge divide", {{"PANEL", "2147483647,2147483647"}},
         [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getTileCount(true), 1); }},
        {"selected panel off the page", {{"PANEL", "3,2"}, {"SELPOS", "6"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.getTileCount(true), 6);
             EXPECT_EQ(s.getSelectedPanel(), 0);
         }},
        {"indices past the list", {{"FOCUSIMAGE", "24"}, {"LOOPSTART", "99999"}, {"LOOPEND", "-2"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.getFocusIndex(), -1);
             EXPECT_EQ(s.getLoopStart(), -1);
             EXPECT_EQ(s.getLoopEnd(), -1);
         }},
        {"colour map too long", {{"CMAP:COUNT", "2147483647"}, {"CMAP:1:MIN:COLOR", "1,2,3"}},
         [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getStackColorMap(), nullptr); }},
        {"scale not finite", {{"SCALE:RATE", "inf"}},
         [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getImageAt(0)->getZoomFactor(), 1); }},
        {"scale nan", {{"SCALE:RATE", "nan"}, {"SCALE:RATE:2", "1e300"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.getImageAt(0)->getZoomFactor(), 1);
             EXPECT_EQ(s.getImageAt(1)->getZoomFactor(), 1);
         }},
        {"window not finite", {{"FOCUS:WW", "inf"}, {"FOCUS:WL", "nan"}, {"WW:1", "nan"}},
         [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getImageAt(0)->getWindowKind(), 0); }},
        {"opacity nan", {{"OPACITY:TYPE", "gamma"}, {"OPACITY:VALUE", "nan"}},
         [](ImageModel& s, IniFileManager&) {
             ASSERT_NE(s.getOpacity(), nullptr);
             EXPECT_EQ(s.getOpacity()->gamma(), 1);
         }},
        {"subtraction values", {{"DSA_MODE", "avgsub"}, {"DSA_RATE", "1000"}, {"DSA_INTERCEPT", "-7"},
                                {"DSA_FRAME", "99999"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.storedState().dsaRate, -1);
             EXPECT_EQ(s.storedState().dsaIntercept, -1);
             EXPECT_EQ(s.storedState().dsaFrame, 0);
             ASSERT_NE(s.getDsaParameter(), nullptr);
             EXPECT_EQ(s.getDsaParameter()->rate, 100);
         }},
        {"group", {{"GROUP", "99999999999"}}, [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getGroupNumber(), -1); }},
        {"rotation step 0", {{"VRM:DEGREE", "0"}, {"MPVR:SLAB", "nan"}},
         [](ImageModel& s, IniFileManager&) {
             EXPECT_EQ(s.getReconSettings().vrmDegree, 15);
             EXPECT_EQ(s.getReconSettings().slab, 1.0);
         }},
        {"press count", {{"PRESS:COUNT", "2147483647"}, {"PRESS:MODE", "mip"}},
         [](ImageModel&, IniFileManager& rewritten) { EXPECT_FALSE(rewritten.hasKey("STACK:1", "PRESS:COUNT")); }},
        {"frame that is no number", {{"FOCUS:SOP", "1.2.3.1.4"}, {"FOCUS:FRAME", "abc"}, {"FOCUSIMAGE", "7"}},
         [](ImageModel& s, IniFileManager&) { EXPECT_EQ(s.getFocusIndex(), 7); }},
        {"fusion rate", {{"FUSION:RATE", "1000"}},
         [](ImageModel& s, IniFileManager&) {
             ImageModel child;
             s.setFusionChild(&child);
             ASSERT_NE(s.getFusionParameter(), nullptr);
             EXPECT_EQ(s.getFusionParameter()->rate, 50);
             s.setFusionChild(nullptr);
         }},
    };
    StudyRecord records(1);
    SeriesInfo* a = records.addSeries(1, 12);
    SeriesInfo* b = records.addSeries(2, 12);
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        IniFileManager file;
        for (const auto& [key, value] : c.keys)
            file.setString("STACK:1", key, value);
        ImageModel stack;
        ASSERT_TRUE(stack.setSeries(a, true));
        ASSERT_TRUE(stack.setSeries(b, false));
        stack.readPressState(file, "STACK:1", 0);
        stack.readFusionState(file, 0, nullptr, false);
        stack.readMpvrState(file, "STACK:1", 0);
        EXPECT_EQ(stack.readStackState(file, "STACK:1", 0, false), 1);
        IniFileManager rewritten;
        stack.writeStackState(rewritten, false, 0, false, false, false);
        c.check(stack, rewritten);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST_F(StackStateTest, ObliqueAxesMustBeFiniteUnitAndOrthogonal)
{
    StudyRecord records(1);
    const std::vector<std::vector<std::pair<std::string, std::string>>> planes = {
        {{"OBLIQUE:X:X", "inf"}},
        {{"OBLIQUE:X:X", "2"}},
        {{"OBLIQUE:Y:X", "1"}, {"OBLIQUE:Y:Y", "0"}},  // v along u
    };
    const dPain start(dPoint(1, 2, 3), dPoint(1, 0, 0), dPoint(0, 1, 0), dPoint(0, 0, 1));
    SeriesInfo* series = records.addSeries(1, 4);
    for (const auto& keys : planes) {
        IniFileManager file;
        for (const auto& [key, value] : keys)
            file.setString("STACK:1", key, value);
        file.setString("STACK:1", "OBLIQUE:POS:X", "9");
        ImageModel stack;
        ASSERT_TRUE(stack.setSeries(series, true));
        stack.setObliquePlane(start);
        stack.setViewModeValue(6);
        stack.readStackState(file, "STACK:1", 0, false);
        ASSERT_NE(stack.getObliquePlane(), nullptr);
        EXPECT_TRUE(stack.getObliquePlane()->isEqual(start)) << keys.front().first;
        stack.setViewModeValue(0);
    }
    // A sound plane is taken.
    IniFileManager file;
    file.setString("STACK:1", "OBLIQUE:X:X", "0");
    file.setString("STACK:1", "OBLIQUE:X:Y", "1");
    file.setString("STACK:1", "OBLIQUE:Y:X", "1");
    file.setString("STACK:1", "OBLIQUE:Y:Y", "0");
    file.setString("STACK:1", "OBLIQUE:Z:Z", "-1");
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(series, true));
    stack.setObliquePlane(start);
    stack.setViewModeValue(6);
    stack.readStackState(file, "STACK:1", 0, false);
    EXPECT_EQ(stack.getObliquePlane()->u.y, 1);
    stack.setViewModeValue(0);
}

TEST_F(StackStateTest, AnnotationChainsAreBoundedAndEachSectionReadOnce)
{
    StudyRecord records(1);
    SeriesInfo* series = records.addSeries(1, 2);
    std::string text = "[STACK:1]\n";
    for (int k = 1; k <= 5000; ++k)
        text += "ANT:1:" + std::to_string(k) + "=1\n";  // the same section again and again
    for (int k = 1; k <= 12000; ++k)
        text += "ANT:2:" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    for (int k = 1; k <= 10001; ++k)
        text += "[ANT:1:" + std::to_string(k) + "]\nTYPE=text\n";
    // Read as the lean map: its lookups do not grow with the section.
    IniFileMap file;
    std::istringstream in(text);
    ASSERT_TRUE(file.parseFile(in));
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(series, true));
    const auto start = std::chrono::steady_clock::now();
    stack.readStackState(file, "STACK:1", 0, false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_NE(stack.getImageAt(0)->getAnnotation(false), nullptr);
    EXPECT_EQ(stack.getImageAt(0)->getAnnotation(false)->getCount(), 1);
    const Annotation* second = stack.getImageAt(1)->getAnnotation(false);
    ASSERT_NE(second, nullptr);
    EXPECT_LE(second->getCount(), 10000);
    EXPECT_GT(second->getCount(), 0);
}

TEST_F(StackStateTest, FusionStackNumberNamesAnotherStackOnce)
{
    IniFileManager file;
    file.setInt("STACK:1", "FUSION:STACKNO", 1);  // itself
    file.setInt("STACK:2", "FUSION:STACKNO", 3);
    file.setInt("STACK:3", "FUSION:STACKNO", 3);  // itself
    file.setInt("STACK:4", "FUSION:STACKNO", 3);  // taken
    file.setInt("STACK:5", "FUSION:STACKNO", 99);
    std::vector<int> used;
    EXPECT_EQ(ImageModel::readFusionStackNumber(file, 0, 8, used), 0);
    EXPECT_EQ(ImageModel::readFusionStackNumber(file, 1, 8, used), 3);
    EXPECT_EQ(ImageModel::readFusionStackNumber(file, 2, 8, used), 0);
    EXPECT_EQ(ImageModel::readFusionStackNumber(file, 3, 8, used), 0);
    EXPECT_EQ(ImageModel::readFusionStackNumber(file, 4, 8, used), 0);
}

TEST_F(StackStateTest, KeyLevelCasesOfReading)
{
    StudyRecord records(1);
    SeriesInfo* series = records.addSeries(1, 6);
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        std::function<void(ImageModel&)> check;
    };
    const std::vector<Case> cases = {
        {{{"PANEL", "1,1"}, {"SELPOS", "3"}}, [](ImageModel& s) { EXPECT_EQ(s.getSelectedPanel(), 0); }},
        {{{"SECONDKEY", "location"}}, [](ImageModel& s) { EXPECT_EQ(s.getSecondSortKey(), 0); }},
        {{{"DESC", "true"}}, [](ImageModel& s) { EXPECT_TRUE(s.isSortAscending()); }},
        {{}, [](ImageModel& s) { EXPECT_FALSE(s.isSortAscending()); }},
        {{{"FOCUS:SOP", "not.here"}, {"FOCUSIMAGE", "4"}}, [](ImageModel& s) { EXPECT_EQ(s.getFocusIndex(), 4); }},
        {{{"FOCUS:SOP", "1.2.3.1.3"}, {"FOCUSIMAGE", "4"}},
         [](ImageModel& s) {
             ASSERT_GE(s.getFocusIndex(), 0);
             EXPECT_EQ(s.getImageAt(s.getFocusIndex())->getAttr(ImageAttr::SopInstanceUid), "1.2.3.1.3");
         }},
        {{{"FOCUS:SOP", "1.2.3.1.3"}, {"FOCUS:FRAME", ""}, {"FOCUSIMAGE", "4"}},
         [](ImageModel& s) { EXPECT_EQ(s.getImageAt(s.getFocusIndex())->getAttr(ImageAttr::InstanceNumber), "3"); }},
        {{{"FOCUS:INVERT", "true"}, {"COLORLUT:TYPE", "red"}},
         [](ImageModel& s) {
             EXPECT_TRUE(s.getImageAt(0)->getInvert());
             EXPECT_EQ(s.getImageAt(0)->getColorLut(), nullptr);
         }},
        {{{"CMAP:COUNT", "3"}, {"CMAP:2:MIN:COLOR", "1,2,3"}},
         [](ImageModel& s) {
             ASSERT_NE(s.getStackColorMap(), nullptr);
             EXPECT_FALSE(s.getStackColorMap()->getEntry(0)->enabled);
             EXPECT_TRUE(s.getStackColorMap()->getEntry(1)->enabled);
             EXPECT_FALSE(s.getStackColorMap()->getEntry(2)->enabled);
         }},
        {{{"FOCUS:WW", "400"}, {"FOCUS:WL", "40"}, {"WW:2", "10"}},
         [](ImageModel& s) {
             double w = 0, l = 0;
             s.getImageAt(1)->getWindow(w, l);
             EXPECT_EQ(w, 400);
             EXPECT_EQ(l, 40);
         }},
        {{{"DEGREE", "90"}, {"FLIP", "true"}, {"DEGREE:3", "180"}},
         [](ImageModel& s) {
             EXPECT_EQ(s.getImageAt(2)->getRotation(), 180);
             EXPECT_FALSE(s.getImageAt(2)->isFlipped());
             EXPECT_TRUE(s.getImageAt(0)->isFlipped());
         }},
        {{{"ANT:1:1", "1"}, {"ANT:1:2", "0"}, {"ANT:1:3", "2"}},
         [](ImageModel& s) { EXPECT_EQ(s.getImageAt(0)->getAnnotation(false)->getCount(), 1); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        IniFileManager file;
        for (const auto& [key, value] : cases[i].keys)
            file.setString("STACK:1", key, value);
        file.setString("ANT:1:1", "TYPE", "line");
        file.setString("ANT:1:2", "TYPE", "text");
        ImageModel stack;
        ASSERT_TRUE(stack.setSeries(series, true));
        stack.readStackState(file, "STACK:1", 0, false);
        cases[i].check(stack);
    }
}

// The application's LUT list for the duration of a test.
struct LutListInUse {
    LutListInUse()
    {
        list.addBuiltIn(true);
        ImageModel::displaySettings().fusionLuts = &list;
    }
    ~LutListInUse() { ImageModel::displaySettings().fusionLuts = nullptr; }
    LUTDataList list;
};

TEST_F(StackStateTest, LutsAndTheFusionLutRoundTrip)
{
    LutListInUse luts;
    StudyRecord records(1);
    SeriesInfo* series = records.addSeries(1, 4);
    SeriesInfo* childSeries = records.addSeries(2, 4);
    const std::pair<LUTData*, const char*> cases[] = {
        {luts.list.getRedLut(), "red"}, {luts.list.getBlueLut(), "blue"}, {luts.list.getAt(1), "preset"}};
    for (const auto& [lut, word] : cases) {
        SCOPED_TRACE(word);
        ImageModel stack, child;
        ASSERT_TRUE(stack.setSeries(series, true));
        ASSERT_TRUE(child.setSeries(childSeries, true));
        for (int i = 0; i < stack.getImageCount(); ++i)
            stack.getImageAt(i)->setColorLut(lut);
        auto fusion = std::make_unique<FusionParameter>();
        fusion->colorLut = lut;
        stack.setFusionChild(&child);
        stack.setFusionParameter(std::move(fusion));
        IniFileManager file;
        ASSERT_TRUE(stack.writeStackState(file, false, 0, false, false, false));
        stack.writeFusionState(file, 0, 1);
        EXPECT_EQ(file.getString("STACK:1", "COLORLUT:TYPE", ""), word);
        EXPECT_EQ(file.getString("STACK:1", "FUSIONLUT:TYPE", ""), word);
        stack.setFusionChild(nullptr);

        ImageModel again, againChild;
        ASSERT_TRUE(again.setSeries(series, true));
        ASSERT_TRUE(againChild.setSeries(childSeries, true));
        again.readFusionState(file, 0, &againChild, false);
        again.readStackState(file, "STACK:1", 0, false);
        EXPECT_EQ(again.getImageAt(3)->getColorLut(), lut);
        EXPECT_EQ(again.getFusionChild(), &againChild);
        ASSERT_NE(again.getFusionParameter(), nullptr);
        EXPECT_EQ(again.getFusionParameter()->colorLut, lut);
        again.setFusionChild(nullptr);
    }
    // An unknown name, a name without the list, and the stack as its own
    // child: no LUT, no child.
    IniFileManager file;
    file.setString("STACK:1", "COLORLUT:TYPE", "preset");
    file.setString("STACK:1", "COLORLUT:LABEL", "no such LUT");
    file.setString("STACK:1", "FUSIONLUT:TYPE", "preset");
    file.setString("STACK:1", "OPACITY:TYPE", "preset");
    file.setString("STACK:1", "OPACITY:LABEL", "../../etc/passwd");
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(series, true));
    stack.readFusionState(file, 0, &stack, true);
    stack.readStackState(file, "STACK:1", 0, false);
    EXPECT_EQ(stack.getImageAt(0)->getColorLut(), nullptr);
    EXPECT_EQ(stack.getFusionChild(), nullptr);
    EXPECT_EQ(stack.getOpacity(), nullptr);
}

TEST_F(StackStateTest, KeepingTheDisplayAppliesOnlyTheViewingState)
{
    StudyRecord records(1);
    IniFileManager file;
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"FOCUS:WW", "400"}, {"FOCUS:INVERT", "true"}, {"FILTER", "smooth_l"}, {"SORTKEY", "instance"},
             {"TPOFFSET:INDEX", "2"}, {"FOCUSIMAGE", "3"}, {"PANEL", "2,2"}, {"LOOPSTART", "1"}, {"DEGREE", "90"},
             {"DSA_MODE", "tid"}, {"ANT:1:1", "1"}})
        file.setString("STACK:1", key, value);
    file.setString("ANT:1:1", "TYPE", "line");
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 6), true));
    double width = 0, level = 0;
    stack.getImageAt(0)->getWindow(width, level);
    stack.readStackState(file, "STACK:1", 0, true);
    double widthAfter = 0, levelAfter = 0;
    stack.getImageAt(0)->getWindow(widthAfter, levelAfter);
    EXPECT_EQ(widthAfter, width);
    EXPECT_FALSE(stack.getImageAt(0)->getInvert());
    EXPECT_EQ(stack.getImageAt(0)->getFilter(), 0);
    EXPECT_EQ(stack.getSortKey(), 0u);
    EXPECT_EQ(stack.getSyncReference().index, 0);
    EXPECT_EQ(stack.getFocusIndex(), 3);
    EXPECT_EQ(stack.getTileCount(true), 4);
    EXPECT_EQ(stack.getLoopStart(), 1);
    EXPECT_EQ(stack.getImageAt(0)->getRotation(), 90);
    EXPECT_EQ(stack.getMaskMode(), 2);
    EXPECT_EQ(stack.getImageAt(0)->getAnnotation(false)->getCount(), 1);
}

TEST_F(StackStateTest, EmptyUserIdLoadsAsUnknownUser)
{
    StudyRecord records(1);
    IniFileManager file;
    file.setString("STACK:1", "ANT:1:1", "1");
    file.setString("ANT:1:1", "TYPE", "line");
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 2), true));
    stack.readStackState(file, "STACK:1", 0, false);
    EXPECT_EQ(stack.getImageAt(0)->getAnnotation(false)->getAt(0)->getAuthor(), "JRV_ANNOTATION_UNKNOWN_USERID");
}

TEST_F(StackStateTest, XmlFormIsWellFormedWithMarkupInTexts)
{
    StudyRecord records(1);
    ImageModel stack;
    ASSERT_TRUE(stack.setSeries(records.addSeries(1, 3, "<&"), true));
    stack.getImageAt(0)->getAnnotation(true)->add(object("text", "u", {{"TEXT", "x ]]> y <z>"}, {"A\"B", "&"}}));
    stack.getImageAt(1)->setUserFlag(true);
    stack.setFocusIndex(1);
    stack.setLoopRange(12, 3);
    stack.setSortKeys(0, false, 0, false);
    MemVMkStream stream(false);
    {
        XMLGroup root(&stream, "stack");
        ASSERT_TRUE(stack.writeStateXml(stream, 0));
    }
    const std::string xml(stream.buffer().begin(), stream.buffer().end());
    EXPECT_NE(xml.find("<no>&lt;&amp;</no>"), std::string::npos);
    EXPECT_NE(xml.find("<image focus=\"true\" flag=\"true\">"), std::string::npos);
    EXPECT_NE(xml.find("<ant id=\"1:1\">"), std::string::npos);
    EXPECT_NE(xml.find("<start>3</start>"), std::string::npos);
    EXPECT_NE(xml.find("<sort>\n</sort>"), std::string::npos);
    TempDir dir;
    const auto path = dir.write("stack.xml", xml);
    EXPECT_EQ(std::system(("xmllint --noout '" + path.string() + "'").c_str()), 0) << xml;

    ImageModel empty;
    EXPECT_FALSE(empty.writeStateXml(stream, 0));
}

}  // namespace

namespace {

// The studies a search finds: copies of the records with their series.
class OpeningTest : public StackStateTest {
protected:
    OpeningTest()
    {
        records.addSeries(1, 4);
        records.addSeries(5, 3);
    }
    ImageModel::StateStudySearch searchCounting()
    {
        ImageModel::StateStudySearch search;
        search.search = [this](StudyInfoList& out, const std::string& uid, const ImageModel::StateSearchOptions&) {
            ++searches;
            if (uid == "fail")
                return false;
            if (uid == kStudyUid)
                out.add(records.study.release());
            return true;
        };
        search.progress = [this](int done, int) { return done < cancelAt; };
        return search;
    }
    StudyRecord records{1};
    int searches = 0;
    int cancelAt = 1000;
};

TEST_F(OpeningTest, OpensTheNamedSeriesRetryingSubSeriesNumbers)
{
    IniFileManager file;
    file.setString("STACK:1", "STUDY:1", kStudyUid);
    file.setString("STACK:1", "SERIES:1", "1.2.3.5");
    file.setString("STACK:1", "NO:1", "5-2");
    StudyInfoList none(false);
    ImageModel stack;
    EXPECT_TRUE(stack.loadFromStackState(file, 0, false, none, searchCounting()));
    EXPECT_EQ(stack.getImageCount(), 3);
    EXPECT_EQ(searches, 1);
    // The stack's own records, not the search's (gone by now).
    ASSERT_NE(stack.getImageAt(0)->getStudy(), nullptr);
    EXPECT_EQ(stack.getImageAt(0)->getStudy(), stack.getSeriesAt(0));
}

TEST_F(OpeningTest, CandidatesNumberingAndTheImageFilter)
{
    StudyInfoList candidates(false);
    candidates.add(records.study.get());
    IniFileManager file;
    file.setString("STACK:1", "STUDY:2", kStudyUid);  // numbering starts at 0 or 1: nothing
    ImageModel stack;
    EXPECT_TRUE(stack.loadFromStackState(file, 0, false, candidates, {}));
    EXPECT_FALSE(stack.isReady());

    file.setString("STACK:1", "STUDY:0", kStudyUid);
    file.setString("STACK:1", "SERIES:0", "1.2.3.1");
    file.setString("STACK:1", "STUDY:1", kStudyUid);
    file.setString("STACK:1", "SERIES:1", "1.2.3.5");
    file.setString("STACK:1", "SOPIUID1", "1.2.3.1.2");
    file.setString("STACK:1", "SOPIUID2", "1.2.3.5.3");
    EXPECT_TRUE(stack.loadFromStackState(file, 0, false, candidates, {}));
    ASSERT_EQ(stack.getImageCount(), 2);
    EXPECT_EQ(stack.getImageAt(0)->getAttr(ImageAttr::SopInstanceUid), "1.2.3.1.2");
}

TEST_F(OpeningTest, SearchesAreCappedCancellableAndAFailureEnds)
{
    IniFileManager file;
    for (int k = 1; k <= 200; ++k)
        file.setString("STACK:1", "STUDY:" + std::to_string(k), k == 1 ? kStudyUid : "1.9." + std::to_string(k));
    StudyInfoList none(false);
    ImageModel stack;
    EXPECT_TRUE(stack.loadFromStackState(file, 0, false, none, searchCounting()));
    EXPECT_EQ(searches, ImageModel::kMaxStateStudies);
    EXPECT_EQ(stack.getImageCount(), 7);

    ImageModel cancelled;
    searches = 0, cancelAt = 3;
    EXPECT_TRUE(cancelled.loadFromStackState(file, 0, false, none, searchCounting()));
    EXPECT_EQ(searches, 3);

    IniFileManager failing;
    failing.setString("STACK:1", "STUDY:1", "fail");
    failing.setString("STACK:1", "STUDY:2", "1.9");
    ImageModel failed;
    searches = 0, cancelAt = 1000;
    EXPECT_FALSE(failed.loadFromStackState(failing, 0, false, none, searchCounting()));
    EXPECT_EQ(searches, 1);
}

TEST_F(OpeningTest, APresentationStateOpensItsImagesOfTheDocumentsPatients)
{
    QXImageDoc document;
    auto* patient = new PatientInfo;
    patient->setValueString(0, "PID81");
    StudyInfo* held = patient->addStudy(StudyRecord(1).study.get(), false);  // the patient keeps a copy
    ASSERT_NE(held, nullptr);
    auto* series = new SeriesInfo(held, false);
    series->setValueString(0, "1.2.3.5");
    series->setValueString(1, "5");
    for (int i = 1; i <= 3; ++i) {
        auto image = makeStackImage({5, i, 5.0 * (i - 1)});
        image->setStudy(held);
        series->addImage(image.release());
    }
    held->addChild(series);
    ASSERT_EQ(document.installPatient(patient), patient);
    IniFileManager file;
    file.setString("PS", "STUDY:1", kStudyUid);  // no PID:1: the current patient
    file.setString("PS", "SERIES:1", "1.2.3.5");
    file.setString("PS", "NO:1", "5-3");        // retried as 5
    file.setString("PS", "PID:2", "nobody");    // skipped
    file.setString("PS", "STUDY:2", kStudyUid);
    file.setString("PS", "SOPIUID1", "1.2.3.5.2");
    file.setString("PS", "SOPIUID2", "1.2.3.5.3");
    file.setBool("PS", "SHOWSR", false);
    ImageModel* stack = document.getFreeModel();
    ASSERT_NE(stack, nullptr);
    stack->loadFromPresentationState(file, "PS");
    ASSERT_EQ(stack->getImageCount(), 2);
    EXPECT_EQ(stack->getImageAt(0)->getAttr(ImageAttr::SopInstanceUid), "1.2.3.5.2");
    EXPECT_TRUE(stack->getShowGsps());  // the viewer's default
    EXPECT_FALSE(stack->getShowSr());
    EXPECT_TRUE(stack->isAnnotationShowFixed());
}

}  // namespace
