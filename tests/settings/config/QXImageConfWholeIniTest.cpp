// The whole viewer ini: the fixtures of every stretch joined into one file,
// load and save through the work folder's file, the order in which one save
// writes its keys, and the keys read and never written (or written and
// never read) over the whole file.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "model/StudyColorConditionList.h"
#include "model/studylist/StudyPool.h"
#include "settings/profile/ProfileList.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace mtm {
namespace {

// Every stretch's fixture in one file (a key that two fixtures set keeps
// the later value).
std::string wholeFixture()
{
    IniFileManager all;
    for (const std::string& text :
         {framesStretchFixture(), historyToLayoutStretchFixture(), optionsStretchFixture(), menusStretchFixture(),
          imageOutputStretchFixture(), annotationStretchFixture(), screeningStretchFixture(),
          toolStateStretchFixture(), stateToReportStretchFixture()}) {
        IniFileManager part;
        part.parseText(text.data(), static_cast<int>(text.size()));
        std::vector<std::string> sections;
        part.getSectionNames(sections, "");
        for (const std::string& section : sections) {
            for (const std::string& key : keysOf(part, section))
                all.setValue(section, key, part.getValue(section, key, ""));
        }
    }
    return all.toText();
}

// The common settings enable [GSPS].
void enableGsps(ConfTestHost& host)
{
    host.common.setBool("OPTION", "ENABLE_GSPS_SETTING", true);
}

// The key sequence of one save of the loaded text.
std::unique_ptr<SequenceIni> saveSequence(const std::string& text, ConfHost* host)
{
    QXImageConf conf;
    conf.setHost(host);
    loadText(conf, text);
    auto out = std::make_unique<SequenceIni>();
    SequenceIni* raw = out.get();
    conf.adoptIniFile(std::move(out));
    conf.saveViewerSettings();
    // The settings object owns the ini: hand over a copy of the record.
    auto copy = std::make_unique<SequenceIni>();
    copy->sequence = raw->sequence;
    copy->writes = raw->writes;
    return copy;
}

std::size_t positionOf(const std::vector<SequenceIni::Key>& sequence, const std::string& section,
                       const std::string& key)
{
    auto it = std::find(sequence.begin(), sequence.end(), SequenceIni::Key{section, key});
    return static_cast<std::size_t>(std::distance(sequence.begin(), it));
}

TEST(QXImageConfWholeIni, LoadAndSaveOfTheWholeFileReachAFixedPoint)
{
    checkFixedPoint("", enableGsps);
    checkFixedPoint(wholeFixture(), enableGsps);
}

TEST(QXImageConfWholeIni, OneSaveWritesEveryKeyOnceInOneSequence)
{
    TempDir dir;
    ConfTestHost host(dir);
    enableGsps(host);
    const auto empty = saveSequence("", &host);
    const auto full = saveSequence(wholeFixture(), &host);
    // No key is written twice by one save.
    for (const auto* ini : {empty.get(), full.get()}) {
        for (const auto& [key, count] : ini->writes)
            EXPECT_EQ(count, 1) << "[" << key.first << "] " << key.second;
    }
    // The defaults write the saved keys of every stretch in one sequence,
    // the stretches in their order.
    const KeyOrder joined =
        joinOrders({framesSaveOrder(), historyToLayoutSaveOrder(), optionsSaveOrder(), menusSaveOrder(),
                    imageOutputSaveOrder(), annotationSaveOrder(), measureDisplaySaveOrder(), screeningSaveOrder(),
                    mprToToolStateSaveOrder(), stateToReportSaveOrder()});
    const KeyOrder& seq = empty->sequence;
    EXPECT_EQ(seq.size(), joined.size());
    const auto [at, expected] = std::mismatch(seq.begin(), seq.end(), joined.begin(), joined.end());
    if (at != seq.end() || expected != joined.end()) {
        ADD_FAILURE() << "the save's key " << (at - seq.begin()) << " is "
                      << (at != seq.end() ? "[" + at->first + "] " + at->second : std::string("missing"))
                      << ", the stretches' is "
                      << (expected != joined.end() ? "[" + expected->first + "] " + expected->second
                                                   : std::string("missing"));
    }
    // The places the last stretch gives keys of others.
    const std::size_t anonymous = positionOf(seq, "STATE", "ANNONYMOUSE");
    ASSERT_LT(anonymous + 1, seq.size());
    EXPECT_EQ(seq[anonymous + 1], (SequenceIni::Key{"BIPLANE", "KEEP_BIPLANE_STATE"}));
    const std::size_t factor = positionOf(seq, "STACK_SIMILAR_SERIES", "SHOW_RESULT_FACTOR");
    ASSERT_LT(factor + 2, seq.size());
    EXPECT_EQ(seq[factor - 1], (SequenceIni::Key{"SCENE", "LABELMASTER"}));
    EXPECT_EQ(seq[factor + 1], (SequenceIni::Key{"AUTOPAGING", "MULTIPLAYSCALE100"}));
    EXPECT_EQ(seq[factor + 2], (SequenceIni::Key{"AUTOPAGING", "CARDIOMODESTARTAUTOPAGING"}));
    EXPECT_EQ(seq.back().first, "SR");
    // A file of values writes the keys of the defaults in the same order;
    // keys written only from values (list entries, per-modality targets)
    // come in between.
    std::vector<SequenceIni::Key> common;
    for (const auto& key : full->sequence) {
        if (empty->writes.count(key))
            common.push_back(key);
    }
    EXPECT_EQ(common, empty->sequence);
}

// The keys the owned objects read from the viewer ini themselves: the
// display profiles (with their fall-backs in other sections), the study
// pool's marks and the history list's colouring rules.
std::set<RecordingIni::Key> ownedObjectReads(const std::string& fixture)
{
    RecordingIni ini;
    ini.parseText(fixture.data(), static_cast<int>(fixture.size()));
    ProfileList profiles;
    profiles.load(ini);
    StudyPool pool;
    pool.load(ini, "@/O/%/+/-/_/!/&/*/=/~");
    StudyColorConditionList rules;
    rules.load(true, ini, "HISTORYCOLOR", 12);
    return ini.read;
}

// Over the whole file, from the fixture of every stretch and from the same
// file without the newer keys that keep their older forms unread: read and
// never written are exactly the keys the Parts mark unsaved, written and
// never read exactly those they mark write-only (the owned objects' own
// keys and the item-table sections, written only where an item differs
// from its own default, are theirs).
TEST(QXImageConfWholeIni, TheWholeFileKeyAudit)
{
    TempDir dir;
    ConfTestHost host(dir);
    enableGsps(host);
    const std::string fixture = wholeFixture();
    const std::set<RecordingIni::Key> newer = {{"OVERLAY", "OLDERCOLOR"},
                                               {"OVERLAY", "NEWERCOLOR"},
                                               {"OPTION", "CLEARTIMING"},
                                               {"STATE", "SLIDELAYOUT"},
                                               {"STATE", "SQUARELAYOUT"},
                                               {"ANNOTATION", "PREVSTATELOAD"}};
    std::string older;
    std::string section;
    for (const std::string& line : util::splitString(fixture, "\n")) {
        if (!line.empty() && line.front() == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (newer.count({section, line.substr(0, line.find('='))}))
            continue;
        older += line + "\n";
    }
    QXImageConf conf;
    conf.setHost(&host);
    const KeyRecord record = recordKeys(conf, {older, fixture});
    std::set<RecordingIni::Key> owned;
    for (const std::string& text : {older, fixture}) {
        const std::set<RecordingIni::Key> theirs = ownedObjectReads(text);
        owned.insert(theirs.begin(), theirs.end());
    }
    std::set<RecordingIni::Key> notWritten;
    std::set<RecordingIni::Key> notRead;
    const auto itemSection = [](const std::string& s) {
        return s == "OVERLAY_PREFIX" || s == "OVERLAY_SUFFIX" || s == "OVERLAY_BEAM";
    };
    for (const auto& key : record.read) {
        if (!itemSection(key.first) && !owned.count(key) && !record.written.count(key))
            notWritten.insert(key);
    }
    for (const auto& key : record.written) {
        if (!record.read.count(key))
            notRead.insert(key);
    }
    std::set<RecordingIni::Key> readOnly = {
        {"OPTION", "DEFAULTDIVIDE"},
        {"HISTORYLIST", "HISTORY_POSITION"},
        {"HISTORYLIST", "HISTORY_HEIGHT"},
        {"OVERLAY", "USE_TODAYCOLOR"},
        {"OVERLAY", "TODAYCOLOR"},
        {"KEYOBJECT", "CONCEPTCODE_FONT"},
        {"KEYOBJECT", "PERSONSNAME_FONT"},
        {"KEYOBJECT", "DESCRIPTION_FONT"},
        {"GSPS", "FONT"},
        {"OVERLAY", "FONT"},
        {"OVERLAY", "SCALE_HORZ"},
        {"OVERLAY", "SCALE_VERT"},
        {"OPTION", "DONT_ADDSTUDY"},
        {"PAGING", "STUDYLOOP_SINGLEFRAMETIME"},
        {"ANNOTATION", "PALETTE:PERFUSIONANALYSIS"},
        {"ANNOTATION", "LBM_FORMULA"},
        {"ANNOTATION", "PALETTE"},
        {"ANNOTATION", "OUTRANGE"},
        {"ANNOTATION", "DEFAULTCOLOR"},
        {"ANNOTATION", "DEFAULTWIDTH"},
        {"ANNOTATION", "DEFAULTDRAWTYPE"},
        {"ANNOTATION", "DEFAULTFONTSIZE"},
        {"ANNOTATION", "TEMPLATE_SUBLINE"},
        {"MPR", "PID_OVERLAY"},
    };
    for (const char* key : {"USE_CORONARY_AND_LV", "USE_RV", "IS_CARDIO_BIPLANE", "USE_STENOSIS_CAL",
                            "IS_CARDIO_AUTOCALL", "OUTPUT_RESIZE", "OUTPUT_RESIZE_WIDTH", "OUTPUT_RESIZE_HEIGHT"})
        readOnly.insert({"CARDIO_ANALYSIS", key});
    for (const char* key :
         {"SoftSimilarity", "SoftPyramidLevels", "SoftMaxPyramidLevel", "SoftMaxIterations",
          "SoftSimilaritySubSampling", "SoftVolumeSubSampling", "RigidSimilarity", "RigidPyramidLevels",
          "RigidMaxPyramidLevel", "RigidMaxIterations", "RigidSimilaritySubSampling", "RigidVolumeSubSampling",
          "SearchSteps", "GridSpacing", "TransfoType", "RigidRegQuality", "SoftRegQuality", "OutPutPath"})
        readOnly.insert({"REGISTRATION", key});
    // Biplane pairs are read only in catheter examinations of the server
    // flavour; the perfusion-analysis palette and tool are written from the
    // annotation palette and the tool in force.
    const std::set<RecordingIni::Key> writeOnly = {
        {"BIPLANE", "USE_BIPLANE"},
        {"BIPLANE", "KEEP_BIPLANE_STATE"},
        {"PALETTE", "POS:PERFUSIONANALYSIS"},
        {"PALETTE", "POS:PERFUSIONANALYSIS_OUT"},
        {"PALETTE", "SIZE:PERFUSIONANALYSIS"},
        {"STATE", "PERFUSIONANALYSISMODE"},
    };
    EXPECT_EQ(notWritten, readOnly);
    EXPECT_EQ(notRead, writeOnly);
    for (const auto& key : notWritten) {
        if (!readOnly.count(key))
            ADD_FAILURE() << "read, not written: [" << key.first << "] " << key.second;
    }
    for (const auto& key : readOnly) {
        if (!notWritten.count(key))
            ADD_FAILURE() << "expected read and not written: [" << key.first << "] " << key.second;
    }
    for (const auto& key : notRead) {
        if (!writeOnly.count(key))
            ADD_FAILURE() << "written, not read: [" << key.first << "] " << key.second;
    }
}

} // namespace
} // namespace mtm
