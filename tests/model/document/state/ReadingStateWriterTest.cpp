// The whole screen as a reading state: the ini form's sections and keys in
// their order, its variants, values that cannot add lines, and the XML form
// read back by xmllint and ElementTree.
#include "../stack/StackFixture.h"
#include "TempDir.h"

#include "image/LUTData.h"
#include "model/FusionParameter.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "model/document/ReadingStateWriter.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/StudyScene.h"
#include "model/StudySceneList.h"
#include "server/http/VMkRequester.h"
#include "LoopbackServer.h"
#include "settings/IniFileManager.h"
#include "util/MemVMkStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kStudyUid = "1.2.826.0.1.3680043.10.98.1";

// A document with one patient, one study of `series` series and one ready
// stack per series.
class ReadingStateWriterTest : public ::testing::Test {
protected:
    void build(int seriesCount, const std::string& patientId = "PID98")
    {
        auto* patient = new PatientInfo();
        patient->setValueString(PatientInfo::kPatientId, patientId);
        study = std::make_unique<StudyInfo>(3);
        study->setValueString(1, patientId);
        study->setValueString(12, kStudyUid);
        for (int s = 1; s <= seriesCount; ++s) {
            auto* series = new SeriesInfo(study.get(), false);
            series->setValueString(0, "1.2.3." + std::to_string(s));
            series->setValueString(1, std::to_string(s));
            for (int i = 1; i <= 3; ++i) {
                auto image = makeStackImage({s, i, 5.0 * i});
                image->setDicomPath("/data/IMG" + std::to_string(s) + "_" + std::to_string(i));
                image->setStudy(study.get());
                series->addImage(image.release());
            }
            study->addChild(series);
        }
        patient->addStudy(study.get(), false);
        patient->organize(kStudyUid);
        ASSERT_EQ(doc.installPatient(patient), patient);
        StudyInfo* own = study.get();
        for (int s = 0; s < seriesCount; ++s) {
            ImageModel* stack = doc.getModelAt(s, true);
            ASSERT_NE(stack, nullptr);
            ASSERT_TRUE(stack->setSeries(static_cast<SeriesInfo*>(own->getChild(static_cast<unsigned>(s))), true));
        }
        doc.ensureModelCount(seriesCount, false, nullptr);
        screen.paneOf = [this](const ImageModel* stack, ReadingStateScreen::Pane& pane) {
            const auto found = panes.find(stack);
            if (found == panes.end())
                return false;
            pane = found->second;
            return true;
        };
        for (int s = 0; s < seriesCount; ++s)
            panes[doc.models[static_cast<std::size_t>(s)]] = ReadingStateScreen::Pane{true, 1, 1};
    }

    std::string iniText(const ReadingStateOptions& options, bool expectWritten = true)
    {
        IniFileManager file;
        ReadingStateWriter writer(doc, screen);
        EXPECT_EQ(writer.writeIni(file, options), expectWritten);
        return file.toText();
    }

    SettingsReset reset;
    std::unique_ptr<StudyInfo> study;
    QXImageDoc doc;
    ReadingStateScreen screen;
    std::map<const ImageModel*, ReadingStateScreen::Pane> panes;
};

// The section heads and the key names of a state text, in their order
// ("[S]" for a section, "K" for a key).
std::vector<std::string> shape(const std::string& text, const std::string& onlySection = {})
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[') {
            section = line;
            if (onlySection.empty() || section == onlySection)
                out.push_back(line);
        } else if (onlySection.empty() || section == onlySection)
            out.push_back(line.substr(0, line.find('=')));
    }
    return out;
}

std::string valueOf(const std::string& text, const std::string& section, const std::string& key)
{
    IniFileManager file;
    file.parseText(text.data(), static_cast<int>(text.size()));
    return file.getString(section, key, "<missing>");
}

bool hasKey(const std::string& text, const std::string& section, const std::string& key)
{
    return valueOf(text, section, key) != "<missing>";
}

TEST_F(ReadingStateWriterTest, TheTemporarySaveOfOneFolderGivesThePartsOrder)
{
    build(1);
    doc.loadPaths = {"/data/study one"};
    doc.setActiveModel(nullptr);
    const std::string text = iniText({});
    // Written down from the format: HISTORY first (made by MAIN_STUDY),
    // then GENERAL, PATHLIST, LAYOUT with its window flags, the stack.
    const std::vector<std::string> expected = {
        "[HISTORY]", "MAIN_STUDY", "SELPATIENT", "SUBSERIES",
        "[GENERAL]", "CREATE_DATETIME", "VERSION", "TYPE",
        "[PATHLIST]", "COUNT", "FULLPATH", "PATH:1",
        "[LAYOUT]", "MONITOR", "SPLIT", "DIVIDE", "STACK_COUNT", "STACK_OFFSET", "FusionWnd", "MultiFusionWnd",
        "SubtructWnd", "IncreaseWnd", "InterlaceWnd", "MirrorWnd", "PassageWnd", "ShareListDlg"};
    std::vector<std::string> outer = shape(text);
    // The stack section is the stack writer's; only its first keys are ours.
    const auto stackAt = std::find(outer.begin(), outer.end(), "[STACK:1]");
    ASSERT_NE(stackAt, outer.end());
    ASSERT_NE(stackAt + 1, outer.end());
    EXPECT_EQ(*(stackAt + 1), "MONFUL");
    EXPECT_EQ(*(stackAt + 2), "MARGESIZE");
    outer.erase(stackAt, outer.end());
    EXPECT_EQ(outer, expected);
    EXPECT_EQ(valueOf(text, "HISTORY", "MAIN_STUDY"), kStudyUid);
    EXPECT_EQ(valueOf(text, "GENERAL", "VERSION"), "2");
    EXPECT_EQ(valueOf(text, "GENERAL", "TYPE"), "full");
    EXPECT_EQ(valueOf(text, "PATHLIST", "COUNT"), "1");
    EXPECT_EQ(valueOf(text, "PATHLIST", "FULLPATH"), "true");
    EXPECT_EQ(valueOf(text, "PATHLIST", "PATH:1"), "/data/study one");
    EXPECT_EQ(valueOf(text, "HISTORY", "SELPATIENT"), "PID98");
    EXPECT_EQ(valueOf(text, "LAYOUT", "STACK_COUNT"), "1");
    EXPECT_EQ(valueOf(text, "LAYOUT", "MONITOR"), "1,1");
    EXPECT_EQ(valueOf(text, "LAYOUT", "FusionWnd"), "false");
    EXPECT_EQ(valueOf(text, "LAYOUT", "ShareListDlg"), "false");
    EXPECT_EQ(valueOf(text, "STACK:1", "MARGESIZE"), "1,1");
    const std::string stamp = valueOf(text, "GENERAL", "CREATE_DATETIME");
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '/');
    EXPECT_EQ(stamp[13], ':');
}

TEST_F(ReadingStateWriterTest, WithoutACurrentPatientNothingIsWritten)
{
    IniFileManager file;
    ReadingStateWriter writer(doc, screen);
    EXPECT_FALSE(writer.writeIni(file, {}));
    EXPECT_EQ(file.toText(), "");
    MemVMkStream stream;
    EXPECT_FALSE(writer.writeXml(stream, {}));
    EXPECT_EQ(stream.size(), 0u);
}

// The variants: what each option or document state adds and leaves out.
TEST_F(ReadingStateWriterTest, VariantsOfTheIniForm)
{
    build(2);
    {
        SCOPED_TRACE("package form");
        doc.loadPaths = {"/data/a", "/data/b"};
        ReadingStateOptions options;
        options.packageForm = true;
        const std::string text = iniText(options);
        EXPECT_EQ(valueOf(text, "PATHLIST", "COUNT"), "1");
        EXPECT_EQ(valueOf(text, "PATHLIST", "PATH:1"), ".\\");
        EXPECT_FALSE(hasKey(text, "PATHLIST", "PATH:2"));
        EXPECT_FALSE(hasKey(text, "PATHLIST", "FULLPATH"));
        EXPECT_FALSE(hasKey(text, "HISTORY", "SELPATIENT"));
        EXPECT_FALSE(hasKey(text, "HISTORY", "LOCALQUERY"));
    }
    {
        SCOPED_TRACE("empty load-path list");
        doc.loadPaths.clear();
        doc.getCurrentPatient()->historySearch().qidoList = "QIDO1";
        const std::string text = iniText({});
        EXPECT_EQ(shape(text, "[HISTORY]"),
                  (std::vector<std::string>{"[HISTORY]", "MAIN_STUDY", "LOCALQUERY", "SERVERQUERY",
                                            "HISTORYQUERY_LIST", "DICOMQR_LIST", "QIDOQUERY_LIST", "PID:1",
                                            "SELPATIENT", "SUBSERIES"}));
        EXPECT_EQ(valueOf(text, "HISTORY", "QIDOQUERY_LIST"), "QIDO1");
        EXPECT_EQ(valueOf(text, "HISTORY", "PID:1"), "PID98");
        EXPECT_TRUE(shape(text, "[PATHLIST]").empty());
    }
    {
        SCOPED_TRACE("anonymised");
        screen.selectedStudies = {kStudyUid};
        ReadingStateOptions options;
        options.anonymise = true;
        options.anonymousName = "Case 7";
        const std::string text = iniText(options);
        EXPECT_FALSE(hasKey(text, "HISTORY", "PID:1"));
        EXPECT_FALSE(hasKey(text, "HISTORY", "SELPATIENT"));
        EXPECT_EQ(valueOf(text, "HISTORY", "MAIN_STUDY"), kStudyUid);
        EXPECT_EQ(valueOf(text, "HISTORY", "SELSTUDY:1"), kStudyUid);
        EXPECT_EQ(valueOf(text, "GENERAL", "ANNONYMOUS"), "true");
        EXPECT_EQ(valueOf(text, "GENERAL", "ANNONYM_NAME"), "Case 7");
        screen.selectedStudies.clear();
    }
    {
        SCOPED_TRACE("locked");
        ReadingStateOptions options;
        options.lock = true;
        options.password = "s3cret pass";
        const std::string text = iniText(options);
        EXPECT_EQ(valueOf(text, "GENERAL", "LOCK"), "true");
        // The digest md5sum gives for the same bytes.
        TempDir temp;
        const fs::path input = temp.path() / "password";
        std::ofstream(input) << options.password;
        const std::string command = "md5sum '" + input.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char digest[33] = {};
        ASSERT_EQ(fread(digest, 1, 32, pipe), 32u);
        pclose(pipe);
        EXPECT_EQ(valueOf(text, "GENERAL", "PASSWORD"), std::string(digest, 32));
    }
    {
        SCOPED_TRACE("the active stack in no pane");
        ImageModel* second = doc.models[1];
        panes.erase(second);
        doc.setActiveModel(second);
        const std::string text = iniText({});
        EXPECT_EQ(valueOf(text, "STACK:2", "FOCUS"), "true");
        EXPECT_FALSE(hasKey(text, "STACK:2", "MARGESIZE"));
        EXPECT_FALSE(hasKey(text, "STACK:2", "MONFUL"));
        EXPECT_FALSE(hasKey(text, "STACK:1", "FOCUS"));
    }
}

TEST_F(ReadingStateWriterTest, TwoFusedStacksNameThePartnersSection)
{
    build(3);
    ImageModel* first = doc.models[0];
    ImageModel* third = doc.models[2];
    first->setFusionChild(third, false);
    first->createFusionParameter(2, "", 40);
    const std::string text = iniText({});
    EXPECT_EQ(valueOf(text, "STACK:1", "FUSION:STACKNO"), "3");
    EXPECT_FALSE(hasKey(text, "STACK:2", "FUSION:STACKNO"));
    EXPECT_FALSE(hasKey(text, "STACK:3", "FUSION:STACKNO"));
    first->setFusionChild(nullptr, false);
}

TEST_F(ReadingStateWriterTest, AFolderNameWithALineBreakFailsTheSave)
{
    build(1);
    for (const std::string& bad : {std::string("/data/x\n[GENERAL]\nLOCK=true"), std::string("/data/x\rLOCK=true"),
                                   std::string("/data/x\0y", 9)}) {
        doc.loadPaths = {"/data/ok", bad};
        EXPECT_EQ(iniText({}, false), "");
        MemVMkStream stream;
        EXPECT_FALSE(ReadingStateWriter(doc, screen).writeXml(stream, {}));
        EXPECT_EQ(stream.size(), 0u);
    }
    ReadingStateOptions options;
    options.baseFolder = "/data/\nx";
    doc.loadPaths = {"/data/ok"};
    EXPECT_EQ(iniText(options, false), "");
}

TEST_F(ReadingStateWriterTest, NamesWithControlCharactersAreWrittenWithBlanks)
{
    build(1, "PID\n[GENERAL]\nLOCK=true");
    screen.author = "Dr.\tA\r\nB";
    doc.getCurrentPatient()->setAnonymised(true);
    doc.getCurrentPatient()->setAnonymousName("Anon\nLOCK=true");
    const std::string text = iniText({});
    EXPECT_EQ(valueOf(text, "HISTORY", "PID:1"), "PID [GENERAL] LOCK=true");
    EXPECT_EQ(valueOf(text, "GENERAL", "AUTHOR"), "Dr. A  B");
    EXPECT_EQ(valueOf(text, "GENERAL", "ANNONYM_NAME"), "Anon LOCK=true");
    EXPECT_FALSE(hasKey(text, "GENERAL", "LOCK"));
    EXPECT_EQ(shape(text, "[GENERAL]").size(), 7u);
}

TEST_F(ReadingStateWriterTest, TheCheckedImagesFollowTheWindowFlagsInTreeOrder)
{
    build(1);
    EXPECT_TRUE(shape(iniText({}), "[CHECKIMAGES]").empty());
    auto* checked = new CheckImageTarget("Reading 1");
    checked->setListId("L\n7");
    checked->setImage(kStudyUid, "1", "1.2.3.1", 2, "1.2.3.1.2", 0, true);
    checked->setImage(kStudyUid, "1", "1.2.3.1", 3, "1.2.3.1.3", 0, false);
    checked->setImage(kStudyUid, "1", "1.2.3.1", 1, "1.2.3.1.1=x\n[GENERAL]", 0, true);
    doc.setCheckImageTarget(checked);
    const std::string text = iniText({});
    EXPECT_EQ(shape(text, "[CHECKIMAGES]"),
              (std::vector<std::string>{"[CHECKIMAGES]", std::string("0:") + kStudyUid, "1:1.2.3.1:1",
                                        "2:1.2.3.1.2:2:0"}));
    EXPECT_EQ(valueOf(text, "COMMENT", "LABEL"), "Reading 1");
    EXPECT_EQ(valueOf(text, "COMMENT", "LISTID"), "L 7");
    const std::vector<std::string> all = shape(text);
    EXPECT_LT(std::find(all.begin(), all.end(), "ShareListDlg"), std::find(all.begin(), all.end(), "[CHECKIMAGES]"));
    EXPECT_EQ(std::count(all.begin(), all.end(), "[GENERAL]"), 1);
}

TEST_F(ReadingStateWriterTest, LoadPathsRelativeToTheBaseFolder)
{
    TempDir temp;
    fs::create_directories(temp.path() / "cd" / "dicom");
    build(1);
    doc.loadPaths = {(temp.path() / "cd" / "dicom").string(), "relative/elsewhere"};
    ReadingStateOptions options;
    options.baseFolder = (temp.path() / "cd").string();
    const std::string text = iniText(options);
    EXPECT_FALSE(hasKey(text, "PATHLIST", "FULLPATH"));
    EXPECT_EQ(valueOf(text, "PATHLIST", "PATH:1"), "dicom");
    EXPECT_EQ(valueOf(text, "PATHLIST", "PATH:2"), "");
}

// The XML form, checked by xmllint and Python's ElementTree.
class ReadingStateXmlTest : public ReadingStateWriterTest {
protected:
    // Runs the check script on the document; its output, or "" on failure.
    std::string check(const std::string& xml, const std::string& script)
    {
        const fs::path file = temp.path() / "state.xml";
        std::ofstream(file, std::ios::binary) << xml;
        if (std::system(("xmllint --noout '" + file.string() + "'").c_str()) != 0)
            return "";
        const fs::path py = temp.path() / "check.py";
        std::ofstream(py) << "import sys, xml.etree.ElementTree as ET\nroot = ET.parse(sys.argv[1]).getroot()\n"
                          << script;
        const std::string command = "python3 '" + py.string() + "' '" + file.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pipe)
            pclose(pipe);
        return out;
    }
    std::string xmlOf(const ReadingStateOptions& options = {})
    {
        MemVMkStream stream;
        EXPECT_TRUE(ReadingStateWriter(doc, screen).writeXml(stream, options));
        std::string text(static_cast<std::size_t>(stream.size()), '\0');
        stream.setPosition(0);
        stream.read(text.data(), text.size());
        return text;
    }
    TempDir temp;
};

TEST_F(ReadingStateXmlTest, OneFolderWithoutBaseFolderAndTheLayoutDefaults)
{
    build(3);
    doc.loadPaths = {"/data/one"};
    panes[doc.models[1]] = ReadingStateScreen::Pane{false, 2, 1};
    const std::string xml = xmlOf();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", 0), 0u);
    EXPECT_EQ(check(xml, "print(len(root.findall('pathList/full_path')), len(root.findall('history')),"
                         " root.find('pathList/full_path').text,"
                         " root.find('layout/split') is None, root.find('layout/offset') is None,"
                         " [s.get('colspan') for s in root.findall('stacklist/stack')],"
                         " [s.get('rowspan') for s in root.findall('stacklist/stack')],"
                         " root.find('general').get('version'), root.find('target/selpatient').text)\n"),
              "1 0 /data/one True True [None, '2', None] [None, None, None] 2 PID98\n");
}

TEST_F(ReadingStateXmlTest, FusionTargetCountsFromZeroAndAPresetLutIsNamed)
{
    build(3);
    LUTData preset("Hot & <Iron>", 0, "");
    ImageModel* first = doc.models[0];
    first->setFusionChild(doc.models[2], false);
    first->createFusionParameter(0, "", 30);
    ASSERT_NE(first->getFusionParameter(), nullptr);
    first->getFusionParameter()->colorLut = &preset;
    const std::string xml = xmlOf();
    EXPECT_EQ(check(xml, "f = root.find('stacklist/fusion')\n"
                         "print(f.find('target').text, f.find('type').text, f.find('mesh').text,"
                         " f.find('rate').text, f.find('lut').text, f.find('lutlabel').text)\n"),
              "2 flat noraml 30 preset Hot & <Iron>\n");
    EXPECT_NE(xml.find("<lutlabel>Hot &amp; &lt;Iron&gt;</lutlabel>"), std::string::npos);
    first->setFusionChild(nullptr, false);
}

TEST_F(ReadingStateXmlTest, NamesAreEscapedAndTheServerFormListsPatients)
{
    build(1, "P&1<2");
    ReadingStateOptions options;
    options.anonymise = true;
    options.anonymousName = "A & <B>";
    const std::string xml = xmlOf(options);
    EXPECT_EQ(check(xml, "print(root.find('general/annonymous_name').text, root.find('history/pid').text,"
                         " root.find('history/localquery').text, root.find('target/selpatient').text)\n"),
              "A & <B> P&1<2 true P&1<2\n");
}

// The one consumer of the XML form: the scene registration stores both
// forms on the server's profile store.
TEST_F(ReadingStateXmlTest, TheSceneRegistrationUploadsBothForms)
{
    ::setenv("no_proxy", "*", 1);
    build(1);
    const fs::path folder = temp.path() / "server";
    fs::create_directories(folder);
    LoopbackServer server(folder, R"({"rules":[{"command":"putProfile","lines":["ok"]},
        {"file":"scenePublish.sql","code":0}]})");
    ASSERT_TRUE(server.started());
    VMkRequester requester;
    requester.setUrl(server.url("/qx"), std::string());
    requester.setBufferSizes(131072, 1 << 20);
    StudySceneList scenes(true);
    StudyInfo* shown = doc.getCurrentPatient()->findStudyByUID(kStudyUid);
    ASSERT_NE(shown, nullptr);
    shown->setServer(&requester);
    scenes.load(&requester, shown);

    IniFileManager ini;
    ASSERT_TRUE(ReadingStateWriter(doc, screen).writeIni(ini, {}));
    const std::string xml = xmlOf();
    auto* scene = new StudyScene;
    scene->stamp("first look", nullptr);
    scene->lastTime = "2024/01/15 10:20:30";
    ASSERT_TRUE(scenes.saveScene(nullptr, &requester, scene, &ini, xml.c_str()));
    std::vector<std::string> names;
    std::string uploadedXml;
    for (const RecordedRequest& r : server.requests())
        if (r.param("MfcISAPICommand") == "putProfile") {
            names.push_back(r.param("NAME"));
            if (names.back() == "2024_01_15 10_20_30.xml")
                uploadedXml = r.param("data");
        }
    EXPECT_EQ(names, (std::vector<std::string>{"2024_01_15 10_20_30.prs", "2024_01_15 10_20_30.xml", "index.ini"}));
    EXPECT_EQ(uploadedXml, xml);
    EXPECT_EQ(check(uploadedXml, "print(root.find('target/selpatient').text)\n"), "PID98\n");
    shown->setServer(nullptr);
}

} // namespace
