#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/AnnotationFile.h"
#include "server/LocalImageAccess.h"
#include "server/VMkLocalStreamCache.h"
#include "ui/CBitmapEx.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include "LocalImageFixtures.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

const char kTwoAnnotations[] = "[ANNOTATION]\nCOUNT=2\n[ANT:1]\nTYPE=line\n[ANT:2]\nTYPE=angle\n";

int annotationCount(ImageInfo& image)
{
    Annotation* container = image.getAnnotation(false);
    return container ? container->getCount() : 0;
}

class LocalImageAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        source = localImageFolder();
        ASSERT_FALSE(source.empty());
    }
    void TearDown() override { setLocalImageReadWhole(false); }

    // A copy of a fixture in the test's own folder.
    fs::path copy(const std::string& fixture, const std::string& as) const
    {
        const fs::path target = dir / as;
        fs::copy_file(source / fixture, target, fs::copy_options::overwrite_existing);
        return target;
    }

    fs::path source;
    TempDir dir;
};

// Each way to the pixels: straight from the file, read whole first, from a
// cache hit (the file is gone by then) and from an entry that the read-ahead
// mapped without data (the file came later).
TEST_F(LocalImageAccessTest, EveryPathGivesTheFactorysPixels)
{
    enum Path { Straight, Whole, CacheHit, EntryWithoutData };
    for (const std::string& name : localImageNames()) {
        if (name.rfind("multi3", 0) == 0)
            continue;
        for (Path way : {Straight, Whole, CacheHit, EntryWithoutData}) {
            const std::string label = name + " path " + std::to_string(way);
            const fs::path path = dir / (name + std::to_string(way) + ".dcm");
            VMkLocalStreamCache cache(39);
            ImageInfo image(nullptr, false, false);
            image.setDicomPath(path.string());
            setLocalImageReadWhole(way == Whole);
            if (way == CacheHit) {
                copy(name + ".dcm", path.filename().string());
                cache.enqueue(image, path.string());
                ASSERT_TRUE(cache.processNext());
                fs::remove(path);
            } else if (way == EntryWithoutData) {
                cache.enqueue(image, path.string());
                ASSERT_TRUE(cache.processNext());
                ASSERT_EQ(cache.find(path.string())->getData(), nullptr);
                copy(name + ".dcm", path.filename().string());
            } else {
                copy(name + ".dcm", path.filename().string());
            }
            getLocalImage(nullptr, localTagDictionary(), way >= CacheHit ? &cache : nullptr, image, 2);
            expectSamePixels(image.getPixelImage(), referenceImage(source / (name + ".dcm"), 0).get(), label);
        }
    }
}

// The frame records of one 3-frame object: the header is parsed once (the
// record of position 0) and the other records take it over.
TEST_F(LocalImageAccessTest, MultiFrameHeaderIsParsedOnce)
{
    for (const char* name : {"multi3", "multi3_rle"}) {
        for (bool cached : {false, true}) {
            const fs::path path = copy(std::string(name) + ".dcm", std::string(name) + (cached ? "c" : "f") + ".dcm");
            FrameRecords records(path, 3);
            std::vector<ImageInfo*>& frames = records.frames;
            VMkLocalStreamCache cache(39);
            if (cached) {
                cache.enqueue(*frames[0], path.string());
                cache.processNext();
            }
            for (ImageInfo* frame : frames)
                getLocalImage(nullptr, localTagDictionary(), cached ? &cache : nullptr, *frame, 2);
            for (int k = 0; k < 3; ++k) {
                expectSamePixels(frames[k]->getPixelImage(), referenceImage(path, k).get(),
                                 std::string(name) + " frame " + std::to_string(k));
                EXPECT_EQ(frames[k]->getDicomFile(), frames[0]->getDicomFile()) << name << k;
            }
            // Loading again after the pixels were released reuses the header.
            SFDicomFile* shared = frames[1]->getDicomFile();
            frames[1]->releaseImage(false);
            getLocalImage(nullptr, localTagDictionary(), nullptr, *frames[1], 2);
            EXPECT_EQ(frames[1]->getDicomFile(), shared);
            EXPECT_TRUE(frames[1]->hasPixelImage());
        }
    }
}

// The record keeps bitmaps it may copy.
struct PreviewBitmap : CBitmapEx {
    PreviewBitmap() = default;
    PreviewBitmap(const PreviewBitmap&) : CBitmapEx() {}
};

int previewCalls = 0;
bool notePreview(ImageInfo& record, const QImage& picture)
{
    ++previewCalls;
    auto* bitmap = new PreviewBitmap;
    bitmap->attachHandle(picture);
    record.setBitmap(bitmap, true);
    return true;
}

TEST_F(LocalImageAccessTest, AutomaticModeChoosesPreviewJpegOrDicom)
{
    ImageInfo::setSideBitmapHandler(&notePreview);
    // The ".bmp" beside the file is shown and no DICOM file is read (there
    // is none).
    QImage(4, 3, QImage::Format_RGB32).save(QString::fromStdString((dir / "IMG0001.bmp").string()), "BMP");
    {
        previewCalls = 0;
        ImageInfo image(nullptr, false, false);
        image.setDicomPath((dir / "IMG0001.dcm").string());
        getLocalImage(nullptr, localTagDictionary(), nullptr, image, 0);
        EXPECT_EQ(previewCalls, 1);
        EXPECT_NE(image.getBitmap(), nullptr);
        EXPECT_FALSE(image.hasPixelImage());
    }
    // Without a preview: the JPEG file when the record names one, else the
    // DICOM file.
    const fs::path dicom = copy("jpeg_baseline.dcm", "IMG0002.dcm");
    const fs::path jpeg = copy("photo.jpg", "IMG0002.jpg");
    for (bool withJpeg : {true, false}) {
        ImageInfo image(nullptr, false, false);
        image.setDicomPath(dicom.string());
        if (withJpeg)
            image.setJpegPath(jpeg.string());
        getLocalImage(nullptr, localTagDictionary(), nullptr, image, 0);
        EXPECT_EQ(image.getImageMode(), withJpeg ? 1 : 2);
        expectSamePixels(image.getPixelImage(), referenceImage(dicom, 0).get(), withJpeg ? "jpeg" : "dicom");
        EXPECT_EQ(image.getDicomFile() != nullptr, !withJpeg);
    }
    ImageInfo::setSideBitmapHandler(nullptr);
}

TEST_F(LocalImageAccessTest, Failures)
{
    ImageInfo noJpeg(nullptr, false, false);
    noJpeg.setDicomPath(copy("ct16.dcm", "a.dcm").string());
    EXPECT_EQ(failureOf([&] { getLocalImage(nullptr, localTagDictionary(), nullptr, noJpeg, 1); }),
              "No existing file");
    ImageInfo missing(nullptr, false, false);
    missing.setDicomPath((dir / "gone.dcm").string());
    EXPECT_EQ(failureOf([&] { getLocalImage(nullptr, localTagDictionary(), nullptr, missing, 2); }),
              "Cannot open the file: " + (dir / "gone.dcm").string());
    // A folder is not an image file; neither is an unreadable cached entry.
    fs::create_directory(dir / "folder.dcm");
    ImageInfo folder(nullptr, false, false);
    folder.setDicomPath((dir / "folder.dcm").string());
    VMkLocalStreamCache cache(39);
    cache.enqueue(folder, folder.getDicomPath());
    cache.processNext();
    EXPECT_EQ(failureOf([&] { getLocalImage(nullptr, localTagDictionary(), &cache, folder, 2); }),
              "Cannot open the file: " + folder.getDicomPath());
    // A multi-frame record whose file holds no DICOM object.
    ImageInfo frame(nullptr, false, false);
    frame.setFrameCount(3);
    frame.setDicomPath(dir.write("junk.dcm", std::string(300, 'x')).string());
    EXPECT_EQ(failureOf([&] { getLocalImage(nullptr, localTagDictionary(), nullptr, frame, 2); })
                  .rfind("DICOM File open error", 0),
              0u);
}

TEST_F(LocalImageAccessTest, AnnotationFileNames)
{
    struct Case {
        const char* image;
        const char* position;
        const char* expected;
    } cases[] = {
        {"/m/IMG0001.dcm", "", "/m/IMG0001.0.at5"},
        {"/m/IMG0001.dcm", "3", "/m/IMG0001.3.at5"},
        {"/m/IM000001", "", "/m/IM000001.0.at5"},
        {"/m/IMG0001.DCM", "2", "/m/IMG0001.2.at5"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ImageInfo image(nullptr, false, false);
        image.setAttr(ImageAttr::PositionNo, c.position);
        EXPECT_EQ(annotationFilePath(image, c.image), c.expected) << c.image;
    }
    ImageInfo named(nullptr, false, false);
    named.setAnnotationPath("/n/own.at5");
    EXPECT_EQ(annotationFilePath(named, "/m/IMG0001.dcm"), "/n/own.at5");
}

// The annotation file is read for names with and without an extension, in
// upper case on media, and after a cache hit; a missing or broken one is
// ignored.
TEST_F(LocalImageAccessTest, AnnotationFileIsReadOnEveryPath)
{
    struct Case {
        const char* image;
        const char* annotation;  // written beside it, or null
        const char* text;
        bool cached;
        int expected;
    } cases[] = {
        {"IMG0001.dcm", "IMG0001.0.at5", kTwoAnnotations, false, 2},
        {"IM000002", "IM000002.0.at5", kTwoAnnotations, false, 2},
        {"IMG0003.DCM", "IMG0003.0.AT5", kTwoAnnotations, false, 2},
        {"IMG0004.dcm", "IMG0004.0.at5", kTwoAnnotations, true, 2},
        {"IMG0005.dcm", nullptr, "", false, 0},
        {"IMG0006.dcm", "IMG0006.0.at5", "\x01\x02 not an ini \xff", false, 0},
        {"IMG0007.dcm", "IMG0007.0.at5", "[ANNOTATION]\nCOUNT=999999999\n", true, 0},
    };
    for (const Case& c : cases) {
        const fs::path path = copy("ct16.dcm", c.image);
        if (c.annotation)
            dir.write(c.annotation, c.text);
        ImageInfo image(nullptr, false, false);
        image.setDicomPath(path.string());
        VMkLocalStreamCache cache(39);
        if (c.cached) {
            cache.enqueue(image, path.string());
            cache.processNext();
        }
        EXPECT_NO_THROW(getLocalImage(nullptr, localTagDictionary(), c.cached ? &cache : nullptr, image, 2))
            << c.image;
        EXPECT_TRUE(image.hasPixelImage()) << c.image;
        EXPECT_EQ(annotationCount(image), c.expected) << c.image;
    }
    fs::create_directory(dir / "IMG0008.0.at5");
    EXPECT_FALSE(loadAnnotationFile(*std::make_unique<ImageInfo>(nullptr, false, false),
                                    (dir / "IMG0008.dcm").string()));
}

// What the viewer saves beside a local image, the loader reads back: names
// with and without an extension, at a position; an unchanged set writes
// nothing; a target whose folder is missing fails.
TEST_F(LocalImageAccessTest, SavedAnnotationFileIsReadBackByTheLoader)
{
    struct Case {
        const char* image;
        const char* position;
        const char* expected;
        int selection;
        int count;  // objects read back
    } cases[] = {
        {"IMG0001.dcm", "2", "IMG0001.2.at5", 0, 3},
        {"IM000001", "", "IM000001.0.at5", 1, 2},
        {"IMG0002.DCM", "1", "IMG0002.1.at5", 2, 1},
    };
    for (const Case& c : cases) {
        const fs::path path = copy("ct16.dcm", c.image);
        ImageInfo image(nullptr, false, false);
        image.setDicomPath(path.string());
        image.setAttr(ImageAttr::PositionNo, c.position);
        Annotation* container = image.getAnnotation(true);
        for (const char* type : {"line", "spine", "angle"}) {
            auto object = std::make_unique<AntObject>(type);
            object->setKey("POINTS", "1,2");
            container->add(std::move(object));
        }
        container->setModified(true);
        ASSERT_TRUE(saveAnnotationFile(image, "", c.selection)) << c.image;
        ASSERT_TRUE(fs::is_regular_file(dir / c.expected)) << c.expected;

        ImageInfo again(nullptr, false, false);
        again.setDicomPath(path.string());
        again.setAttr(ImageAttr::PositionNo, c.position);
        // The frame of a single-frame fixture is read through the loader's
        // annotation step itself.
        if (*c.position)
            EXPECT_TRUE(loadAnnotationFile(again, path.string())) << c.image;
        else
            EXPECT_NO_THROW(getLocalImage(nullptr, localTagDictionary(), nullptr, again, 2)) << c.image;
        EXPECT_EQ(annotationCount(again), c.count) << c.image;
    }

    // Unchanged annotations are not written again.
    ImageInfo unchanged(nullptr, false, false);
    unchanged.setDicomPath((dir / "IMG0009.dcm").string());
    unchanged.getAnnotation(true)->add(std::make_unique<AntObject>("line"));
    EXPECT_TRUE(saveAnnotationFile(unchanged, "", 0));
    EXPECT_FALSE(fs::exists(dir / "IMG0009.0.at5"));

    // A missing folder, given or derived, answers false and makes nothing.
    unchanged.getAnnotation(false)->setModified(true);
    EXPECT_FALSE(saveAnnotationFile(unchanged, (dir / "gone" / "x.at5").string(), 0));
    unchanged.setDicomPath((dir / "gone" / "IMG0009.dcm").string());
    EXPECT_FALSE(saveAnnotationFile(unchanged, "", 0));
    EXPECT_FALSE(fs::exists(dir / "gone"));
    // An image of no file has no place for its annotations.
    ImageInfo fileless(nullptr, false, false);
    fileless.getAnnotation(true)->setModified(true);
    EXPECT_FALSE(saveAnnotationFile(fileless, "", 0));
}

} // namespace
