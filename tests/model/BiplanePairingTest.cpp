// Biplane pairing on A and B objects made with pydicom: the frames of an A
// series get the frames of the referenced B series as paired images, and
// every case that pairs nothing says why in the log.

#include "SeriesTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/BiplaneUtil.h"
#include "model/ImageDataService.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kUidA = "1.2.826.0.1.3680043.10.40.1";
const char* const kUidB = "1.2.826.0.1.3680043.10.40.2";

struct BiplaneCase {
    const char* name;
    const char* typeA;
    const char* reference;  // a UID, "none" or "empty"
    int framesA;
    int framesB;
    bool paired;
    const char* logged;  // a text the log holds, or null
};

SFDicomFile::Ptr makeObject(CTagDic& dictionary, const TempDir& dir, const std::string& name, const std::string& uid,
                            const std::string& type, int frames, const std::string& reference)
{
    const std::filesystem::path path = dir / name;
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() + "/tests/model/scripts/make_biplane.py '" +
                                path.string() + "' " + uid + " '" + type + "' " + std::to_string(frames) + " " +
                                reference;
    EXPECT_EQ(std::system(command.c_str()), 0);
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    EXPECT_TRUE(file->loadFile(path, false, "", nullptr, nullptr));
    return file;
}

// A series of frame records of one object, the first holding the object.
SeriesInfo* addSeries(StudyInfo& study, const std::string& uid, const std::string& number, int frames,
                      const SFDicomFile::Ptr& file)
{
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    for (int k = 0; k < frames; ++k) {
        ImageSpec spec;
        spec.sop = uid;
        spec.seriesUid = uid + ".9";
        spec.seriesNumber = number;
        ImageInfo* image = makeImage(&study, spec);
        image->setAttrString(ImageAttr::Modality, "XA");
        image->setFrameCount(frames);
        if (k == 0) {
            image->setDicomFile(file.get(), true);
            series->setFromImage(image);
        }
        series->addImage(image);
    }
    return series;
}

// An A and a B object of two frames each, referencing one another.
struct TwoFrameObjects {
    TempDir dir;
    CTagDic dictionary;
    SFDicomFile::Ptr a = makeObject(dictionary, dir, "a.dcm", kUidA, "ORIGINAL\\PRIMARY\\BIPLANE A", 2, kUidB);
    SFDicomFile::Ptr b = makeObject(dictionary, dir, "b.dcm", kUidB, "ORIGINAL\\PRIMARY\\BIPLANE B", 2, kUidA);
};

struct NoObjects : ImageDataService {
    bool requestImageData(void*, ImageInfo&, int) override { return false; }
    boost::intrusive_ptr<SFDicomFile> fetchImageFile(void*, void*, ImageInfo&, int) override { return {}; }
    bool getDicomFile(CTagDic*, ImageInfo&) override { return false; }
    void saveImageFile(void*, ImageInfo&, int, const std::filesystem::path&) override {}
};

} // namespace

TEST(BiplanePairing, PairsFramesOrSaysWhyNot)
{
    util::initMessageTable("en");
    const BiplaneCase cases[] = {
        {"same frame counts", "ORIGINAL\\PRIMARY\\BIPLANE A", kUidB, 30, 30, true, nullptr},
        {"30 against 29", "ORIGINAL\\PRIMARY\\BIPLANE A", kUidB, 30, 29, false,
         "BIPLANE A and BIPLANE B contain different number of frames."},
        {"two values", "ORIGINAL\\PRIMARY", kUidB, 3, 3, false, nullptr},
        {"B is no start", "ORIGINAL\\PRIMARY\\BIPLANE B", kUidB, 3, 3, false, nullptr},
        {"no sequence", "ORIGINAL\\PRIMARY\\BIPLANE A", "none", 3, 3, false,
         "does not contain Referenced Image Sequence."},
        {"empty sequence", "ORIGINAL\\PRIMARY\\BIPLANE A", "empty", 3, 3, false,
         "has empty Referenced Image Sequence."},
        {"unknown reference", "ORIGINAL\\PRIMARY\\BIPLANE A", "1.2.3.4", 3, 3, false,
         "cannot find Referenced Image (SOPIUID: 1.2.3.4)."},
    };
    for (const BiplaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CTagDic dictionary;
        const auto a = makeObject(dictionary, dir, "a.dcm", kUidA, c.typeA, c.framesA, c.reference);
        const auto b = makeObject(dictionary, dir, "b.dcm", kUidB, "ORIGINAL\\PRIMARY\\BIPLANE B", c.framesB, kUidA);
        Logger log(Logger::kDebug, (dir / "log").c_str(), "biplane", 0);
        StudyInfo study(3);
        SeriesInfo* seriesA = addSeries(study, kUidA, "1", c.framesA, a);
        SeriesInfo* seriesB = addSeries(study, kUidB, "2", c.framesB, b);

        EXPECT_EQ(BiplaneUtil::setBiplanePairs(&study, nullptr, &log), 2);
        for (int k = 0; k < c.framesA; ++k) {
            EXPECT_EQ(seriesA->getImage(k)->getPairedImage(), c.paired ? seriesB->getImage(k) : nullptr) << k;
            EXPECT_FALSE(seriesA->getImage(k)->ownsPaired()) << k;
        }
        for (int k = 0; k < c.framesB; ++k)
            EXPECT_EQ(seriesB->getImage(k)->getPairedImage(), nullptr);
        const std::string text = readDayLog(log);
        EXPECT_NE(text.find("BiplaneUtil:image type="), std::string::npos);
        if (c.logged)
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    }
}

TEST(BiplanePairing, WithoutLoggerPairsSilentlyAndUnfetchableObjectsAreLogged)
{
    util::initMessageTable("en");
    const TwoFrameObjects objects;
    const TempDir& dir = objects.dir;
    const SFDicomFile::Ptr& a = objects.a;
    StudyInfo study(3);
    SeriesInfo* seriesA = addSeries(study, kUidA, "1", 2, a);
    SeriesInfo* seriesB = addSeries(study, kUidB, "2", 2, objects.b);
    EXPECT_EQ(BiplaneUtil::setBiplanePairs(&study, nullptr, nullptr), 2);
    EXPECT_EQ(seriesA->getImage(1)->getPairedImage(), seriesB->getImage(1));

    std::string type;
    EXPECT_TRUE(BiplaneUtil::getImageBiplaneType(type, seriesB->getImage(0), nullptr, nullptr));
    EXPECT_EQ(type, "BIPLANE B");
    EXPECT_FALSE(BiplaneUtil::getImageBiplaneType(type, nullptr, nullptr, nullptr));

    NoObjects none;
    ImageDataService::setInstance(&none);
    StudyInfo other(3);
    addSeries(other, kUidA, "1", 2, a);
    Logger log(Logger::kDebug, (dir / "log").c_str(), "biplane", 0);
    BiplaneUtil::setBiplanePairs(&other, nullptr, &log);
    ImageDataService::setInstance(nullptr);
    EXPECT_NE(readDayLog(log).find(std::string("Could not acquire tags for the image ") + kUidA + "."),
              std::string::npos);
}

// Entries of the study that are no series, and series without images, are
// logged and passed over; the pair is still made.
TEST(BiplanePairing, EntriesWithoutSeriesOrImagesAreLogged)
{
    util::initMessageTable("en");
    const TwoFrameObjects objects;
    StudyInfo study(3);
    study.addChild(new TreeItem());
    auto* empty = new SeriesInfo(&study, false);
    empty->setValueString(0, "1.2.9.40.9");
    study.addChild(empty);
    SeriesInfo* seriesA = addSeries(study, kUidA, "1", 2, objects.a);
    SeriesInfo* seriesB = addSeries(study, kUidB, "2", 2, objects.b);
    Logger log(Logger::kDebug, (objects.dir / "log").c_str(), "biplane", 0);
    EXPECT_EQ(BiplaneUtil::setBiplanePairs(&study, nullptr, &log), 4);
    EXPECT_EQ(seriesA->getImage(0)->getPairedImage(), seriesB->getImage(0));
    EXPECT_EQ(seriesA->getImage(1)->getPairedImage(), seriesB->getImage(1));
    const std::string text = readDayLog(log);
    EXPECT_NE(text.find("Series 0 is null"), std::string::npos) << text;
    EXPECT_NE(text.find("Image of the series 1 (1.2.9.40.9) is null"), std::string::npos) << text;
}
