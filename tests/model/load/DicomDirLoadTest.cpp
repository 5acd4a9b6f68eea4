// Media opened through their DICOMDIR, also when the medium lies: every
// reference resolves inside the medium, the canary beside it never appears.

#include "MediaLoadSupport.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoList.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class DicomDirLoadTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        makeDicomDir();
    }
    std::string dicomDir() const { return (root / "DICOMDIR").native(); }
};

TEST_F(DicomDirLoadTest, OpensEveryImageOfTheMedium)
{
    for (bool asFolder : {false, true}) {
        LoadOutcome loaded;
        if (asFolder)
            load(loaded, {}, {root.native()});
        else
            load(loaded, {dicomDir()}, {});
        ASSERT_TRUE(loaded.ok) << asFolder;
        ASSERT_EQ(loaded.list.size(), 1u);
        EXPECT_EQ(loaded.list.at(0)->getValue(12, 0), kMediumStudy);
        EXPECT_EQ(loaded.list.at(0)->getSourceKind(), 3);
        EXPECT_EQ(loaded.list.at(0)->getChildCount(), 2);
        EXPECT_EQ(imageCount(loaded.list), 5);
        EXPECT_EQ(loaded.firstStudyUID, kMediumStudy);
    }
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(DicomDirLoadTest, AttachmentsFolderBesideTheDicomDir)
{
    fs::create_directories(root / "OTHER/ATTACH");
    {
        LoadOutcome loaded;
        load(loaded, {dicomDir()}, {});
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.list.at(0)->getAttachFolder(), fs::canonical(root / "OTHER/ATTACH").native() + "/");
        // A folder without the study's attachments leaves it none.
        EXPECT_EQ(loaded.list.at(0)->getAttachList(false), nullptr);
    }
    // The folder's index names the study's files; one naming a file
    // outside the folder is passed over.
    tmp.write("medium/OTHER/ATTACH/index.ini", std::string("[") + kMediumStudy
                                                  + "]\n1=report.pdf\n1:LABEL=Report\n2=../../../outside/CANARY\n");
    tmp.write("medium/OTHER/ATTACH/report.pdf", "%PDF");
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    ASSERT_TRUE(loaded.ok);
    const AttachInfoList* attachments = loaded.list.at(0)->getAttachList(false);
    ASSERT_NE(attachments, nullptr);
    ASSERT_EQ(attachments->getCount(), 1);
    EXPECT_EQ(attachments->at(0)->getValue(1, 0), "report");
    EXPECT_EQ(attachments->at(0)->getValue(2, 0), "Report");
    EXPECT_EQ(attachments->at(0)->getValue(7, 0), "4");
}

TEST_F(DicomDirLoadTest, UnreadableDicomDirGivesItsMessage)
{
    tmp.write("medium/DICOMDIR", "garbage");
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    EXPECT_FALSE(loaded.ok);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0], "Failed to read DICOMDIR");
}

TEST_F(DicomDirLoadTest, HostileMediaReferencesOutsideTheMediumArePassedOver)
{
    fs::create_symlink(canary / "CANARY", root / "DICOM/ST000/SE000/LINK");
    fs::create_symlink(canary, root / "DICOM/OUT");
    const std::string absolute = (canary / "CANARY").native();
    const char* references[] = {
        "..\\outside\\CANARY",
        "DICOM\\..\\..\\outside\\CANARY",
        "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\",
        absolute.c_str(),
        "DICOM\\ST000\\SE000\\LINK",
        "DICOM\\OUT\\CANARY",
        "C:\\outside\\CANARY",
    };
    const fs::path original = tmp / "DICOMDIR.original";
    fs::copy_file(dicomDir(), original);
    for (const char* reference : references) {
        fs::copy_file(original, dicomDir(), fs::copy_options::overwrite_existing);
        // The first image record of each series points out of the medium.
        ASSERT_TRUE(script("refs '" + dicomDir() + "' '" + reference + "' - - '" + reference + "'"));
        LoadOutcome loaded;
        load(loaded, {dicomDir()}, {});
        ASSERT_TRUE(loaded.ok) << reference;
        EXPECT_FALSE(holdsCanary(loaded.list)) << reference;
        EXPECT_EQ(imageCount(loaded.list), 3) << reference;
    }
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(DicomDirLoadTest, HostileMediaNamesLowerCasedWithVersions)
{
    // As an ISO 9660 disc shows its names without Rock Ridge: lower case
    // with ";1" on every file.
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        paths.push_back(it->path());
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
    for (const auto& p : paths) {
        std::string name = p.filename().native();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (fs::is_regular_file(p))
            name += ";1";
        fs::rename(p, p.parent_path() / name);
    }
    ASSERT_TRUE(fs::exists(root / "dicomdir;1"));
    for (bool asFolder : {false, true}) {
        LoadOutcome loaded;
        if (asFolder)
            load(loaded, {}, {root.native()});
        else
            load(loaded, {(root / "dicomdir;1").native()}, {});
        ASSERT_TRUE(loaded.ok) << asFolder;
        EXPECT_EQ(imageCount(loaded.list), 5);
    }
}

TEST_F(DicomDirLoadTest, HostileMediaMissingFilesArePassedOver)
{
    fs::remove(root / "DICOM/ST000/SE000/IM001");
    fs::remove(root / "DICOM/ST000/SE001/IM000");
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(imageCount(loaded.list), 3);
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(DicomDirLoadTest, HostileMediaNoImageResolvesGivesNoImage)
{
    fs::remove_all(root / "DICOM");
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    EXPECT_FALSE(loaded.ok);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0], "No image exist");
}

TEST_F(DicomDirLoadTest, HostileMediaRecordOffsetsAreNotFollowed)
{
    const fs::path original = tmp / "DICOMDIR.original";
    fs::copy_file(dicomDir(), original);
    for (const char* mode : {"self", "back", "past", "item"}) {
        fs::copy_file(original, dicomDir(), fs::copy_options::overwrite_existing);
        ASSERT_TRUE(script("offsets '" + dicomDir() + "' " + mode));
        LoadOutcome loaded;
        load(loaded, {dicomDir()}, {});
        ASSERT_TRUE(loaded.ok) << mode;
        EXPECT_EQ(imageCount(loaded.list), 5) << mode;
        EXPECT_EQ(loaded.list.at(0)->getChildCount(), 2) << mode;
    }
}

TEST_F(DicomDirLoadTest, HostileMediaManyRecordsNamingOneFileReadItOnce)
{
    ASSERT_TRUE(script("many '" + dicomDir() + "' 100000 'DICOM\\ST000\\SE000\\IM000'"));
    const auto start = std::chrono::steady_clock::now();
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(imageCount(loaded.list), 1);
    // Generous: the bound is a linear walk, not a timing target.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST_F(DicomDirLoadTest, HostileMediaFifoAndDeviceAreNotOpened)
{
    ASSERT_EQ(::mkfifo((root / "DICOM/ST000/SE000/FIFO").c_str(), 0600), 0);
    const bool device = ::mknod((root / "DICOM/ST000/SE001/DEV").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    ASSERT_TRUE(script("refs '" + dicomDir() + "' 'DICOM\\ST000\\SE000\\FIFO' - - '"
                       + (device ? "DICOM\\ST000\\SE001\\DEV" : "-") + "'"));
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(imageCount(loaded.list), device ? 3 : 4);
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(DicomDirLoadTest, UnreadableReferencedFileEndsTheLoad)
{
    ASSERT_TRUE(script("text '" + (root / "DICOM/ST000/SE001/IM000").native() + "'"));
    LoadOutcome loaded;
    load(loaded, {dicomDir()}, {});
    EXPECT_FALSE(loaded.ok);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0].rfind(fs::canonical(root / "DICOM/ST000/SE001/IM000").native() + "\n", 0), 0u)
        << context.texts[0];
    // The studies built before stay in the list.
    EXPECT_EQ(imageCount(loaded.list), 3);
}

TEST_F(DicomDirLoadTest, DicomDirGivenAsAFileIsNoImage)
{
    fs::copy_file(dicomDir(), root / "DIR.dcm");
    LoadOutcome loaded;
    load(loaded, {(root / "DIR.dcm").native()}, {});
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(imageCount(loaded.list), 0);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0], "No image exist");
}

} // namespace
