#include "ServerDBTestSupport.h"

#include "model/LoginView.h"
#include "model/StudyInfo.h"
#include "model/StudyScene.h"
#include "model/StudySceneList.h"
#include "settings/IniFileManager.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <filesystem>
#include <memory>

namespace {

class SceneUser : public LoginView {
public:
    std::string getUserId() const override { return "u1"; }
    std::string getUserName() const override { return "Doctor One"; }
    int getUserLevel() const override { return 3; }
    std::vector<std::string> getFilterExclusions(const std::string&) const override { return {}; }
};

struct SceneStudy : StudyInfo {
    SceneStudy(const std::string& patient, int kind = kSourceServer) : StudyInfo(kind)
    {
        setValueString(1, patient);
        setValueString(12, "1.2.3");
    }
};

// A scene at a fixed time.
StudyScene* sceneAt(const std::string& time, const LoginView* user, const std::string& comment, bool publish)
{
    auto* scene = new StudyScene;
    scene->stamp(comment, user);
    scene->lastTime = time;
    scene->setPublish(publish);
    return scene;
}

// What a putProfile request uploaded (one chunk).
std::string uploaded(const RecordedRequest& r)
{
    return r.param("data");
}

// A JSON string of a text with line breaks.
std::string jsonLines(const std::string& text)
{
    std::string out;
    for (const char c : jsonText(text))
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

std::vector<RecordedRequest> ofCommand(const LoopbackServer& server, const std::string& command)
{
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
        if (r.param("MfcISAPICommand") == command)
            out.push_back(r);
    return out;
}

const char* const kSaveRules = R"({"rules":[{"command":"putProfile","lines":["ok"]},
    {"file":"scenePublish.sql","code":0}]})";

class StudySceneTest : public ServerDBTest {
protected:
    std::unique_ptr<VMkRequester> requesterAt(const LoopbackServer& server)
    {
        auto r = mainAt(server);
        r->setBufferSizes(131072, 1 << 20);  // every upload in one request
        return r;
    }
    std::string readLog(Logger& log) { return TempDir::read(log.dayFilePath(Logger::today())); }
};

} // namespace

TEST(StudyScene, NamesSectionsAndDisplayText)
{
    util::initMessageTable("en");
    SceneUser user;
    StudyScene scene;
    scene.stamp("two\nlines", &user);
    EXPECT_EQ(scene.userId, "u1");
    EXPECT_EQ(scene.userName, "Doctor One");
    ASSERT_EQ(scene.lastTime.size(), 19u);  // "%Y/%m/%d %H:%M:%S"
    EXPECT_EQ(scene.lastTime[4], '/');
    scene.lastTime = "2024/01/15 10:20:30";
    EXPECT_EQ(scene.getFileName(), "2024_01_15 10_20_30 u1");
    EXPECT_EQ(scene.getDisplayText(), "two\nlines\tDoctor One " + util::formatDateTime("20240115 10:20:30", " ", true));

    StudyScene anonymous;
    anonymous.stamp("", nullptr);
    anonymous.lastTime = "2024/01/15 10:20:30";
    EXPECT_EQ(anonymous.getFileName(), "2024_01_15 10_20_30");
    EXPECT_EQ(anonymous.getDisplayText().rfind(util::getMessage(msg::NoSubject_922) + "\t2024", 0), 0u);

    IniFileManager index;
    scene.setPublish(true);
    scene.writeToIni(index, 0);
    anonymous.writeToIni(index, 1);
    EXPECT_EQ(index.getString("SCENE:1", "COMMENT", ""), "two<br>lines");
    EXPECT_EQ(index.getString("SCENE:1", "PUBLISH", ""), "true");
    EXPECT_FALSE(index.hasKey("SCENE:2", "ID"));
    EXPECT_FALSE(index.hasKey("SCENE:2", "NAME"));
    StudyScene back;
    back.readFromIni(index, 0);
    EXPECT_EQ(back.userId, "u1");
    EXPECT_TRUE(back.isPublished());
    EXPECT_EQ(back.comment, "two\r\nlines");
    EXPECT_EQ(back.getFileName(), scene.getFileName());
}

TEST(StudyScene, FolderNamesStayOneFolder)
{
    EXPECT_EQ(StudySceneList::folderName("P/1"), "P_1");
    EXPECT_EQ(StudySceneList::folderName("."), "_");
    EXPECT_EQ(StudySceneList::folderName(".."), "_");
    EXPECT_EQ(StudySceneList::folderName("...  "), "_");
    EXPECT_EQ(StudySceneList::folderName("..\\..\\x"), ".._.._x");
    EXPECT_EQ(StudySceneList::folderName("a:b*c?"), "a_b_c_");
}

TEST_F(StudySceneTest, SaveAndLoadGiveTheSameList)
{
    SceneUser user;
    std::string index;
    {
        std::filesystem::create_directories(tmp.path() / "save");
        LoopbackServer server(tmp.path() / "save", kSaveRules);
        ASSERT_TRUE(server.started());
        auto requester = requesterAt(server);
        StudySceneList list(true);
        SceneStudy study("P/1");
        study.setServer(requester.get());
        // No index on the server yet.
        EXPECT_FALSE(list.load(requester.get(), &study));
        EXPECT_EQ(list.getPatientFolder(), "P_1");

        IniFileManager state;
        state.setString("LAYOUT", "PANES", "4");
        ASSERT_TRUE(list.saveScene(nullptr, requester.get(),
                                   sceneAt("2024/01/15 10:20:30", &user, "first\nlook", true), &state,
                                   "<state/>"));
        ASSERT_TRUE(list.saveScene(nullptr, requester.get(), sceneAt("2024/01/15 11:00:00", nullptr, "", true),
                                   &state, nullptr));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.findPublished(), 1);  // the second published scene clears the first

        const auto puts = ofCommand(server, "putProfile");
        ASSERT_EQ(puts.size(), 5u);
        const std::vector<std::string> names{"2024_01_15 10_20_30 u1.prs", "2024_01_15 10_20_30 u1.xml",
                                             "index.ini", "2024_01_15 11_00_00.prs", "index.ini"};
        for (std::size_t i = 0; i < puts.size(); ++i) {
            EXPECT_EQ(puts[i].param("TYPE"), "Patient\\P_1\\1.2.3");
            EXPECT_EQ(puts[i].param("NAME"), names[i]);
        }
        EXPECT_NE(uploaded(puts[0]).find("PANES=4"), std::string::npos);
        EXPECT_EQ(uploaded(puts[1]), "<state/>");
        index = uploaded(puts[4]);
        IniFileManager written;
        ASSERT_TRUE(written.parseText(index.c_str(), static_cast<int>(index.size())));
        EXPECT_EQ(written.getString("SCENE:1", "PUBLISH", ""), "false");
        EXPECT_EQ(written.getString("SCENE:1", "COMMENT", ""), "first<br>look");
        EXPECT_EQ(written.getString("SCENE:2", "PUBLISH", ""), "true");
        EXPECT_FALSE(written.hasKey("SCENE:2", "ID"));
        EXPECT_EQ(written.getInt("LIST", "COUNT", 0, 0, 0), 2);
        EXPECT_LT(index.find("[SCENE:2]"), index.find("[LIST]"));

        const auto registrations = requestsOf(server, "scenePublish.sql");
        ASSERT_EQ(registrations.size(), 2u);
        EXPECT_EQ(registrations[0].param("pid"), "P_1");
        EXPECT_EQ(registrations[0].param("uid"), "1.2.3");
        EXPECT_EQ(registrations[0].param("name"), "2024_01_15 10_20_30 u1");
        EXPECT_EQ(registrations[1].param("name"), "2024_01_15 11_00_00");
    }

    const std::string rules = R"({"rules":[{"command":"getProfile","params":{"NAME":"index.ini"},"ini":)" +
                              jsonLines(index) + R"(},{"command":"getProfile","params":{"NAME":
        "2024_01_15 10_20_30 u1.prs"},"ini":"[LAYOUT]\r\nPANES=4\r\n"}]})";
    std::filesystem::create_directories(tmp.path() / "load");
    LoopbackServer server(tmp.path() / "load", rules);
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    SceneStudy study("P/1");
    study.setServer(requester.get());
    ASSERT_TRUE(study.loadScenes(requester.get()));
    const StudySceneList* list = study.getSceneList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->findPublished(), 1);
    EXPECT_EQ(study.getValue(130, 0), util::getMessage(msg::Message_980));
    EXPECT_EQ(list->at(0)->userName, "Doctor One");
    EXPECT_EQ(list->at(0)->comment, "first\r\nlook");
    EXPECT_EQ(list->at(1)->userId, "");
    EXPECT_EQ(list->at(1)->userName, "");

    IniFileManager state;
    EXPECT_TRUE(study.getSceneList()->loadSceneState(requester.get(), state, 0));
    EXPECT_EQ(state.getString("LAYOUT", "PANES", ""), "4");
    IniFileManager none;
    EXPECT_FALSE(study.getSceneList()->loadSceneState(requester.get(), none, 2));
    EXPECT_FALSE(study.getSceneList()->loadSceneState(nullptr, none, 0));

    // A copy of the study holds copies of its scenes.
    std::unique_ptr<StudyInfo> copy(study.clone(false));
    ASSERT_NE(copy->getSceneList(), nullptr);
    ASSERT_EQ(copy->getSceneList()->size(), 2u);
    EXPECT_NE(copy->getSceneList()->at(0), list->at(0));
    EXPECT_EQ(copy->getSceneList()->at(0)->getFileName(), list->at(0)->getFileName());
}

TEST_F(StudySceneTest, LoadBySourceKind)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getProfile","ini":"[LIST]\r\nCOUNT=0\r\n"}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    StudySceneList list(true);
    SceneStudy web("P", StudyInfo::kSourceDicomWeb);
    EXPECT_TRUE(list.load(requester.get(), &web));  // COUNT 0: an empty list
    EXPECT_TRUE(list.isEmpty());
    for (int kind : {int(StudyInfo::kSourceLocalStore), int(StudyInfo::kSourceMedia), 7}) {
        SceneStudy study("P", kind);
        EXPECT_FALSE(list.load(requester.get(), &study)) << kind;
    }
    for (int kind : {int(StudyInfo::kSourceStandIn), int(StudyInfo::kSourceQuery), 0}) {
        SceneStudy study("P", kind);
        EXPECT_TRUE(list.load(requester.get(), &study)) << kind;
    }
    EXPECT_EQ(ofCommand(server, "getProfile").size(), 1u);
    SceneStudy study("P");
    EXPECT_THROW(list.load(nullptr, &study), VMkReadException);
    EXPECT_FALSE(list.saveScene(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(StudySceneTest, HostileCountIsBounded)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"getProfile","ini":"[LIST]\r\nCOUNT=2147483647\r\n"}]})");
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    StudySceneList list(true);
    SceneStudy study("P");
    EXPECT_TRUE(list.load(requester.get(), &study));
    EXPECT_EQ(list.size(), std::size_t(StudySceneList::kMaxScenes));
}

TEST_F(StudySceneTest, EachFailedStepStopsTheSave)
{
    struct Case {
        const char* failing;  // rule that fails first
        const char* logText;
        std::size_t listed;   // scenes in the list afterwards
        std::size_t puts;     // upload requests sent
        std::size_t registrations;
    };
    const Case cases[] = {
        {R"({"command":"putProfile","params":{"NAME":"2024_01_15 10_20_30 u1.prs"},"status":500})",
         "failed to save study scene\n", 0, 1, 0},
        {R"({"command":"putProfile","params":{"NAME":"2024_01_15 10_20_30 u1.xml"},"status":500})",
         "failed to publish study scene\n", 0, 2, 0},
        {R"({"command":"putProfile","params":{"NAME":"index.ini"},"status":500})", "failed to upload study scene\n",
         1, 3, 0},
        {R"({"file":"scenePublish.sql","code":255,"error":"no table"})",
         "database error! failed to regist study scene\n", 1, 3, 1},
    };
    SceneUser user;
    int n = 0;
    for (const Case& c : cases) {
        const std::filesystem::path folder = tmp.path() / std::to_string(n++);
        std::filesystem::create_directories(folder);
        LoopbackServer server(folder, std::string(R"({"rules":[)") + c.failing +
                                          R"(,{"command":"putProfile","lines":["ok"]},
            {"file":"scenePublish.sql","code":0}]})");
        ASSERT_TRUE(server.started());
        auto requester = requesterAt(server);
        Logger log(Logger::kDebug, (folder / "log").c_str(), "qx", 1);
        StudySceneList list(true);
        IniFileManager state;
        state.setString("S", "K", "V");
        // The folders come from the study: load it first (kind 0 asks nothing).
        SceneStudy plain("P", 0);
        list.load(requester.get(), &plain);
        EXPECT_FALSE(list.saveScene(&log, requester.get(), sceneAt("2024/01/15 10:20:30", &user, "c", true), &state,
                                    "<x/>"))
            << c.logText;
        EXPECT_EQ(list.size(), c.listed) << c.logText;
        EXPECT_EQ(ofCommand(server, "putProfile").size(), c.puts) << c.logText;
        EXPECT_EQ(requestsOf(server, "scenePublish.sql").size(), c.registrations) << c.logText;
        EXPECT_NE(readLog(log).find(c.logText), std::string::npos) << c.logText;
    }
}

TEST_F(StudySceneTest, TwoSavesInOneSecondKeepBoth)
{
    LoopbackServer server(tmp.path(), kSaveRules);
    ASSERT_TRUE(server.started());
    auto requester = requesterAt(server);
    SceneUser user;
    StudySceneList list(true);
    SceneStudy study("..", 0);
    list.load(requester.get(), &study);
    EXPECT_EQ(list.getPatientFolder(), "_");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(list.saveScene(nullptr, requester.get(), sceneAt("2024/01/15 10:20:30", &user, "", false),
                                   nullptr, nullptr));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0)->getFileName(), "2024_01_15 10_20_30 u1");
    EXPECT_EQ(list.at(1)->getFileName(), "2024_01_15 10_20_30 u1_2");
    EXPECT_EQ(list.at(2)->getFileName(), "2024_01_15 10_20_30 u1_3");
    const auto puts = ofCommand(server, "putProfile");
    ASSERT_EQ(puts.size(), 3u);  // the indexes (no reading state given)
    for (const auto& put : puts)
        EXPECT_EQ(put.param("TYPE"), "Patient\\_\\1.2.3");
    // The index keeps the names, so a reload opens each scene's own state.
    const std::string index = uploaded(puts[2]);
    IniFileManager written;
    ASSERT_TRUE(written.parseText(index.c_str(), static_cast<int>(index.size())));
    StudyScene third;
    third.readFromIni(written, 2);
    EXPECT_EQ(third.getFileName(), "2024_01_15 10_20_30 u1_3");
    StudyScene first;
    first.readFromIni(written, 0);
    EXPECT_EQ(first.getFileName(), "2024_01_15 10_20_30 u1");
}
