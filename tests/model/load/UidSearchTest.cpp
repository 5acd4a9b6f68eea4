// The study UID search over its sources: the local store on a live SQLite
// file, the application and history servers on the loopback stand-in,
// DICOM nodes and QIDO servers as recording stand-ins; and target lists in
// the UID-search mode.

#include "DBTestServers.h"
#include "LoopbackServer.h"
#include "MediaLoadSupport.h"

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/load/StudyUidSources.h"
#include "server/ServerDB.h"
#include "server/db/DBManager.h"
#include "server/http/VMkRequester.h"
#include "settings/localdb/LocalDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A reply of the server's study search: one row per UID (88 columns,
// column 12 the UID) as a reply item stream.
std::string studyRows(const std::vector<std::string>& uids)
{
    std::string rows = "[";
    for (std::size_t i = 0; i < uids.size(); ++i) {
        rows += i ? ",[" : "[";
        for (int c = 0; c < 88; ++c)
            rows += std::string(c ? "," : "") + "\"" + (c == 12 ? uids[i] : c == 1 ? "P" : "") + "\"";
        rows += "]";
    }
    return rows + "]";
}

std::vector<std::string> uidsOf(const StudyInfoList& list)
{
    std::vector<std::string> out;
    for (const StudyInfo* s : list.studies())
        out.push_back(s->getValue(12, 0));
    return out;
}

// A study of that UID, as a stand-in source finds it.
StudyInfo* studyOf(const std::string& uid)
{
    auto* s = new StudyInfo(StudyInfo::kSourceQuery);
    s->setValueString(12, uid);
    return s;
}

class RecordingNode : public UidSearchNode {
public:
    RecordingNode(std::string name, bool enabled, std::string ae) : name_(std::move(name)), enabled_(enabled), ae_(std::move(ae)) {}
    std::string getName() const override { return name_; }
    bool isEnabled() const override { return enabled_; }
    std::string getAeTitle() const override { return ae_; }
    void fillQueryKeys(SFDicomFile& query) const override { query.setStringByDictionary(tag::PatientID, "*"); }
    bool findStudies(StudyInfoList& found, SFDicomFile& query, Logger*, const std::string& localAe) override
    {
        std::string uid, patient;
        query.getStringTrim(uid, tag::StudyInstanceUID);
        query.getStringTrim(patient, tag::PatientID);
        queries.push_back(uid + "|" + patient + "|" + localAe);
        found.add(studyOf(uid + ".node"));
        return !fails;
    }
    std::vector<std::string> queries;
    bool fails = false;

private:
    std::string name_;
    bool enabled_;
    std::string ae_;
};

class RecordingQido : public UidSearchQido {
public:
    explicit RecordingQido(std::string label) : label_(std::move(label)) {}
    std::string getQidoLabel() const override { return label_; }
    bool searchStudies(VMkRequester*, StudyInfoList& found, const std::string& query, Logger*) override
    {
        queries.push_back(query);
        if (!answer.empty())
            found.add(studyOf(answer));
        return !answer.empty();
    }
    std::vector<std::string> queries;
    std::string answer;

private:
    std::string label_;
};

class UidSearchTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        ::setenv("no_proxy", "*", 1);
        ServerDB::setUseCommonDB(false);
        ServerDB::serviceFilter() = {};
        sources.selection = &selection;
    }

    bool search(const std::vector<std::string>& uids, StudyInfoList& list)
    {
        DicomFileLoadUtil loader;
        loader.setUidSources(sources);
        return loader.searchStudyUIDList(&list, &uids, false);
    }

    // The local store on an SQLite file of the test, holding these studies.
    void makeLocalStore(const std::vector<std::string>& uids)
    {
        std::string why;
        const std::string connect = liveConnectString(Backend::SQLite, tmp / "local.db", why);
        ASSERT_FALSE(connect.empty()) << why;
        db = std::make_unique<DBManager>(connect);
        db->open();
        fs::create_directories(tmp / "store");
        LocalDB::Settings settings;
        settings.name = "LOCAL";
        settings.rootFolder = (tmp / "store").string() + "/";
        local = std::make_unique<LocalDB>(db.get(), settings, nullptr);
        ASSERT_TRUE(local->createTables(local->defaultSchemaFile()));
        for (const std::string& uid : uids)
            db->execute("INSERT INTO LocalStudy(Study_Instance_UID,Patient_ID) VALUES (?,?)", {uid, std::string("P")},
                        0, 0);
        sources.localDb = local.get();
    }

    // Requesters at paths of one loopback server: /main and the history
    // servers /A (1.1), /B (fails), /C (1.3).
    void makeServers(const std::vector<std::string>& mainUids)
    {
        const std::string scenario = R"({"rules": [)"
                                     R"({"path": "/main", "rows": )" + studyRows(mainUids) + "},"
                                     R"({"path": "/A", "rows": )" + studyRows({"1.1"}) + "},"
                                     R"({"path": "/B", "status": 500, "text": "down"},)"
                                     R"({"path": "/C", "rows": )" + studyRows({"1.3"}) + "}]}";
        server = std::make_unique<LoopbackServer>(tmp.path(), scenario);
        ASSERT_TRUE(server->started());
        for (const char* path : {"/main", "/A", "/B", "/C"}) {
            auto r = std::make_unique<VMkRequester>();
            r->setUrl(server->url(path));
            requesters.push_back(std::move(r));
        }
        sources.server = requesters[0].get();
        sources.historyServers = {{"A", "History A", false, requesters[1].get()},
                                  {"B", "History B", false, requesters[2].get()},
                                  {"C", "History C", false, requesters[3].get()}};
    }

    // The paths the loopback server was asked, in order.
    std::vector<std::string> pathsAsked() const
    {
        std::vector<std::string> out;
        for (const RecordedRequest& r : server->requests())
            out.push_back(r.path.substr(0, r.path.find('?')));
        return out;
    }

    StudySearchSelection selection;
    StudyUidSources sources;
    std::unique_ptr<DBManager> db;
    std::unique_ptr<LocalDB> local;
    std::unique_ptr<LoopbackServer> server;
    std::vector<std::unique_ptr<VMkRequester>> requesters;
};

TEST_F(UidSearchTest, NothingToSearchOrNoSelectionFails)
{
    StudyInfoList list(true);
    DicomFileLoadUtil loader;
    const std::vector<std::string> none, one{"1.1"}, unsearchable{"1.*", "1\\2"};
    EXPECT_FALSE(loader.searchStudyUIDList(&list, &one, false));  // no sources at all
    loader.setUidSources(sources);
    EXPECT_FALSE(loader.searchStudyUIDList(nullptr, &one, false));
    EXPECT_FALSE(loader.searchStudyUIDList(&list, nullptr, false));
    EXPECT_FALSE(loader.searchStudyUIDList(&list, &none, false));
    EXPECT_FALSE(loader.searchStudyUIDList(&list, &one, false));  // an empty selection
    selection.other = true;
    loader.setUidSources(sources);
    EXPECT_TRUE(loader.searchStudyUIDList(&list, &one, false));  // selected, but no source there
    // Wildcards and multi-value separators never reach a query.
    EXPECT_FALSE(loader.searchStudyUIDList(&list, &unsearchable, false));
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(UidSearchTest, LocalSwitchWithoutALocalStoreSearchesNothing)
{
    selection.local = true;
    StudyInfoList list(true);
    EXPECT_TRUE(search({"1.1"}, list));
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(UidSearchTest, LocalStoreOnSqlite)
{
    makeLocalStore({"1.1", "1.2"});
    selection.local = true;
    StudyInfoList list(true);
    ASSERT_TRUE(search({"1.2", "1.9"}, list));
    EXPECT_EQ(uidsOf(list), (std::vector<std::string>{"1.2"}));
    // Off, the store is not asked.
    selection.local = false;
    selection.other = true;
    StudyInfoList none(true);
    ASSERT_TRUE(search({"1.2"}, none));
    EXPECT_EQ(none.size(), 0u);
}

TEST_F(UidSearchTest, HistoryServersByName)
{
    makeServers({});
    struct Case {
        const char* names;
        bool offA;
        std::vector<std::string> asked;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"*", false, {"/A", "/B", "/C"}, {"1.1", "1.3"}},
        {"*", true, {"/B", "/C"}, {"1.3"}},  // A switched off
        {"A,C", false, {"/A", "/C"}, {"1.1", "1.3"}},
        {"C", false, {"/C"}, {"1.3"}},
        {"X", false, {}, {}},
    };
    std::size_t before = 0;
    for (const Case& c : cases) {
        selection = {};
        selection.historyNames = c.names;
        sources.historyServers[0].switchedOff = c.offA;
        StudyInfoList list(true);
        EXPECT_TRUE(search({"1.1"}, list)) << c.names;  // a failed history server does not count
        EXPECT_EQ(uidsOf(list), c.found) << c.names;
        const std::vector<std::string> all = pathsAsked();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.asked) << c.names;
        before = all.size();
    }
}

TEST_F(UidSearchTest, AFailedHistoryServerTellsTheClientWhenTheStatusSaysSo)
{
    makeServers({});
    selection.historyNames = "B";
    std::vector<std::pair<std::string, std::uint32_t>> posted;
    sources.postToClient = [&posted](const std::string& windowClass, std::uint32_t message) {
        posted.emplace_back(windowClass, message);
    };
    for (bool status : {false, true})
        for (bool standalone : {false, true}) {
            sources.readServerStatus = [status] { return status; };
            sources.standalone = standalone;
            StudyInfoList list(true);
            EXPECT_TRUE(search({"1.1"}, list));
        }
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {{"QXClient_MainFrame", 0x427u},
                                                                         {"QXClientS_MainFrame", 0x427u}};
    EXPECT_EQ(posted, expected);
}

TEST_F(UidSearchTest, TwoUidsAndOneNodeGiveTwoFinds)
{
    RecordingNode named("N1", true, "REMOTE"), disabled("N2", false, "REMOTE"), noAe("N3", true, ""),
        other("N4", true, "OTHER");
    const std::vector<UidSearchNode*> nodes{&named, &disabled, &noAe, &other};
    sources.nodes = &nodes;
    sources.localAeTitle = "QXVIEW";
    selection.nodeNames = "N1,N2,N3";
    StudyInfoList list(true);
    ASSERT_TRUE(search({"1.1", "1.2"}, list));
    EXPECT_EQ(named.queries, (std::vector<std::string>{"1.1|*|QXVIEW", "1.2|*|QXVIEW"}));
    EXPECT_TRUE(disabled.queries.empty());
    EXPECT_TRUE(noAe.queries.empty());
    EXPECT_TRUE(other.queries.empty());
    EXPECT_EQ(uidsOf(list), (std::vector<std::string>{"1.1.node", "1.2.node"}));
    // "*" names every node; a failing node does not fail the search.
    selection.nodeNames = "*";
    other.fails = true;
    StudyInfoList all(true);
    ASSERT_TRUE(search({"1.1"}, all));
    EXPECT_EQ(other.queries.size(), 1u);
}

TEST_F(UidSearchTest, QidoServersByLabel)
{
    RecordingQido first("Q1"), second("Q2");
    first.answer = "1.5";
    const std::vector<UidSearchQido*> qido{&first, &second};
    sources.qidoServers = &qido;
    selection.qidoNames = "Q2";
    StudyInfoList list(true);
    ASSERT_TRUE(search({"1.5", "1.6"}, list));  // Q2 finds nothing: no failure
    EXPECT_TRUE(first.queries.empty());
    EXPECT_EQ(second.queries, (std::vector<std::string>{"0020000D=1.5", "0020000D=1.6"}));
    selection.qidoNames = "*";
    StudyInfoList all(true);
    ASSERT_TRUE(search({"1.5"}, all));
    EXPECT_EQ(uidsOf(all), (std::vector<std::string>{"1.5"}));
}

TEST_F(UidSearchTest, SourcesInOrderAndWhichFailuresCount)
{
    makeLocalStore({"1.0"});
    makeServers({"1.2"});
    RecordingNode node("N", true, "AE");
    const std::vector<UidSearchNode*> nodes{&node};
    RecordingQido qido("Q");
    qido.answer = "1.4";
    const std::vector<UidSearchQido*> qidoServers{&qido};
    sources.nodes = &nodes;
    sources.qidoServers = &qidoServers;
    selection = {true, true, "*", "*", "*", false};
    StudyInfoList list(true);
    ASSERT_TRUE(search({"1.0"}, list));
    EXPECT_EQ(uidsOf(list), (std::vector<std::string>{"1.0", "1.2", "1.1", "1.3", "1.0.node", "1.4"}));

    // The application server failing fails the search; what the local
    // store found stays, later sources are not asked.
    sources.server = requesters[2].get();
    node.queries.clear();
    StudyInfoList partial(true);
    EXPECT_FALSE(search({"1.0"}, partial));
    EXPECT_EQ(uidsOf(partial), (std::vector<std::string>{"1.0"}));
    EXPECT_TRUE(node.queries.empty());

    // So does the local store failing (its tables gone).
    for (const char* table : {"LocalImage", "LocalAttach", "VorlaJudge", "LocalStudy"})
        db->execute(std::string("DROP TABLE ") + table, 0, 0);
    StudyInfoList nothing(true);
    EXPECT_FALSE(search({"1.0"}, nothing));
    EXPECT_EQ(nothing.size(), 0u);
}

TEST_F(UidSearchTest, TargetListInTheUidSearchMode)
{
    RecordingQido qido("Q");
    qido.answer = "1.7";
    const std::vector<UidSearchQido*> qidoServers{&qido};
    sources.qidoServers = &qidoServers;
    selection.qidoNames = "*";
    const fs::path list = tmp.write("list.tgt", "[STUDY:1]\r\nUID=1.7\r\nDATE=20240102\r\nMODALITY=MR\r\n"
                                                "[STUDY:2]\r\nUID=1.*\r\n");
    for (bool mode : {false, true}) {
        DicomFileLoadUtil loader;
        loader.setUidSources(sources);
        loader.setUidSearchMode(mode);
        loader.addFile(list.native());
        LoadOutcome out;
        out.ok = loader.loadStudies(out.list, out.opened);
        if (!mode) {
            // Off, [STUDY:n] is not read: nothing to open.
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(qido.queries.empty());
            continue;
        }
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(qido.queries, (std::vector<std::string>{"0020000D=1.7"}));  // the wildcard is not searched
        ASSERT_EQ(uidsOf(out.list), (std::vector<std::string>{"1.7"}));
        EXPECT_EQ(out.list.at(0)->getValue(27, 0), "MR");
        EXPECT_EQ(loader.getFirstStudyUID(), "1.7");
    }
}

} // namespace
