// Reading DICOM files: files made by pydicom and by DCMTK in every transfer
// syntax, and bare data sets, read as pydicom and dcmdump read them; the
// failures of the reader, the SOP class rules, sharing and the palette
// tables against pydicom's apply_color_lut.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SyntaxInfo.h"
#include "settings/IniFileManager.h"
#include "util/BufferedFileVMkStream.h"
#include "util/FileVMkStream.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace {

CTagDic& dictionary()
{
    static CTagDic* d = [] {
        auto* dic = new CTagDic;
        dic->loadResource(CTagDic::kTextResourceId);
        return dic;
    }();
    return *d;
}

std::string hex(const std::uint8_t* data, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

int frameCount(const SFDicomFile& file)
{
    std::int32_t declared = 0;
    return util::parseInt32(util::trim(file.getString(0x0028, 0x0008)), declared) && declared > 0 ? declared : 1;
}

// Our reading in the form of scripts/file_info.py.
std::string info(const SFDicomFile& file)
{
    std::ostringstream out;
    out << "syntax " << file.getTransferSyntaxUID() << "\n";
    const std::pair<const char*, const std::string*> meta[] = {
        {"00020002", &file.getMediaStorageSOPClassUID()}, {"00020003", &file.getMediaStorageSOPInstanceUID()},
        {"00020012", &file.getImplementationClassUID()},  {"00020013", &file.getImplementationVersionName()}};
    for (const auto& [tag, value] : meta)
        out << "meta " << tag << " " << *value << "\n";
    for (int i = 0; i < frameCount(file); ++i) {
        const std::uint8_t* bytes = nullptr;
        std::uint64_t n = 0;
        out << "frame " << (file.getFrameData(bytes, n, i) ? hex(bytes, n) : "missing") << "\n";
    }
    return out.str();
}

std::string pydicomInfo(const std::filesystem::path& path, const std::string& options = {})
{
    int status = 0;
    std::string out = runCommand("/usr/bin/python3 " + scriptPath("file_info.py").string() + " " + path.string() +
                                     " " + options,
                                 &status);
    EXPECT_EQ(status, 0) << path;
    return out;
}

// The meta elements as dcmdump prints them, by tag.
std::map<std::string, std::string> dcmdumpMeta(const std::filesystem::path& path)
{
    const std::string out = runCommand("dcmdump -Un -M +P 0002,0002 +P 0002,0003 +P 0002,0010 +P 0002,0012 "
                                       "+P 0002,0013 " + path.string());
    std::map<std::string, std::string> values;
    const std::regex line(R"(\((0002,00\w\w)\) \w\w \[([^\]]*)\])");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        values[(*it)[1]] = (*it)[2];
    return values;
}

class SFDicomFileTest : public TempDirTest {
protected:
    static void SetUpTestSuite()
    {
        util::initMessageTable("en");
        folder = new TempDir;
        int status = 0;
        runCommand("/usr/bin/python3 " + scriptPath("make_files.py").string() + " " + folder->path().string(), &status);
        made = status == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made); }

    static std::filesystem::path file(const std::string& name) { return (*folder) / (name + ".dcm"); }
    SFDicomFile::Ptr load(const std::filesystem::path& path, bool defer = false, const std::string& syntax = {},
                          SFErrorList* errors = nullptr)
    {
        SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
        EXPECT_TRUE(f->loadFile(path, defer, syntax, nullptr, errors)) << path << ": " << f->getLastError();
        return f;
    }
    // Parses bytes held in memory.
    static SFDicomFile::Ptr parseBytes(const std::string& bytes, const std::string& syntax = {},
                                       SFErrorList* errors = nullptr, bool* ok = nullptr)
    {
        MemVMkStream stream(false);
        attachBytes(stream, bytes);
        SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
        const bool result = f->parse(&stream, bytes.size(), false, syntax, nullptr, errors);
        if (ok)
            *ok = result;
        return f;
    }
    static std::string bytesOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static TempDir* folder;
    static bool made;
};
TempDir* SFDicomFileTest::folder = nullptr;
bool SFDicomFileTest::made = false;

TEST_F(SFDicomFileTest, EveryTransferSyntaxReadsAsPydicomAndDcmdumpReadIt)
{
    std::vector<std::filesystem::path> files;
    for (const char* syntax : {"1.2.840.10008.1.2", "1.2.840.10008.1.2.1", "1.2.840.10008.1.2.2",
                               "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51", "1.2.840.10008.1.2.4.70",
                               "1.2.840.10008.1.2.4.80", "1.2.840.10008.1.2.4.81", "1.2.840.10008.1.2.4.90",
                               "1.2.840.10008.1.2.4.91", "1.2.840.10008.1.2.5"})
        files.push_back(file(syntax));
    // The same object converted and compressed by DCMTK.
    const std::filesystem::path source = file("1.2.840.10008.1.2.1");
    const std::pair<const char*, const char*> tools[] = {
        {"dcmconv +ti", "dcmtk_ti"}, {"dcmconv +te", "dcmtk_te"}, {"dcmconv +tb", "dcmtk_tb"},
        {"dcmcjpeg +e1", "dcmtk_jpeg70"}, {"dcmcjpls", "dcmtk_jpegls"}, {"dcmcrle", "dcmtk_rle"}};
    for (const auto& [tool, name] : tools) {
        int status = 0;
        runCommand(std::string(tool) + " " + source.string() + " " + (tmp / name).string() + ".dcm", &status);
        ASSERT_EQ(status, 0) << tool;
        files.push_back(tmp / (std::string(name) + ".dcm"));
    }
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        SFDicomFile::Ptr f = load(path);
        const std::string expected = pydicomInfo(path);
        EXPECT_EQ(info(*f), expected);
        const auto dumped = dcmdumpMeta(path);
        EXPECT_EQ(dumped.at("0002,0010"), f->getTransferSyntaxUID());
        EXPECT_EQ(dumped.at("0002,0002"), f->getMediaStorageSOPClassUID());
        EXPECT_EQ(dumped.at("0002,0003"), f->getMediaStorageSOPInstanceUID());
        EXPECT_EQ(dumped.at("0002,0012"), f->getImplementationClassUID());
        if (dumped.count("0002,0013")) {
            EXPECT_EQ(dumped.at("0002,0013"), f->getImplementationVersionName());
        }
        ASSERT_NE(f->getMetaGroup(), nullptr);
        for (const auto& e : f->getMetaGroup()->getElements())
            EXPECT_EQ(e->group, 0x0002);
        EXPECT_EQ(f->findGroup(0x0002), nullptr);
        EXPECT_EQ(f->getSyntaxInfo(), dictionary().findSyntax(f->getTransferSyntaxUID()));

        // Deferred: the frames stay in the file and are read on demand.
        SFDicomFile::Ptr deferred = load(path, true);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        BufferedFileVMkStream stream(fd);
        std::string frames;
        for (int i = 0; i < frameCount(*deferred); ++i) {
            util::NamedBuffer buffer;
            ASSERT_TRUE(deferred->readPixelData(buffer, &stream, i)) << i;
            frames += "frame " + hex(buffer.data(), buffer.size()) + "\n";
        }
        ::close(fd);
        EXPECT_NE(expected.find(frames), std::string::npos) << frames;
    }
}

TEST_F(SFDicomFileTest, BareDataSetsWithoutPreambleOrMetaGroup)
{
    SFErrorList errors;
    SFDicomFile::Ptr implicit = load(file("bare_implicit"), false, "", &errors);
    EXPECT_EQ(implicit->getMetaGroup(), nullptr);
    EXPECT_EQ(implicit->getTransferSyntaxUID(), "1.2.840.10008.1.2");
    EXPECT_EQ(info(*implicit), pydicomInfo(file("bare_implicit"), "--bare=1.2.840.10008.1.2"));
    EXPECT_TRUE(errors.contains(SFErrorCode::NoMetaHeader));
    EXPECT_FALSE(errors.contains(SFErrorCode::ReadAgainExplicit));

    // Explicit VR read first as implicit: refused, then read as explicit.
    SFErrorList retried;
    SFDicomFile::Ptr f = load(file("bare_explicit"), false, "", &retried);
    EXPECT_EQ(f->getTransferSyntaxUID(), "1.2.840.10008.1.2.1");
    EXPECT_EQ(info(*f), pydicomInfo(file("bare_explicit"), "--bare=1.2.840.10008.1.2.1"));
    std::vector<SFErrorCode> codes;
    for (std::size_t i = 0; i < retried.size(); ++i)
        if (retried[i].code == SFErrorCode::NoMetaHeader || retried[i].code == SFErrorCode::ReadAgainExplicit)
            codes.push_back(retried[i].code);
    EXPECT_EQ(codes, (std::vector<SFErrorCode>{SFErrorCode::NoMetaHeader, SFErrorCode::ReadAgainExplicit,
                                                SFErrorCode::NoMetaHeader}));

    // With the caller's implicit syntax there is no second try.
    SFDicomFile::Ptr strict = SFDicomFile::create(&dictionary());
    EXPECT_FALSE(strict->loadFile(file("bare_explicit"), false, "1.2.840.10008.1.2", nullptr, nullptr));
    EXPECT_EQ(strict->getLastError(), util::getMessage(375));
}

TEST_F(SFDicomFileTest, OneReadTakesItsOptionsInOneRecord)
{
    // The forms with the options one by one are that read: the same options
    // give the same object and the same problem records.
    SFErrorList viaRead;
    SFErrorList viaLoad;
    SFDicomFile::Ptr a = SFDicomFile::create(&dictionary());
    ASSERT_TRUE(a->read(file("bare_explicit"), {.errors = &viaRead})) << a->getLastError();
    SFDicomFile::Ptr b = load(file("bare_explicit"), false, "", &viaLoad);
    EXPECT_EQ(info(*a), info(*b));
    ASSERT_EQ(viaRead.size(), viaLoad.size());
    for (std::size_t i = 0; i < viaRead.size(); ++i)
        EXPECT_EQ(viaRead[i].code, viaLoad[i].code) << i;
    EXPECT_TRUE(viaRead.contains(SFErrorCode::ReadAgainExplicit));

    // From a stream, with the caller's syntax: no second try.
    const std::string bytes = bytesOf(file("bare_explicit"));
    MemVMkStream stream(false);
    attachBytes(stream, bytes);
    SFDicomFile::Ptr strict = SFDicomFile::create(&dictionary());
    EXPECT_FALSE(strict->read(&stream, bytes.size(), {.defaultTransferSyntax = "1.2.840.10008.1.2"}));
    EXPECT_EQ(strict->getLastError(), util::getMessage(375));
}

TEST_F(SFDicomFileTest, RefusedStreamsSayWhy)
{
    const std::string good = bytesOf(file("1.2.840.10008.1.2.1"));
    const std::size_t syntaxAt = good.find("1.2.840.10008.1.2.1\0", 132);
    ASSERT_NE(syntaxAt, std::string::npos);
    auto withSyntax = [&](const std::string& uid) {
        std::string bytes = good;
        bytes.replace(syntaxAt - 8, 28, DicomBytes().shortElement(0x0002, 0x0010, "UI", uid).str());
        return bytes;
    };
    std::string noSyntax = good;
    noSyntax.replace(syntaxAt - 8, 2, std::string("\x02\x00\x11\x00", 4).substr(2, 2));  // (0002,0011)

    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"empty", "", SFReadSupport::message(369, 0)},
        {"127 bytes", std::string(127, '\0'), SFReadSupport::message(369, 127)},
        {"deflated", withSyntax("1.2.840.10008.1.2.1.99"),
         SFReadSupport::message(373, "1.2.840.10008.1.2.1.99", "Deflated Explicit VR Little Endian")},
        {"unknown", withSyntax(std::string("1.2.840.10008.1.2.9", 19) + '\0'),
         SFReadSupport::message(372, "1.2.840.10008.1.2.9")},
        {"no transfer syntax", noSyntax, SFReadSupport::message(371)},
        // A meta element whose length runs past the end of the stream.
        {"damaged meta group",
         good.substr(0, 132) + DicomBytes().shortElement(0x0002, 0x0001, "OB", "").str().substr(0, 6) + "\x10\x00" +
             std::string("\xFF\xFF\xFF\xFF", 4),
         SFReadSupport::message(375)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.error.empty());
        bool ok = true;
        SFDicomFile::Ptr f = parseBytes(c.bytes, "", nullptr, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(f->getLastError(), c.error);
    }
    // A trailing space in the syntax value is trimmed.
    bool ok = false;
    SFDicomFile::Ptr spaced = parseBytes(withSyntax("1.2.840.10008.1.2.1 "), "", nullptr, &ok);
    EXPECT_TRUE(ok) << spaced->getLastError();
    EXPECT_EQ(spaced->getTransferSyntaxUID(), "1.2.840.10008.1.2.1");

    // 128 to 131 bytes: past the length check; "DICM" needs four bytes.
    for (std::size_t n : {128u, 130u, 131u}) {
        std::string bytes(n, '\0');
        bytes.replace(128, std::min<std::size_t>(4, n - 128), std::string("DICM").substr(0, n - 128));
        SFErrorList errors;
        SFDicomFile::Ptr f = parseBytes(bytes, "", &errors);
        EXPECT_NE(f->getLastError().rfind(SFReadSupport::message(369, static_cast<int>(n)), 0), 0u) << f->getLastError();
        EXPECT_TRUE(errors.contains(SFErrorCode::NoMetaHeader)) << n;
        EXPECT_EQ(f->getMetaGroup(), nullptr);
    }

    SFDicomFile::Ptr missing = SFDicomFile::create(&dictionary());
    EXPECT_FALSE(missing->loadFile(tmp / "missing.dcm", false, "", nullptr, nullptr));
    EXPECT_EQ(missing->getLastError(), util::getMessage(367));
}

TEST_F(SFDicomFileTest, MetaGroupEndsWhereTheDataSetBegins)
{
    SFDicomFile::Ptr f = load(file("1.2.840.10008.1.2.1"));
    std::uint64_t metaEnd = 0;
    for (const auto& e : f->getMetaGroup()->getElements())
        metaEnd = std::max(metaEnd, e->endOffset);
    ASSERT_FALSE(f->getGroups().empty());
    EXPECT_EQ(f->getGroups().front()->number, 0x0008);
    EXPECT_EQ(f->getGroups().front()->getElements().front()->offset, metaEnd);
}

TEST_F(SFDicomFileTest, StreamsThatCannotSeekAndTheCallersByteOrder)
{
    const auto path = file("1.2.840.10008.1.2.2");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FileVMkStream sequential(fd, false, true);
    SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
    EXPECT_TRUE(f->parseStream(nullptr, &sequential, false, ""));
    ::close(fd);
    EXPECT_TRUE(sequential.bigEndian);
    EXPECT_EQ(info(*f), pydicomInfo(path));

    MemVMkStream memory(true);
    const std::string bytes = bytesOf(path);
    attachBytes(memory, bytes);
    SFDicomFile::Ptr again = SFDicomFile::create(&dictionary());
    EXPECT_TRUE(again->parseStream(nullptr, &memory, false, ""));
    EXPECT_TRUE(memory.bigEndian);
}

TEST_F(SFDicomFileTest, SOPClassRulesAreCheckedWithAnErrorList)
{
    // A CT image with Scan Options but without Slice Thickness.
    const std::string dataSet = DicomBytes()
                                    .shortElement(0x0008, 0x0016, "UI", std::string("1.2.840.10008.5.1.4.1.1.2", 26))
                                    .shortElement(0x0018, 0x0022, "CS", "HELICAL ")
                                    .str();
    const std::string bytes = dataSet + DicomBytes().shortElement(0x0020, 0x0010, "SH", std::string(120, 'x')).str();
    SFErrorList errors;
    bool ok = false;
    MemVMkStream stream(false);
    attachBytes(stream, bytes);
    SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
    ok = f->parse(&stream, stream.size(), false, "1.2.840.10008.1.2.1", nullptr, &errors);
    ASSERT_TRUE(ok) << f->getLastError();
    int missing = 0;
    for (std::size_t i = 0; i < errors.size(); ++i)
        missing += errors[i].code == SFErrorCode::PresentMissing;
    EXPECT_EQ(missing, 1);

    // A type 0 rule: present but empty gives code 4 and marks the element.
    CTagDic strict;
    strict.loadResource(CTagDic::kTextResourceId);
    IniFileManager ini;
    std::istringstream text("[CLASS:1.2.840.10008.5.1.4.1.1.2]\n0018,0022=1\n");
    ini.parseFile(text);
    strict.applyEncodingSettings(ini);
    const std::string emptyOptions = DicomBytes()
                                         .shortElement(0x0008, 0x0016, "UI", std::string("1.2.840.10008.5.1.4.1.1.2", 26))
                                         .shortElement(0x0018, 0x0022, "CS", "")
                                         .shortElement(0x0020, 0x0010, "SH", std::string(120, 'x'))
                                         .str();
    MemVMkStream second(false);
    attachBytes(second, emptyOptions);
    SFDicomFile::Ptr g = SFDicomFile::create(&strict);
    SFErrorList more;
    ASSERT_TRUE(g->parse(&second, second.size(), false, "1.2.840.10008.1.2.1", nullptr, &more));
    EXPECT_TRUE(more.contains(SFErrorCode::RequiredEmpty));
    EXPECT_FALSE(more.contains(SFErrorCode::PresentMissing));
    EXPECT_TRUE(g->find(0x0018, 0x0022)->invalid);
}

TEST_F(SFDicomFileTest, OneOwnershipRuleByCount)
{
    SFDicomFile::Ptr f = load(file("1.2.840.10008.1.2.1"));
    EXPECT_EQ(f->getUseCount(), 1);
    {
        SFDicomFile::Ptr second = f;
        EXPECT_EQ(f->getUseCount(), 2);
    }
    EXPECT_EQ(f->getUseCount(), 1);
    SFDicomFile::Ptr copy = f->clone(false);
    EXPECT_EQ(copy->getUseCount(), 1);
    EXPECT_EQ(copy->getTransferSyntaxUID(), f->getTransferSyntaxUID());
    EXPECT_EQ(info(*copy), info(*f));
    EXPECT_EQ(dumpDataSet(*copy), dumpDataSet(*f));
    ASSERT_NE(copy->getMetaGroup(), nullptr);
    EXPECT_NE(copy->getMetaGroup(), f->getMetaGroup());
    copy->assign(*copy, false);
    EXPECT_EQ(info(*copy), info(*f));
}

TEST_F(SFDicomFileTest, PaletteTablesEqualPydicomsColourLookup)
{
    for (const char* name : {"palette", "segmented"}) {
        SCOPED_TRACE(name);
        SFDicomFile::Ptr f = load(file(name));
        std::string ours;
        for (int c = 0; c < 3; ++c) {
            std::uint8_t table[256];
            ASSERT_TRUE(f->getPaletteLUT(table, 8, c));
            for (int i = 0; i < 256; ++i)
                ours += std::to_string(table[i]) + (i == 255 ? "\n" : " ");
        }
        EXPECT_EQ(ours, pydicomInfo(file(name), "--palette"));
    }
}

// A data set with a palette descriptor of 16-bit entries and the segmented
// blue table given.
SFDicomFile::Ptr segmentedBlue(const std::vector<std::uint16_t>& words, int entryBits = 16)
{
    DicomBytes descriptor;
    descriptor.u16(256).u16(0).u16(static_cast<std::uint16_t>(entryBits));
    std::string data;
    for (std::uint16_t w : words)
        data += DicomBytes().u16(w).str();
    const std::string bytes = DicomBytes()
                                  .shortElement(0x0028, 0x1103, "US", descriptor.str())
                                  .longElement(0x0028, 0x1223, "OW", data)
                                  .shortElement(0x0029, 0x0010, "LO", std::string(128, 'x'))
                                  .str();
    MemVMkStream stream(false);
    attachBytes(stream, bytes);
    SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
    EXPECT_TRUE(f->parse(&stream, bytes.size(), false, "1.2.840.10008.1.2.1", nullptr, nullptr)) << f->getLastError();
    return f;
}

TEST_F(SFDicomFileTest, PaletteReadsStayInsideDataAndTable)
{
    std::uint8_t table[256 + 16];
    std::memset(table, 0xAA, sizeof table);
    // A discrete segment longer than its data, a linear one longer than the table.
    SFDicomFile::Ptr f = segmentedBlue({0, 1000, 0x1000, 0x2000});
    EXPECT_TRUE(f->getPaletteLUT(table, 8, 2));
    EXPECT_EQ(table[0], 0x10);
    EXPECT_EQ(table[1], 0x20);
    EXPECT_EQ(table[2], 0);
    f = segmentedBlue({0, 1, 0, 1, 60000, 0xFF00});
    EXPECT_TRUE(f->getPaletteLUT(table, 8, 2));
    EXPECT_EQ(table[256], 0xAA);  // nothing written past 2^bits
    // A linear segment whose end value is missing, and an indirect segment.
    f = segmentedBlue({0, 1, 0x4000, 1, 10});
    EXPECT_TRUE(f->getPaletteLUT(table, 8, 2));
    EXPECT_EQ(table[0], 0x40);
    EXPECT_EQ(table[1], 0);
    f = segmentedBlue({0, 1, 0x4000, 2, 1, 0, 0});
    EXPECT_FALSE(f->getPaletteLUT(table, 8, 2));
    // No table of the channel.
    EXPECT_FALSE(f->getPaletteLUT(table, 8, 0));
}

TEST(SFDicomFileSyntaxTest, SetTransferSyntaxByKindAndCompression)
{
    struct Case {
        int kind, compression;
        const char* uid;
    };
    const Case cases[] = {
        {0, 0, "1.2.840.10008.1.2"},      {0, 1, ""},
        {2, 0, "1.2.840.10008.1.2.2"},    {2, 8, ""},
        {1, 0, "1.2.840.10008.1.2.1"},    {1, 1, "1.2.840.10008.1.2.4.50"},
        {1, 2, "1.2.840.10008.1.2.4.51"}, {1, 3, "1.2.840.10008.1.2.4.70"},
        {1, 4, ""},                       {1, 5, ""},
        {1, 6, "1.2.840.10008.1.2.4.91"}, {1, 7, "1.2.840.10008.1.2.4.100"},
        {1, 8, "1.2.840.10008.1.2.5"},
    };
    SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "," << c.compression);
        f->setTransferSyntax(c.kind, c.compression);
        EXPECT_EQ(f->getTransferSyntaxUID(), c.uid);
        EXPECT_EQ(f->getSyntaxInfo() != nullptr, *c.uid != '\0');
        EXPECT_EQ(f->getSyntaxFlags(), *c.uid ? c.compression : -1);
    }
    f->setTransferSyntax(2, 0);
    f->setTransferSyntax(5, 0);
    EXPECT_EQ(f->getTransferSyntaxUID(), "1.2.840.10008.1.2.2");
    std::string name;
    f->getTransferSyntaxName(name);
    EXPECT_EQ(name, "Explicit(big endian) RAW");
}

SFDicomFile::Ptr dataSetOf(const std::function<void(SFDicomFile&)>& fill)
{
    SFDicomFile::Ptr f = SFDicomFile::create(&dictionary());
    fill(*f);
    return f;
}

TEST(SFDicomFileDisplayTest, DefaultWindowAndPixelRange)
{
    double c = 0, w = 0;
    auto rgb = dataSetOf([](SFDicomFile& f) {
        f.setString(0x0028, 0x0004, "CS", "RGB");
        f.setString(0x0028, 0x1050, "DS", "40");
    });
    EXPECT_TRUE(rgb->getDefaultWindow(c, w, 0, 0));
    EXPECT_EQ(c, 128);
    EXPECT_EQ(w, 256);
    auto mono = dataSetOf([](SFDicomFile& f) {
        f.setString(0x0028, 0x0004, "CS", "MONOCHROME2");
        f.setString(0x0028, 0x1050, "DS", "40\\400");
        f.setString(0x0028, 0x1051, "DS", "350\\2000");
    });
    EXPECT_TRUE(mono->getDefaultWindow(c, w, 0, 1));
    EXPECT_EQ(c, 400);
    EXPECT_EQ(w, 2000);
    EXPECT_FALSE(mono->getDefaultWindow(c, w, 0, 2));
    for (const auto& minimum : {std::pair{"0.5", false}, std::pair{"1", true}}) {
        auto f = dataSetOf([&](SFDicomFile& d) {
            d.setString(0x0028, 0x0004, "CS", "MONOCHROME1");
            d.setString(0x0028, 0x1050, "DS", "10");
            d.setString(0x0028, 0x1051, "DS", minimum.first);
        });
        EXPECT_EQ(f->getDefaultWindow(c, w, 0, 0), minimum.second) << minimum.first;
    }
    struct Range {
        const char *low, *high;
        bool ok;
        double centre, width;
    };
    for (const Range& r : {Range{"100", "100", false, 0, 0}, Range{"0", "4095", true, 2047.5, 4095},
                           Range{"10", "10.5", true, 10.25, 1}}) {
        auto f = dataSetOf([&](SFDicomFile& d) {
            d.setString(0x0028, 0x0106, "DS", r.low);
            d.setString(0x0028, 0x0107, "DS", r.high);
        });
        EXPECT_EQ(f->getWindowFromPixelRange(c, w), r.ok) << r.low;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(c, r.centre);
            EXPECT_DOUBLE_EQ(w, r.width);
        }
    }
}

TEST(SFDicomFileDisplayTest, PixelSpacingRules)
{
    double column = 0, row = 0;
    auto imager = dataSetOf([](SFDicomFile& f) {
        f.setString(0x0018, 0x1164, "DS", "0.2\\0.2");
        f.setString(0x0018, 0x1114, "DS", "1.25");
    });
    EXPECT_TRUE(imager->getPixelSpacing(column, row, 0));
    EXPECT_DOUBLE_EQ(row, 0.2);
    imager->setPixelSpacingMode(1);
    EXPECT_TRUE(imager->getPixelSpacing(column, row, 0));
    EXPECT_DOUBLE_EQ(row, 0.16);
    EXPECT_DOUBLE_EQ(column, 0.16);
    imager->setPixelSpacingMode(42);
    EXPECT_EQ(imager->getPixelSpacingMode(), 0);

    auto single = dataSetOf([](SFDicomFile& f) { f.setString(0x0028, 0x0030, "DS", "0.5"); });
    EXPECT_TRUE(single->getPixelSpacing(column, row, 0));
    EXPECT_DOUBLE_EQ(row, 0.5);
    EXPECT_DOUBLE_EQ(column, 0.0);

    for (std::uint16_t units : {std::uint16_t{3}, std::uint16_t{4}}) {
        auto us = dataSetOf([&](SFDicomFile& f) {
            SFElementSet* region = f.findOrAddItem(0x0018, 0x6011, 0, 0, "");
            ASSERT_NE(region, nullptr);
            region->putUInt16(0x0018, 0x6024, "US", units);
            region->putUInt16(0x0018, 0x6026, "US", units);
            const double delta = 0.02;
            region->putValueVR(0x0018, 0x602C, "FD", &delta, sizeof delta);
            region->putValueVR(0x0018, 0x602E, "FD", &delta, sizeof delta);
        });
        EXPECT_EQ(us->getPixelSpacing(column, row, 0), units == 3) << units;
        if (units == 3) {
            EXPECT_DOUBLE_EQ(column, 0.2);
            EXPECT_DOUBLE_EQ(row, 0.2);
        }
    }
}

} // namespace
