// The web pages (through a recording browser script or the desktop's URL
// handlers), the DICOM send profiles from a loopback profile store, the AE
// titles that keep their high bits and the perfusion-analysis options.
#include "app/QXImageApp.h"
#include "app/base/VMkAppRequester.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "util/Logger.h"

#include "LoopbackServer.h"
#include "RecordingProgram.h"
#include "TempDir.h"
#include "UrlRecorder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Everything the day files of a log folder hold.
std::string logFolderText(const fs::path& folder)
{
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder))
        text += TempDir::read(entry.path());
    return text;
}

class WebPagesApp : public QXImageApp {
public:
    IniFileMap& startup()
    {
        if (!startupIni)
            startupIni = std::make_unique<IniFileMap>();
        return static_cast<IniFileMap&>(*startupIni);
    }
    void dropStartupIni() { startupIni.reset(); }
    void useLog(const fs::path& folder) { logger = std::make_unique<Logger>(0, folder.c_str(), "QXImage", 30); }
};

class WebPagesTest : public TempDirTest {
protected:
    void SetUp() override
    {
        fs::create_directories(tmp / "prog");
        app.setProgramFolder((tmp / "prog").string() + "/");
    }
    void useBrowser(const char* enableKey)
    {
        app.startup().setBool("BROWSER", enableKey, true);
        app.startup().setString("BROWSER", "IE_BROWSER_PATH", browser.string());
    }
    // The arguments the browser script was started with; empty when it was
    // not started within a few seconds.
    std::vector<std::string> browserArguments(int waitMs = 10000) { return recording.arguments(waitMs); }
    std::string logText() { return logFolderText(tmp / "log"); }

    WebPagesApp app;
    RecordingProgram recording{tmp};
    fs::path browser = recording.path;
};

} // namespace

TEST_F(WebPagesTest, TheBrowserGetsItsParametersThenTheUrlAsOneArgument)
{
    struct Case {
        const char* parameters;  // null: the key is missing
        std::vector<std::string> expected;
    };
    const std::string url = "http://host/manual/a b \"c\" 'd'.html?x=1&y=2";
    const Case cases[] = {
        {nullptr, {"-noframemerging", url}},
        {"", {url}},
        {"--new-window --profile \"my dir\"", {"--new-window", "--profile", "my dir", url}},
    };
    for (const Case& c : cases) {
        fs::remove(tmp / "args");
        app.startup().removeSection("BROWSER", false);
        useBrowser("IE_BROWSER_MANUAL");
        if (c.parameters)
            app.startup().setString("BROWSER", "IE_BROWSER_PARAM", c.parameters);
        app.manualUrl = url;
        EXPECT_TRUE(app.openManual(nullptr));
        EXPECT_EQ(browserArguments(), c.expected) << (c.parameters ? c.parameters : "(missing)");
    }
}

TEST_F(WebPagesTest, DomainMarkTakesTheServerUrlUpToItsLastSlash)
{
    struct Case {
        const char* server;  // null: no [SERVER] OPTION
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"http://srv:8080/qx/REdAvadud.dll", "<DOMAIN>/manual/index.html", "http://srv:8080/qx/manual/index.html"},
        {"http://srv/REdAvadud.dll", "x<DOMAIN>/<DOMAIN>", "xhttp://srv/<DOMAIN>"},
        {"srv", "<DOMAIN>/manual/index.html", "<DOMAIN>/manual/index.html"},
        {"", "<DOMAIN>/manual/index.html", "<DOMAIN>/manual/index.html"},
        {nullptr, "<DOMAIN>/manual/index.html", "<DOMAIN>/manual/index.html"},
    };
    for (const Case& c : cases) {
        fs::remove(tmp / "args");
        app.startup().removeSection("SERVER", false);
        if (c.server)
            app.startup().setString("SERVER", "OPTION", c.server);
        useBrowser("IE_BROWSER_MANUAL");
        app.configProfileUrl = c.url;
        EXPECT_TRUE(app.openConfigProfilePage(nullptr));
        const std::vector<std::string> args = browserArguments();
        ASSERT_EQ(args.size(), 2u) << c.url;
        EXPECT_EQ(args[1], c.expected) << (c.server ? c.server : "(none)");
    }
}

TEST_F(WebPagesTest, RelativeManualThatExistsOpensByItsFullPath)
{
    const fs::path manual = tmp.write("prog/doc/manual.html", "<html><body>manual</body></html>\n");
    {
        UrlRecorder desktop;
        app.manualUrl = "doc/manual.html";
        EXPECT_TRUE(app.openManual(nullptr));
        ASSERT_EQ(desktop.opened.size(), 1u);
        EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(QString::fromStdString(manual.string())));
    }
    useBrowser("IE_BROWSER_MANUAL");
    EXPECT_TRUE(app.openManual(nullptr));
    EXPECT_EQ(browserArguments(), (std::vector<std::string>{"-noframemerging", manual.string()}));
}

TEST_F(WebPagesTest, PagesGoToTheDesktopUnlessABrowserProgramIsConfigured)
{
    UrlRecorder desktop;
    app.manualUrl = "https://example.org/manual";
    EXPECT_TRUE(app.openManual(nullptr));  // no switch
    app.dropStartupIni();
    EXPECT_TRUE(app.openManual(nullptr));  // no start-up ini
    app.startup().setBool("BROWSER", "IE_BROWSER_MANUAL", true);
    EXPECT_TRUE(app.openManual(nullptr));  // switch without a program
    ASSERT_EQ(desktop.opened.size(), 3u);
    for (const QUrl& url : desktop.opened)
        EXPECT_EQ(url, QUrl("https://example.org/manual"));
    EXPECT_FALSE(fs::exists(tmp / "args"));

    app.manualUrl.clear();
    app.historyUrl.clear();
    app.configProfileUrl.clear();
    EXPECT_FALSE(app.openManual(nullptr));
    EXPECT_FALSE(app.openReadingHistory(nullptr));
    EXPECT_FALSE(app.openConfigProfilePage(nullptr));
    EXPECT_FALSE(app.hasConfigProfileUrl());
    app.configProfileUrl = "http://x/profile";
    EXPECT_TRUE(app.hasConfigProfileUrl());
    EXPECT_EQ(desktop.opened.size(), 3u);
}

TEST_F(WebPagesTest, ProgramsAndFoldersNamedAsPagesAreNeverOpened)
{
    fs::create_directories(tmp / "log");
    app.useLog(tmp / "log");
    const fs::path marker = tmp / "ran";
    const fs::path script = tmp.write("prog/doc/manual.sh", "#!/bin/sh\ntouch \"" + marker.string() + "\"\n");
    ::chmod(script.c_str(), 0700);
    // A document's name on a program's content.
    const fs::path disguised = tmp / "prog/doc/disguised.html";
    fs::copy_file("/bin/true", disguised);
    const fs::path scriptAsText = tmp.write("prog/doc/notes.txt", "#!/bin/sh\ntouch \"" + marker.string() + "\"\n");
    fs::create_directories(tmp / "prog/folder");
    UrlRecorder desktop;
    for (const char* url : {"doc/manual.sh", "doc/disguised.html", "doc/notes.txt", "folder"}) {
        app.manualUrl = url;
        EXPECT_FALSE(app.openManual(nullptr)) << url;
        app.historyUrl = url;
        EXPECT_FALSE(app.openReadingHistory(nullptr)) << url;
    }
    // Absolute paths and file URLs take the same test.
    app.manualUrl = script.string();
    EXPECT_FALSE(app.openManual(nullptr));
    app.manualUrl = QUrl::fromLocalFile(QString::fromStdString(script.string())).toString().toStdString();
    EXPECT_FALSE(app.openManual(nullptr));
    useBrowser("IE_BROWSER_MANUAL");
    app.manualUrl = "doc/manual.sh";
    EXPECT_FALSE(app.openManual(nullptr));
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(browserArguments(300).empty());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_NE(logText().find("not a document, not opened: " + script.string()), std::string::npos);
}

TEST_F(WebPagesTest, ReadingHistoryOfTheServerAlwaysGoesToTheDesktop)
{
    UrlRecorder desktop;
    useBrowser("IE_BROWSER_HISTORY");
    app.startup().setString("SERVER", "OPTION", "http://srv/qx/REdAvadud.dll");
    app.historyUrl = "<DOMAIN>/history.html?patient=a b";
    EXPECT_TRUE(app.openReadingHistory(nullptr));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toString().toStdString(), "http://srv/qx/history.html?patient=a b");
    EXPECT_TRUE(browserArguments(300).empty());

    // Without the mark the history switch chooses the browser program.
    const fs::path page = tmp.write("prog/hist/index.html", "<html></html>\n");
    app.historyUrl = "hist/index.html";
    EXPECT_TRUE(app.openReadingHistory(nullptr));
    EXPECT_EQ(browserArguments(), (std::vector<std::string>{"-noframemerging", page.string()}));
    EXPECT_EQ(desktop.opened.size(), 1u);
    // The manual's switch is not the history's.
    app.startup().setBool("BROWSER", "IE_BROWSER_HISTORY", false);
    EXPECT_TRUE(app.openReadingHistory(nullptr));
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

namespace {

class SendProfileTest : public TempDirTest {
protected:
    void connect(WebPagesApp& app, const LoopbackServer& server)
    {
        auto requester = std::make_unique<VMkRequester>();
        requester->setUrl(server.url("/qx/REdAvadud.dll?MfcISAPICommand"));
        app.setRequester(std::make_unique<VMkAppRequester>(std::move(requester)));
    }
    std::vector<std::string> askedFiles(const LoopbackServer& server)
    {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.param("MfcISAPICommand") == "getProfile") {
                EXPECT_EQ(r.param("TYPE"), "DicomSend");
                out.push_back(r.param("NAME"));
            }
        return out;
    }
    std::string logText() { return logFolderText(tmp / "log"); }
};

const char* const kProfileStore = R"({"rules":[
    {"command":"getProfile","params":{"NAME":"master_CT1.ini"},
     "ini":"[PROTOCOL]\r\n001=Head\r\n002=Chest\r\n004=Never\r\n[SERIES_DESCRIPTION]\r\n001=Axial\r\n"},
    {"command":"getProfile","params":{"NAME":"master_SERIESONLY.ini"},
     "ini":"[SERIES_DESCRIPTION]\r\n001=Only\r\n"},
    {"command":"getProfile","params":{"NAME":"master_OTHER.ini"}, "ini":"[OTHER]\r\nx=1\r\n"},
    {"command":"getProfile","params":{"NAME":"master_default.ini"}, "ini":"[PROTOCOL]\r\n001=Default\r\n"},
    {"command":"getProfile","params":{"NAME":"master_BROKEN.ini"}, "status":500, "text":"no"}],
    "default":{"ini":""}})";

} // namespace

TEST_F(SendProfileTest, ProfilesOfADestinationOrTheDefault)
{
    LoopbackServer server(tmp.path(), kProfileStore);
    ASSERT_TRUE(server.started());
    WebPagesApp app;
    fs::create_directories(tmp / "log");
    app.useLog(tmp / "log");
    connect(app, server);
    struct Case {
        const char* destination;
        std::vector<std::string> protocols;
        std::vector<std::string> descriptions;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"CT1", {"Head", "Chest"}, {"Axial"}, {"master_CT1.ini"}},
        {"SERIESONLY", {}, {"Only"}, {"master_SERIESONLY.ini"}},
        {"MISSING", {"Default"}, {}, {"master_MISSING.ini", "master_default.ini"}},
        {"OTHER", {"Default"}, {}, {"master_OTHER.ini", "master_default.ini"}},
        {"", {"Default"}, {}, {"master_default.ini"}},
        {"a&NAME=b c", {"Default"}, {}, {"master_a&NAME=b c.ini", "master_default.ini"}},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        std::vector<std::string> protocols{"stale"};
        std::vector<std::string> descriptions{"stale"};
        EXPECT_TRUE(app.loadSendProfiles(protocols, descriptions, c.destination)) << c.destination;
        EXPECT_EQ(protocols, c.protocols) << c.destination;
        EXPECT_EQ(descriptions, c.descriptions) << c.destination;
        const std::vector<std::string> asked = askedFiles(server);
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<std::ptrdiff_t>(seen), asked.end()), c.asked)
            << c.destination;
        seen = asked.size();
    }
    // Only a destination without any profile is logged as not found.
    const std::string log = logText();
    EXPECT_NE(log.find("not found master_MISSING.ini"), std::string::npos);
    EXPECT_EQ(log.find("not found master_OTHER.ini"), std::string::npos);
}

TEST_F(SendProfileTest, FailuresLeaveBothListsEmpty)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"getProfile","params":{"NAME":"master_BROKEN.ini"}, "status":500, "text":"no"}],
        "default":{"ini":""}})");
    ASSERT_TRUE(server.started());
    WebPagesApp app;
    fs::create_directories(tmp / "log");
    app.useLog(tmp / "log");
    std::vector<std::string> protocols{"stale"};
    std::vector<std::string> descriptions{"stale"};
    // The standalone flavour has no profile store.
    EXPECT_FALSE(app.loadSendProfiles(protocols, descriptions, "CT1"));
    EXPECT_TRUE(protocols.empty() && descriptions.empty());
    EXPECT_NE(logText().find("not found master_CT1.ini"), std::string::npos);

    connect(app, server);
    protocols = {"stale"};
    EXPECT_FALSE(app.loadSendProfiles(protocols, descriptions, "BROKEN"));
    EXPECT_TRUE(protocols.empty() && descriptions.empty());
    EXPECT_NE(logText().find("failed to download the master_BROKEN.ini"), std::string::npos);
    // No default profile either.
    EXPECT_FALSE(app.loadSendProfiles(protocols, descriptions, "NONE"));
    EXPECT_NE(logText().find("not found master_default.ini"), std::string::npos);
}

TEST(AppHighBit, AeTitlesThatKeepTheirHighBits)
{
    struct Case {
        std::vector<std::string> list;
        const char* aeTitle;
        bool remove;
    };
    const Case cases[] = {
        {{}, "ANY", true},          {{}, "", true},          {{"*"}, "ANY", false},     {{"*"}, "", false},
        {{"AE1", "AE2"}, "AE2", false}, {{"AE1", "AE2"}, "ae2", true}, {{"AE1", "AE2"}, "AE3", true},
        {{"AE1", "*"}, "X", false}, {{""}, "", false},       {{"AE1"}, "AE1 ", true},
    };
    QXImageApp app;
    for (const Case& c : cases) {
        app.keepHighBitAeTitles = c.list;
        EXPECT_EQ(app.shouldRemoveHighBit(c.aeTitle), c.remove) << c.aeTitle;
    }
}

TEST(AppPerfusionOptions, ReadInTableOrderWithTheirDefaults)
{
    using P = QXImageApp::PerfusionOption;
    struct Option {
        const char* key;
        P option;
        bool defaultValue;
    };
    const Option options[] = {
        {"PERFUSION_ANALYSIS_DO_USE_TIMEDENSITYCURVEESTIMATOR_PERFUSIONANALYSISDICTIONARY_DLL",
         QXImageApp::kPerfusionUseTdcEstimatorDictionary, false},
        {"PERFUSION_ANALYSIS_VALID_ROI_CHECK_STATUS", QXImageApp::kPerfusionValidRoiCheckStatus, true},
        {"PERFUSION_ANALYSIS_AUTOCOPY_OVERWRITE", QXImageApp::kPerfusionAutocopyOverwrite, false},
        {"PERFUSION_ANALYSIS_JUMP_TO_ESTIMATE_ROI_POS", QXImageApp::kPerfusionJumpToEstimateRoiPos, false},
        {"PERFUSION_ANALYSIS_VALID_USEROI_AAO_PV_SPLEEN_LIVER_JUMP_TO_ESTIMATE_ROI_POS",
         QXImageApp::kPerfusionValidUseRoiJumpToEstimateRoiPos, false},
        {"PERFUSION_ANALYSIS_DO_ALLOW_ANALYZE_THREE_PHASES_NON_CORRECTED_INPUT",
         QXImageApp::kPerfusionAllowThreePhasesNonCorrectedInput, false},
        {"PERFUSION_ANALYSIS_DO_USE_DELAY_PHASE_AS_BACK_ELEMENT_NONCORRECTEDINPUT_MODE",
         QXImageApp::kPerfusionUseDelayPhaseAsBackElement, true},
        {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL", QXImageApp::kPerfusionDebugDll, false},
        {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL_AAO", QXImageApp::kPerfusionDebugDllAao, false},
        {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL_PV", QXImageApp::kPerfusionDebugDllPv, false},
    };
    {
        // The object starts with the defaults; without a start-up ini they stay.
        WebPagesApp app;
        for (const Option& o : options)
            EXPECT_EQ(app.perfusionOption(o.option), o.defaultValue) << o.key;
        app.perfusionOptions.fill(2);
        app.dropStartupIni();
        app.loadPerfusionAnalysisOptions();
        for (const Option& o : options)
            EXPECT_EQ(app.perfusionOptions[o.option], o.defaultValue ? 1 : 0) << o.key;
        EXPECT_FALSE(app.isPerfusionAnalysisEnabled());
    }
    for (const Option& flipped : options) {
        WebPagesApp app;
        app.startup().setBool("PERFUSION_ANALYSIS", flipped.key, !flipped.defaultValue);
        app.loadPerfusionAnalysisOptions();
        for (const Option& o : options)
            EXPECT_EQ(app.perfusionOption(o.option), &o == &flipped ? !o.defaultValue : o.defaultValue)
                << flipped.key << " / " << o.key;
    }
    WebPagesApp app;
    EXPECT_FALSE(app.isPerfusionAnalysisEnabled());
    app.startup().setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", true);
    EXPECT_TRUE(app.isPerfusionAnalysisEnabled());
    app.startup().setString("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "false");
    EXPECT_FALSE(app.isPerfusionAnalysisEnabled());
}
