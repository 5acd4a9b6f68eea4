#include "ServerDBTestSupport.h"

#include "model/LoginView.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/ServerDB.h"
#include "server/StudyResultHandler.h"
#include "settings/IniFileMap.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

namespace {

std::string rowsRule(const std::string& match, const std::vector<std::vector<std::string>>& rows)
{
    return "{" + match + ",\"condition_param\":\"where\",\"condition_grammar\":\"grouped\",\"items\":" +
           itemRows(rows) + "}";
}

std::string utf16le(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

class FakeLogin : public LoginView {
public:
    std::string getUserId() const override { return "u1"; }
    std::string getUserName() const override { return "User"; }
    int getUserLevel() const override { return 3; }
    std::vector<std::string> getFilterExclusions(const std::string& section) const override
    {
        if (section == "FILTER:SERVICE")
            return {"Surgery", "", "O'Neil"};
        return {};
    }
};

} // namespace

TEST(ServerDBForms, CommonFormOnlyWithTheSwitchOnAMainRequester)
{
    const std::string condition = " AND (StudyInfo.Study_Instance_UID = 'a''b') AND PatientInfo.Patient_Name = 'x'";
    for (bool on : {false, true}) {
        ServerDB::setUseCommonDB(on);
        for (bool main : {false, true}) {
            const bool common = on && main;
            SCOPED_TRACE(std::to_string(on) + std::to_string(main));
            EXPECT_EQ(ServerDB::getQueryFunction("redevodi", main), common ? "redevodi_common" : "redevodi");
            EXPECT_EQ(ServerDB::getQueryFunction("getProfile", main), "getProfile");
            EXPECT_EQ(ServerDB::makeQueryPrefix("file=SelectStudy26.sql&where=", main),
                      common ? "file=SelectStudyCommon.sql&where=" : "file=SelectStudy26.sql&where=");
            EXPECT_EQ(ServerDB::makeQueryPrefix("file=SelectAntUser3.sql&patID='%s'&patID='%s'", main),
                      common ? "file=SelectAntUserCommon.sql&patID=%s" : "file=SelectAntUser3.sql&patID='%s'&patID='%s'");
            EXPECT_EQ(ServerDB::makeQueryPrefix("file=Other.sql&where=", main), "file=Other.sql&where=");
            EXPECT_EQ(ServerDB::mapColumnName(condition, main),
                      common ? " AND (SI.Study_Instance_UID = ''a''''b'') AND CP.P_NAME = ''x''" : condition);
        }
    }
    ServerDB::setUseCommonDB(false);
}

TEST(ServerDBForms, PatientConditionPadsOnlyPlainIds)
{
    struct Case {
        const char* id;
        int digits;
        const char* expected;
    } cases[] = {
        {"123", 7, " AND (PatientInfo.Patient_ID = '123' OR PatientInfo.Patient_ID LIKE '%0000123')"},
        {"123", 3, " AND (PatientInfo.Patient_ID = '123')"},
        {"123", 0, " AND (PatientInfo.Patient_ID = '123')"},
        {"1%3", 7, " AND (PatientInfo.Patient_ID = '1%3')"},
        {"1_3", 7, " AND (PatientInfo.Patient_ID = '1_3')"},
        {"[13", 7, " AND (PatientInfo.Patient_ID = '[13')"},
        {"O'1", 5, " AND (PatientInfo.Patient_ID = 'O''1' OR PatientInfo.Patient_ID LIKE '%00O''1')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerDB::patientCondition(c.id, c.digits, {}), c.expected) << c.id << " " << c.digits;
    EXPECT_EQ(ServerDB::patientCondition("9", 0, {}, "Doe^O'Hara", "CT", "F", {}),
              " AND (PatientInfo.Patient_ID = '9') AND PatientInfo.Patient_Name = 'Doe^O''Hara'"
              " AND StudyInfo.Modality = 'CT' AND PatientInfo.Patient_Sex = 'F'");
}

TEST(ServerDBForms, JoinQuotedDoublesQuotes)
{
    EXPECT_EQ(ServerDB::joinQuoted({}, ","), "");
    EXPECT_EQ(ServerDB::joinQuoted({"a", "b'c"}, ","), "'a','b''c'");
}

TEST_F(ServerDBTest, FilterListsSkipEmptyEntries)
{
    IniFileMap ini;
    ini.setString("FILTER", "SERVICE", "true");
    ini.setString("FILTER", "SERVICE_TARGET", "Cardio//Neuro");
    ini.setString("FILTER", "AE", "false");
    ini.setString("FILTER", "AE_TARGET", "CT1");
    VMkRequester requester;
    FakeLogin login;
    ServerDB::loadServiceFilter(&requester, &login, &ini);
    EXPECT_EQ(ServerDB::filterCondition(ServerDB::serviceFilter()),
              " AND StudyInfo.Requesting_Service IN ('Cardio','Neuro')"
              " AND (StudyInfo.Requesting_Service NOT IN ('Surgery','O''Neil') OR StudyInfo.Requesting_Service IS NULL)");
    ServerDB::ServiceFilter onlyEmpty;
    onlyEmpty.aeTargets = {"", ""};
    onlyEmpty.aeExclusions = {""};
    EXPECT_EQ(ServerDB::filterCondition(onlyEmpty), "");
    // Without a requester the user's exclusions are not read.
    ServerDB::loadServiceFilter(nullptr, &login, nullptr);
    EXPECT_TRUE(ServerDB::serviceFilter().serviceExclusions.empty());
}

TEST_F(ServerDBTest, NoRequesterShows948AndSendsNothing)
{
    StudyInfoList list(true);
    EXPECT_FALSE(ServerDB::searchStudy(nullptr, &list, " AND StudyInfo.Modality = 'CT'", {}));
    EXPECT_FALSE(ServerDB::searchStudiesByUIDList(nullptr, &list, {}));  // empty list: silent
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].first, msg::NotConnectedServer_948);
}

TEST_F(ServerDBTest, PatientSearchSendsTheConditionWithFilters)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[" + rowsRule("\"file\":\"SelectStudy26.sql\"", {}) + "]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerDB::serviceFilter().aeTargets = {"CT'1", ""};
    StudyInfoList list(true);
    ASSERT_TRUE(ServerDB::buildPatientCondition(requester.get(), &list, "123", 7, {}, "O'Hara"));
    const auto sent = requestsOf(server, "SelectStudy26.sql");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("MfcISAPICommand"), "redevodi");
    EXPECT_EQ(sent[0].conditionError, "");
    EXPECT_EQ(sent[0].param("where"), " AND (PatientInfo.Patient_ID = '123' OR PatientInfo.Patient_ID LIKE "
                                      "'%0000123') AND PatientInfo.Patient_Name = 'O''Hara'"
                                      " AND StudyInfo.AE_Title IN ('CT''1')");
    // Percent-encoded on the way: the quote and the percent sign.
    EXPECT_NE(sent[0].body.find("O%27%27Hara"), std::string::npos);
    EXPECT_NE(sent[0].body.find("%250000123"), std::string::npos);
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, CommonFormOnTheMainRequesterOnly)
{
    // The common rule reads the doubled form with the quoted grammar.
    const std::string quotedFirst = "{\"rules\":[{\"file\":\"SelectStudyCommon.sql\",\"condition_param\":\"where\","
                                    "\"condition_grammar\":\"grouped\",\"condition_quoted\":true,\"items\":" +
                                    itemRows({numberedRow(40, {{0, "E1"}, {7, "M"}, {39, "last"}})}) + "}," +
                                    rowsRule("\"file\":\"SelectStudy26.sql\"", {}) + "]}";
    LoopbackServer server(tmp.path(), quotedFirst);
    ASSERT_TRUE(server.started());
    ServerDB::setUseCommonDB(true);
    auto main = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setValueString(12, "1.2'3");
    ASSERT_TRUE(ServerDB::searchStudyByUID(main.get(), &study));
    // The 40 columns of the common row: 0 to 6 and 8 to 40, column 7 unset.
    EXPECT_EQ(study.getValue(0, 0), "E1");
    EXPECT_EQ(study.getValue(6, 0), "c6");
    EXPECT_EQ(study.getValue(7, 0), "");
    EXPECT_EQ(study.getUnicodeName(), "");
    EXPECT_EQ(study.getValue(8, 0), "M");
    EXPECT_EQ(study.getValue(40, 0), "last");

    auto sub = subAt(server);
    StudyInfo other(StudyInfo::kSourceServer);
    other.setValueString(12, "9.9");
    EXPECT_FALSE(ServerDB::searchStudyByUID(sub.get(), &other));  // no row

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("MfcISAPICommand"), "redevodi_common");
    EXPECT_EQ(requests[0].param("where"), " AND (SI.Study_Instance_UID = ''1.2''''3'')");
    EXPECT_EQ(requests[0].conditionError, "");
    EXPECT_EQ(requests[1].param("MfcISAPICommand"), "redevodi");
    EXPECT_EQ(requests[1].param("file"), "SelectStudy26.sql");
    EXPECT_EQ(requests[1].param("where"), " AND (StudyInfo.Study_Instance_UID = '9.9')");
    EXPECT_EQ(requests[1].conditionError, "");
}

TEST_F(ServerDBTest, StudyRowsFillColumnsAndAnExtraColumnFails)
{
    const std::string name = utf16le(u"山田\u592A\u90CE");
    std::vector<std::vector<std::string>> rows = {
        numberedRow(88, {{0, "E1"}, {7, name}, {12, "1.1"}, {40, "Main"}, {74, "3"}, {87, "last"}}),
        numberedRow(88, {{0, "E2"}, {7, name + "x"}, {12, "1.2"}, {74, ""}}),
        numberedRow(89, {{0, "E3"}, {12, "1.3"}}),
    };
    LoopbackServer server(tmp.path(), "{\"rules\":[" + rowsRule("\"file\":\"SelectStudy26.sql\"", rows) + "]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfoList list(true);
    EXPECT_FALSE(ServerDB::searchStudy(requester.get(), &list, " AND StudyInfo.Modality = 'CT'", {}));
    ASSERT_EQ(context.messages.size(), 1u);
    // Message 953 followed by the failure's text.
    EXPECT_EQ(context.messages[0].first, RecordingContext::kText);
    EXPECT_EQ(context.messages[0].second,
              util::getMessage(msg::FailedToSearch_953) + util::getMessage(msg::TooMuchColumn_951));
    ASSERT_EQ(list.size(), 2u);  // the studies made before the failure stay
    const StudyInfo& first = *list.at(0);
    EXPECT_EQ(first.getSourceKind(), StudyInfo::kSourceServer);
    EXPECT_EQ(first.getServer(false), requester.get());
    EXPECT_EQ(first.getValue(0, 0), "E1");
    EXPECT_EQ(first.getValue(12, 0), "1.1");
    EXPECT_EQ(first.getValue(40, 0), "Main");
    EXPECT_EQ(first.getValue(87, 0), "last");
    EXPECT_EQ(first.getUnicodeName(), "山田太郎");
    EXPECT_EQ(first.getValue(7, 0), "山田太郎");
    EXPECT_EQ(first.getValue(74, 0), util::getMessage(msg::Message_1));
    EXPECT_EQ(list.at(1)->getValue(74, 0), "");
    // An odd last byte is dropped.
    EXPECT_EQ(list.at(1)->getUnicodeName(), "山田太郎");
}

TEST_F(ServerDBTest, SubServerRowsTakeTheRequesterLabel)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[" +
                                          rowsRule("\"file\":\"SelectStudy26.sql\"",
                                                   {numberedRow(88, {{12, "1.1"}, {40, "their name"}})}) +
                                          "]}");
    ASSERT_TRUE(server.started());
    ServerDB::setUseCommonDB(true);  // never for a sub-server
    auto sub = subAt(server);
    StudyInfoList list(true);
    ASSERT_TRUE(ServerDB::searchStudiesByUID(sub.get(), &list, "1.1"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0)->getValue(40, 0), "Second site");
    EXPECT_EQ(list.at(0)->getValue(8, 0), "c8");
}

TEST(StudyResultHandlerText, Utf16Conversion)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {utf16le(u"ab"), "ab"},
        {utf16le(u"ab") + "c", "ab"},
        {utf16le(u"\U0001F600"), "\xF0\x9F\x98\x80"},
        {std::string("\x00\xD8" "a\x00", 4), std::string("\xEF\xBF\xBD") + "a"},
        {std::string("\x00\xDC", 2), "\xEF\xBF\xBD"},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudyResultHandler::utf16leToUtf8(c.bytes), c.utf8) << hexOf(c.bytes);
}

TEST_F(ServerDBTest, ThinSliceRequestMarksTheStudiesItNames)
{
    const std::string scenario =
        "{\"rules\":[{\"path\":\"/thin\",\"file\":\"SelectStudyUID.sql\",\"condition_param\":\"where\","
        "\"condition_grammar\":\"grouped\",\"items\":" +
        itemRows({{"1.2"}, {"7.7"}}) + "}," +
        "{\"file\":\"SelectStudyCommon.sql\",\"condition_param\":\"where\",\"condition_grammar\":\"grouped\","
        "\"condition_quoted\":true,\"items\":" +
        itemRows({numberedRow(40, {{11, "1.1"}}), numberedRow(40, {{11, "1.2"}})}) + "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    ServerDB::setUseCommonDB(true);
    auto requester = mainAt(server, "/thin");
    ServerDB::serviceFilter().serviceTargets = {"Cardio"};
    StudyInfoList list(true);
    ASSERT_TRUE(ServerDB::searchStudy(requester.get(), &list, " AND StudyInfo.Modality = 'CT'", {}))
        << (context.messages.empty() ? std::string() : context.messages[0].second);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list.at(0)->isThinSlice());
    EXPECT_TRUE(list.at(1)->isThinSlice());
    EXPECT_EQ(requestsOf(server, "SelectStudyCommon.sql").at(0).conditionError, "");
    const auto thin = requestsOf(server, "SelectStudyUID.sql");
    ASSERT_EQ(thin.size(), 1u);
    EXPECT_EQ(thin[0].path, "/thin");
    EXPECT_EQ(thin[0].param("MfcISAPICommand"), "redevodi");
    // Not mapped: the thin-slice server has no common form.
    EXPECT_EQ(thin[0].param("where"),
              " AND StudyInfo.Modality = 'CT' AND StudyInfo.Requesting_Service IN ('Cardio')");
    EXPECT_EQ(thin[0].conditionError, "");
}

TEST_F(ServerDBTest, SearchByUIDNeedsAUidOrExamId)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo empty(StudyInfo::kSourceServer);
    EXPECT_FALSE(ServerDB::searchStudyByUID(requester.get(), &empty));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, SearchByExamIdWithTwoRowsIsFalse)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[" +
                                          rowsRule("\"file\":\"SelectStudy26.sql\"",
                                                   {numberedRow(88, {{0, "A"}}), numberedRow(88, {{0, "B"}})}) +
                                          "]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfo study(StudyInfo::kSourceServer);
    EXPECT_FALSE(ServerDB::searchStudyByExamID(requester.get(), &study, "X'1"));
    EXPECT_EQ(study.getValue(0, 0), "B");  // the last row
    EXPECT_EQ(server.requests().at(0).param("where"), " AND (StudyInfo.Exam_ID = 'X''1')");
    EXPECT_TRUE(context.messages.empty());
}

TEST_F(ServerDBTest, UidListSearchAndOneByOne)
{
    const std::string scenario =
        "{\"rules\":[{\"file\":\"SelectStudy26.sql\",\"params\":{\"where\":\" AND (StudyInfo.Study_Instance_UID = "
        "'2')\"},\"error\":\"no such study\"}," +
        rowsRule("\"file\":\"SelectStudy26.sql\"", {numberedRow(88)}) + "]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    StudyInfoList list(true);
    EXPECT_FALSE(ServerDB::searchStudiesOneByOne(requester.get(), &list, {"1", "2", "3"}));
    EXPECT_EQ(list.size(), 2u);
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(context.messages[0].first, RecordingContext::kText);
    EXPECT_EQ(context.messages[0].second.rfind(util::getMessage(msg::FailedToSearch_953), 0), 0u);
    EXPECT_NE(context.messages[0].second.find("no such study"), std::string::npos);
    EXPECT_TRUE(ServerDB::searchStudiesOneByOne(requester.get(), &list, {}));

    StudyInfoList many(true);
    EXPECT_TRUE(ServerDB::searchStudiesByUIDList(requester.get(), &many, {"1", "4'4"}));
    const auto sent = server.requests();
    EXPECT_EQ(sent.back().param("where"), " AND (StudyInfo.Study_Instance_UID IN ('1','4''4'))");
    EXPECT_EQ(sent.back().conditionError, "");
}

TEST_F(ServerDBTest, PatientStudiesAddLinkedPatients)
{
    auto idRule = [](const char* id) {
        return std::string("\" AND (PatientInfo.Patient_ID = '") + id + "')\"";
    };
    const std::string scenario =
        "{\"rules\":["
        "{\"file\":\"SelectRefPatientIDWithPatientIDList.sql\",\"items\":" +
        itemRows({{"G1"}, {"G2"}}) +
        "},"
        "{\"file\":\"SelectRefPatientID.sql\",\"params\":{\"gid\":\"G1\"},\"items\":" +
        itemRows({{"P1"}, {"P2"}}) +
        "},"
        "{\"file\":\"SelectRefPatientIDWithHospitalCode.sql\",\"items\":" +
        itemRows({{"P1"}, {"P2"}}) + "}," +
        rowsRule("\"file\":\"SelectStudy26.sql\",\"params\":{\"where\":" + idRule("P1") + "}",
                 {numberedRow(88, {{1, "P1"}, {12, "1.1"}})}) +
        "," +
        rowsRule("\"file\":\"SelectStudy26.sql\",\"params\":{\"where\":" + idRule("P2") + "}",
                 {numberedRow(88, {{1, "P2"}, {12, "2.1"}})}) +
        "]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    PatientInfo patient;
    ASSERT_TRUE(ServerDB::searchPatientStudies(requester.get(), &patient, "P1", 0, {}, "lookup", false));
    EXPECT_EQ(patient.getStudies().size(), 2u);
    EXPECT_EQ(patient.getRefPatientIDs(), std::vector<std::string>{"P2"});
    EXPECT_EQ(requestsOf(server, "SelectStudy26.sql").size(), 2u);  // the own ID once
    const auto group = requestsOf(server, "SelectRefPatientID.sql");
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].param("gid"), "G1");
    const auto byList = requestsOf(server, "SelectRefPatientIDWithPatientIDList.sql");
    ASSERT_EQ(byList.size(), 1u);
    EXPECT_EQ(byList[0].param("where"), "(PatientRefInfo.Patient_ID = 'P1')");

    // The hospital variant searches every linked ID, the own one included.
    PatientInfo other;
    ASSERT_TRUE(ServerDB::searchHospitalRefPatientStudies(requester.get(), &other, "H1", "G1", 0));
    EXPECT_EQ(other.getRefPatientIDs(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(requestsOf(server, "SelectStudy26.sql").size(), 4u);
    const auto hospital = requestsOf(server, "SelectRefPatientIDWithHospitalCode.sql");
    ASSERT_EQ(hospital.size(), 1u);
    EXPECT_EQ(hospital[0].param("hospitalID"), "H1");
    EXPECT_TRUE(context.messages.empty());

    // No group: only the own studies.
    PatientInfo alone;
    ASSERT_TRUE(ServerDB::searchPatientStudies(requester.get(), &alone, "P2", 0, {}, {}, false));
    EXPECT_TRUE(alone.getRefPatientIDs().empty());
}
