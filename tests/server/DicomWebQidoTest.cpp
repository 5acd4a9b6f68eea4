// QIDO-RS searches: addresses, JSON and XML replies into study, series and
// image records, paging on the "299" warning, the (5541,10A1) thumbnails,
// bounds on hostile replies; against the loopback stub and Orthanc.

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/DicomWeb.h"
#include "server/DicomWebQido.h"
#include "server/http/QIDOQueryCondition.h"
#include "settings/IniFileMap.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "DicomWebFixtures.h"
#include "LocalImageFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace {

using namespace std::chrono;

// The JSON data set of a study.
std::string studyJson(const std::string& uid, const std::string& patientId, const std::string& modalities)
{
    return R"({"00080020":{"vr":"DA","Value":["20240105"]},"00080030":{"vr":"TM","Value":["101500"]},)"
           R"("00080050":{"vr":"SH","Value":["ACC1"]},"00080061":{"vr":"CS","Value":[)" +
           modalities +
           R"(]},"00100010":{"vr":"PN","Value":[{"Alphabetic":"Yamada^Tarou","Ideographic":"山田^太郎"}]},)"
           R"("00100020":{"vr":"LO","Value":[")" +
           patientId + R"("]},"0020000D":{"vr":"UI","Value":[")" + uid +
           R"("]},"00201206":{"vr":"IS","Value":[2]},"00201208":{"vr":"IS","Value":[5]},)"
           R"("00081030":{"vr":"LO","Value":["Chest CT"]}})";
}

std::string studyXml(const std::string& uid, const std::string& patientId)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><NativeDicomModel>)"
           R"(<DicomAttribute tag="00080020" vr="DA"><Value number="1">20240105</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00080030" vr="TM"><Value number="1">101500</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00080050" vr="SH"><Value number="1">ACC1</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00080061" vr="CS"><Value number="1">CT</Value><Value number="2">SR</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00100010" vr="PN"><PersonName number="1">)"
           R"(<Alphabetic><FamilyName>Yamada</FamilyName><GivenName>Tarou</GivenName></Alphabetic>)"
           R"(<Ideographic><FamilyName>山田</FamilyName><GivenName>太郎</GivenName></Ideographic>)"
           R"(</PersonName></DicomAttribute>)"
           R"(<DicomAttribute tag="00100020" vr="LO"><Value number="1">)" +
           patientId +
           R"(</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="0020000D" vr="UI"><Value number="1">)" +
           uid +
           R"(</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00201206" vr="IS"><Value number="1">2</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00201208" vr="IS"><Value number="1">5</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00081030" vr="LO"><Value number="1">Chest CT</Value></DicomAttribute>)"
           R"(</NativeDicomModel>)";
}

std::string seriesJson(const std::string& uid, int number, int count)
{
    return R"({"00080060":{"vr":"CS","Value":["CT"]},"0008103E":{"vr":"LO","Value":["Axial"]},)"
           R"("0020000E":{"vr":"UI","Value":[")" +
           uid + R"("]},"00200011":{"vr":"IS","Value":[)" + std::to_string(number) +
           R"(]},"00201209":{"vr":"IS","Value":[)" + std::to_string(count) +
           R"(]},"00180015":{"vr":"CS","Value":["CHEST"]},"00080080":{"vr":"LO","Value":["QX Hospital"]}})";
}

std::string seriesXml(const std::string& uid, int number)
{
    return R"(<NativeDicomModel><DicomAttribute tag="00080060" vr="CS"><Value number="1">CT</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="0008103E" vr="LO"><Value number="1">Axial</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="0020000E" vr="UI"><Value number="1">)" +
           uid +
           R"(</Value></DicomAttribute><DicomAttribute tag="00200011" vr="IS"><Value number="1">)" +
           std::to_string(number) +
           R"(</Value></DicomAttribute><DicomAttribute tag="00180015" vr="CS"><Value number="1">CHEST</Value></DicomAttribute>)"
           R"(<DicomAttribute tag="00080080" vr="LO"><Value number="1">QX Hospital</Value></DicomAttribute>)"
           R"(</NativeDicomModel>)";
}

std::string instanceJson(const std::string& uid, int number, const std::string& frames)
{
    std::string text = R"({"00080016":{"vr":"UI","Value":["1.2.840.10008.5.1.4.1.1.2"]},"00080018":{"vr":"UI","Value":[")" +
                       uid + R"("]},"00200013":{"vr":"IS","Value":[)" + std::to_string(number) +
                       R"(]},"00200032":{"vr":"DS","Value":[-10.5,20,30.25]})";
    if (!frames.empty())
        text += R"(,"00280008":{"vr":"IS","Value":[)" + frames + "]}";
    return text + "}";
}

std::string instanceXml(const std::string& uid, int number, const std::string& frames)
{
    std::string text =
        R"(<NativeDicomModel><DicomAttribute tag="00080016" vr="UI"><Value number="1">1.2.840.10008.5.1.4.1.1.2</Value></DicomAttribute>)"
        R"(<DicomAttribute tag="00080018" vr="UI"><Value number="1">)" +
        uid + R"(</Value></DicomAttribute><DicomAttribute tag="00200013" vr="IS"><Value number="1">)" +
        std::to_string(number) +
        R"(</Value></DicomAttribute><DicomAttribute tag="00200032" vr="DS"><Value number="1">-10.5</Value>)"
        R"(<Value number="2">20</Value><Value number="3">30.25</Value></DicomAttribute>)";
    if (!frames.empty())
        text += R"(<DicomAttribute tag="00280008" vr="IS"><Value number="1">)" + frames + "</Value></DicomAttribute>";
    return text + "</NativeDicomModel>";
}

std::string jsonRule(const std::string& path, const std::string& body, const std::string& extra = {})
{
    return R"({"path":)" + jsonString(path) + R"(,"text":)" + jsonString(body) +
           R"(,"content_type":"application/dicom+json")" + extra + "}";
}

std::string xmlRule(const std::string& path, const std::vector<std::string>& documents)
{
    std::string parts;
    for (const std::string& d : documents)
        parts += (parts.empty() ? "[" : ",[") + std::string(R"("application/dicom+xml",)") + jsonString(d) + "]";
    return R"({"path":)" + jsonString(path) + R"(,"multipart":{"boundary":"QxB","parts":[)" + parts +
           R"(]},"content_type":"multipart/related; type=\"application/dicom+xml\"; boundary=QxB"})";
}

std::string warning299(int more)
{
    return R"(,"headers":[["Warning","299 qx \"There are )" + std::to_string(more) + R"( additional results\""]])";
}

class DicomWebQidoStubTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }

    void start(const std::vector<std::string>& rules)
    {
        std::string list;
        for (const std::string& r : rules)
            list += (list.empty() ? "" : ",") + r;
        stub = std::make_unique<LoopbackServer>(tmp.path(), R"({"rules":[)" + list + "]}");
        ASSERT_TRUE(stub->started());
    }

    std::unique_ptr<DicomWeb> web(const std::vector<std::pair<std::string, std::string>>& keys = {})
    {
        IniFileMap ini;
        ini.setValue("SERVER", "QIDORS", stub->url("/q/"));
        ini.setValue("SERVER", "QIDOLABEL", "Stub PACS");
        ini.setValue("SERVER", "QIDO_CONNECT_TIMEOUT", "5");
        ini.setValue("SERVER", "QIDO_RECV_TIMEOUT", "10");
        for (const auto& [k, v] : keys)
            ini.setValue("SERVER", k, v);
        auto dw = std::make_unique<DicomWeb>(false, 0);
        dw->loadServer(nullptr, &ini);
        return dw;
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const auto& r : stub->requests())
            out.push_back(r.path);
        return out;
    }

    std::unique_ptr<Logger> makeLog(bool withQido)
    {
        auto log = std::make_unique<Logger>(Logger::kDebug, (tmp.path() / "log").c_str(), "qx", 7);
        if (withQido)
            log->createQidoLogger(Logger::kDebug, (tmp.path() / "log" / "qido").c_str(), "qido", 7);
        return log;
    }

    std::unique_ptr<LoopbackServer> stub;
};

TEST(DicomWebQidoAddresses, FollowIncludefieldLimitAndOffset)
{
    DicomWebQido qido(nullptr, "http://h:1/q//");
    EXPECT_EQ(qido.studiesUrl("00100020=A", 50, 0), "http://h:1/q/studies?00100020=A&includefield=all&limit=50");
    EXPECT_EQ(qido.studiesUrl("", 0, 0), "http://h:1/q/studies?includefield=all");
    EXPECT_EQ(qido.studiesUrl("x=1", 0, 7), "http://h:1/q/studies?x=1&includefield=all&offset=7");
    qido.includeFieldAll = false;
    EXPECT_EQ(qido.studiesUrl("", 50, 0), "http://h:1/q/studies?limit=50");
    EXPECT_EQ(qido.studiesUrl("", 0, 0), "http://h:1/q/studies");
    DicomWebQido plain(nullptr, "http://h:1/q");
    plain.includeFieldAll = false;
    EXPECT_EQ(plain.studiesUrl("", 50, 0), qido.studiesUrl("", 50, 0)) << "trailing slashes make no difference";

    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setValueString(12, "1.2.3");
    SeriesInfo* series = new SeriesInfo(&study, false);
    study.addChild(series);
    series->setValueString(0, "1.2.3.4");
    EXPECT_EQ(qido.seriesUrl(study, 0), "http://h:1/q/studies/1.2.3/series");
    EXPECT_EQ(qido.seriesUrl(study, 4), "http://h:1/q/studies/1.2.3/series?offset=4");
    EXPECT_EQ(qido.instancesUrl(study, *series, 0), "http://h:1/q/studies/1.2.3/series/1.2.3.4/instances");
    qido.includeFieldAllImage = true;
    EXPECT_EQ(qido.instancesUrl(study, *series, 0),
              "http://h:1/q/studies/1.2.3/series/1.2.3.4/instances?includefield=all");
    EXPECT_EQ(qido.instancesUrl(study, *series, 3),
              "http://h:1/q/studies/1.2.3/series/1.2.3.4/instances?offset=3&includefield=all");
    ImageInfo image(&study, false, false);
    image.setAttrString(42, "1.2.3.4");
    EXPECT_EQ(qido.thumbnailUrl(study, image),
              "http://h:1/q/studies/1.2.3/series?SeriesInstanceUID=1.2.3.4&includefield=all");
}

TEST(DicomWebQidoBase64, DecodesThePaddedAlphabetOnly)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"TWFu", "Man"},   {"TWE=", "Ma"},  {"TWE", "Ma"}, {"TQ==", "M"},
                 {"TQ", "M"},      {"TW\nFu", ""},    {"TW*u", ""},    {"+/+/", "\xfb\xff\xbf"}};
    for (const Case& c : cases)
        EXPECT_EQ(DicomWebQido::decodeBase64(c.in), c.out) << c.in;
}

TEST_F(DicomWebQidoStubTest, XmlRepliesBuildTheRecordsOfJsonReplies)
{
    const std::string uid = "1.2.826.0.1.3680043.9.1";
    start({jsonRule("/q/studies?00100020=J", "[" + studyJson(uid, "J", R"("CT","SR")") + "]"),
           xmlRule("/q/studies?00100020=X", {studyXml(uid, "X")})});
    auto json = web({{"USE_INCLUDEFIELD_ALL", "false"}});
    auto xml = web({{"USE_INCLUDEFIELD_ALL", "false"}, {"QIDO_ACCEPT_TYPE", "1"}});
    StudyInfoList a(true), b(true);
    ASSERT_TRUE(json->searchStudies(nullptr, a, "00100020=J", nullptr, 0));
    ASSERT_TRUE(xml->searchStudies(nullptr, b, "00100020=X", nullptr, 0));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    const StudyInfo& s = *a.at(0);
    EXPECT_EQ(s.getSourceKind(), StudyInfo::kSourceDicomWeb);
    EXPECT_EQ(s.getDicomWebSource(), json.get());
    EXPECT_EQ(s.getValue(40, 0), "Stub PACS");
    EXPECT_EQ(s.getValue(27, 0), "CT");
    EXPECT_EQ(s.getValue(140, 0), "CT,SR");
    EXPECT_EQ(s.getValue(6, 0), "Yamada^Tarou");
    EXPECT_EQ(s.getValue(4, 0), "山田^太郎");
    EXPECT_EQ(s.getValue(5, 0), "");
    for (int column : {2, 4, 5, 6, 12, 13, 14, 27, 40, 46, 47, 77, 140})
        EXPECT_EQ(b.at(0)->getValue(column, 0), s.getValue(column, 0)) << "column " << column;
    EXPECT_EQ(b.at(0)->getValue(1, 0), "X");
    EXPECT_EQ(paths(), (std::vector<std::string>{"/q/studies?00100020=J", "/q/studies?00100020=X"}));
}

TEST_F(DicomWebQidoStubTest, ModalitiesInStudyFillColumns27And140)
{
    start({jsonRule("/q/studies?m=two", "[" + studyJson("1.2.1", "P", R"("CT","SR")") + "]"),
           jsonRule("/q/studies?m=none", R"([{"0020000D":{"vr":"UI","Value":["1.2.2"]}}])"),
           jsonRule("/q/studies?m=empty", R"([{"00080061":{"vr":"CS","Value":[]}}])")});
    auto dw = web({{"USE_INCLUDEFIELD_ALL", "false"}});
    struct Case {
        const char* query;
        const char* c27;
        const char* c140;
    } cases[] = {{"m=two", "CT", "CT,SR"}, {"m=none", "", ""}, {"m=empty", "", ""}};
    for (const Case& c : cases) {
        StudyInfoList list(true);
        ASSERT_TRUE(dw->searchStudies(nullptr, list, c.query, nullptr, 0)) << c.query;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.at(0)->getValue(27, 0), c.c27) << c.query;
        EXPECT_EQ(list.at(0)->getValue(140, 0), c.c140) << c.query;
    }
}

TEST_F(DicomWebQidoStubTest, Paging299RunsToTheEndAlsoOverAnEmptyPage)
{
    start({jsonRule("/q/studies?offset=3", "[]", warning299(4)),
           jsonRule("/q/studies?offset=2", "[" + studyJson("1.2.3", "C", R"("CT")") + "]", warning299(1)),
           jsonRule("/q/studies?empty", "[]", warning299(9)),
           jsonRule("/q/studies", "[" + studyJson("1.2.1", "A", R"("CT")") + "," + studyJson("1.2.2", "B", R"("MR")") +
                                      "]",
                    warning299(2))});
    auto dw = web({{"USE_INCLUDEFIELD_ALL", "false"}});
    StudyInfoList list(true);
    ASSERT_TRUE(dw->searchStudies(nullptr, list, "", nullptr, 0));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(2)->getValue(1, 0), "C");
    EXPECT_EQ(paths(), (std::vector<std::string>{"/q/studies", "/q/studies?offset=2", "/q/studies?offset=3"}));
    // A first page that is empty but warns ends the search too.
    StudyInfoList none(true);
    ASSERT_TRUE(dw->searchStudies(nullptr, none, "empty", nullptr, 0));
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(paths().size(), 4u);
}

TEST_F(DicomWebQidoStubTest, SeriesPagesAndPlaceholderImages)
{
    start({jsonRule("/q/studies/1.2.9/series?offset=2", "[" + seriesJson("1.2.9.3", 3, 1) + "]"),
           jsonRule("/q/studies/1.2.9/series",
                    "[" + seriesJson("1.2.9.1", 1, 2) + "," + seriesJson("1.2.9.2", 2, 1000000000) + "]",
                    warning299(1))});
    auto dw = web({{"RETRIEVE_ONLY_SERIES", "true"}});
    auto log = makeLog(false);
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setValueString(12, "1.2.9");
    ASSERT_TRUE(dw->searchSeries(&study, log.get(), true, nullptr));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/q/studies/1.2.9/series", "/q/studies/1.2.9/series?offset=2"}));
    ASSERT_EQ(study.getChildCount(), 3);
    auto* first = dynamic_cast<SeriesInfo*>(study.getChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getValue(0, 0), "1.2.9.1");
    EXPECT_EQ(first->getValue(2, 0), "CHEST");
    EXPECT_EQ(first->getValue(3, 0), "CT");
    ASSERT_EQ(first->getImageCount(), 2);
    EXPECT_EQ(first->getImage(1)->getAttr(4), "1");
    EXPECT_EQ(first->getImage(1)->getAttr(42), "1.2.9.1");
    EXPECT_EQ(first->getImage(1)->getAttr(45), "CT");
    EXPECT_EQ(study.getValue(33, 0), "QX Hospital");
    auto* huge = dynamic_cast<SeriesInfo*>(study.getChild(1));
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getImageCount(), 0) << "an image count beyond the bound makes no records";
    EXPECT_NE(loggedText(*log).find("series image count refused: 1000000000"), std::string::npos);
}

TEST_F(DicomWebQidoStubTest, SeriesAndInstancesInXmlAndJson)
{
    const std::string json = "/q/studies/1.2.8/series";
    const std::string xml = "/q/studies/1.2.9/series";
    start({jsonRule(json + "/1.2.9.1/instances?includefield=all",
                    "[" + instanceJson("1.2.9.1.1", 2, "") + "," + instanceJson("1.2.9.1.2", 1, "3") + "," +
                        instanceJson("1.2.9.1.3", 3, "99999999") + "]"),
           jsonRule(json, "[" + seriesJson("1.2.9.1", 1, 5) + "]"),
           xmlRule(xml + "/1.2.9.1/instances?includefield=all",
                   {instanceXml("1.2.9.1.1", 2, ""), instanceXml("1.2.9.1.2", 1, "3"),
                    instanceXml("1.2.9.1.3", 3, "99999999")}),
           xmlRule(xml, {seriesXml("1.2.9.1", 1)})});
    for (int accept : {0, 1}) {
        SCOPED_TRACE(accept);
        auto dw = web({{"QIDO_ACCEPT_TYPE", std::to_string(accept)}, {"USE_INCLUDEFIELD_ALL_IMAGE", "true"}});
        auto log = makeLog(false);
        StudyInfo study(StudyInfo::kSourceDicomWeb);
        study.setValueString(12, accept == 0 ? "1.2.8" : "1.2.9");
        ASSERT_TRUE(dw->searchSeries(&study, log.get(), false, nullptr));
        ASSERT_EQ(study.getChildCount(), 1);
        auto* series = dynamic_cast<SeriesInfo*>(study.getChild(0));
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->getValue(0, 0), "1.2.9.1");
        ASSERT_EQ(series->getImageCount(), 5) << "one record, three frames, one refused frame count";
        EXPECT_TRUE(series->hasMultiFrame());
        int frames = 0;
        for (int i = 0; i < series->getImageCount(); ++i) {
            const ImageInfo* image = series->getImage(i);
            EXPECT_EQ(image->getAttr(1), "1.2.840.10008.5.1.4.1.1.2");
            EXPECT_EQ(image->getAttr(42), "1.2.9.1");
            EXPECT_EQ(image->getAttr(21), "-10.5");
            if (image->getAttr(0) == "1.2.9.1.2")
                ++frames;
        }
        EXPECT_EQ(frames, 3);
        EXPECT_NE(loggedText(*log).find("number of frames refused: 99999999"), std::string::npos);
    }
}

TEST_F(DicomWebQidoStubTest, NoContentEndsEverySearchWithTrue)
{
    start({R"({"path":"/q/","status":204})"});
    auto dw = web({{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "5"}});
    auto log = makeLog(true);
    StudyInfoList list(true);
    EXPECT_TRUE(dw->searchStudies(nullptr, list, "", log.get(), 0));
    EXPECT_EQ(list.size(), 0u);
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setValueString(12, "1.2");
    EXPECT_TRUE(dw->searchSeries(&study, log.get(), false, nullptr));
    EXPECT_EQ(study.getChildCount(), 0);
    ImageInfo image(&study, false, false);
    EXPECT_TRUE(dw->searchThumbnail(&image, log.get()));
    EXPECT_FALSE(image.hasPixelImage());
    EXPECT_NE(loggedText(*log).find("204 No Content"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path() / "log" / "qido"))
        EXPECT_EQ(entry.path().filename().string().find("]_"), std::string::npos) << "no saved copy";
}

TEST_F(DicomWebQidoStubTest, SavedCopiesGoToTheQidoLogFolder)
{
    start({jsonRule("/q/studies", "[" + studyJson("1.2.1", "A", R"("CT")") + "]")});
    auto dw = web();
    for (bool withQido : {false, true}) {
        SCOPED_TRACE(withQido);
        auto log = makeLog(withQido);
        StudyInfoList list(true);
        ASSERT_TRUE(dw->searchStudies(nullptr, list, "", log.get(), 0));
        EXPECT_EQ(list.size(), 1u);
        const std::string text = loggedText(*log);
        EXPECT_NE(text.find("req=[" + stub->url("/q/studies?includefield=all") + "]"), std::string::npos) << text;
        if (!withQido) {
            EXPECT_FALSE(std::filesystem::exists(tmp.path() / "log" / "qido"));
            continue;
        }
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path() / "log" / "qido")) {
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, std::regex(R"(qido_study\[0\]_\d{14}\.json)")))
                continue;
            ++copies;
            EXPECT_EQ(fileBytes(entry.path()), "[" + studyJson("1.2.1", "A", R"("CT")") + "]");
            EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        EXPECT_EQ(copies, 1);
        EXPECT_NE(loggedText(*log->qidoLogger).find("elapsed="), std::string::npos);
    }
}

TEST_F(DicomWebQidoStubTest, ParseErrorsEndWithAnalysisError)
{
    std::string deep(200, '[');
    start({jsonRule("/q/studies?bad", "[{\"0020000D\":"), jsonRule("/q/studies?deep", deep),
           xmlRule("/q/studies?xmlbad", {"<NativeDicomModel><DicomAttribute"}),
           xmlRule("/q/studies?doctype", {"<!DOCTYPE x [<!ENTITY a \"b\">]><NativeDicomModel/>"}),
           jsonRule("/q/studies/1.2/series", "{oops")});
    for (const auto& [query, accept] : std::vector<std::pair<std::string, int>>{
             {"bad", 0}, {"deep", 0}, {"xmlbad", 1}, {"doctype", 1}}) {
        SCOPED_TRACE(query);
        auto dw = web({{"USE_INCLUDEFIELD_ALL", "false"}, {"QIDO_ACCEPT_TYPE", std::to_string(accept)}});
        auto log = makeLog(false);
        StudyInfoList list(true);
        EXPECT_FALSE(dw->searchStudies(nullptr, list, query, log.get(), 0));
        EXPECT_EQ(list.size(), 0u);
        EXPECT_NE(loggedText(*log).find("analysis error: "), std::string::npos);
    }
    auto dw = web();
    auto log = makeLog(false);
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    study.setValueString(12, "1.2");
    EXPECT_FALSE(dw->searchSeries(&study, log.get(), false, nullptr));
    EXPECT_NE(loggedText(*log).find("analysis error: "), std::string::npos);
}

TEST_F(DicomWebQidoStubTest, FailedRequestIsFalse)
{
    start({R"({"path":"/q/","status":500,"text":"no"})"});
    auto dw = web();
    auto log = makeLog(false);
    StudyInfoList list(true);
    EXPECT_FALSE(dw->searchStudies(nullptr, list, "", log.get(), 0));
    EXPECT_NE(loggedText(*log).find("ErrCode=["), std::string::npos);
}

TEST_F(DicomWebQidoStubTest, ThumbnailsFromTheSeriesSearch)
{
    const std::filesystem::path images = localImageFolder();
    ASSERT_FALSE(images.empty());
    const std::string jpeg = fileBytes(images / "photo.jpg");
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    for (std::size_t i = 0; i < jpeg.size(); i += 3) {
        const auto byte = [&](std::size_t k) { return k < jpeg.size() ? static_cast<unsigned char>(jpeg[k]) : 0u; };
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        base64 += kAlphabet[(v >> 18) & 63];
        base64 += kAlphabet[(v >> 12) & 63];
        base64 += i + 1 < jpeg.size() ? kAlphabet[(v >> 6) & 63] : '=';
        base64 += i + 2 < jpeg.size() ? kAlphabet[v & 63] : '=';
    }
    const auto thumbnailJson = [](const std::string& value) {
        return R"([{"0020000E":{"vr":"UI","Value":["1.5.1"]},"554110A1":{"vr":"OB","Value":[)" + jsonString(value) +
               "]}}]";
    };
    const std::string xmlThumbnail = R"(<NativeDicomModel><DicomAttribute tag="554110A1" vr="OB"><Value number="1">)" +
                                     base64 + "</Value></DicomAttribute></NativeDicomModel>";
    start({jsonRule("/q/studies/1.5.0/series?SeriesInstanceUID=1.5.1&", thumbnailJson(base64)),
           jsonRule("/q/studies/1.5.0/series?SeriesInstanceUID=1.5.2&", thumbnailJson("not*base64")),
           jsonRule("/q/studies/1.5.0/series?SeriesInstanceUID=1.5.3&", R"([{"0020000E":{"Value":["1.5.3"]}}])"),
           jsonRule("/q/studies/1.5.0/series?SeriesInstanceUID=1.5.4&", "[{"),
           xmlRule("/q/studies/1.5.0/series?SeriesInstanceUID=1.5.5&", {xmlThumbnail})});
    struct Case {
        const char* series;
        int accept;
        const char* failure;
    } cases[] = {{"1.5.1", 0, ""},
                 {"1.5.2", 0, "empty(554110A1)"},
                 {"1.5.3", 0, "not found thumbnail."},
                 {"1.5.4", 0, "cannot retrieve thumbnail."},
                 {"1.5.5", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        auto dw = web({{"RETRIEVE_IMAGE_THUMBNAIL_TYPE", "5"}, {"QIDO_ACCEPT_TYPE", std::to_string(c.accept)}});
        auto log = makeLog(false);
        StudyInfo study(StudyInfo::kSourceDicomWeb);
        study.setValueString(12, "1.5.0");
        ImageInfo image(&study, false, false);
        image.setAttrString(42, c.series);
        const std::string failure = failureOf([&] { EXPECT_TRUE(dw->searchThumbnail(&image, log.get())); });
        EXPECT_EQ(failure, c.failure);
        if (!*c.failure) {
            ASSERT_TRUE(image.hasPixelImage());
            EXPECT_EQ(image.getWindowWidth(), 256);
            EXPECT_EQ(image.getWindowCenter(), 128);
        } else {
            EXPECT_NE(loggedText(*log).find(c.failure == std::string("cannot retrieve thumbnail.")
                                                ? "cannott retrieve thumbnail: "
                                                : c.failure),
                      std::string::npos);
        }
    }
}

// --- against Orthanc -----------------------------------------------------------

class DicomWebQidoOrthancTest : public OrthancSuite {
protected:
    std::unique_ptr<DicomWeb> web(bool fuzzy = false, bool onlySeries = false)
    {
        IniFileMap ini;
        ini.setValue("SERVER", "QIDORS", orthanc().url("/dicom-web/"));
        ini.setValue("SERVER", "QIDOLABEL", "Orthanc");
        ini.setValue("SERVER", "FUZZY_MATCHING", fuzzy ? "true" : "false");
        ini.setValue("SERVER", "RETRIEVE_ONLY_SERIES", onlySeries ? "true" : "false");
        auto dw = std::make_unique<DicomWeb>(false, 0);
        dw->loadServer(nullptr, &ini);
        return dw;
    }
};

TEST_F(DicomWebQidoOrthancTest, StudySearchesGiveRecordsWithTheExpectedColumns)
{
    auto dw = web();
    struct Case {
        const char* name;
        QIDOQueryCondition condition;
        std::vector<std::string> patients;
    };
    const auto condition = [](auto fill) {
        QIDOQueryCondition c;
        fill(c);
        return c;
    };
    const Case cases[] = {
        {"patient ID", condition([](auto& c) { c.patientID = "QXWEB1"; }), {"QXWEB1"}},
        {"date range",
         condition([](auto& c) {
             c.studyDateFrom = QIDOQueryCondition::Date::valid(year(2024) / 1 / 1);
             c.studyDateTo = QIDOQueryCondition::Date::valid(year(2024) / 2 / 1);
         }),
         {"QXWEB1"}},
        {"date from", condition([](auto& c) { c.studyDateFrom = QIDOQueryCondition::Date::valid(year(2024) / 3 / 1); }),
         {"QXWEB2"}},
        {"accession", condition([](auto& c) { c.accessionNumber = "ACCWEB2"; }), {"QXWEB2"}},
        {"modality", condition([](auto& c) { c.modalities = "OT"; }), {"QXWEB2"}},
        {"no match", condition([](auto& c) { c.patientID = "NOBODY"; }), {}},
        {"all", QIDOQueryCondition(), {"QXWEB1", "QXWEB2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string query;
        c.condition.toQuery(dw->isFuzzyMatching(), query);
        StudyInfoList list(true);
        ASSERT_TRUE(dw->searchStudies(nullptr, list, query, nullptr, 0));
        std::vector<std::string> patients;
        for (const StudyInfo* s : list.studies())
            patients.push_back(s->getValue(1, 0));
        std::sort(patients.begin(), patients.end());
        EXPECT_EQ(patients, c.patients);
    }
    // Fuzzy name matching with the wildcards of the condition.
    auto fuzzy = web(true);
    QIDOQueryCondition byName;
    byName.patientName = "Suzuki";
    std::string query;
    byName.toQuery(fuzzy->isFuzzyMatching(), query);
    EXPECT_EQ(query, "00100010=*Suzuki*&fuzzymatching=true");
    StudyInfoList named(true);
    ASSERT_TRUE(fuzzy->searchStudies(nullptr, named, query, nullptr, 0));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named.at(0)->getValue(1, 0), "QXWEB2");

    StudyInfoList one(true);
    ASSERT_TRUE(dw->searchStudies(nullptr, one, "00100020=QXWEB1", nullptr, 0));
    ASSERT_EQ(one.size(), 1u);
    const StudyInfo& s = *one.at(0);
    EXPECT_EQ(s.getValue(12, 0), uids["studyA"]);
    EXPECT_EQ(s.getValue(6, 0), "Yamada^Tarou");
    EXPECT_EQ(s.getValue(4, 0), "山田^太郎");
    EXPECT_EQ(s.getValue(5, 0), "やまだ^たろう");
    EXPECT_EQ(s.getValue(2, 0), "ACCWEB1");
    EXPECT_EQ(s.getValue(13, 0), "20240105");
    EXPECT_EQ(s.getValue(27, 0), "CT");
    EXPECT_EQ(s.getValue(140, 0), "CT");
    EXPECT_EQ(s.getValue(40, 0), "Orthanc");
    EXPECT_EQ(s.getValue(46, 0), "2");
    EXPECT_EQ(s.getValue(47, 0), "2");
    // Orthanc's "includefield=all" of studies leaves Study Description out.
    EXPECT_EQ(s.getValue(8, 0), "M");
    EXPECT_EQ(s.getValue(17, 0), "Referrer^Ruth") << "the alphabetic group of the JSON person name";

    // A limit of one gives one of the two studies.
    StudyInfoList limited(true);
    ASSERT_TRUE(dw->searchStudies(nullptr, limited, "", nullptr, 1));
    EXPECT_EQ(limited.size(), 1u);
}

TEST_F(DicomWebQidoOrthancTest, SeriesAndInstanceSearchesBuildRecords)
{
    auto dw = web();
    StudyInfoList list(true);
    ASSERT_TRUE(dw->searchStudies(nullptr, list, "", nullptr, 0));
    StudyInfo* a = list.findStudy(uids["studyA"]);
    StudyInfo* b = list.findStudy(uids["studyB"]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(dw->searchSeries(a, nullptr, false, nullptr));
    ASSERT_EQ(a->getChildCount(), 2);
    std::map<std::string, const SeriesInfo*> byUid;
    for (int i = 0; i < 2; ++i) {
        const auto* series = dynamic_cast<const SeriesInfo*>(a->getChild(static_cast<unsigned>(i)));
        ASSERT_NE(series, nullptr);
        byUid[series->getValue(0, 0)] = series;
    }
    ASSERT_EQ(byUid.count(uids["series1"]), 1u);
    const SeriesInfo& first = *byUid[uids["series1"]];
    EXPECT_EQ(first.getValue(3, 0), "CT");
    EXPECT_EQ(first.getValue(1, 0), "1");
    ASSERT_EQ(first.getImageCount(), 1);
    EXPECT_EQ(first.getImage(0)->getAttr(0), uids["ct"]);
    EXPECT_EQ(first.getImage(0)->getAttr(1), "1.2.840.10008.5.1.4.1.1.2");
    EXPECT_EQ(first.getImage(0)->getAttr(42), uids["series1"]);
    EXPECT_EQ(first.getImage(0)->getAttr(4), "0");
    ASSERT_EQ(byUid.count(uids["series2"]), 1u);
    EXPECT_EQ(byUid[uids["series2"]]->getImage(0)->getAttr(0), uids["ctJpeg"]);

    ASSERT_TRUE(dw->searchSeries(b, nullptr, false, nullptr));
    ASSERT_EQ(b->getChildCount(), 1);
    const auto* multi = dynamic_cast<const SeriesInfo*>(b->getChild(0));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->getImageCount(), 3) << "the 3-frame object as three records";
    EXPECT_TRUE(multi->hasMultiFrame());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(multi->getImage(i)->getAttr(0), uids["multi"]);

    // Only series: one placeholder per instance, no instance request.
    auto only = web(false, true);
    StudyInfoList again(true);
    ASSERT_TRUE(only->searchStudies(nullptr, again, "00100020=QXWEB1", nullptr, 0));
    ASSERT_EQ(again.size(), 1u);
    ASSERT_TRUE(only->searchSeries(again.at(0), nullptr, true, nullptr));
    ASSERT_EQ(again.at(0)->getChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto* series = dynamic_cast<const SeriesInfo*>(again.at(0)->getChild(static_cast<unsigned>(i)));
        ASSERT_EQ(series->getImageCount(), 1);
        EXPECT_EQ(series->getImage(0)->getAttr(0), "") << "a placeholder";
    }
}

} // namespace
