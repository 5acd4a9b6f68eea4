// Attributes whose VR is "US or SS" in implicit-VR files made by pydicom:
// they read with pydicom's VR and value whether Pixel Representation comes
// before or after them, in items with the enclosing set's or their own, and
// writing the file back in implicit or explicit VR keeps the values.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/SFAmbiguousVR.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFVR.h"
#include "dicom/SyntaxInfo.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

namespace fs = std::filesystem;

const std::set<std::uint32_t> kTags{0x00189810, 0x00280106, 0x00280107, 0x00280108, 0x00280109, 0x00280120,
                                    0x00280121, 0x00409211, 0x00409216, 0x00603004, 0x00603006};

std::string vrLetters(std::uint16_t vr)
{
    return {static_cast<char>(vr & 0xFF), static_cast<char>(vr >> 8)};
}

// The lines of signed_values.py's dump, from our reading.
void dump(const SFElementSet& set, const std::string& path, std::string& out)
{
    char tag[16];
    for (const auto& g : set.getGroups())
        for (const auto& e : g->getElements()) {
            std::snprintf(tag, sizeof tag, "%04X%04X", unsigned{e->group}, unsigned{e->element});
            if (const auto* sq = dynamic_cast<const SFElementSQ*>(e.get())) {
                for (int i = 0; i < sq->getItemCount(); ++i)
                    dump(*sq->getItem(i), path + "/" + tag + "." + std::to_string(i), out);
            } else if (kTags.count(std::uint32_t{e->group} << 16 | e->element)) {
                out += path + " " + tag + " " + vrLetters(e->vr) + " " + std::to_string(e->getInt(0)) + "\n";
            }
        }
}

class AmbiguousVRPeerTest : public TempDirTest {
protected:
    static void SetUpTestSuite() { util::initMessageTable("en"); }

    static std::string pydicomDump(const fs::path& file)
    {
        int status = 0;
        std::string out = runCommand(
            "/usr/bin/python3 " + scriptPath("signed_values.py").string() + " dump " + file.string(), &status);
        EXPECT_EQ(status, 0) << file;
        return out;
    }
    SFDicomFile::Ptr load(const fs::path& path)
    {
        SFDicomFile::Ptr f = SFDicomFile::create(&builtInDictionary());
        EXPECT_TRUE(f->loadFile(path, false, {}, nullptr, nullptr)) << path << ": " << f->getLastError();
        return f;
    }
};

TEST_F(AmbiguousVRPeerTest, ImplicitFilesReadAndWriteBackAsPydicomReadsThem)
{
    int status = 0;
    runCommand("/usr/bin/python3 " + scriptPath("signed_values.py").string() + " make " + tmp.path().string(), &status);
    ASSERT_EQ(status, 0);
    for (const char* name : {"signed", "unsigned"}) {
        SCOPED_TRACE(name);
        const fs::path source = tmp / (std::string(name) + ".dcm");
        const std::string expected = pydicomDump(source);
        ASSERT_FALSE(expected.empty());
        SFDicomFile::Ptr file = load(source);
        std::string ours;
        dump(*file, "-", ours);
        EXPECT_EQ(ours, expected);

        for (int kind : {SyntaxInfo::kImplicitLittle, SyntaxInfo::kExplicitLittle}) {
            SCOPED_TRACE(kind);
            file->setTransferSyntax(kind, SyntaxInfo::kNone);
            const fs::path written = tmp / "written.dcm";
            ASSERT_TRUE(file->save(written, false));
            EXPECT_EQ(pydicomDump(written), expected);
            std::string again;
            dump(*load(written), "-", again);
            EXPECT_EQ(again, expected);
        }
    }
}

TEST(AmbiguousVRTest, RulesOfTheImplicitSyntax)
{
    struct Case {
        std::uint16_t group, element;
        int pixelRepresentation;
        std::uint16_t made, resolved;
    };
    for (const Case& c : std::vector<Case>{
             {0x0028, 0x0120, 1, SFVR::US, SFVR::SS},
             {0x0028, 0x0120, 0, SFVR::US, SFVR::US},
             {0x0028, 0x0120, 0, SFVR::SS, SFVR::US},
             {0x0028, 0x0106, 1, SFVR::US, SFVR::SS},
             {0x0060, 0x3004, 1, SFVR::US, SFVR::SS},
             {0x0028, 0x3002, 1, SFVR::US, SFVR::US},  // LUT Descriptor: its first value is a count
             {0x0028, 0x1101, 1, SFVR::US, SFVR::US},
             {0x0028, 0x0010, 1, SFVR::US, SFVR::US},  // Rows is no choice
             {0x0028, 0x0120, 1, SFVR::UN, SFVR::UN},  // an element of another class keeps its VR
             {0x7FE0, 0x0010, 0, SFVR::OB, SFVR::OW},
             {0x6002, 0x3000, 0, SFVR::OB, SFVR::OW},
             {0x6001, 0x3000, 0, SFVR::OB, SFVR::OB},  // a private group
             {0x5400, 0x1010, 0, SFVR::OB, SFVR::OW},
             {0x0042, 0x0011, 0, SFVR::OB, SFVR::OB},
         }) {
        EXPECT_EQ(SFAmbiguousVR::resolve(c.group, c.element, c.pixelRepresentation, c.made), c.resolved)
            << std::hex << c.group << "," << c.element << " " << vrLetters(c.made);
    }
}

} // namespace
