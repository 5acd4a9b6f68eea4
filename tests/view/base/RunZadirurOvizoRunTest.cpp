// Running a hand-off entry against the loopback application server: the
// list file byte for byte, the start of the program without arguments, the
// series counts, non-server images, failed and hostile path replies, and
// the entries' menu.
#include "LoopbackServer.h"
#include "RecordedMessages.h"
#include "TempDir.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "view/base/RunZadirurOvizoCtrl.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The target stacks as the test lays them out.
struct ScriptedHook : RunZadirurOvizoHook {
    std::vector<std::vector<ImageInfo*>> targetImages(QXImageDoc*, bool activeOnly) override
    {
        askedActiveOnly = activeOnly;
        if (activeOnly && !stacks.empty())
            return {stacks.front()};
        return stacks;
    }
    std::vector<std::vector<ImageInfo*>> stacks;
    bool askedActiveOnly = false;
};

class RunZadirurOvizoRunTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        util::setAppContext(&context);
        RunZadirurOvizoCtrl::setHook(&hook);
        previousStarter = RunZadirurOvizoCtrl::setStarter([this](const std::string& program) {
            started.push_back(program);
            return true;
        });
        program = tmp.write("ws/run.sh", "#!/bin/sh\necho $# > \"$(dirname \"$0\")/args\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        listFile = tmp / "out" / "list.ini";
    }
    void TearDown() override
    {
        RunZadirurOvizoCtrl::setStarter(previousStarter);
        RunZadirurOvizoCtrl::setHook(nullptr);
        util::setAppContext(nullptr);
    }

    void serve(const std::string& rules)
    {
        server = std::make_unique<LoopbackServer>(tmp.path(), "{\"rules\":[" + rules + "]}");
        ASSERT_TRUE(server->started());
        requester = std::make_unique<VMkRequester>();
        requester->setUrl(server->url("/qx"), std::string());
    }
    void loadEntries(const std::string& commands)
    {
        tmp.write("AzeLink.ini", "[CALL]\nVP=" + program.string() + "\nLIST=" + listFile.string() +
                                     "\n[COMMAND]\n" + commands);
        ctrl.load(tmp.path().string() + "/");
    }
    StudyInfo& makeStudy(bool fromServer)
    {
        studies.push_back(std::make_unique<StudyInfo>(fromServer ? StudyInfo::kSourceServer : 0));
        StudyInfo& study = *studies.back();
        study.setValueString(44, "20240102");
        study.setValueString(12, "1.2&3");
        if (fromServer)
            study.setServerSource(requester.get());
        return study;
    }
    // A stack of images of one series of the study.
    std::vector<ImageInfo*> makeSeries(StudyInfo& study, const std::string& seriesNumber, int count)
    {
        std::vector<ImageInfo*> stack;
        for (int i = 0; i < count; ++i) {
            images.push_back(std::make_unique<ImageInfo>(&study, false, false));
            ImageInfo& image = *images.back();
            image.setAttrString(ImageAttr::SeriesNumber, seriesNumber);
            image.setAttrString(ImageAttr::SeriesInstanceUid, "1.9." + seriesNumber);
            image.setAttrString(ImageAttr::SopInstanceUid, "1.9." + seriesNumber + "." + std::to_string(i + 1));
            image.setAttrString(ImageAttr::DiscNo, "D 1");
            image.setAttrString(ImageAttr::DiscSide, "A");
            stack.push_back(&image);
        }
        return stack;
    }

    // Runs the first entry, which must fail with the message alone and
    // write no list file.
    void expectRefused(int message, const std::string& trace)
    {
        context.shown.clear();
        EXPECT_FALSE(ctrl.run(0, nullptr)) << trace;
        ASSERT_EQ(context.shown.size(), 1u) << trace;
        EXPECT_EQ(context.shown[0].first, message) << trace;
        EXPECT_FALSE(std::filesystem::exists(listFile)) << trace;
    }

    RecordedMessages context;
    ScriptedHook hook;
    RunZadirurOvizoCtrl::Starter previousStarter;
    std::vector<std::string> started;
    std::filesystem::path program;
    std::filesystem::path listFile;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<VMkRequester> requester;
    RunZadirurOvizoCtrl ctrl;
    std::vector<std::unique_ptr<StudyInfo>> studies;
    std::vector<std::unique_ptr<ImageInfo>> images;
};

} // namespace

TEST_F(RunZadirurOvizoRunTest, TwoStacksGiveTwoVolumesWithQuotedDoubledBackslashes)
{
    serve("{\"command\":\"getImagePath\",\"params\":{\"sopIUID\":\"1.9.2.1\"},\"lines\":[\"\\\\\\\\srv\\\\a\\\\2.dcm\"]},"
          "{\"command\":\"getImagePath\",\"lines\":[\"C:\\\\img\\\\x.dcm\",\"C:\\\\img\\\\y.dcm\"]}");
    loadEntries("1=Volume,VR3D,2\n");
    StudyInfo& study = makeStudy(true);
    hook.stacks = {makeSeries(study, "1", 1), makeSeries(study, "2", 1)};

    ASSERT_TRUE(ctrl.run(0, nullptr));
    EXPECT_FALSE(hook.askedActiveOnly);
    EXPECT_TRUE(context.shown.empty());
    ASSERT_EQ(started, std::vector<std::string>{program.string()});
    EXPECT_EQ(TempDir::read(listFile), "[Volume1]\r\n"
                                       "Image_1=\"C:\\\\img\\\\x.dcm\"\r\n"
                                       "Image_2=\"C:\\\\img\\\\y.dcm\"\r\n"
                                       "[Volume2]\r\n"
                                       "Image_1=\"\\\\\\\\srv\\\\a\\\\2.dcm\"\r\n"
                                       "[Command]\r\n"
                                       "ApplicationID=VR3D\r\n");
    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, "MfcISAPICommand=getImagePath&createDate=20240102&studyIUID=1.2%263"
                            "&seriesIUID=1.9.1&sopIUID=1.9.1.1&discNo=D+1&discSide=A\r\n");
}

TEST_F(RunZadirurOvizoRunTest, SeriesCountsNonServerImagesAndEmptySelections)
{
    serve("{\"command\":\"getImagePath\",\"lines\":[\"/img/a.dcm\"]}");
    loadEntries("1=One,C1\n2=Two,C2,2\n3=AtMostTwo,C3,-2\n");
    StudyInfo& study = makeStudy(true);
    const auto a = makeSeries(study, "1", 2), b = makeSeries(study, "2", 1), c = makeSeries(study, "3", 1);

    // An entry of one series takes the active stack alone.
    hook.stacks = {a, b};
    EXPECT_TRUE(ctrl.run(0, nullptr));
    EXPECT_TRUE(hook.askedActiveOnly);

    const struct Case {
        int entry;
        std::vector<std::vector<ImageInfo*>> stacks;
        const char* text;  // the message shown, with its number
    } cases[] = {
        {1, {a}, "Proceed by selecting 2 series"},
        {2, {a, b, c}, "maximum 2 series"},
    };
    for (const Case& k : cases) {
        hook.stacks = k.stacks;
        context.texts.clear();
        std::filesystem::remove(listFile);
        EXPECT_FALSE(ctrl.run(k.entry, nullptr)) << k.text;
        ASSERT_EQ(context.texts.size(), 1u);
        EXPECT_NE(context.texts[0].find(k.text), std::string::npos) << context.texts[0];
        EXPECT_FALSE(std::filesystem::exists(listFile));
    }
    // Two stacks of one series make one volume.
    hook.stacks = {{a[0]}, {a[1]}};
    EXPECT_FALSE(ctrl.run(1, nullptr));

    // A local image anywhere ends the run with 2665.
    StudyInfo& local = makeStudy(false);
    hook.stacks = {a, makeSeries(local, "9", 1)};
    context.shown.clear();
    EXPECT_FALSE(ctrl.run(1, nullptr));
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, 2665);

    // No stack at all: 2375; an index without an entry: nothing.
    hook.stacks.clear();
    context.shown.clear();
    EXPECT_FALSE(ctrl.run(0, nullptr));
    ASSERT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(context.shown[0].first, 2375);
    EXPECT_FALSE(ctrl.run(7, nullptr));
    EXPECT_EQ(context.shown.size(), 1u);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(RunZadirurOvizoRunTest, AFailedOrHostilePathReplyWritesAndStartsNothing)
{
    const char* const replies[] = {
        "\"status\":500",
        "\"text\":\"/img/a.dcm\\rApplicationID=evil\"",
        "\"text\":\"/img/\\u0001a.dcm\"",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        serve(std::string("{\"command\":\"getImagePath\",") + reply + "}");
        loadEntries("1=One,C1\n");
        StudyInfo& study = makeStudy(true);
        hook.stacks = {makeSeries(study, "1", 1)};
        expectRefused(2666, reply);
        EXPECT_TRUE(started.empty());
    }
}

// Each reply line is one path: what a line break separates on the wire
// stays a quoted value.
TEST_F(RunZadirurOvizoRunTest, EveryReplyLineIsOneQuotedPath)
{
    serve("{\"command\":\"getImagePath\",\"text\":\"/img/a.dcm\\n[Command]\\nApplicationID=evil\\n\"}");
    loadEntries("1=One,C1\n");
    StudyInfo& study = makeStudy(true);
    hook.stacks = {makeSeries(study, "1", 1)};
    ASSERT_TRUE(ctrl.run(0, nullptr));
    EXPECT_EQ(TempDir::read(listFile), "[Volume1]\r\n"
                                       "Image_1=\"/img/a.dcm\"\r\n"
                                       "Image_2=\"[Command]\"\r\n"
                                       "Image_3=\"ApplicationID=evil\"\r\n"
                                       "[Command]\r\n"
                                       "ApplicationID=C1\r\n");
}

// A requester whose reply lines the test gives, line breaks inside them too.
struct ScriptedRequester : VMkRequester {
    void requestLines(const std::string&, const std::string&, std::vector<std::string>& lines, bool) override
    {
        lines = reply;
    }
    std::vector<std::string> reply;
};

TEST_F(RunZadirurOvizoRunTest, AReplyLineHoldingALineBreakGives2666AndWritesNothing)
{
    ScriptedRequester scripted;
    loadEntries("1=One,C1\n");
    StudyInfo& study = makeStudy(true);
    study.setServerSource(&scripted);
    hook.stacks = {makeSeries(study, "1", 1)};
    for (const char* line : {"/img/a.dcm\n[Command]", "/img/a\r.dcm", "/img/\ta.dcm", "\x7f"}) {
        scripted.reply = {"/img/ok.dcm", line};
        expectRefused(2666, line);
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(RunZadirurOvizoRunTest, OnlyAnExecutableProgramIsStartedAndWithoutArguments)
{
    serve("{\"command\":\"getImagePath\",\"lines\":[\"/img/a.dcm\"]}");
    StudyInfo& study = makeStudy(true);
    hook.stacks = {makeSeries(study, "1", 1)};
    const std::filesystem::path document = tmp.write("ws/readme.txt", "not a program\n");
    for (const std::filesystem::path& notAProgram : {document, tmp / "ws", tmp / "ws" / "missing"}) {
        tmp.write("AzeLink.ini", "[CALL]\nVP=" + notAProgram.string() + "\nLIST=" + listFile.string() +
                                     "\n[COMMAND]\n1=One,C1\n");
        ctrl.load(tmp.path().string() + "/");
        expectRefused(1919, notAProgram.string());
    }
    EXPECT_TRUE(started.empty());

    // The real start: the program writes how many arguments it was given.
    RunZadirurOvizoCtrl::setStarter({});
    loadEntries("1=One,C1\n");
    ASSERT_TRUE(ctrl.run(0, nullptr));
    const std::filesystem::path args = tmp / "ws" / "args";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(args) && TempDir::read(args) == "0\n"; }, 5000))
        << (std::filesystem::exists(args) ? TempDir::read(args) : std::string("not started"));
}

TEST_F(RunZadirurOvizoRunTest, AListFileThatCannotBeWrittenGives2669)
{
    serve("{\"command\":\"getImagePath\",\"lines\":[\"/img/a.dcm\"]}");
    StudyInfo& study = makeStudy(true);
    hook.stacks = {makeSeries(study, "1", 1)};
    tmp.write("blocker", "a file where a folder should be\n");
    listFile = tmp / "blocker" / "list.ini";
    loadEntries("1=One,C1\n");
    expectRefused(2669, listFile.string());
    EXPECT_TRUE(started.empty());
}

TEST(RunZadirurOvizoMenu, TwentyFiveEntriesMakeColumnsOfTwentyAndFive)
{
    TempDir dir;
    std::string commands;
    for (int n = 1; n <= 25; ++n)
        commands += std::to_string(n) + "=Entry " + std::to_string(n) + ",C\n";
    dir.write("AzeLink.ini", "[CALL]\nVP=/bin/true\nLIST=/tmp/x.ini\n[COMMAND]\n" + commands);
    RunZadirurOvizoCtrl ctrl;
    ctrl.load(dir.path().string() + "/");
    std::vector<RunZadirurOvizoCtrl::MenuItem> menu;
    EXPECT_EQ(ctrl.appendMenuItems(menu, 34177, 40, false), 25);
    ASSERT_EQ(menu.size(), 25u);
    std::vector<int> breaks;
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (menu[i].columnBreak)
            breaks.push_back(static_cast<int>(i));
    EXPECT_EQ(breaks, std::vector<int>{20});
    EXPECT_EQ(menu[0].id, 34177);
    EXPECT_EQ(menu[24].id, 34201);
    EXPECT_EQ(menu[24].text, "Entry 25");
    // A count below the entries bounds the items; the flag breaks at the
    // first; an empty controller adds nothing.
    menu.clear();
    EXPECT_EQ(ctrl.appendMenuItems(menu, 1, 3, true), 3);
    EXPECT_TRUE(menu[0].columnBreak);
    RunZadirurOvizoCtrl empty;
    EXPECT_EQ(empty.appendMenuItems(menu, 1, 40, false), 0);
}
