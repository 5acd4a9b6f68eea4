// The report viewer and movie launches of the frame: the addresses they
// build (read back with Python's own URL parser), a recording script in the
// place of the browser and the player, the desktop's URL handlers, the mini
// browser, and a movie saved from a loopback application server.
#include "app/MainFrame.h"
#include "app/QXImageApp.h"
#include "app/base/LoginInfo.h"
#include "app/base/VMkAppRequester.h"
#include "app/widgets/MiniBrwDlg.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "util/MessageIds.h"

#include "LoopbackServer.h"
#include "RecordingProgram.h"
#include "TempDir.h"
#include "UrlRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class ViewerApp : public QXImageApp {
public:
    // 1: the standalone edition; 0: the server flavour.
    explicit ViewerApp(int standalone = 1) : QXImageApp(standalone, standalone) {}
    IniFileMap& startup()
    {
        if (!startupIni)
            startupIni = std::make_unique<IniFileMap>();
        return static_cast<IniFileMap&>(*startupIni);
    }
    void logIn(const std::string& id)
    {
        getLoginInfo()->userId = id;
        getLoginInfo()->level = id.empty() ? LoginInfo::kNobody : LoginInfo::kGeneral;
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The query of an address as Python's urllib.parse reads it.
Pairs parsedQuery(const std::string& url)
{
    const fs::path script = fs::temp_directory_path() / ("qx_parse_query_" + std::to_string(::getpid()) + ".py");
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("import sys, urllib.parse\n"
                   "q = urllib.parse.urlsplit(sys.argv[1]).query\n"
                   "for k, v in urllib.parse.parse_qsl(q, keep_blank_values=True):\n"
                   "    print(k + '\\t' + v)\n",
                   f);
        std::fclose(f);
    }
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + url + "'";
    Pairs out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            const std::size_t tab = text.find('\t');
            out.emplace_back(text.substr(0, tab), tab == std::string::npos ? "" : text.substr(tab + 1));
        }
        ::pclose(p);
    }
    fs::remove(script);
    return out;
}

std::vector<std::string> keysOf(const Pairs& pairs)
{
    std::vector<std::string> keys;
    for (const auto& p : pairs)
        keys.push_back(p.first);
    return keys;
}

class OutsideViewersTest : public TempDirTest {
protected:
    void SetUp() override
    {
        QXApp::setInstance(&app);
        MainFrame::ShowOptions options;
        options.useMiniBrowser = false;
        frame.setShowOptions(options);
        frame.showHooks().messageBox = [this](int id, int) {
            messages.push_back(id);
            return 1;
        };
        study.setValue(1, "P1");
        study.setValue(2, "ACC9");
        study.setValue(13, "20240305");
        study.setValue(27, "CT");
        study.setValue(120, "Computed");
        study.setValue(12, "1.2.3");
        study.setValue(44, "2024-03-05");
        study.updateStudyDateTime();
        app.startup().setString("PRANTOVIX", "URL", "http://reports.example/view?");
        app.startup().setBool("BROWSER", "IE_BROWSER_REPORT", true);
        app.startup().setString("BROWSER", "IE_BROWSER_PATH", recorder.string());
        app.startup().setString("BROWSER", "IE_BROWSER_PARAM", "");
    }
    // The arguments of the recording program's last start.
    std::vector<std::string> recorded(int waitMs = 10000) { return recording.arguments(waitMs, true); }
    void TearDown() override { QXApp::setInstance(nullptr); }
    std::string reportUrl() { return MainFrame::reportUrl(study, app.startup(), study.getValue(1, 0), user); }

    ViewerApp app;
    MainFrame frame;
    StudyInfo study{StudyInfo::kSourceMedia};
    RecordingProgram recording{tmp};
    fs::path recorder = recording.path;
    std::vector<int> messages;
    std::string user = "dr.a";
};

TEST_F(OutsideViewersTest, ReportTypeIsMatchedExactly)
{
    for (const char* type : {"PRVX", "prvx ", "Qxrep", "other"}) {
        app.startup().setString("PRANTOVIX", "REPORTTYPE", type);
        EXPECT_EQ(reportUrl(), "") << type;
    }
    UrlRecorder desktop;
    app.startup().setBool("BROWSER", "IE_BROWSER_REPORT", false);
    app.startup().setString("PRANTOVIX", "REPORTTYPE", "PRVX");
    frame.callReportViewer(&study);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(OutsideViewersTest, PrantovixQueryHoldsItsItemsInOrder)
{
    struct Case {
        bool accession;
        const char* user;
        std::vector<std::string> keys;
    } cases[] = {
        {false, "dr.a", {"PID", "EXAMDATE", "MODALITY", "USER"}},
        {true, "dr.a", {"PID", "EXAMDATE", "MODALITY", "ACCESSION_NO", "USER"}},
        {false, "", {"PID", "EXAMDATE", "MODALITY"}},
    };
    for (const Case& c : cases) {
        app.startup().setBool("PRANTOVIX", "USE_ACCESSIONNO", c.accession);
        user = c.user;
        const Pairs query = parsedQuery(reportUrl());
        EXPECT_EQ(keysOf(query), c.keys) << reportUrl();
        ASSERT_GE(query.size(), 3u);
        EXPECT_EQ(query[1].second, "20240305");
        EXPECT_EQ(query[2].second, "CT");
    }
    app.startup().setBool("PRANTOVIX", "USE_MODALITY_NAME", true);
    EXPECT_EQ(parsedQuery(reportUrl())[2].second, "Computed");
}

TEST_F(OutsideViewersTest, QxrepRepeatsTheDateAndEndsWithTheUser)
{
    app.startup().setString("PRANTOVIX", "REPORTTYPE", "qxrep");
    app.startup().setBool("PRANTOVIX", "USE_PRVX_REPORT_ORDER_NO", true);
    study.setValue(76, "ONO-5");
    const Pairs expected = {{"cond[pid]", "P1"},       {"cond[exam_date][beg]", "20240305"},
                            {"cond[exam_date][end]", "20240305"}, {"cond[modality]", "CT"},
                            {"cond[ono]", "ONO-5"},     {"user_id", "dr.a"}};
    EXPECT_EQ(parsedQuery(reportUrl()), expected);
}

TEST_F(OutsideViewersTest, TheBrowserGetsTheWholeUrlAsOneArgumentWithValuesIntact)
{
    app.logIn("dr a&b");
    study.setValue(1, "P&1#2 x");
    frame.callReportViewer(&study);
    const std::vector<std::string> args = recorded();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].rfind("http://reports.example/view?PID=", 0), 0u) << args[0];
    const Pairs query = parsedQuery(args[0]);
    ASSERT_EQ(keysOf(query), (std::vector<std::string>{"PID", "EXAMDATE", "MODALITY", "USER"})) << args[0];
    EXPECT_EQ(query[0].second, "P&1#2 x");
    EXPECT_EQ(query[3].second, "dr a&b");
}

TEST_F(OutsideViewersTest, APatientIdTheHospitalRuleEmptiesOpensNothing)
{
    app.startup().setString("HOSPITAL_RULE", "INVALID_HOSPITAL", "XX/P1");
    frame.callReportViewer(&study);
    EXPECT_TRUE(recorded(1500).empty());
    // A prefix of the rule is taken off; the rest of the ID opens.
    study.setValue(1, "P1-77");
    frame.callReportViewer(&study);
    const std::vector<std::string> args = recorded();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(parsedQuery(args[0]).at(0).second, "-77");
}

TEST_F(OutsideViewersTest, WithoutABrowserProgramOnlyWebAddressesGoToTheDesktop)
{
    UrlRecorder desktop;
    app.startup().setBool("BROWSER", "IE_BROWSER_REPORT", false);
    frame.callReportViewer(&study);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].host(), "reports.example");
    app.startup().setString("PRANTOVIX", "URL", "/usr/bin/env?");
    frame.callReportViewer(&study);
    EXPECT_EQ(desktop.opened.size(), 1u) << "a local program is never handed to the desktop";
}

TEST_F(OutsideViewersTest, AStudyOfAnotherServerTakesThatServersSettings)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"QXCommon.ini"},
         "ini":"[PRANTOVIX]\r\nURL=http://other.example/r?\r\nREPORTTYPE=qxrep\r\nUSE_MODALITY=false\r\n"}]})");
    ASSERT_TRUE(server.started());
    VMkRequester other;
    other.setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
    study.setServer(&other);
    frame.callReportViewer(&study);
    const std::vector<std::string> args = recorded();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].rfind("http://other.example/r?cond[pid]=P1", 0), 0u) << args[0];
    EXPECT_EQ(keysOf(parsedQuery(args[0])),
              (std::vector<std::string>{"cond[pid]", "cond[exam_date][beg]", "cond[exam_date][end]"}))
        << "nobody is logged in";
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].param("NAME"), "QXCommon.ini");
    EXPECT_TRUE(messages.empty());

    // A server that cannot give them opens nothing and says so.
    server.stop();
    frame.callReportViewer(&study);
    EXPECT_EQ(messages, (std::vector<int>{msg::CannotAcquireTheSetting_2380}));
    EXPECT_TRUE(recorded(1500).empty());
    study.setServer(nullptr);
}

// Movies ---------------------------------------------------------------------------

class MovieTest : public OutsideViewersTest {
protected:
    void SetUp() override
    {
        OutsideViewersTest::SetUp();
        image.setAttr(0, "1.2.3.4.5");
        image.setAttr(5, "2");
        image.setAttr(6, "B");
        image.setAttr(42, "1.2.3.4");
        movie = tmp.write("clip one.mpg", "not really a movie");
        image.setMoviePath(movie.string());
    }
    void player(const char* type, const std::string& program)
    {
        app.startup().setString("SERVER", "MOVIEPLAYTYPE", type);
        app.startup().setString("SERVER", "MOVIEPLAYER", program);
    }

    ImageInfo image{&study, false, false};
    fs::path movie;
};

TEST_F(MovieTest, MotionForALocalStudyOpensTheMiniBrowserWithTheBareQuery)
{
    player("motion", "");
    frame.playMovie(&image);
    ASSERT_NE(frame.miniBrowser(), nullptr);
    const std::string address = frame.miniBrowser()->requestedAddress();
    EXPECT_EQ(address.rfind("?openMotion&date=", 0), 0u) << address;
    EXPECT_EQ(keysOf(parsedQuery("http://x/" + address)),
              (std::vector<std::string>{"openMotion", "date", "std", "srs", "sop", "disc", "side"}));
}

TEST_F(MovieTest, TheConfiguredPlayerGetsThePathAlone)
{
    player("wmp", recorder.string());
    frame.playMovie(&image);
    EXPECT_EQ(recorded(), (std::vector<std::string>{movie.string()}));
    // The player setting is a program with arguments of its own.
    player("other", "\"" + recorder.string() + "\" --fullscreen");
    frame.playMovie(&image);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--fullscreen", movie.string()}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MovieTest, ThePlayTypeIsMatchedExactly)
{
    player("WMP", "");
    frame.playMovie(&image);
    EXPECT_EQ(messages, (std::vector<int>{msg::TheMediaPlayerIsNotRegistered_2413}));
    player("WMP", recorder.string());
    frame.playMovie(&image);
    EXPECT_EQ(recorded(), (std::vector<std::string>{movie.string()}));
}

TEST_F(MovieTest, WmpWithoutAPlayerOpensOnlyAMovieFileOnTheDesktop)
{
    UrlRecorder desktop;
    player("wmp", "");
    frame.playMovie(&image);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), fs::canonical(movie).string());
    // A program named like a movie is not handed over.
    image.setMoviePath(recorder.string());
    frame.playMovie(&image);
    const fs::path disguised = tmp.write("run.mpg", "#!/bin/sh\necho hi\n");
    image.setMoviePath(disguised.string());
    frame.playMovie(&image);
    EXPECT_EQ(desktop.opened.size(), 1u);
}

TEST_F(MovieTest, AServerMovieGoesToThePlayerWithTheEncodedQuery)
{
    player("qt", recorder.string());
    app.startup().setString("SERVER", "MOVIESERVER", "http://movies.example/get");
    study.setValue(12, "1.2&std=9");
    frame.playMovie(&image);
    const std::vector<std::string> args = recorded();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].rfind("http://movies.example/get?getMovie&date=", 0), 0u) << args[0];
    const Pairs query = parsedQuery(args[0]);
    ASSERT_EQ(query.size(), 7u);
    EXPECT_EQ(query[2], (std::pair<std::string, std::string>{"std", "1.2&std=9"}));
}

TEST_F(MovieTest, NoMovieFlagDoesNothing)
{
    UrlRecorder desktop;
    image.setMovieFlag(false);
    for (const char* type : {"motion", "wmp", "WMP"}) {
        player(type, "");
        frame.playMovie(&image);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(frame.miniBrowser(), nullptr);
}

// Answers the movie save dialog once it is up: the path, or Cancel for an
// empty one.
void answerSaveDialog(const std::string& path)
{
    QTimer::singleShot(0, [path] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return answerSaveDialog(path);
        if (path.empty()) {
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("c3586"))
            edit->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

class MovieSaveTest : public MovieTest {
protected:
    void SetUp() override
    {
        MovieTest::SetUp();
        QXApp::setInstance(&serverApp);
    }
    void connect(const LoopbackServer& server)
    {
        auto requester = std::make_unique<VMkRequester>();
        requester->setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
        serverApp.setRequester(std::make_unique<VMkAppRequester>(std::move(requester)));
    }
    std::size_t movieRequests(const LoopbackServer& server)
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.param("MfcISAPICommand") == "saveMovie";
        return n;
    }

    // The server flavour, the current application from now on.
    ViewerApp serverApp{0};
};

// Three reply blocks make one movie.
const char* const kMovieServer = R"({"rules":[
    {"command":"saveMovie","items":[[1,""],[5,"00010203"],[5,"ff"],[5,"414243"]]}],
    "default":{"status":404}})";

TEST_F(MovieSaveTest, EveryBlockOfTheReplyIsSavedAndNothingIsLeftBeside)
{
    LoopbackServer server(tmp.path(), kMovieServer);
    ASSERT_TRUE(server.started());
    connect(server);
    fs::create_directories(tmp / "out");
    const fs::path target = tmp / "out" / "movie.mpg";
    answerSaveDialog(target.string());
    EXPECT_TRUE(frame.saveMovie(&image));
    EXPECT_EQ(TempDir::read(target), std::string("\x00\x01\x02\x03\xff" "ABC", 8));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "out"), fs::directory_iterator()), 1);
    ASSERT_EQ(movieRequests(server), 1u);
    const RecordedRequest request = server.requests().back();
    EXPECT_EQ(request.param("sop"), "1.2.3.4.5");
    EXPECT_EQ(request.param("std"), "1.2.3");
    EXPECT_EQ(request.param("side"), "B");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MovieSaveTest, CancellingSendsNoRequestAndAFailureIsShown)
{
    LoopbackServer server(tmp.path(), kMovieServer);
    ASSERT_TRUE(server.started());
    connect(server);
    answerSaveDialog("");
    EXPECT_FALSE(frame.saveMovie(&image));
    EXPECT_EQ(movieRequests(server), 0u);
    EXPECT_TRUE(messages.empty());
    // A folder that does not exist cannot take the file.
    answerSaveDialog((tmp / "missing" / "movie.mpg").string());
    EXPECT_FALSE(frame.saveMovie(&image));
    EXPECT_EQ(messages, (std::vector<int>{msg::CouldNotSaveVideoCause_2414}));
    EXPECT_FALSE(fs::exists(tmp / "missing"));
}

TEST_F(MovieSaveTest, AFailedRequestLeavesNoFile)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"saveMovie","status":500,"text":"no"}]})");
    ASSERT_TRUE(server.started());
    connect(server);
    const fs::path target = tmp / "movie.mpg";
    answerSaveDialog(target.string());
    EXPECT_FALSE(frame.saveMovie(&image));
    EXPECT_EQ(messages, (std::vector<int>{msg::CouldNotSaveVideoCause_2414}));
    EXPECT_FALSE(fs::exists(target));
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(MovieTest, TheStandaloneEditionRefusesToSaveBeforeTheDialog)
{
    EXPECT_FALSE(frame.saveMovie(&image));
    EXPECT_EQ(messages, (std::vector<int>{msg::CouldNotSaveVideoCause_2414}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
