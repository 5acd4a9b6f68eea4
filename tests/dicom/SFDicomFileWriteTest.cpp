// Writing DICOM files: objects saved in the native and an encapsulated
// syntax and read back by dcmdump, pydicom, dciodvfy and our own reader;
// the meta information; readying for saving (class rules, character set);
// a failed save that leaves the earlier file in place.
#include "DicomTestSupport.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFVR.h"
#include "dicom/SyntaxInfo.h"
#include "settings/IniFileManager.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string python(const std::string& arguments, int* status = nullptr)
{
    return runCommand("/usr/bin/python3 " + arguments, status);
}

std::string pydicomDump(const fs::path& file)
{
    int status = 0;
    std::string out = python(scriptPath("dump.py").string() + " " + file.string() + " " +
                                 dcmtkDictionaryPath().string(),
                             &status);
    EXPECT_EQ(status, 0) << file;
    return out;
}

// The error lines of dciodvfy's verdict.
std::set<std::string> dciodvfyErrors(const fs::path& file)
{
    std::istringstream lines(runCommand("dciodvfy " + file.string() + " 2>&1"));
    std::set<std::string> errors;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Error", 0) == 0)
            errors.insert(line);
    return errors;
}

SFDicomFile::Ptr load(const fs::path& path)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dcmtkDictionary());
    EXPECT_TRUE(file->loadFile(path, false, "", nullptr, nullptr)) << path << ": " << file->getLastError();
    return file;
}

struct Syntax {
    const char* uid;
    int kind;
};
const Syntax kNative[] = {
    {"1.2.840.10008.1.2", SyntaxInfo::kImplicitLittle},
    {"1.2.840.10008.1.2.1", SyntaxInfo::kExplicitLittle},
    {"1.2.840.10008.1.2.2", SyntaxInfo::kExplicitBig},
};

class SFDicomFileWriteTest : public TempDirTest {
protected:
    void SetUp() override
    {
        if (dcmtkDictionaryPath().empty())
            GTEST_SKIP() << "DCMTK's dictionary is not installed";
        util::initMessageTable("en");
    }

    fs::path make(const char* script, const char* name)
    {
        const fs::path path = tmp / name;
        int status = 0;
        std::string arguments = scriptPath(script).string() + " " + path.string();
        if (std::string(script) == "make_fixture.py")
            arguments += " " + dcmtkDictionaryPath().string();
        python(arguments + " 2>/dev/null", &status);
        EXPECT_EQ(status, 0);
        return path;
    }
};

TEST_F(SFDicomFileWriteTest, NativeSyntaxesReadBackEverywhere)
{
    const fs::path source = make("make_fixture.py", "rich.dcm");
    const std::string expected = pydicomDump(source);
    SFDicomFile::Ptr file = load(source);
    const std::string ours = dumpDataSet(*file);
    for (const Syntax& syntax : kNative)
        for (bool groupLengths : {false, true}) {
            SCOPED_TRACE(std::string(syntax.uid) + (groupLengths ? " with group lengths" : ""));
            file->setTransferSyntax(syntax.kind, SyntaxInfo::kNone);
            ASSERT_EQ(file->getTransferSyntaxUID(), syntax.uid);
            const fs::path written = tmp / "written.dcm";
            ASSERT_TRUE(file->save(written, groupLengths));
            int status = 0;
            runCommand("dcmdump -q " + written.string() + " >/dev/null 2>&1", &status);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(runCommand("dcmftest " + written.string()), "yes: " + written.string() + "\n");
            EXPECT_EQ(pydicomDump(written), expected);
            SFDicomFile::Ptr again = load(written);
            EXPECT_EQ(dumpDataSet(*again), ours);
            EXPECT_EQ(again->getTransferSyntaxUID(), syntax.uid);
        }
}

TEST_F(SFDicomFileWriteTest, EncapsulatedFramesSurviveAndDecompress)
{
    const fs::path native = make("make_fixture.py", "rich.dcm");
    const fs::path rle = tmp / "rle.dcm";
    int status = 0;
    runCommand("dcmcrle " + native.string() + " " + rle.string(), &status);
    ASSERT_EQ(status, 0);
    SFDicomFile::Ptr file = load(rle);
    ASSERT_EQ(file->getSyntaxFlags(), SyntaxInfo::kRle);
    const fs::path written = tmp / "written.dcm";
    ASSERT_TRUE(file->save(written, false));
    EXPECT_EQ(python(scriptPath("file_info.py").string() + " " + written.string()),
              python(scriptPath("file_info.py").string() + " " + rle.string()));
    SFDicomFile::Ptr again = load(written);
    EXPECT_EQ(dumpDataSet(*again), dumpDataSet(*file));
    // DCMTK decodes our fragments back into the original pixels.
    const fs::path decoded = tmp / "decoded.dcm";
    runCommand("dcmdrle " + written.string() + " " + decoded.string(), &status);
    ASSERT_EQ(status, 0);
    const SFDicomFile::Ptr fromRle = load(decoded), original = load(native);
    const auto* a = dynamic_cast<const SFElementOBOW*>(fromRle->find(0x7FE0, 0x0010));
    const auto* b = dynamic_cast<const SFElementOBOW*>(original->find(0x7FE0, 0x0010));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getLength(0), b->getLength(0));
    EXPECT_EQ(0, std::memcmp(*a->getValuePointer(0), *b->getValuePointer(0), a->getLength(0)));
}

TEST_F(SFDicomFileWriteTest, ObjectsWeWritePassDciodvfy)
{
    // A secondary capture made by DCMTK and a CT lacking Slice Thickness:
    // what we write has no error that the source did not have, and the CT's
    // missing Type 2 attribute is added by the class rules.
    const fs::path bmp = tmp / "in.bmp";
    python("-c \"import struct,sys;w,h=8,6;row=bytes((x*30)%256 for x in range(w) for _ in range(3));"
           "d=row*h;open(sys.argv[1],'wb').write(b'BM'+struct.pack('<IHHI',54+len(d),0,0,54)+"
           "struct.pack('<IiiHHIIiiII',40,w,h,1,24,0,len(d),2835,2835,0,0)+d)\" " +
           bmp.string());
    const fs::path sc = tmp / "sc.dcm";
    int status = 0;
    runCommand("img2dcm -q -i BMP " + bmp.string() + " " + sc.string(), &status);
    ASSERT_EQ(status, 0);
    const fs::path ct = make("make_ct.py", "ct.dcm");
    const auto ctErrors = dciodvfyErrors(ct);
    ASSERT_EQ(ctErrors.size(), 1u);
    EXPECT_NE(ctErrors.begin()->find("SliceThickness"), std::string::npos);

    for (const fs::path& source : {sc, ct}) {
        SCOPED_TRACE(source.filename().string());
        const std::set<std::string> before = dciodvfyErrors(source);
        SFDicomFile::Ptr file = load(source);
        ASSERT_TRUE(file->prepareSave(""));
        file->updateSpecificCharacterSet(true);
        for (const Syntax& syntax : kNative) {
            SCOPED_TRACE(syntax.uid);
            file->setTransferSyntax(syntax.kind, SyntaxInfo::kNone);
            const fs::path written = tmp / "written.dcm";
            ASSERT_TRUE(file->save(written, true));
            for (const std::string& error : dciodvfyErrors(written))
                EXPECT_TRUE(before.count(error)) << error;
            if (source == ct) {
                EXPECT_TRUE(dciodvfyErrors(written).empty());
            }
            EXPECT_EQ(dumpDataSet(*load(written)), dumpDataSet(*file));
        }
    }
}

TEST_F(SFDicomFileWriteTest, MetaInformationIsRebuiltWithOurIdentification)
{
    const fs::path source = make("make_ct.py", "ct.dcm");
    SFDicomFile::Ptr file = load(source);
    ASSERT_TRUE(file->getMetaGroup()->find(0x0016));
    file->setImplementationIdentity("", "");
    file->setMediaStorageUIDs("", "");
    file->setTransferSyntax(SyntaxInfo::kExplicitBig, SyntaxInfo::kNone);
    const fs::path written = tmp / "written.dcm";
    ASSERT_TRUE(file->save(written, false));
    SFElementSet meta, dataSet;
    ASSERT_TRUE(readPart10(written, meta, dataSet));
    EXPECT_FALSE(meta.find(0x0002, 0x0016));
    EXPECT_EQ(meta.find(0x0002, 0x0002)->getLength(0), 26u);  // the CT class UID with its NUL
    EXPECT_EQ(meta.getString(0x0002, 0x0003), "1.2.826.0.1.3680043.10000001.3.1");
    EXPECT_FALSE(meta.getString(0x0002, 0x0012).empty());
    // The meta group little endian, the data set big endian.
    const std::string bytes = readBytes(written);
    EXPECT_EQ(bytes.substr(132, 4), std::string("\x02\x00\x00\x00", 4));
    const std::size_t metaEnd = 144 + static_cast<unsigned char>(bytes[140]) + 256u * static_cast<unsigned char>(bytes[141]);
    EXPECT_EQ(bytes.substr(metaEnd, 4), std::string("\x00\x08\x00\x05", 4));
    EXPECT_NE(runCommand("dcmdump " + written.string()).find("(0002,0012) UI"), std::string::npos);
}

TEST_F(SFDicomFileWriteTest, NothingIsWrittenWithoutATransferSyntax)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dcmtkDictionary());
    file->setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    MemVMkStream out(false);
    EXPECT_FALSE(file->writeStream(&out, false));
    EXPECT_EQ(out.size(), 0u);
    EXPECT_FALSE(file->save(tmp / "none.dcm", false));
    EXPECT_FALSE(fs::exists(tmp / "none.dcm"));
}

TEST_F(SFDicomFileWriteTest, FailedSaveLeavesTheEarlierFile)
{
    const fs::path target = tmp / "image.dcm";
    {
        std::ofstream(target) << "earlier content";
    }
    SFDicomFile::Ptr file = SFDicomFile::create(&dcmtkDictionary());
    file->setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    const std::string pixels(1 << 20, '\x5A');
    file->putValueVR(0x7FE0, 0x0010, "OW", pixels.data(), static_cast<std::uint32_t>(pixels.size()));
    file->setTransferSyntax(SyntaxInfo::kExplicitLittle, SyntaxInfo::kNone);

    // A file-size limit makes the write fail half-way, as a full disk does;
    // the system's reason is told.
    util::initMessageTable("en");
    bool saved1;
    {
        FileSizeLimit limit(64 << 10);
        saved1 = file->save(target, false);
    }
    EXPECT_FALSE(saved1);
    EXPECT_EQ(file->getLastError(), "Failed to save file: File too large (" + target.string() + ")");
    EXPECT_EQ(readBytes(target), "earlier content");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / ""), fs::directory_iterator()), 1);
    EXPECT_FALSE(file->save(tmp / "missing" / "image.dcm", false));
    EXPECT_EQ(file->getLastError(),
              "Failed to save file: No such file or directory (" + (tmp / "missing" / "image.dcm").string() + ")");

    // What a save killed before its rename left behind goes with the next save.
    const fs::path stale = tmp / ".image.dcm.k1lled00";
    {
        std::ofstream(stale) << "half a file";
    }
    fs::last_write_time(stale, fs::last_write_time(stale) - std::chrono::minutes(5));
    ASSERT_TRUE(file->save(target, false));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(dumpDataSet(*load(target)), dumpDataSet(*file));
}

TEST_F(SFDicomFileWriteTest, BareDataSetInEachByteOrder)
{
    SFDicomFile::Ptr file = SFDicomFile::create(&dcmtkDictionary());
    file->putUInt16(0x0028, 0x0010, "US", 0x0102);
    file->setTransferSyntax(SyntaxInfo::kExplicitLittle, SyntaxInfo::kNone);
    struct Case {
        int kind;
        std::string bytes;
    };
    const Case cases[] = {
        {SyntaxInfo::kImplicitLittle, std::string("\x28\x00\x10\x00\x02\x00\x00\x00\x02\x01", 10)},
        {SyntaxInfo::kExplicitLittle, std::string("\x28\x00\x10\x00US\x02\x00\x02\x01", 10)},
        {SyntaxInfo::kExplicitBig, std::string("\x00\x28\x00\x10US\x00\x02\x01\x02", 10)},
    };
    for (const Case& c : cases) {
        MemVMkStream out(false);
        ASSERT_TRUE(file->writeElements(&out, c.kind));
        EXPECT_FALSE(out.bigEndian);
        EXPECT_EQ(std::string(out.buffer().begin(), out.buffer().end()), c.bytes) << c.kind;
    }
}

class PrepareSaveTest : public SFDicomFileWriteTest {
protected:
    void SetUp() override
    {
        SFDicomFileWriteTest::SetUp();
        file = SFDicomFile::create(&dictionary);
        dictionary.addTag(0x0018, 0x0050, "DS", "Slice Thickness");
        dictionary.addTag(0x0010, 0x0010, "PN", "Patient's Name");
        dictionary.addTag(0x0010, 0x0020, "LO", "Patient ID");
        dictionary.addTag(0x0008, 0x0070, "LO", "Manufacturer");
        dictionary.addTag(0x0008, 0x1090, "LO", "Manufacturer's Model Name");
        dictionary.addTag(0x0040, 0x0253, "SH", "Performed Procedure Step ID");
    }
    void useRules(const std::string& uid, const std::string& rules)
    {
        IniFileManager ini;
        const std::string text = "[CLASS:" + uid + "]\nNAME=test\nTYPE=IMAGE\n" + rules;
        ASSERT_TRUE(ini.parseText(text.c_str(), static_cast<int>(text.size())));
        dictionary.applyEncodingSettings(ini);
        file->setString(0x0008, 0x0016, "UI", uid);
    }
    std::string stored(std::uint16_t group, std::uint16_t element) const
    {
        const SFElementBase* e = file->find(group, element);
        return e ? std::string(reinterpret_cast<const char*>(*e->getValuePointer(0)), e->getLength(0)) : "<none>";
    }

    CTagDic dictionary;
    SFDicomFile::Ptr file;
};

TEST_F(PrepareSaveTest, CTGetsAnEmptySliceThicknessAndTheStepIdBecomesSH)
{
    file->setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.2");
    file->setString(0x0040, 0x0253, "LO", "STEP1");
    ASSERT_TRUE(file->prepareSave(""));
    const SFElementBase* thickness = file->find(0x0018, 0x0050);
    ASSERT_TRUE(thickness);
    EXPECT_EQ(thickness->vr, SFVR::DS);
    EXPECT_TRUE(thickness->isEmpty());
    EXPECT_EQ(file->find(0x0040, 0x0253)->vr, SFVR::SH);
    EXPECT_EQ(stored(0x0040, 0x0253), "STEP1 ");
}

TEST_F(PrepareSaveTest, ClassRulesInTableOrder)
{
    useRules("1.2.3.99", "0008,0070='Our Maker\n0008,1090=x\n0010,0020=0\n0018,0050=1\n0010,0010='late\n");
    file->setString(0x0008, 0x1090, "LO", "Model");
    file->setString(0x0010, 0x0020, "LO", "");
    file->setString(0x0010, 0x0010, "PN", "Doe^John");
    EXPECT_FALSE(file->prepareSave(""));
    EXPECT_EQ(file->getLastError(), "Slice Thickness (0018,0050) does not exist. A required tag");
    EXPECT_EQ(stored(0x0008, 0x0070), "Our Maker ");
    EXPECT_EQ(stored(0x0008, 0x1090), "<none>");
    EXPECT_EQ(stored(0x0010, 0x0020), "<none>");
    EXPECT_EQ(stored(0x0010, 0x0010), "Doe^John");  // the rule after the failure is not applied

    useRules("1.2.3.98", "0077,1001=1\n");
    EXPECT_FALSE(file->prepareSave(""));
    EXPECT_EQ(file->getLastError(), "No existing type 1 tag (0077,1001)");
    file->setString(0x0077, 0x1001, "LO", "X");
    EXPECT_TRUE(file->prepareSave(""));
}

TEST_F(PrepareSaveTest, TextTheTermsCannotHoldSwitchesTheObjectToUtf8)
{
    file->setString(0x0008, 0x0005, "CS", "ISO_IR 100");
    file->setString(0x0010, 0x0010, "PN", "M\xFCller^Hans");      // Latin-1
    file->setString(0x0008, 0x0070, "LO", "Z\xFCrich Imaging");  // Latin-1
    file->resetCharset();
    ASSERT_TRUE(file->prepareSave(""));
    file->updateSpecificCharacterSet(true);
    EXPECT_EQ(file->getString(0x0008, 0x0005), "ISO_IR 192");
    EXPECT_EQ(stored(0x0010, 0x0010), "M\xC3\xBCller^Hans");
    EXPECT_EQ(stored(0x0008, 0x0070), "Z\xC3\xBCrich Imaging ");

    file->setTransferSyntax(SyntaxInfo::kExplicitLittle, SyntaxInfo::kNone);
    const fs::path written = tmp / "utf8.dcm";
    ASSERT_TRUE(file->save(written, false));
    EXPECT_EQ(python("-c \"import pydicom,sys;d=pydicom.dcmread(sys.argv[1]);"
                     "sys.stdout.buffer.write((str(d.PatientName)+'|'+d.Manufacturer).encode())\" " +
                     written.string()),
              "M\xC3\xBCller^Hans|Z\xC3\xBCrich Imaging");
}

TEST_F(PrepareSaveTest, JapaneseNamesKeepTheirIso2022Form)
{
    const std::string name = "Yamada^Taro=\x1b$B;3ED\x1b(B^\x1b$BB@O:\x1b(B";
    file->setString(0x0008, 0x0005, "CS", "\\ISO 2022 IR 87");
    file->setString(0x0010, 0x0010, "PN", name);
    file->resetCharset();
    ASSERT_TRUE(file->prepareSave(""));
    file->updateSpecificCharacterSet(true);
    EXPECT_EQ(util::trim(file->getString(0x0008, 0x0005)), "\\ISO 2022 IR 87");
    EXPECT_EQ(util::trim(stored(0x0010, 0x0010)), name);
}

} // namespace
