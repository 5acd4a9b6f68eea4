// Objects the viewer makes, sent as the next instance of the study's own
// series: every result code against the loopback server, the uploaded
// object as dcmdump reads it, and no carrier file left behind.

#include "ServerDBTestSupport.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/UIDCreator.h"
#include "server/SendSeriesWriter.h"

#include <QByteArray>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

SFDicomFile::Ptr presentationState()
{
    SFDicomFile::Ptr file = SFDicomFile::create(nullptr);
    file->setTransferSyntax(SyntaxInfo::kImplicitLittle, SyntaxInfo::kNone);
    file->setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.11.1");
    file->setString(0x0008, 0x0018, "UI", "9.9.9");
    file->setString(0x0020, 0x000D, "UI", "1.2.3'4");
    file->setString(0x0010, 0x0020, "LO", "P1");
    return file;
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

} // namespace

class SendSeriesWriterTest : public ServerDBTest {
protected:
    void SetUp() override
    {
        ServerDBTest::SetUp();
        fs::create_directories(tmp.path() / "uid");
        ASSERT_TRUE(creator.initialize(UIDCreator::kDefaultHospitalCode, UIDCreator::kDefaultTerminalId,
                                       UIDCreator::kDefaultProductNumber, tmp.path() / "uid"));
    }
    UIDCreator creator;
};

TEST_F(SendSeriesWriterTest, NextInstanceOfTheStudySeriesIsUploadedAndRecorded)
{
    const std::string scenario = "{\"rules\":[{\"file\":\"selectSendSeriesInfo.sql\",\"items\":" +
                                 itemRows({{"x", "1.2.777", "9", "1"}, {"x", "1.2.888", "99", "4", "ignored"}}) +
                                 "}],\"default\":{\"code\":0}}";
    fs::create_directories(tmp.path() / "s");
    LoopbackServer server(tmp.path() / "s", scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SendSeriesWriter writer(requester.get(), &creator, "9001");
    auto file = presentationState();
    const fs::path carrier = tmp.path() / "out" / "deep" / "gsps.dcm";
    int code = -1;
    ASSERT_TRUE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kDone);
    EXPECT_FALSE(fs::exists(carrier));

    const auto sent = server.requests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front().param("studyIUID"), "1.2.3''4");
    std::string base64;
    std::string name;
    for (const auto& r : sent)
        if (r.param("MfcISAPICommand") == "putDICOMImg") {
            base64 += r.param("data");
            name = r.param("name");
        }
    const std::string sop = file->getString(0x0008, 0x0018);
    EXPECT_NE(sop, "9.9.9");
    EXPECT_EQ(name, sop + ".dcm");
    const RecordedRequest& record = sent.back();
    EXPECT_EQ(record.param("file"), "saveSendSeriesInfo.sql");
    EXPECT_EQ(record.param("seriesIUID"), "1.2.888");
    EXPECT_EQ(record.param("seriesNumber"), "99");

    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64));
    const fs::path uploaded = tmp.path() / "uploaded.dcm";
    std::ofstream(uploaded, std::ios::binary).write(bytes.constData(), bytes.size());
    const std::string dump = run("dcmdump " + uploaded.string() + " 2>&1");

    EXPECT_NE(dump.find("(0020,000e) UI [1.2.888]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0020,0011) IS [99]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0020,0013) IS [5]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0008,0018) UI [" + sop + "]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0002,0012) UI [" + creator.getImplementationClassUID() + "]"), std::string::npos) << dump;
}

TEST_F(SendSeriesWriterTest, EveryCodeLeavesNoFileBehind)
{
    const std::string scenario =
        "{\"rules\":["
        "{\"file\":\"selectSendSeriesInfo.sql\",\"params\":{\"studyIUID\":\"bad\"},\"error\":\"no table\"},"
        "{\"file\":\"selectSendSeriesInfo.sql\",\"params\":{\"studyIUID\":\"empty\"},\"items\":" +
        itemRows({{"x", "1.2.5", "3", ""}}) +
        "},"
        "{\"file\":\"selectSendSeriesInfo.sql\",\"params\":{\"studyIUID\":\"full\"},\"items\":" +
        itemRows({{"x", "1.2.6", "4", "2147483647"}}) +
        "},"
        "{\"file\":\"selectSendSeriesInfo.sql\",\"items\":[[1,\"\"]]},"
        "{\"command\":\"putDICOMImg\",\"params\":{\"name\":\"FAIL\"},\"status\":500},"
        "{\"file\":\"saveSendSeriesInfo.sql\",\"params\":{\"studyIUID\":\"norecord\"},\"error\":\"locked out\"}"
        "],\"default\":{\"code\":0}}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    SendSeriesWriter writer(requester.get(), &creator, "9001");
    const fs::path folder = tmp.path() / "carrier";
    const fs::path carrier = folder / "object.dcm";
    int code = -1;

    EXPECT_FALSE(writer.save(nullptr, carrier.string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kNoObject);
    auto file = presentationState();
    EXPECT_FALSE(writer.save(file.get(), "", code));
    EXPECT_EQ(code, SendSeriesWriter::kNoPath);
    EXPECT_TRUE(server.requests().empty());
    tmp.write("plain", "a file where a folder should be");
    EXPECT_FALSE(writer.save(file.get(), (tmp.path() / "plain" / "x.dcm").string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kNoFolder);

    file->setString(0x0020, 0x000D, "UI", "bad");
    EXPECT_FALSE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kPrepareFailed);

    // A study without a record starts a new series at instance 1.
    file->setString(0x0020, 0x000D, "UI", "new");
    ASSERT_TRUE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(file->getString(0x0020, 0x0013), "1");
    EXPECT_EQ(file->getString(0x0020, 0x0011), "9001");
    const std::string newSeries = file->getString(0x0020, 0x000E);
    EXPECT_TRUE(UIDCreator::isValidUID(newSeries)) << newSeries;
    EXPECT_EQ(server.requests().back().param("seriesIUID"), newSeries);

    // An empty last instance number gives 1.
    file->setString(0x0020, 0x000D, "UI", "empty");
    ASSERT_TRUE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(file->getString(0x0020, 0x0013), "1");
    EXPECT_EQ(file->getString(0x0020, 0x000E), "1.2.5");

    // The largest last instance number still has a next one.
    file->setString(0x0020, 0x000D, "UI", "full");
    ASSERT_TRUE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(file->getString(0x0020, 0x0013), "2147483648");

    // A carrier that cannot be written: nothing uploaded, nothing recorded.
    const std::size_t before = server.requests().size();
    fs::create_directories(folder / "taken.dcm" / "inside");
    file->setString(0x0020, 0x000D, "UI", "new");
    EXPECT_FALSE(writer.save(file.get(), (folder / "taken.dcm").string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kWriteFailed);
    EXPECT_EQ(server.requests().size(), before + 1);
    fs::remove_all(folder / "taken.dcm");

    file->setString(0x0020, 0x000D, "UI", "norecord");
    EXPECT_FALSE(writer.save(file.get(), carrier.string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kRecordFailed);

    // A failing upload is not recorded.
    LoopbackServer refusing(tmp.path() / "carrier", "{\"rules\":[{\"file\":\"selectSendSeriesInfo.sql\",\"items\":"
                                                    "[[1,\"\"]]},{\"command\":\"putDICOMImg\",\"status\":500}],"
                                                    "\"default\":{\"code\":0}}");
    ASSERT_TRUE(refusing.started());
    auto refused = mainAt(refusing);
    SendSeriesWriter failing(refused.get(), &creator, "1");
    EXPECT_FALSE(failing.save(file.get(), carrier.string(), code));
    EXPECT_EQ(code, SendSeriesWriter::kUploadFailed);
    for (const auto& r : refusing.requests())
        EXPECT_NE(r.param("file"), "saveSendSeriesInfo.sql");

    // No carrier is left anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".dcm") << entry.path();
}
