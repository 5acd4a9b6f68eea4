#include "LoopbackServer.h"
#include "OrthancServer.h"
#include "PeerProcess.h"
#include "TempDir.h"

#include "server/http/CInetHttpThread.h"
#include "server/http/QIDOQueryCondition.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class VMkRequesterDicomWebTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }
};

std::string text(const VMkRequesterDicomWeb::Part* part)
{
    return part ? std::string(part->data.begin(), part->data.end()) : std::string("<none>");
}

TEST(DicomWebAcceptHeaders, AreByteExact)
{
    const char* const expected[] = {
        "accept: application/dicom+json",
        "accept: multipart/related; type=\"application/dicom+xml\"",
        "accept: image/jpeg",
        "accept: multipart/related;type=\"application/dicom\"",
        "accept: multipart/related;type=\"application/octet-stream\"",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.50",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.51",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.70",
        "accept: multipart/related;type=\"image/jp2\"; transfer-syntax=1.2.840.10008.1.2.4.90",
        "accept: multipart/related;type=\"image/x-dicom-rle\"; transfer-syntax=1.2.840.10008.1.2.5",
        "accept: multipart/related;type=\"image/x-jls\"; transfer-syntax=1.2.840.10008.1.2.4.80",
    };
    VMkRequesterDicomWeb r("http://127.0.0.1:1/dicom-web", nullptr, 180, 5, 5, 5);
    for (int kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        r.setAcceptKind(kind);
        EXPECT_EQ(r.getHeaders(), expected[kind]);
        EXPECT_EQ(r.getHeadersLength(), std::string(expected[kind]).size());
    }
    r.setAcceptKind(11);  // leaves the header as it was
    EXPECT_EQ(r.getAcceptKind(), 11);
    EXPECT_EQ(r.getHeaders(), expected[10]);
    EXPECT_FALSE(r.parseResponse());
    r.setAcceptKind(3);
    r.setTransferSyntax("1.2.840.10008.1.2.1");
    EXPECT_EQ(r.getHeaders(), "accept: multipart/related;type=\"application/dicom\"; transfer-syntax=1.2.840.10008.1.2.1");
}

TEST(DicomWebWarning, IsReadAsTheServerWroteIt)
{
    struct Case {
        const char* warning;
        bool is299;
        int additional;
    };
    const Case cases[] = {
        {"299 qx.example \"There are 25 additional results that match the query\"", true, 25},
        {"   299 qx \"There are 25 additional results\"", true, 25},
        {"299 qx \"There are 0 additional results\"", true, 0},
        {"199 qx \"There are 25 additional results\"", false, 0},
        {"299 qx \"There are many additional results\"", true, 0},
        {"299 qx \"There are 99999999999999 additional results\"", true, 0},
        {"299 qx \"There are -4 additional results\"", true, 0},
        {"299 qx \"There are 7\"", true, 0},
        {"garbage", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        bool is299 = !c.is299;
        int additional = -1;
        CInetHttpThread::parseWarning(c.warning, is299, additional);
        EXPECT_EQ(is299, c.is299);
        EXPECT_EQ(additional, c.additional);
    }
}

TEST(DicomWebContentType, TheBoundaryIsKeptAsSent)
{
    struct Case {
        const char* contentType;
        const char* boundary;
    };
    const Case cases[] = {
        {"multipart/related; type=\"application/dicom\"; boundary=\"Qx-Boundary.ABC\"", "Qx-Boundary.ABC"},
        {"Multipart/Related; Boundary=XyZ ; type=\"image/jpeg\"", "XyZ"},
        {"multipart/related;type=\"a;boundary=no\";boundary=yes", "yes"},
        {"multipart/related; type=\"application/dicom\"", ""},
        {"application/dicom+json; boundary=abc", ""},
        {"multipart/related; boundary=\"unclosed", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        EXPECT_EQ(CInetHttpThread::parseBoundary(c.contentType), c.boundary);
    }
}

TEST(DicomWebMultipart, SplitTable)
{
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        std::vector<std::string> parts;
        std::string headersText;  // empty: not checked
    };
    const std::string b = "Qx-B0und";
    const std::string d = "--" + b + "\r\n";
    const std::string close = "--" + b + "--\r\n";
    const Case cases[] = {
        {"one part", d + "Content-Type: application/dicom\r\n\r\nDATA\r\n" + close, true, {"DATA"},
         "--Qx-B0und\nContent-Type: application/dicom\n--Qx-B0und--\n"},
        {"two parts in order", d + "h: 1\r\n\r\nfirst\r\n" + d + "h: 2\r\n\r\nsecond\r\n" + close, true,
         {"first", "second"}, "--Qx-B0und\nh: 1\n--Qx-B0und\nh: 2\n--Qx-B0und--\n"},
        {"CR LF -- and other text inside the data", d + "\r\na\r\n--other\r\n--Qx-B0un\r\nb\r\n" + close, true,
         {"a\r\n--other\r\n--Qx-B0un\r\nb"}, {}},
        {"no closing delimiter after a last delimiter", d + "\r\nlast\r\n--" + b + "\r\n", true, {"last"}, {}},
        {"no following delimiter", d + "\r\nlast part without end", false, {}, {}},
        {"an empty body", "", true, {}, {}},
        {"an empty part", d + "\r\n\r\n" + close, true, {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VMkRequesterDicomWeb::Part> parts{{}};
        std::string headers = "old";
        const bool ok = VMkRequesterDicomWeb::splitMultipart(reinterpret_cast<const std::uint8_t*>(c.body.data()),
                                                             c.body.size(), b, parts, headers);
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(text(&parts[i]), c.parts[i]);
        if (!c.headersText.empty()) {
            EXPECT_EQ(headers, c.headersText);
        }
    }
    std::vector<VMkRequesterDicomWeb::Part> parts;
    std::string headers;
    const std::string body = d + "\r\nx\r\n" + close;
    EXPECT_FALSE(VMkRequesterDicomWeb::splitMultipart(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(),
                                                      "", parts, headers));
}

TEST_F(VMkRequesterDicomWebTest, RepliesOfTheStub)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"path":"/dicom-web/studies/1/instances","headers":[["Content-Type","multipart/related; type=\"application/dicom\"; boundary=\"QX.Capital-Boundary\""]],
         "multipart":{"boundary":"QX.Capital-Boundary","parts":[["application/dicom","first"],["application/dicom","second"]]}},
        {"path":"/dicom-web/studies?","headers":[["Warning","299 qx \"There are 25 additional results that match\""],["Content-Type","application/dicom+json"]],
         "text":"[{}]"},
        {"path":"/dicom-web/empty","status":204},
        {"path":"/dicom-web/nothing","text":""},
        {"path":"/dicom-web/moved","status":303,"headers":[["Location","http://127.0.0.1:{port}/dicom-web/there"]]}]})");
    ASSERT_TRUE(server.started());
    const std::string base = server.url("/dicom-web");
    {
        VMkRequesterDicomWeb r(base, nullptr, 180, 5, 5, 5);
        r.setAcceptKind(3);
        r.request("GET", base + "/studies/1/instances");
        r.wait();
        ASSERT_EQ(r.getResult()->kind, 0) << CInetHttpThread::getErrorText(*r.getResult());
        EXPECT_TRUE(r.hasContent());
        ASSERT_TRUE(r.parseResponse());
        ASSERT_EQ(r.getPartCount(), 2u);
        EXPECT_EQ(text(r.getPart(0)), "first");
        EXPECT_EQ(text(r.getPart(1)), "second");
        EXPECT_EQ(r.getPart(2), nullptr);
        EXPECT_EQ(r.getHeadersText(), "--QX.Capital-Boundary\nContent-Type: application/dicom\n--QX.Capital-Boundary\n"
                                      "Content-Type: application/dicom\n--QX.Capital-Boundary--\n");
        EXPECT_FALSE(r.isWarning299());
        try {
            r.request("GET", base + "/studies/1/instances");
            FAIL() << "second request started";
        } catch (const VMkReadException& e) {
            EXPECT_EQ(std::string(e.what()), util::getMessage(msg::AlreadyRequesting_3091));
        }
    }
    {
        VMkRequesterDicomWeb r(base, nullptr, 180, 5, 5, 5);
        r.request("GET", base + "/studies?00100020=a%20b");
        r.wait();
        ASSERT_EQ(r.getResult()->kind, 0);
        EXPECT_TRUE(r.isWarning299());
        EXPECT_TRUE(r.hasAdditionalResults());
        EXPECT_EQ(r.getAdditionalResults(), 25);
        EXPECT_EQ(r.getWarning(), "299 qx \"There are 25 additional results that match\"");
        ASSERT_TRUE(r.parseResponse());
        EXPECT_EQ(text(r.getPart(0)), "[{}]");
    }
    for (const char* path : {"/empty", "/nothing"}) {
        SCOPED_TRACE(path);
        VMkRequesterDicomWeb r(base, nullptr, 180, 5, 5, 5);
        r.request("GET", base + path);
        r.wait();
        EXPECT_EQ(r.getResult()->kind, 0);
        EXPECT_EQ(r.hasContent(), std::string(path) != "/empty");
        ASSERT_TRUE(r.parseResponse());
        ASSERT_EQ(r.getPartCount(), 1u);
        EXPECT_EQ(r.getPart(0)->length(), 0u);
    }
    for (bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        VMkRequesterDicomWeb r(base, nullptr, 180, 5, 5, 5);
        r.setFollowsLocation(follows);
        r.request("GET", base + "/moved");
        r.wait();
        EXPECT_EQ(r.getResult()->kind, follows ? 0 : 8);
        EXPECT_TRUE(r.hasLocation());
        EXPECT_EQ(r.getLocation(), "http://127.0.0.1:" + std::to_string(server.port()) + "/dicom-web/there");
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("accept"), "multipart/related;type=\"application/dicom\"");
    EXPECT_EQ(requests[1].path, "/dicom-web/studies?00100020=a%20b");
    EXPECT_EQ(requests[1].header("accept"), "application/dicom+json");
}

TEST_F(VMkRequesterDicomWebTest, OtherSchemesAreNotRequested)
{
    for (const char* url : {"ftp://127.0.0.1/dicom-web", "gopher://127.0.0.1/x", "not an address"}) {
        SCOPED_TRACE(url);
        VMkRequesterDicomWeb r(url, nullptr, 180, 5, 5, 5);
        EXPECT_EQ(r.getHost(), "");
        EXPECT_EQ(r.getObjectPath(), "");
        EXPECT_EQ(r.getPort(), 0);
        r.request("GET", url);
        r.wait();
        EXPECT_EQ(r.getResult()->kind, 4);
    }
}

TEST_F(VMkRequesterDicomWebTest, QueryValuesArriveAsWritten)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/dicom-web/studies","text":"[]"}]})");
    ASSERT_TRUE(server.started());
    QIDOQueryCondition condition;
    condition.patientName = "山田^太郎";
    condition.patientID = "A B+C";
    condition.modalities = "CT\\MR";
    std::string query;
    condition.toQuery(true, query);
    const std::string url = server.url("/dicom-web/studies?") + query;
    VMkRequesterDicomWeb r(url, nullptr, 180, 5, 5, 5);
    r.request("GET", url);
    r.wait();
    ASSERT_EQ(r.getResult()->kind, 0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("00100010"), "*山田^太郎*");
    EXPECT_EQ(requests[0].param("fuzzymatching"), "true");
    EXPECT_EQ(requests[0].param("00100020"), "A B+C");
    EXPECT_EQ(requests[0].param("00080061"), "CT\\MR");
}

TEST_F(VMkRequesterDicomWebTest, HttpsIsServedAndVerified)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    struct Case {
        const char* cert;
        bool trust;
        int kind;
    };
    const Case cases[] = {
        {"server", false, 8}, {"server", true, 0}, {"other", true, 8}, {"self", true, 8}, {"stranger", true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cert) + (c.trust ? " trusted" : ""));
        TempDir dir;
        LoopbackServer server(dir.path(), std::string(R"({"tls":{"cert":")") + ca.file(std::string(c.cert) + ".pem").string() +
                                              R"(","key":")" + ca.file(std::string(c.cert) + ".key").string() +
                                              R"("},"rules":[{"path":"/dicom-web","text":"[]"}]})");
        ASSERT_TRUE(server.started());
        const std::string url = server.url("/dicom-web/studies", "https");
        VMkRequesterDicomWeb r(url, nullptr, 180, 5, 5, 5);
        EXPECT_EQ(r.getObjectPath(), "/dicom-web/studies");
        r.setCertificateAuthority(c.trust, ca.file("ca.pem").string());
        r.request("GET", url);
        r.wait();
        EXPECT_EQ(r.getResult()->kind, c.kind) << CInetHttpThread::getErrorText(*r.getResult());
        ASSERT_TRUE(r.parseResponse());
        EXPECT_EQ(text(r.getPart(0)), c.kind == 0 ? "[]" : "");
    }
}

} // namespace

// --- against Orthanc with its DICOMweb plugin --------------------------------

namespace {

// A small secondary capture made by pydicom; its study UID in studyUid.
bool makeDicom(const std::filesystem::path& file, std::string& studyUid, std::string& error)
{
    const std::string code = R"(
import sys, numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid, SecondaryCaptureImageStorage
m = FileMetaDataset()
m.MediaStorageSOPClassUID = SecondaryCaptureImageStorage
m.MediaStorageSOPInstanceUID = generate_uid()
m.TransferSyntaxUID = ExplicitVRLittleEndian
d = Dataset()
d.file_meta = m
d.SOPClassUID = m.MediaStorageSOPClassUID
d.SOPInstanceUID = m.MediaStorageSOPInstanceUID
d.StudyInstanceUID = generate_uid()
d.SeriesInstanceUID = generate_uid()
d.PatientName = "QX^WEB TEST"
d.PatientID = "QXWEB 1"
d.AccessionNumber = "QXACC1"
d.StudyDate = "20240305"
d.Modality = "OT"
d.Rows, d.Columns = 24, 32
d.SamplesPerPixel = 1
d.PhotometricInterpretation = "MONOCHROME2"
d.BitsAllocated = d.BitsStored = 8
d.HighBit = 7
d.PixelRepresentation = 0
d.PixelData = (np.arange(24 * 32) % 256).astype(np.uint8).tobytes()
d.save_as(sys.argv[1], write_like_original=False)
print(d.StudyInstanceUID)
)";
    const PeerResult peer = runPeerProcess("/usr/bin/python3", {"-c", code, file.string()});
    if (!peer.finished || peer.exitCode != 0) {
        error = peer.error;
        return false;
    }
    studyUid = peer.output.substr(0, peer.output.find('\n'));
    return true;
}

class DicomWebOrthancTest : public VMkRequesterDicomWebTest {};

TEST_F(DicomWebOrthancTest, SearchesAndRetrievesFromOrthanc)
{
    OrthancServer orthanc(tmp.path());
    QX_REQUIRE_ORTHANC(orthanc);
    const std::filesystem::path file = tmp.path() / "sc.dcm";
    std::string studyUid;
    std::string error;
    ASSERT_TRUE(makeDicom(file, studyUid, error)) << error;
    ASSERT_TRUE(orthanc.upload(file, error)) << error;

    // A QIDO search built from conditions (ASCII values: this Orthanc does
    // not decode percent-encoded query values).
    QIDOQueryCondition condition;
    condition.accessionNumber = "QXACC1";
    condition.studyDateFrom = QIDOQueryCondition::Date::valid(std::chrono::year_month_day{
        std::chrono::year(2024), std::chrono::month(3), std::chrono::day(1)});
    std::string query;
    condition.toQuery(false, query);
    const std::string search = orthanc.url("/dicom-web/studies?") + query;
    {
        VMkRequesterDicomWeb r(search, nullptr, 180, 5, 5, 10);
        r.setAcceptKind(0);
        r.request("GET", search);
        r.wait();
        ASSERT_EQ(r.getResult()->kind, 0) << CInetHttpThread::getErrorText(*r.getResult());
        ASSERT_TRUE(r.parseResponse());
        EXPECT_NE(text(r.getPart(0)).find(studyUid), std::string::npos) << text(r.getPart(0));
    }
    {
        QIDOQueryCondition none;
        none.accessionNumber = "NOSUCH";
        none.toQuery(false, query);
        const std::string url = orthanc.url("/dicom-web/studies?") + query;
        VMkRequesterDicomWeb r(url, nullptr, 180, 5, 5, 10);
        r.request("GET", url);
        r.wait();
        ASSERT_EQ(r.getResult()->kind, 0);
        ASSERT_TRUE(r.parseResponse());
        EXPECT_EQ(text(r.getPart(0)).find(studyUid), std::string::npos);
    }
    // WADO-RS of the study: one multipart part holding the DICOM file.
    const std::string retrieve = orthanc.url("/dicom-web/studies/") + studyUid;
    VMkRequesterDicomWeb r(retrieve, nullptr, 180, 5, 5, 10);
    r.setAcceptKind(3);
    r.request("GET", retrieve);
    r.wait();
    ASSERT_EQ(r.getResult()->kind, 0) << CInetHttpThread::getErrorText(*r.getResult());
    EXPECT_FALSE(r.getRequest()->getBoundary().empty()) << r.getRequest()->getContentType();
    ASSERT_TRUE(r.parseResponse());
    ASSERT_EQ(r.getPartCount(), 1u);
    const std::string part = text(r.getPart(0));
    ASSERT_GT(part.size(), 132u);
    EXPECT_EQ(part.substr(128, 4), "DICM");
    EXPECT_NE(part.find(studyUid), std::string::npos);
    EXPECT_NE(r.getHeadersText().find("Content-Type: application/dicom"), std::string::npos) << r.getHeadersText();

    // An unknown study is a failure with its status.
    const std::string missing = orthanc.url("/dicom-web/studies/1.2.3.4.5.6.7");
    VMkRequesterDicomWeb m(missing, nullptr, 180, 5, 5, 10);
    m.setAcceptKind(3);
    m.request("GET", missing);
    m.wait();
    EXPECT_EQ(m.getResult()->kind, 8);
    EXPECT_EQ(m.getResult()->code, 404);
}

} // namespace
