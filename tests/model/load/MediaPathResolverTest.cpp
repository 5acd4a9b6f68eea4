// References read from a medium resolve inside the medium's root only,
// whatever the medium's letter case, ";1" versions or symlinks.

#include "TempDir.h"
#include "model/load/MediaPathResolver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class MediaPathResolverTest : public TempDirTest {
protected:
    void SetUp() override
    {
        root = tmp / "medium";
        tmp.write("medium/DICOM/ST000/SE000/IM000", "a");
        tmp.write("medium/dicom2/st000/im000;1", "b");
        tmp.write("medium/DICOMDIR;1", "c");
        tmp.write("medium/Mixed/File.dcm", "d");
        tmp.write("medium/Mixed/FILE.DCM", "e");
        tmp.write("medium/NOEXT.;1", "f");
        tmp.write("outside/canary.dcm", "canary");
        fs::create_symlink(tmp / "outside/canary.dcm", root / "DICOM/link_out");
        fs::create_symlink(tmp / "outside", root / "DICOM/dir_out");
        fs::create_symlink("ST000/SE000/IM000", root / "DICOM/link_in");
        fs::create_symlink(root, root / "DICOM/loop");
    }
    fs::path root;
};

TEST_F(MediaPathResolverTest, FindsReferencesInsideTheRoot)
{
    MediaPathResolver resolver(root);
    struct Case {
        const char* reference;
        const char* expected; // relative to the root
    } cases[] = {
        {"DICOM\\ST000\\SE000\\IM000", "DICOM/ST000/SE000/IM000"},
        {"DICOM/ST000/SE000/IM000", "DICOM/ST000/SE000/IM000"},
        {"dicom\\st000\\se000\\im000", "DICOM/ST000/SE000/IM000"},
        {"DICOM\\ST000\\SE000\\IM000;1", "DICOM/ST000/SE000/IM000"},
        {"DICOM2\\ST000\\IM000", "dicom2/st000/im000;1"},
        {"DICOMDIR", "DICOMDIR;1"},
        {"dicomdir", "DICOMDIR;1"},
        {"NOEXT", "NOEXT.;1"},
        {".\\DICOM\\\\ST000\\SE000\\IM000", "DICOM/ST000/SE000/IM000"},
        // exact name first, then the first in byte order
        {"Mixed\\File.dcm", "Mixed/File.dcm"},
        {"mixed\\file.dcm", "Mixed/FILE.DCM"},
        // a symlink that stays inside the medium
        {"DICOM\\link_in", "DICOM/ST000/SE000/IM000"},
        {"DICOM\\loop\\DICOM\\ST000\\SE000\\IM000", "DICOM/ST000/SE000/IM000"},
    };
    for (const auto& c : cases) {
        auto result = resolver.resolve(c.reference);
        ASSERT_TRUE(result.found()) << c.reference << ": " << result.reason;
        EXPECT_EQ(result.path, fs::canonical(root / c.expected)) << c.reference;
    }
}

TEST_F(MediaPathResolverTest, RefusesReferencesThatLeaveTheRoot)
{
    MediaPathResolver resolver(root);
    const std::string absolute = (tmp / "outside/canary.dcm").native();
    const char* refused[] = {
        "..\\outside\\canary.dcm",
        "DICOM\\..\\..\\outside\\canary.dcm",
        "DICOM/../DICOMDIR",
        absolute.c_str(),
        "\\outside\\canary.dcm",
        "\\\\server\\share\\canary.dcm",
        "C:\\outside\\canary.dcm",
        "c:canary.dcm",
        "DICOM\\link_out",
        "dicom\\LINK_OUT",
        "DICOM\\dir_out\\canary.dcm",
        "DICOM\\loop",
        "",
        "\\",
        ".",
    };
    for (const char* reference : refused) {
        auto result = resolver.resolve(reference);
        EXPECT_EQ(result.status, MediaPathResolver::Status::Refused) << reference << " -> " << result.path;
        EXPECT_FALSE(result.reason.empty()) << reference;
    }
    std::string withNul("DICOM\0x", 7);
    EXPECT_EQ(resolver.resolve(withNul).status, MediaPathResolver::Status::Refused);
    EXPECT_EQ(resolver.resolve(std::string(5000, 'a')).status, MediaPathResolver::Status::Refused);
}

TEST_F(MediaPathResolverTest, MissingFilesAreMissing)
{
    MediaPathResolver resolver(root);
    for (const char* reference : {"DICOM\\ST000\\SE000\\IM001", "NOPE\\IM000", "DICOM\\ST000\\SE000\\IM000\\X"}) {
        auto result = resolver.resolve(reference);
        EXPECT_EQ(result.status, MediaPathResolver::Status::Missing) << reference;
    }
    fs::create_symlink(root / "nowhere", root / "dangling");
    EXPECT_EQ(resolver.resolve("dangling").status, MediaPathResolver::Status::Missing);
    EXPECT_FALSE(MediaPathResolver(tmp / "no-such-medium").resolve("DICOMDIR").found());
}

TEST_F(MediaPathResolverTest, RootGivenThroughASymlink)
{
    fs::create_symlink(root, tmp / "mnt");
    MediaPathResolver resolver(tmp / "mnt");
    auto result = resolver.resolve("dicom\\st000\\se000\\im000");
    ASSERT_TRUE(result.found()) << result.reason;
    EXPECT_EQ(result.path, fs::canonical(root / "DICOM/ST000/SE000/IM000"));
    EXPECT_EQ(resolver.resolve("DICOM\\link_out").status, MediaPathResolver::Status::Refused);
}

TEST_F(MediaPathResolverTest, LookUpIsNotConfined)
{
    auto absolute = MediaPathResolver::lookUp((tmp / "OUTSIDE/CANARY.DCM").native(), root);
    ASSERT_TRUE(absolute.found()) << absolute.reason;
    EXPECT_EQ(absolute.path, tmp / "outside/canary.dcm");
    auto relative = MediaPathResolver::lookUp("..\\..\\outside\\Canary.dcm", root / "DICOM");
    ASSERT_TRUE(relative.found()) << relative.reason;
    EXPECT_EQ(fs::canonical(relative.path), fs::canonical(tmp / "outside/canary.dcm"));
    EXPECT_EQ(MediaPathResolver::lookUp("ST000\\SE000\\im000;1", root / "DICOM").path,
              root / "DICOM/ST000/SE000/IM000");
    EXPECT_FALSE(MediaPathResolver::lookUp("missing.dcm", root).found());
}

TEST(MediaNames, IgnoreCaseAndVersion)
{
    EXPECT_TRUE(MediaPathResolver::isMediaName("DICOMDIR", "DICOMDIR"));
    EXPECT_TRUE(MediaPathResolver::isMediaName("dicomdir", "DICOMDIR"));
    EXPECT_TRUE(MediaPathResolver::isMediaName("DICOMDIR;1", "DICOMDIR"));
    EXPECT_TRUE(MediaPathResolver::isMediaName("INDEX.QXX;1", "index.qxx"));
    EXPECT_FALSE(MediaPathResolver::isMediaName("DICOMDIR2", "DICOMDIR"));
    EXPECT_FALSE(MediaPathResolver::isMediaName("DICOMDIR;2", "DICOMDIR"));
    EXPECT_TRUE(MediaPathResolver::hasMediaExtension("LIST.TGT", ".tgt"));
    EXPECT_TRUE(MediaPathResolver::hasMediaExtension("list.tgt;1", ".tgt"));
    EXPECT_FALSE(MediaPathResolver::hasMediaExtension(".tgt", ".tgt"));
    EXPECT_FALSE(MediaPathResolver::hasMediaExtension("list.tgtx", ".tgt"));
}

} // namespace
