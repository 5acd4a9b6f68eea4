// The file object's JSON reading (transfer syntax, failures leaving the
// object alone, logging) and its image pixel module writer.
#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "dicom/ModuleRecords.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFReadSupport.h"
#include "util/Logger.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class SFDicomFileOwnTest : public TempDirTest {
protected:
    void SetUp() override { util::initMessageTable("en"); }
    std::string logText()
    {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
            std::ifstream in(entry.path());
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    CTagDic dictionary;
};

TEST_F(SFDicomFileOwnTest, JsonSetsTheSyntaxOrFailsWithItsMessage)
{
    const std::string name = R"("00100010": {"vr": "PN", "Value": [{"Alphabetic": "Doe^John"}]})";
    struct Case {
        std::string json;
        std::string defaultSyntax;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {"[{" + name + R"(, "00020010": {"vr": "UI", "Value": ["1.2.840.10008.1.2.1"]}}])", "", true, ""},
        {"[{" + name + "}]", "1.2.840.10008.1.2", true, ""},
        {"[{" + name + "}]", "", false, util::getMessage(371)},
        {"{" + name + "}", "", false, util::getMessage(371)},
        {"[{" + name + "}]", "1.2.3.4", false, SFReadSupport::message(372, "1.2.3.4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        EXPECT_EQ(file->readJson(c.json, nullptr, c.defaultSyntax), c.ok);
        EXPECT_EQ(file->getLastError(), c.error);
        if (c.ok) {
            EXPECT_EQ(file->getString(0x0010, 0x0010), "Doe^John");
            EXPECT_EQ(file->findGroup(0x0002), nullptr);
            EXPECT_NE(file->getSyntaxInfo(), nullptr);
        }
    }
}

TEST_F(SFDicomFileOwnTest, MalformedJsonLeavesTheObjectAndIsLogged)
{
    Logger logger(0, tmp.path().c_str(), "json", 0);
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(file->readJson(R"([{"00100020": {"vr": "LO", "Value": ["ID1"]}}])", &logger, "1.2.840.10008.1.2"));
    EXPECT_FALSE(file->readJson("not json", &logger, "1.2.840.10008.1.2"));
    EXPECT_EQ(file->getString(0x0010, 0x0020), "ID1");
    EXPECT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2");
    const std::string log = logText();
    EXPECT_NE(log.find("analysis elapsed="), std::string::npos);
    EXPECT_NE(log.find("analysis error: "), std::string::npos);
}

TEST_F(SFDicomFileOwnTest, ImagePixelModule)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    file->setTransferSyntax(1, 0);
    ASSERT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2.1");
    file->putValue(0x7FE0, 0x0010, 0x574F /* OW */, "xxxx", 4);
    std::string pixels(1000, '\x5A');
    ImagePixelModuleInfo info;
    info.mask = (1u << 2) | (1u << 1) | (1u << 9);
    info.rows = 512;
    info.columns = 77;  // bit clear: not written
    info.photometricInterpretation = "MONOCHROME2";
    info.pixelData = reinterpret_cast<const std::uint8_t*>(pixels.data());
    info.pixelDataLength = 1000;
    file->putImagePixelModule(info);
    const auto* rows = dynamic_cast<const SFElement*>(file->find(0x0028, 0x0010));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows->value.get()), rows->length), std::string("\x00\x02", 2));
    EXPECT_EQ(file->find(0x0028, 0x0011), nullptr);
    EXPECT_EQ(file->getString(0x0028, 0x0004), "MONOCHROME2");
    const auto* data = dynamic_cast<const SFElementOBOW*>(file->find(0x7FE0, 0x0010));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->vr, 0x424F);  // OB
    ASSERT_EQ(data->getFrameCount(), 1);
    EXPECT_EQ(data->getFrames()[0]->length, 1000u);
    EXPECT_EQ(file->getTransferSyntaxUID(), "1.2.840.10008.1.2");
}

} // namespace
