// What the document reads from the application server, against the
// loopback stand-in: the landmark rows of a series (with the client told of
// a failed read when the server status asks for it), the extended
// annotation rows of a patient over all its servers, and the thin slices a
// stack fetches for its server studies.
#include "LoopbackServer.h"
#include "RecordingHost.h"
#include "TempDir.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "server/AnnotationRecords.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class StatusContext : public IAppContext {
public:
    bool readServerStatus() override { return serverUp; }
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return 0;
    }
    bool serverUp = false;
    std::vector<int> messages;
};

struct Landmarks {
    std::vector<LandmarkInfo*> items;
    ~Landmarks()
    {
        for (LandmarkInfo* record : items)
            delete record;
    }
};

std::string landmarkRow(const std::string& series, const std::string& modality, const std::string& sop)
{
    return "[\"7\",\"E1\",\"" + series + "\",\"" + modality + "\",\"" + sop +
           "\",\"5\",\"1.5\",\"2.5\",\"3\",\"1\",\"a\",\"b\",\"c\"]";
}

std::string annotationRow(const std::string& guid, const std::string& type)
{
    return "[\"" + guid + "\",\"P'1\",\"0\",\"1.2.9\",\"1.2.9.1\",\"1.2.9.1.1\",\"3\",\"" + type +
           "\",\"[VOI]\\r\\nTYPE=voi_sphere\\r\\n\",\"doctor\",\"\",\"\",\"\",\"\",\"\"]";
}

class DocumentServerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    std::unique_ptr<LoopbackServer> serve(const std::string& name, const std::string& rules)
    {
        const auto folder = tmp.path() / name;
        std::filesystem::create_directories(folder);
        auto server = std::make_unique<LoopbackServer>(folder, "{\"rules\":[" + rules + "]}");
        EXPECT_TRUE(server->started());
        return server;
    }
    static std::unique_ptr<VMkRequester> requesterAt(const LoopbackServer& server, const std::string& thin = {})
    {
        auto requester = std::make_unique<VMkRequester>();
        requester->setUrl(server.url("/qx"), thin.empty() ? std::string() : server.url(thin));
        return requester;
    }

    StatusContext context;
};

} // namespace

TEST_F(DocumentServerTest, LandmarkRowsOfASeriesFromTheServer)
{
    auto server = serve("landmarks", "{\"file\":\"SelectLandmarkData.sql\",\"params\":{\"where\":"
                                     "\"Exam_ID = 'E1' AND (Series_Instance_UID = '1.2') AND (Modality = 'CT')\"},"
                                     "\"rows\":[" + landmarkRow("1.2", "CT", "s1") + "]},"
                                     "{\"file\":\"SelectLandmarkData.sql\",\"params\":{\"where\":"
                                     "\"Exam_ID = 'E1' AND (Series_Instance_UID = '1.3') AND (Modality = 'CT')\"},"
                                     "\"rows\":[" + landmarkRow("9.9", "MR", "s2") + "]},"
                                     "{\"file\":\"SelectLandmarkData.sql\",\"error\":\"down\"}");
    auto requester = requesterAt(*server);
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);

    struct Case {
        const char* series;
        const char* modality;
        bool serverUp;
        bool result;
        std::size_t rows;   // rows in the list afterwards
        std::size_t posts;  // 1063 to the client
    };
    const Case cases[] = {
        {"1.2", "CT", false, true, 1, 0},   // a row of the series
        {"1.3", "CT", false, true, 1, 0},   // rows, but none of the series: the read's answer
        {"1.4", "PT", true, false, 0, 1},   // failed while the status asks: the client hears
        {"1.4", "MR", false, false, 0, 0},  // failed, status quiet
        {"1.2", "US", true, false, 0, 0},   // other modalities ask nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.modality);
        host.clientPosts.clear();
        context.serverUp = c.serverUp;
        const std::size_t asked = server->requests().size();
        Landmarks list;
        EXPECT_EQ(doc.loadLandmarkData(requester.get(), list.items, "E1", c.series, c.modality), c.result);
        EXPECT_EQ(list.items.size(), c.rows);
        EXPECT_EQ(server->requests().size(), asked + (std::string(c.modality) == "US" ? 0u : 1u));
        ASSERT_EQ(host.clientPosts.size(), c.posts);
        if (c.posts) {
            EXPECT_EQ(std::get<0>(host.clientPosts[0]), QXImageDoc::kServerStatusMessage);
        }
    }

    // Without a server a record already in the list still counts.
    Landmarks list;
    list.items.push_back(new LandmarkInfo());
    list.items[0]->seriesInstanceUid = "9";
    list.items[0]->modality = "CT";
    EXPECT_TRUE(doc.loadLandmarkData(nullptr, list.items, "E", "9", "CT"));
    EXPECT_FALSE(doc.loadLandmarkData(nullptr, list.items, "E", "8", "CT"));
}

TEST_F(DocumentServerTest, PatientAnnotationRowsOfEveryServerOnce)
{
    auto first = serve("first", "{\"file\":\"SelectAnnotationExInfo_Patient2.sql\",\"rows\":[" +
                                    annotationRow("g1", "voi_sphere") + "," + annotationRow("g2", "spine2") + "]}");
    auto failing = serve("failing", "{\"file\":\"SelectAnnotationExInfo_Patient2.sql\",\"error\":\"down\"}");
    auto main = requesterAt(*first, "/thin");
    auto broken = requesterAt(*failing);

    // Two studies on the first server (one a thin-slice study: its chained
    // requester is asked too), one on the failing server, one local.
    auto* patient = new PatientInfo();
    int studies = 0;
    auto addStudy = [patient, &studies](VMkRequester* requester, bool thin) {
        // The patient keeps a copy.
        StudyInfo study(requester ? 1 : 0);
        study.setValueString(12, "1.2.9." + std::to_string(++studies));
        if (requester)
            study.setServerSource(requester);
        study.setThinSlice(thin);
        patient->addStudy(&study, false);
    };
    addStudy(main.get(), false);
    addStudy(main.get(), true);
    addStudy(broken.get(), false);
    addStudy(nullptr, false);
    std::unique_ptr<PatientInfo> owner(patient);
    patient->setValueString(PatientInfo::kPatientId, "P'1");

    QXImageDoc doc;
    doc.reloadPatientAnnotationInfo(patient);
    const auto& rows = doc.getPatientAnnotationInfo();
    // The main requester and its thin-slice chain both answer from the first
    // server; the failing server adds nothing and shows nothing.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->guid, "g1");
    EXPECT_EQ(rows[1]->type, "spine2");
    EXPECT_EQ(rows[1]->authorId, "doctor");
    EXPECT_EQ(rows[2]->guid, "g1");
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->rowIndex, static_cast<int>(i));
    EXPECT_TRUE(context.messages.empty());

    const auto sent = first->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/qx");
    EXPECT_EQ(sent[1].path, "/thin");
    EXPECT_EQ(sent[0].param("patID"), "'P''1'");
    EXPECT_EQ(sent[0].param("option"), " AND Annotation_Type IN ('voi_sphere','spine','spine2','rect_shutter',"
                                       "'circle_shutter','polygon_shutter')");
    EXPECT_EQ(failing->requests().size(), 1u);

    // A reload replaces the rows; without a patient (and no current one)
    // the list stays empty and nothing is asked.
    doc.reloadPatientAnnotationInfo(patient);
    EXPECT_EQ(doc.getPatientAnnotationInfo().size(), 4u);
    doc.reloadPatientAnnotationInfo();
    EXPECT_TRUE(doc.getPatientAnnotationInfo().empty());
    EXPECT_EQ(first->requests().size(), 4u);
}

namespace {

// A row of the series and image reply: series UID, number and SOP UID.
std::string seriesImageRow(const std::string& series, const std::string& number, const std::string& sop)
{
    std::string row = "[";
    for (int i = 0; i < 47; ++i) {
        std::string text = "c" + std::to_string(i);
        if (i == 0)
            text = series;
        else if (i == 1)
            text = number;
        else if (i == 13)
            text = sop;
        else if (i == 17)
            text = "0";
        row += (i ? ",\"" : "\"") + text + "\"";
    }
    return row + "]";
}

std::size_t countPath(const LoopbackServer& server, const std::string& path)
{
    std::size_t n = 0;
    for (const RecordedRequest& r : server.requests())
        n += r.path == path;
    return n;
}

} // namespace

TEST_F(DocumentServerTest, ThinSlicesOfAServerStudyAreReadOnce)
{
    auto server = serve("thin", "{\"file\":\"SelectSeriesImage19.sql\",\"rows\":[" +
                                    seriesImageRow("1.2.9.5", "5", "t1") + "," + seriesImageRow("1.2.9.5", "5", "t2") +
                                    "]}");
    auto requester = requesterAt(*server, "/thin");
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    struct Case {
        const char* name;
        int sourceKind;
        bool thinOnServer;
        bool fetched;
    };
    const Case cases[] = {
        {"a local study has no thin slices to read", StudyInfo::kSourceServer + 2, true, false},
        {"a server study without thin slices", StudyInfo::kSourceServer, false, false},
        {"a server study with thin slices", StudyInfo::kSourceServer, true, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        // A patient of its own for each case.
        const std::string id = "P" + std::to_string(++k);
        auto* patient = new PatientInfo();
        patient->setValueString(PatientInfo::kPatientId, id);
        StudyInfo proto(c.sourceKind);
        proto.setValueString(1, id);
        proto.setValueString(12, "1.2.9");
        StudyInfo* study = patient->addStudy(&proto, false);  // the patient's copy
        ASSERT_NE(study, nullptr);
        study->setServer(requester.get());
        study->setThinSlice(c.thinOnServer);
        auto* series = new SeriesInfo(study, false);
        series->setValueString(0, "1.2.9.1");
        series->setValueString(1, "1");
        auto* image = new ImageInfo(study, false, false);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2.9.1.1");
        image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.9.1");
        image->setAttrString(ImageAttr::SeriesNumber, "1");
        series->addImage(image);
        study->addChild(series);
        doc.installPatient(patient);
        ImageModel model(&doc, 0, 0);
        ASSERT_TRUE(model.setSeries(series, true)) << c.name;
        const std::size_t before = countPath(*server, "/thin");
        EXPECT_EQ(model.fetchThinSliceData(), c.fetched) << c.name;
        EXPECT_EQ(countPath(*server, "/thin") - before, c.fetched ? 1u : 0u) << c.name;
        if (c.fetched) {
            EXPECT_TRUE(study->isSeriesLoaded());
            EXPECT_EQ(study->getChildCount(), 2) << "the thin series beside the first";
            EXPECT_FALSE(model.fetchThinSliceData()) << "read once";
            EXPECT_EQ(countPath(*server, "/thin") - before, 1u);
        }
        model.clear();
    }
}
