// The report columns of searched studies against the loopback server's
// "getReportsInfo": final and other report states, an empty reply, the
// server's code -1, a reply that is not XML, the option off, a study of
// another source; and the order number sent as one value.
#include "RecordingHost.h"
#include "ServerDBTestSupport.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "model/document/ReportsInfoReply.h"
#include "model/document/StudySearchSources.h"
#include "settings/IniFileMap.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

std::string studyReply(const std::string& state, const std::string& id, const std::string& importance,
                       const std::string& received)
{
    return "<root><study><id>" + id + "</id><importance>" + importance + "</importance><report_state>" + state +
           "</report_state><received_state>" + received + "</received_state></study></root>";
}

std::string rule(const std::string& order, const std::string& text)
{
    return "{\"command\":\"getReportsInfo\",\"params\":{\"report_order_no\":" + jsonText(order) +
           "},\"text\":" + jsonText(text) + "}";
}

class ReportsInfoTest : public ServerDBTest {
protected:
    void SetUp() override
    {
        ServerDBTest::SetUp();
        util::initMessageTable("en");
        viewer.setValue("OPTION", "GET_FINALREPORT", "true");
        StudySearchSources sources;
        sources.viewerSettings = &viewer;
        doc.setStudySearchSources(sources);
    }
    void TearDown() override
    {
        util::initMessageTable("ja");
        ServerDBTest::TearDown();
    }
    std::array<std::string, 4> columnsOf(const StudyInfo& study) const
    {
        return {study.getValue(136, 0), study.getValue(137, 0), study.getValue(138, 0), study.getValue(139, 0)};
    }
    IniFileMap viewer;
    QXImageDoc doc;
};

} // namespace

TEST_F(ReportsInfoTest, EachReplyFillsTheFourColumns)
{
    struct Case {
        const char* order;
        std::string reply;
        std::array<std::string, 4> columns;
    };
    const std::vector<Case> cases = {
        {"R60", studyReply("60", "R1", "2", "10"), {"Yes", "R1", "2", "Yes"}},
        {"R50", studyReply("50", "R5", "", "0"), {"Yes", "R5", "", "No"}},
        {"R40", studyReply("40", "R4", "1", "10"), {"No", "", "1", "Yes"}},
        {"EMPTY", "", {"No", "", "", "No"}},
        {"FAIL", "<root><result><code>-1</code></result></root>",
         {"Acquisition failure", "", "Acquisition failure", "Acquisition failure"}},
        {"OKCODE", "<root><result><code>0</code></result></root>", {"", "", "", ""}},
        {"BAD", "<root><study><id>R9</study>",
         {"Acquisition failure", "", "Acquisition failure", "Acquisition failure"}},
        // The later study child overwrites the earlier one.
        {"TWO", "<root><study><report_state>60</report_state><id>A</id></study><other/>"
                "<study><report_state>10</report_state></study></root>",
         {"No", "", "", "No"}},
    };
    std::string rules;
    for (const Case& c : cases)
        rules += (rules.empty() ? "" : ",") + rule(c.order, c.reply);
    LoopbackServer server(tmp.path(), "{\"rules\":[" + rules + "]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SeriesLoadServices services;
    services.mainServer = requester.get();
    doc.setSeriesLoadServices(services);

    PatientInfo patient;
    StudyInfoList list(true);
    for (const Case& c : cases) {
        auto* study = new StudyInfo(StudyInfo::kSourceServer);
        study->setValueString(12, std::string("1.2.") + std::to_string(list.size()));
        study->setValueString(76, c.order);
        list.add(study);
    }
    patient.addStudies(list, false);
    doc.updateReportsInfo(&patient);
    for (const Case& c : cases) {
        const StudyInfo* study = nullptr;
        for (const StudyInfo* s : patient.getStudies().studies())
            if (s->getValue(76, 0) == c.order)
                study = s;
        ASSERT_NE(study, nullptr);
        EXPECT_EQ(columnsOf(*study), c.columns) << c.order;
    }
    EXPECT_EQ(server.requests().size(), cases.size()) << "one request per study";
}

TEST_F(ReportsInfoTest, TheOrderNumberTravelsAsOneValue)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[" + rule("A&B=C%", studyReply("60", "X", "3", "10")) + "]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SeriesLoadServices services;
    services.mainServer = requester.get();
    doc.setSeriesLoadServices(services);
    StudyInfo study(StudyInfo::kSourceServer);
    study.setValueString(76, "A&B=C%");
    std::string reply;
    ASSERT_TRUE(doc.requestReportsInfo(&study, reply));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("report_order_no"), "A&B=C%");
    EXPECT_EQ(sent[0].param("B"), "") << "no parameter of its own";
    EXPECT_NE(sent[0].body.find("&report_order_no=A%26B%3DC%25"), std::string::npos) << sent[0].body;
}

TEST_F(ReportsInfoTest, WithTheOptionOffOrAnotherSourceNothingIsAsked)
{
    LoopbackServer server(tmp.path(), "{\"rules\":[]}");
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SeriesLoadServices services;
    services.mainServer = requester.get();
    doc.setSeriesLoadServices(services);

    PatientInfo patient;
    StudyInfoList list(true);
    auto* local = new StudyInfo(StudyInfo::kSourceLocalStore);
    local->setValueString(12, "1.1");
    list.add(local);
    patient.addStudies(list, false);
    doc.updateReportsInfo(&patient);
    const std::array<std::string, 4> failure{"Acquisition failure", "", "Acquisition failure", "Acquisition failure"};
    EXPECT_EQ(columnsOf(*patient.getStudies().at(0)), failure);

    viewer.setValue("OPTION", "GET_FINALREPORT", "false");
    doc.updateReportsInfo(&patient);
    const std::array<std::string, 4> off{"Not acquired", "", "Not acquired", "Not acquired"};
    EXPECT_EQ(columnsOf(*patient.getStudies().at(0)), off);
    EXPECT_TRUE(server.requests().empty());
}

TEST(ReportsInfoReplyTest, OnlyPlainXmlUnderTheBoundIsRead)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"<root/>", true},
        {"<?xml version=\"1.0\"?><root><study><id>&amp;1</id></study></root>", true},
        {"<other/>", false},
        {"<root>", false},
        {"", false},
        {"<!DOCTYPE root [<!ENTITY e \"x\">]><root><study><id>&e;</id></study></root>", false},
        {"<root><study><id>&e;</id></study></root>", false},
        {"<!DOCTYPE root SYSTEM \"http://127.0.0.1:9/x.dtd\"><root/>", false},
        {"<root/><root/>", false},
        {"<root>" + std::string(ReportsInfoReply::kMaxBytes, ' ') + "</root>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportsInfoReply::parse(c.text).valid, c.valid) << c.text.substr(0, 80);
    const ReportsInfoReply read = ReportsInfoReply::parse("<root><study><id>&amp;1</id></study></root>");
    ASSERT_EQ(read.studies.size(), 1u);
    EXPECT_EQ(read.studies[0].id, "&1");
}
