// Files and folders opened directly: folder scans in name order over
// regular files only, the skip question for unreadable files, duplicates,
// the UID filter and the annotation files beside an image.

#include "MediaLoadSupport.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FolderLoadTest : public MediaTest {
protected:
    void run(LoadOutcome& out, const std::vector<fs::path>& files, const std::vector<fs::path>& folders,
             const std::vector<std::string>* filter = nullptr)
    {
        std::vector<std::string> fileTexts, folderTexts;
        for (const auto& f : files)
            fileTexts.push_back(f.native());
        for (const auto& f : folders)
            folderTexts.push_back(f.native());
        load(out, fileTexts, folderTexts, filter);
    }
    fs::path image(int series, int index) const
    {
        return root / "DICOM/ST000" / ("SE00" + std::to_string(series)) / ("IM00" + std::to_string(index));
    }
    fs::path text(const char* relative) const
    {
        fs::path p = root / relative;
        EXPECT_TRUE(script("text '" + p.native() + "'"));
        return p;
    }
    static constexpr int kYes = IAppContext::kAnswerYes;
    static constexpr int kNo = IAppContext::kAnswerNo;
};

TEST_F(FolderLoadTest, MediumFolderWithoutDicomDirReadsItsDicomFolder)
{
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.list.size(), 1u);
    EXPECT_EQ(r.list.at(0)->getValue(12, 0), kMediumStudy);
    EXPECT_EQ(imageCount(r.list), 5);
    EXPECT_EQ(r.opened, std::vector<std::string>{root.native()});
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(FolderLoadTest, FolderWithoutDicomFolderHasNoImage)
{
    fs::create_directories(tmp / "empty/sub");
    LoadOutcome r;
    run(r, {}, {tmp / "empty"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(context.texts, std::vector<std::string>{"No image exist"});
}

TEST_F(FolderLoadTest, HostileMediaLinksAndSpecialFilesInTheDicomFolder)
{
    const fs::path folder = root / "DICOM/ST000/SE000";
    fs::create_symlink(canary / "CANARY", folder / "LINKFILE");
    fs::create_symlink(canary, folder / "LINKDIR");
    fs::create_symlink("..", folder / "LOOP");
    fs::create_symlink(root / "DICOM", root / "DICOM/ST000/SE001/LOOP2");
    fs::create_symlink("IM000", folder / "INSIDE");  // a link inside: the same object, dropped as a duplicate
    ASSERT_EQ(::mkfifo((folder / "FIFO").c_str(), 0600), 0);
    ::mknod((folder / "DEV").c_str(), S_IFCHR | 0600, makedev(1, 5));
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(holdsCanary(r.list));
    EXPECT_EQ(imageCount(r.list), 5);
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(FolderLoadTest, HostileMediaFoldersNestedDeep)
{
    fs::path deep = root / "DICOM";
    for (int i = 0; i < 1000; ++i)
        deep /= "d";
    fs::create_directories(deep);
    fs::copy_file(image(0, 0), deep / "IM");
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(imageCount(r.list), 5);
}

TEST_F(FolderLoadTest, HostileMediaSparseHugeFileIsNotReadIntoMemory)
{
    const fs::path huge = root / "DICOM/ST000/SE000/IM999";
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0);
    ::close(fd);
    context.answers = {kNo};
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(imageCount(r.list), 5);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_NE(context.texts[0].find(huge.native()), std::string::npos) << context.texts[0];
}

TEST_F(FolderLoadTest, TextFileBesideTheImagesRaisesTheSkipQuestion)
{
    const fs::path notes = text("DICOM/ST000/SE000/NOTES.txt");
    context.answers = {kNo};
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(imageCount(r.list), 5);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_NE(context.texts[0].find(notes.native() + "\n"), std::string::npos) << context.texts[0];
    EXPECT_NE(context.texts[0].find("Do you want to skip error after"), std::string::npos) << context.texts[0];
}

TEST_F(FolderLoadTest, SkipAnswersAndCancel)
{
    const fs::path bad1 = text("BAD1"), bad2 = text("BAD2");
    struct Case {
        std::vector<int> answers;
        std::vector<int> cancelRuns;
        bool ok;
        std::size_t questions;
        int images;
    } cases[] = {
        {{kYes}, {}, true, 1, 2},         // Yes: the later unreadable file goes without a question
        {{kNo, kNo}, {}, true, 2, 2},     // No: asked again for the next one
        {{}, {}, false, 1, 0},            // Cancel ends the load
        {{kNo}, {1}, false, 1, 0},        // a cancel after a skipped file ends the load, not asked again
    };
    for (const auto& c : cases) {
        context.answers = {c.answers.begin(), c.answers.end()};
        context.cancelRuns = c.cancelRuns;
        context.texts.clear();
        context.runs = 0;
        LoadOutcome r;
        run(r, {bad1, image(0, 0), bad2, image(0, 1)}, {});
        EXPECT_EQ(r.ok, c.ok) << c.questions;
        EXPECT_EQ(context.texts.size(), c.questions) << c.ok;
        EXPECT_EQ(imageCount(r.list), c.images) << c.ok;
    }
}

TEST_F(FolderLoadTest, FirstFileOfADuplicateWinsAndSideFilesAreNeverRead)
{
    fs::copy_file(image(0, 1), root / "DICOM/ST000/SE000/IM001B");
    tmp.write("medium/DICOM/ST000/SE000/IM000.at5", "annotations");
    tmp.write("medium/DICOM/ST000/SE000/X.TAG", "tag");
    tmp.write("medium/DICOM/ST000/SE000/x.lut", "lut");
    LoadOutcome r;
    run(r, {}, {root});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(context.texts.empty());
    EXPECT_EQ(imageCount(r.list), 5);
    bool annotated = false;
    for (StudyInfo* study : r.list.studies())
        for (int i = 0; i < study->getChildCount(); ++i)
            for (int j = 0; j < study->getSeries(i)->getImageCount(); ++j) {
                const ImageInfo* im = study->getSeries(i)->getImage(j);
                EXPECT_FALSE(im->getDicomPath().ends_with("IM001B")) << im->getDicomPath();
                if (im->getDicomPath().ends_with("SE000/IM000")) {
                    EXPECT_EQ(im->getAnnotationPath(), (root / "DICOM/ST000/SE000/IM000.at5").native());
                    annotated = true;
                }
            }
    EXPECT_TRUE(annotated);
}

TEST_F(FolderLoadTest, StudyUidFilter)
{
    const std::vector<std::string> other{"1.2.3"}, own{kMediumStudy};
    LoadOutcome dropped;
    run(dropped, {image(0, 0)}, {}, &other);
    EXPECT_FALSE(dropped.ok);
    EXPECT_EQ(context.texts, std::vector<std::string>{"No image exist"});
    LoadOutcome kept;
    run(kept, {image(0, 0), canary / "CANARY"}, {}, &own);
    ASSERT_TRUE(kept.ok);
    ASSERT_EQ(kept.list.size(), 1u);
    EXPECT_EQ(kept.list.at(0)->getValue(12, 0), kMediumStudy);
}

TEST_F(FolderLoadTest, StudyFolderTakesOnlyItsOwnStudy)
{
    fs::copy_file(canary / "CANARY", root / "DICOM/ST000/SE000/OTHER");
    StudyInfo study(3);
    study.setValue(12, kMediumStudy);
    DicomFileLoadUtil loader;
    ASSERT_TRUE(loader.loadStudyFolder(study, (root / "DICOM").native()));
    int images = 0;
    for (int i = 0; i < study.getChildCount(); ++i)
        images += study.getSeries(i)->getImageCount();
    EXPECT_EQ(images, 5);
    EXPECT_EQ(study.getChildCount(), 2);
}

} // namespace

namespace {

TEST_F(FolderLoadTest, ReadingListBesideTheMediumMarksReadImages)
{
    tmp.write("QXVindraS_ReadingInfo.lst", "[P44]\n1.2.826.0.1.3680043.10.44.3.0.1=1\n1.2.826.0.1.3680043.10.44.3.1.0=0\n");
    for (bool option : {true, false}) {
        DicomFileLoadUtil loader;
        loader.setReadingFlagOption(option);
        loader.addFolder(root.native());
        LoadOutcome out;
        ASSERT_TRUE(loader.loadStudies(out.list, out.opened));
        int read = 0;
        for (StudyInfo* study : out.list.studies())
            for (int i = 0; i < study->getChildCount(); ++i)
                for (int j = 0; j < study->getSeries(i)->getImageCount(); ++j) {
                    const ImageInfo* im = study->getSeries(i)->getImage(j);
                    if (im->getAttr(59) == "complete") {
                        EXPECT_EQ(im->getAttr(0), "1.2.826.0.1.3680043.10.44.3.0.1");
                        ++read;
                    }
                }
        EXPECT_EQ(read, option ? 1 : 0);
    }
}

} // namespace

namespace {

// Every image record of the list in order, with its series and file.
std::vector<std::string> recordsOf(const StudyInfoList& list)
{
    std::vector<std::string> out;
    for (const StudyInfo* study : list.studies())
        for (int s = 0; s < study->getChildCount(); ++s)
            for (const ImageInfo* image : study->getSeries(s)->getImageList())
                out.push_back(study->getValue(12, 0) + " " + study->getSeries(s)->getValue(0, 0) + " "
                              + image->getAttr(ImageAttr::SopInstanceUid) + " " + image->getDicomPath());
    return out;
}

class ParallelLoadTest : public FolderLoadTest {
protected:
    // The folder loaded with that many reading threads; the texts shown.
    std::vector<std::string> loadWith(int threads, const fs::path& folder, std::deque<int> answers,
                                      std::vector<std::string>& texts)
    {
        context.answers = std::move(answers);
        context.texts.clear();
        DicomFileLoadUtil loader;
        loader.setFileThreads(threads);
        loader.addFile(folder.native() + "/IM0003");  // read before the folder: passed over there
        loader.addFolder(folder.native());
        LoadOutcome out;
        out.ok = loader.loadStudies(out.list, out.opened);
        texts = context.texts;
        std::vector<std::string> records = recordsOf(out.list);
        records.push_back(out.ok ? "ok" : "failed");
        return records;
    }
};

TEST_F(ParallelLoadTest, RecordsAreThoseOfTheSerialRun)
{
    const fs::path folder = tmp / "spread";
    ASSERT_TRUE(script("spread '" + folder.native() + "' 90"));
    ASSERT_TRUE(script("text '" + (folder / "IM0040").native() + "'"));
    ASSERT_TRUE(script("text '" + (folder / "IM0090").native() + "'"));
    // No to the first unreadable file, Yes to the next; then Cancel at the
    // first one.
    for (const std::deque<int>& answers : {std::deque<int>{kNo, kYes}, std::deque<int>{}}) {
        std::vector<std::string> serialTexts;
        const auto serial = loadWith(1, folder, answers, serialTexts);
        ASSERT_GT(serial.size(), 1u);
        for (int threads : {2, 4, 8}) {
            std::vector<std::string> texts;
            EXPECT_EQ(loadWith(threads, folder, answers, texts), serial) << threads;
            EXPECT_EQ(texts, serialTexts) << threads;
        }
    }
}

} // namespace
