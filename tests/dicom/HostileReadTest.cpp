// Hostile files cost no more than their size: sequences nested far past the
// depth limit, in implicit and explicit VR, with and without a problem list,
// and a long native pixel value of tiny frames are read or refused quickly
// and in little memory, measured in a child process. The problem list stays
// bounded whatever the stream holds.
#include "TestSource.h"
#include "DicomTestSupport.h"
#include "MeasuredChild.h"
#include "TempDir.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFError.h"
#include "util/Logger.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 2.0;       // the aim is a fraction of that; the machine may be loaded
constexpr long kExtraKiB = 64 * 1024;  // 64 MB

fs::path hostileFixture(const char* name)
{
    return fs::path(testSourceDir()) / "tests/dicom/data/hostile" / name;
}

// Preamble, "DICM" and a meta group naming the syntax.
std::string part10(const std::string& syntax)
{
    std::string uid = syntax;
    if (uid.size() % 2)
        uid += '\0';
    const std::string sopClass("1.2.840.10008.5.1.4.1.1.7\0", 26);
    DicomBytes elements;
    elements.longElement(0x0002, 0x0001, "OB", std::string("\x00\x01", 2))
        .shortElement(0x0002, 0x0002, "UI", sopClass)
        .shortElement(0x0002, 0x0010, "UI", uid);
    DicomBytes meta;
    meta.shortElement(0x0002, 0x0000, "UL", DicomBytes().u32(static_cast<std::uint32_t>(elements.size())).str())
        .raw(elements.str());
    return std::string(128, '\0') + "DICM" + meta.str();
}

// Referenced Series Sequences of undefined length, each holding one item of
// undefined length that holds the next, depth levels deep, all closed.
std::string nestedSequences(bool explicitVR, int depth, std::uint16_t group, std::uint16_t element)
{
    DicomBytes open;
    open.tag(group, element);
    if (explicitVR)
        open.raw(group % 2 ? "UN" : "SQ").u16(0);
    open.u32(0xFFFFFFFF).tag(0xFFFE, 0xE000).u32(0xFFFFFFFF);
    const std::string close = DicomBytes().tag(0xFFFE, 0xE00D).u32(0).tag(0xFFFE, 0xE0DD).u32(0).str();
    std::string out;
    out.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i)
        out += open.str();
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

std::string gunzip(const fs::path& file)
{
    int status = 0;
    std::string bytes = runCommand("gzip -dc " + file.string(), &status);
    EXPECT_EQ(status, 0);
    return bytes;
}

// Argument of the measured child: "<file> <1: with a problem list> <1: pixels left in the file>".
struct ChildRead {
    std::string file;
    bool withErrors = false;
    bool defer = false;
};

// Run only as the measured child of the tests below.
TEST(HostileReadChild, Read)
{
    const char* argument = measuredChildArgument();
    if (!argument) {
        GTEST_SKIP() << "the child of the hostile-read tests";
    }
    std::istringstream in(argument);
    ChildRead read;
    in >> read.file >> read.withErrors >> read.defer;
    util::initMessageTable("en");
    CTagDic& dictionary = builtInDictionary();
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    SFErrorList errors;

    MeasuredRun run;
    const bool ok = file->loadFile(read.file, read.defer, "", nullptr, read.withErrors ? &errors : nullptr);
    int frames = 0;
    if (auto* pixels = dynamic_cast<SFElementOBOW*>(file->find(0x7FE0, 0x0010)))
        frames = pixels->getFrameCount();
    run.report(std::string(ok ? "read" : "refused") + " problems=" + std::to_string(errors.size()) +
               " frames=" + std::to_string(frames));
}

class HostileReadTest : public TempDirTest {
protected:
    // Reads the file in a child, with and without a problem list; the
    // outcomes in that order.
    std::vector<std::string> readInChild(const fs::path& file, bool defer = false)
    {
        std::vector<std::string> outcomes;
        for (bool withErrors : {false, true}) {
            const std::string argument =
                file.string() + " " + (withErrors ? "1" : "0") + " " + (defer ? "1" : "0");
            const ChildUsage usage = runMeasuredChild("HostileReadChild.Read", argument);
            EXPECT_TRUE(usage.ran) << file;
            EXPECT_LT(usage.seconds, kSeconds) << file << " with problem list " << withErrors;
            if (memoryBoundsApply()) {
                EXPECT_LT(usage.extraKiB, kExtraKiB) << file << " with problem list " << withErrors;
            }
            outcomes.push_back(usage.outcome);
        }
        return outcomes;
    }
};

TEST_F(HostileReadTest, DeepImplicitSequencesOfTheFixtureAreRefusedCheaply)
{
    const fs::path file = tmp.write("deep_sq_undef_implicit.dcm", gunzip(hostileFixture("deep_sq_undef_implicit.dcm.gz")));
    ASSERT_GT(fs::file_size(file), 3'000'000u);
    for (const std::string& outcome : readInChild(file))
        EXPECT_TRUE(outcome.starts_with("refused")) << outcome;
}

// Sequences nested 100,000 deep in each form a reader meets them: implicit VR
// with a dictionary sequence and with a private (unknown) one, explicit VR
// with SQ and with UN. None takes the reader past the depth limit, and no
// enclosing level reads the nested bytes again in another form.
TEST_F(HostileReadTest, SequencesNested100000DeepInEachForm)
{
    struct Shape {
        const char* name;
        bool explicitVR;
        std::uint16_t group, element;
        bool refused;  // false: read or refused, as long as it is cheap
    } shapes[] = {
        {"implicit_sq", false, 0x0008, 0x1115, true},
        {"implicit_private", false, 0x0009, 0x1010, true},
        {"explicit_sq", true, 0x0008, 0x1115, true},
        // Explicit-VR items inside a UN value are first read as implicit VR,
        // where their bytes make other elements.
        {"explicit_un", true, 0x0009, 0x1010, false},
    };
    for (const Shape& s : shapes) {
        const std::string syntax = s.explicitVR ? "1.2.840.10008.1.2.1" : "1.2.840.10008.1.2";
        const fs::path file = tmp.write(std::string(s.name) + ".dcm",
                                        part10(syntax) + nestedSequences(s.explicitVR, 100'000, s.group, s.element));
        for (const std::string& outcome : readInChild(file))
            EXPECT_TRUE(!s.refused || outcome.starts_with("refused")) << s.name << ": " << outcome;
    }
}

// A long native value of tiny frames in a file that declares one frame: two
// frame records (the frame and the bytes past it), not one per 256 bytes.
TEST_F(HostileReadTest, LongPixelValueOfTinyFramesKeepsTheDeclaredFrames)
{
    DicomBytes set;
    set.shortElement(0x0028, 0x0008, "IS", "1 ")
        .shortElement(0x0028, 0x0010, "US", DicomBytes().u16(16).str())
        .shortElement(0x0028, 0x0011, "US", DicomBytes().u16(16).str())
        .shortElement(0x0028, 0x0100, "US", DicomBytes().u16(8).str())
        .longHeader(0x7FE0, 0x0010, "OB", 0x80000000u);
    const fs::path file = tmp.write("long_pixels.dcm", part10("1.2.840.10008.1.2.1") + set.str());
    fs::resize_file(file, fs::file_size(file) + 0x80000000u);  // sparse: 2 GiB of pixel data
    for (const std::string& outcome : readInChild(file, true))
        EXPECT_TRUE(outcome.starts_with("read") && outcome.ends_with("frames=2")) << outcome;
}

TEST(SFErrorListBound, KeepsTheFirstThousandThenOneSummary)
{
    SFErrorList errors;
    for (int i = 0; i < 2500; ++i)
        errors.append(i == 1700 ? Logger::kError : Logger::kWarning, 0x0008, static_cast<std::uint16_t>(i), i, i + 1,
                      i < 2000 ? SFErrorCode::LengthPastEnd : SFErrorCode::DuplicateElement, "problem " + std::to_string(i));
    ASSERT_EQ(errors.size(), SFErrorList::kMaxRecords + 1);
    EXPECT_EQ(errors.dropped(), 1500u);
    EXPECT_EQ(errors[999].message, "problem 999");
    const SFError& summary = errors[SFErrorList::kMaxRecords];
    EXPECT_EQ(summary.message, "and 1500 more");
    EXPECT_EQ(summary.level, Logger::kError);  // the worst of those summed up
    EXPECT_EQ(summary.offset, 1000);
    EXPECT_EQ(summary.end, 2500);
    EXPECT_TRUE(errors.contains(SFErrorCode::DuplicateElement));  // only among those summed up
    EXPECT_FALSE(errors.contains(SFErrorCode::OddLength));
    errors.clear();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(errors.contains(SFErrorCode::DuplicateElement));
    errors.append(Logger::kWarning, 0x0008, 0x0001, 0, 1, SFErrorCode::OddLength, "again");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.dropped(), 0u);
}

} // namespace
