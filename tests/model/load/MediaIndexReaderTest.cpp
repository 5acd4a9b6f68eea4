// The media index reader on media written by an independent writer (in
// CP932 and UTF-8): layouts, side folders, the ".dcm" probe, series runs,
// frames, the lock, and lying index lines that must never reach a file
// outside the medium.

#include "MediaLoadSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/load/MediaIndexReader.h"
#include "util/Language.h"
#include "util/VMkReadException.h"
#include "dicom/CTagDic.h"
#include "server/LocalImageAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A study record of 53 fields with UID, name and patient ID.
std::string studyJson(const std::string& section, const std::string& uid, const std::string& images,
                      int layout = 53, const std::string& extra = "")
{
    return R"({"section": ")" + section + R"(", "layout": )" + std::to_string(layout) +
           R"(, "study": {"1": "PID1", "4": "山田^太郎", "12": ")" + uid + R"(", "13": "20240102", "27": "CT"},
           "images": [)" + images + "]" + extra + "}";
}

std::string imageJson(const std::string& uid, const std::string& file, const std::string& series = "1.2.3.4",
                      const std::string& seriesNo = "1", const std::string& more = "")
{
    return R"({"uid": ")" + uid + R"(", "file": ")" + file + R"(", "series_uid": ")" + series +
           R"(", "series_no": ")" + seriesNo + "\"" + more + "}";
}

class MediaIndexReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::selectMessageTable("ja");
        util::setAppContext(&prompt);
        canary = tmp.write("canary/canary.dcm", "canary");
        media = tmp / "medium";
    }
    void TearDown() override { util::setAppContext(nullptr); }

    // Where a file of the medium is found (canonical, as the resolver gives it).
    std::string at(const std::string& relative) const { return fs::weakly_canonical(media / relative).string(); }

    // Writes the medium from its JSON description through the Python writer.
    void writeMedium(const std::string& description)
    {
        const fs::path descriptionPath = tmp.write("medium.json", description);
        const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                    "/tests/model/load/scripts/write_media.py '" + descriptionPath.string() + "' '" +
                                    media.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    bool read()
    {
        studies.clear();
        MediaIndexReader reader(studies);
        return reader.read(at("index.qxx"), media.string() + "/", firstUid);
    }

    std::vector<ImageInfo*> images(std::size_t study = 0) const
    {
        std::vector<ImageInfo*> out;
        const StudyInfo* s = studies.at(study);
        for (int i = 0; s && i < s->getChildCount(); ++i)
            for (ImageInfo* image : static_cast<SeriesInfo*>(s->getChild(static_cast<unsigned>(i)))->getImageList())
                out.push_back(image);
        return out;
    }

    // No record of any study points at a file outside the medium.
    void expectNoCanary() const
    {
        for (std::size_t s = 0; s < studies.size(); ++s)
            for (const ImageInfo* image : images(s))
                for (const std::string& path : {image->getDicomPath(), image->getJpegPath(),
                                                image->getAnnotationPath(), image->getMoviePath()}) {
                    EXPECT_EQ(path.find("canary"), std::string::npos) << path;
                    if (!path.empty()) {
                        EXPECT_EQ(path.rfind(fs::weakly_canonical(media).string(), 0), 0u) << path;
                    }
                }
    }

    TempDir tmp;
    fs::path canary;
    fs::path media;
    ScriptedContext prompt;
    StudyInfoList studies{true};
    std::string firstUid;
};

TEST_F(MediaIndexReaderTest, ReadsStudiesImagesAndSideFilesInBothEncodings)
{
    for (const char* encoding : {"cp932", "utf-8"}) {
        SCOPED_TRACE(encoding);
        fs::remove_all(media);
        writeMedium(R"({"encoding": ")" + std::string(encoding) + R"(", "file": {"hasInformation": "true"},
            "studies": [)" + studyJson("EX1", "1.2.840.1", imageJson("1.2.840.1.1", "IMG1") + "," +
                                                         imageJson("1.2.840.1.2", "IMG2"),
                                       53, R"(, "info": {"Patient_ID": "P-９", "Sex": "F"})") + R"(],
            "files": ["dicom/IMG1", "dicom/IMG2", "OTHER/JPEG/IMG1.0.jpg", "at5/IMG2.0.at5",
                      "movie/IMG1.avi", "OTHER/ATTACH/x.pdf"]})");
        tmp.write("medium/OTHER/ATTACH/index.ini", "[1.2.840.1]\r\n1=x.pdf\r\n1:LABEL=Scan\r\n");
        firstUid.clear();
        ASSERT_TRUE(read());
        ASSERT_EQ(studies.size(), 1u);
        StudyInfo* study = studies.at(0);
        EXPECT_EQ(study->getValue(0, 0), "EX1");
        EXPECT_EQ(study->getValue(4, 0), "山田^太郎");
        EXPECT_EQ(study->getValue(1, 0), "P-９");
        EXPECT_EQ(study->getValue(8, 0), "F");
        EXPECT_EQ(firstUid, "1.2.840.1");
        const auto list = images();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->getAttr(ImageAttr::SopInstanceUid), "1.2.840.1.1");
        EXPECT_EQ(list[0]->getDicomPath(), at("dicom/IMG1"));
        EXPECT_EQ(list[0]->getJpegPath(), at("OTHER/JPEG/IMG1.0.jpg"));
        EXPECT_EQ(list[0]->getMoviePath(), at("movie/IMG1.avi"));
        EXPECT_EQ(list[1]->getAnnotationPath(), at("at5/IMG2.0.at5"));
        EXPECT_EQ(list[1]->getJpegPath(), "");
        EXPECT_EQ(study->getAttachFolder(), at("OTHER/ATTACH") + "/");
        const AttachInfoList* attachments = study->getAttachList(false);
        ASSERT_NE(attachments, nullptr);
        ASSERT_EQ(attachments->getCount(), 1);
        EXPECT_EQ(attachments->at(0)->getValue(2, 0), "Scan");
        EXPECT_TRUE(prompt.messageIds.empty());
    }
}

TEST_F(MediaIndexReaderTest, StudyLayoutsAndRowLengths)
{
    // 44 and 27 fields read their layouts; 20 fields reject the study. A
    // row of 32 fields is left out, one of 35 loads with one frame and the
    // key as its file name.
    writeMedium(R"({"studies": [)" +
                studyJson("A44", "1.1", imageJson("1.1.1", "F1", "s", "1", R"(, "fields": 35)"), 44) + "," +
                studyJson("B27", "1.2", imageJson("1.2.1", "F2"), 27) + "," +
                studyJson("C20", "1.3", imageJson("1.3.1", "F3"), 20) + "," +
                studyJson("D", "1.4", imageJson("1.4.1", "F4", "s", "1", R"(, "fields": 32)")) + R"(],
        "files": ["dicom/1.1.1", "dicom/F2", "dicom/F3", "dicom/F4"]})");
    ASSERT_TRUE(read());
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(studies.at(0)->getValue(12, 0), "1.1");
    EXPECT_EQ(studies.at(1)->getValue(12, 0), "1.2");
    EXPECT_EQ(studies.at(1)->getValue(4, 0), "山田^太郎");
    const auto first = images(0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->getFrameCount(), 1);
    EXPECT_EQ(first[0]->getDicomPath(), at("dicom/1.1.1"));
}

TEST_F(MediaIndexReaderTest, DcmExtensionIsDecidedByTheFirstFileThatExists)
{
    // The first record's file is missing in both forms: the next one decides.
    writeMedium(R"({"studies": [)" +
                studyJson("S", "1.5", imageJson("1.5.1", "GONE") + "," + imageJson("1.5.2", "B") + "," +
                                          imageJson("1.5.3", "C")) +
                R"(], "files": ["dicom/B.dcm", "dicom/C.dcm", "dicom/C"]})");
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->getDicomPath(), "");
    EXPECT_EQ(list[1]->getDicomPath(), at("dicom/B.dcm"));
    EXPECT_EQ(list[2]->getDicomPath(), at("dicom/C.dcm"));
}

TEST_F(MediaIndexReaderTest, AlternatingSeriesAndFrames)
{
    writeMedium(R"({"studies": [)" +
                studyJson("S", "1.6",
                          imageJson("1.6.1", "A", "s1", "1") + "," + imageJson("1.6.2", "B", "s2", "2") + "," +
                              imageJson("1.6.3", "C", "s1", "1") + "," +
                              imageJson("1.6.4", "D", "s2", "2", R"(, "frames": 3)")) +
                R"(], "files": ["dicom/A", "jpeg/D.2.jpg", "OTHER/JPEG/D.1.jpg"]})");
    ASSERT_TRUE(read());
    const StudyInfo* study = studies.at(0);
    ASSERT_EQ(study->getChildCount(), 4);
    const auto* last = static_cast<SeriesInfo*>(study->getChild(3));
    ASSERT_EQ(last->getImageCount(), 3);
    EXPECT_TRUE(last->hasMultiFrame());
    EXPECT_EQ(last->getImage(2)->getAttr(ImageAttr::PositionNo), "2");
    // jpeg/ wins over OTHER/JPEG/ when both exist.
    EXPECT_EQ(last->getImage(2)->getJpegPath(), at("jpeg/D.2.jpg"));
    EXPECT_EQ(last->getImage(1)->getJpegPath(), "");
}

TEST_F(MediaIndexReaderTest, HostileMediaNamesChangedByTheMountOpen)
{
    // A disc mounted with Linux defaults shows lower-case names with ";1".
    writeMedium(R"({"studies": [)" +
                studyJson("S", "1.13", imageJson("1.13.1", "ST000\\\\IMG1") + "," + imageJson("1.13.2", "IMG2")) +
                R"(], "files": ["dicom/st000/img1;1", "dicom/img2.dcm;1", "other/jpeg/img2.0.jpg;1"]})");
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getDicomPath(), at("dicom/st000/img1;1"));
    EXPECT_EQ(list[1]->getDicomPath(), "");  // the first file decided: no ".dcm"
    EXPECT_EQ(list[1]->getJpegPath(), at("other/jpeg/img2.0.jpg;1"));
}

TEST_F(MediaIndexReaderTest, IndexAndFolderFailures)
{
    EXPECT_FALSE(read());
    EXPECT_EQ(prompt.messageIds, std::vector<int>{1931});
    prompt.messageIds.clear();
    writeMedium(R"({"studies": [)" + studyJson("S", "1.7", imageJson("1.7.1", "A")) + R"(], "files": ["at5/A.0.at5"]})");
    EXPECT_FALSE(read());
    EXPECT_EQ(prompt.messageIds, std::vector<int>{1932});
}

TEST_F(MediaIndexReaderTest, HostileMediaLyingIndexLines)
{
    const std::string abs = canary.string();
    fs::create_directories(media / "dicom");
    fs::create_symlink(canary, media / "dicom" / "LINK");
    fs::create_symlink(canary.parent_path(), media / "dicom" / "DIR");
    writeMedium(R"({"studies": [)" +
                studyJson("S", "1.8",
                          imageJson("1.8.1", "../../canary/canary.dcm") + "," +
                              imageJson("1.8.2", R"(..\\..\\canary\\canary.dcm)") + "," +
                              imageJson("1.8.3", abs) + "," + imageJson("1.8.4", "LINK") + "," +
                              imageJson("1.8.5", "DIR/canary.dcm") + "," +
                              imageJson("1.8.6", "OK", "1.2.3.4", "1", R"(, "frames": 2147483647)") + "," +
                              imageJson("1.8.7", "OK", "1.2.3.4", "1", R"(, "frames": "-3")")) +
                R"(], "files": ["dicom/OK"]})");
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 7u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[std::size_t(i)]->getDicomPath(), "") << i;
    EXPECT_EQ(list[5]->getFrameCount(), 1);
    EXPECT_EQ(list[6]->getFrameCount(), 1);
    expectNoCanary();
}

TEST_F(MediaIndexReaderTest, HostileMediaFullPathsCountOnlyInsideTheMedium)
{
    writeMedium(R"({"file": {"fullpath": "true"}, "studies": [)" +
                studyJson("S", "1.9",
                          imageJson("1.9.1", canary.string()) + "," +
                              imageJson("1.9.2", R"(C:\\images\\a.dcm)") + "," +
                              imageJson("1.9.3", at("store/in.dcm")) + "," +
                              imageJson("1.9.4", "store/in.dcm")) +
                R"(], "files": ["store/in.dcm"]})");
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->getDicomPath(), "");
    EXPECT_EQ(list[1]->getDicomPath(), "");
    EXPECT_EQ(list[2]->getDicomPath(), at("store/in.dcm"));
    EXPECT_EQ(list[3]->getDicomPath(), at("store/in.dcm"));
    expectNoCanary();
}

TEST_F(MediaIndexReaderTest, HostileMediaLargeAndDuplicatedIndexes)
{
    // 100,000 rows, a duplicated section (its keys join the first) and a
    // 1 MiB line: read in bounded time, the long line passed over.
    std::string rows;
    for (int i = 0; i < 100000; ++i)
        rows += (i ? "," : "") + imageJson("1.10." + std::to_string(i), "F" + std::to_string(i));
    const std::string huge(1 << 20, 'x');
    writeMedium(R"({"studies": [)" + studyJson("S", "1.10", rows) + "," +
                studyJson("S", "1.10", imageJson("1.10.dup", "G")) + R"(],
        "raw_lines": ["[T]", "STUDYINFO=)" + huge + R"("], "files": ["dicom/F0"]})");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(read());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    ASSERT_EQ(studies.size(), 1u);
    EXPECT_EQ(images().size(), 100001u);
}

TEST_F(MediaIndexReaderTest, HostileMediaAKeyThatDiffersFromItsFilesUidIsNotShown)
{
    // IMG1 holds the object its key names; IMG2 another image's object.
    const std::string uid = "1.2.826.0.1.3680043.10.44.3.0.0";
    writeMedium(R"({"studies": [)" + studyJson("S", "1.10", imageJson(uid, "IMG1") + "," +
                                                          imageJson("1.2.840.99.2", "IMG2", "1.2.3.4", "1", R"(, "frames": 2)")) +
                R"(], "files": ["dicom/IMG1", "dicom/IMG2"]})");
    const fs::path made = tmp / "made";
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/load/scripts/make_medium.py files '" + made.string() + "' '" +
                                (made / "canary").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::copy_file(made / "DICOM/ST000/SE000/IM000", media / "dicom/IMG1", fs::copy_options::overwrite_existing);
    fs::copy_file(made / "DICOM/ST000/SE000/IM001", media / "dicom/IMG2", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 3u);  // IMG1, IMG2 and IMG2's second frame
    CTagDic dictionary;
    dictionary.loadResource(CTagDic::kTextResourceId);
    getLocalImage(nullptr, &dictionary, nullptr, *list[0], 2);
    ASSERT_NE(list[0]->getDicomFile(), nullptr);
    EXPECT_TRUE(list[0]->hasPixelImage());
    for (ImageInfo* record : {list[1], list[2]}) {
        EXPECT_THROW(getLocalImage(nullptr, &dictionary, nullptr, *record, 2), VMkReadException);
        EXPECT_EQ(record->getDicomFile(), nullptr);
        EXPECT_FALSE(record->hasPixelImage());
        EXPECT_TRUE(record->hasImageError());
    }
}

TEST_F(MediaIndexReaderTest, PasswordLock)
{
    struct Case {
        const char* stored;
        std::vector<std::optional<std::string>> typed;
        bool opens;
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {"", {std::string()}, true, {}},
        {"secret", {std::string("SECRET"), std::string("secret")}, true, {2738}},
        {"secret", {std::string("Secret"), std::nullopt}, false, {2738}},
        {"秘密のパス", {std::string("秘密のパス")}, true, {}},
        {"x", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::remove_all(media);
        writeMedium(R"({"encoding": "cp932", "password": ")" + std::string(c.stored) + R"(", "studies": [)" +
                    studyJson("S", "1.11", imageJson("1.11.1", "A")) + R"(], "files": ["dicom/A"]})");
        prompt.messageIds.clear();
        prompt.passwords.assign(c.typed.begin(), c.typed.end());
        EXPECT_EQ(read(), c.opens);
        EXPECT_EQ(studies.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(prompt.messageIds, c.messages);
    }
}

TEST_F(MediaIndexReaderTest, LockedMediumWithoutAWindowSideStaysClosed)
{
    writeMedium(R"({"password": "", "studies": [)" + studyJson("S", "1.12", imageJson("1.12.1", "A")) +
                R"(], "files": ["dicom/A"]})");
    util::setAppContext(nullptr);
    EXPECT_FALSE(read());
    util::setAppContext(&prompt);
}

TEST_F(MediaIndexReaderTest, TheLoaderOpensAnIndexGivenOrFoundInAFolder)
{
    writeMedium(R"({"studies": [)" + studyJson("S", "1.14", imageJson("1.14.1", "A")) + R"(], "files": ["dicom/A"]})");
    fs::rename(media / "index.qxx", media / "INDEX.QXX;1");
    for (int given = 0; given < 2; ++given) {
        SCOPED_TRACE(given);
        DicomFileLoadUtil loader;
        std::vector<std::string> opened;
        StudyInfoList list(true);
        if (given) {
            loader.addFile((tmp / "canary/canary.dcm").string());
            loader.addFile((media / "INDEX.QXX;1").string());
        } else {
            loader.addFolder(media.string());
        }
        ASSERT_TRUE(loader.loadStudies(list, opened));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(loader.getFirstStudyUID(), "1.14");
        EXPECT_EQ(list.at(0)->getValue(12, 0), "1.14");
    }
}

TEST_F(MediaIndexReaderTest, TheLoaderOpensATargetListAndTellsAnUnreadableFile)
{
    const fs::path list = tmp.write("t/LIST.TGT", "[FILELIST]\r\nPATH:1=missing.dcm\r\n");
    DicomFileLoadUtil loader;
    std::vector<std::string> opened;
    StudyInfoList studies(true);
    loader.addFile(list.string());
    EXPECT_FALSE(loader.loadStudies(studies, opened));
    EXPECT_EQ(studies.size(), 0u);
    ASSERT_FALSE(prompt.texts.empty());
    EXPECT_NE(prompt.texts.back().find("missing.dcm"), std::string::npos);
}

} // namespace

TEST_F(MediaIndexReaderTest, MammographyAtTheFirstPositionIsOpenedAtOnce)
{
    // IMG1 and IMG3 mammography rows, IMG2 a CT row; IMG3's file holds
    // another image's object.
    const std::string mg = R"(, "sop_class": "1.2.840.10008.5.1.4.1.1.1.2", "modality": "MG")";
    const std::string uid = "1.2.826.0.1.3680043.10.44.3.0.";
    writeMedium(R"({"studies": [)" +
                studyJson("S", "1.10",
                          imageJson(uid + "0", "IMG1", "1.2.3.4", "1", mg) + "," + imageJson(uid + "1", "IMG2") +
                              "," + imageJson("1.2.840.99.3", "IMG3", "1.2.3.4", "1", mg)) +
                R"(], "files": ["dicom/IMG1", "dicom/IMG2", "dicom/IMG3"]})");
    const fs::path made = tmp / "made";
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                "/tests/model/load/scripts/make_medium.py files '" + made.string() + "' '" +
                                (made / "canary").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"IMG1", "IMG2", "IMG3"})
        fs::copy_file(made / "DICOM/ST000/SE000" / (std::string("IM00") + char('0' + (name[3] - '1'))),
                      media / "dicom" / name, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(read());
    const auto list = images();
    ASSERT_EQ(list.size(), 3u);
    ASSERT_NE(list[0]->getDicomFile(), nullptr) << list[0]->getAttr(ImageAttr::SopClassUid) << " "
                                                << list[0]->getPositionNo() << " " << list[0]->getDicomPath();
    EXPECT_FALSE(list[0]->hasImageError());
    EXPECT_EQ(list[1]->getDicomFile(), nullptr);  // not mammography: read when shown
    EXPECT_EQ(list[2]->getDicomFile(), nullptr);  // another image's object is never attached
    EXPECT_TRUE(list[2]->hasImageError());
}
