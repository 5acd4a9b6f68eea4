// Thumbnail cells: the size refusal, the caption tables of the six styles,
// the attachment size texts, a record held by a loader (no wait on the
// painting thread), document series left unloaded with the SOP-class
// picture, and the private groups removed from a loaded file.

#include "RenderFixtures.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageAttr.h"
#include "model/ImageDataService.h"
#include "model/ImageInfoLocker.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace render_test;
using namespace std::chrono_literals;

namespace {

constexpr const char* kPdfClass = "1.2.840.10008.5.1.4.1.1.104.1";
constexpr QRgb kSopIconColour = qRgb(255, 0, 255);
constexpr QRgb kNoImageColour = qRgb(0, 255, 255);

class ThumbnailHost : public ImageDrawerHost {
public:
    QImage picture(Picture kind, int size, const std::string& sopClass) override
    {
        QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
        out.fill(kind == kSopClassIcon ? kSopIconColour : kind == kNoImage ? kNoImageColour : qRgb(90, 90, 90));
        if (kind == kSopClassIcon)
            sopClasses.push_back(sopClass);
        return out;
    }
    bool loadThumbnailImage(ImageInfo& image, int mode) override
    {
        ++loads;
        return counting ? false : ImageDrawerHost::loadThumbnailImage(image, mode);
    }
    bool counting = true;
    std::atomic<int> loads{0};
    std::vector<std::string> sopClasses;
};

// A study with one series of records (the series owns them).
struct SeriesScene {
    explicit SeriesScene(int count = 1) : study(0), series(&study, false)
    {
        study.setValue(117, "2026/12/17");
        study.setValue(114, "CHEST");
        for (int i = 0; i < count; ++i) {
            ImageInfo* image = recordOf(uniform16(40, 40, 3000));
            image->setStudy(&study);
            image->setAttrString(static_cast<int>(ImageAttr::Modality), "CT");
            image->setAttrString(static_cast<int>(ImageAttr::BodyPartExamined), "LUNG");
            image->setAttrString(static_cast<int>(ImageAttr::ProtocolName), "Routine");
            image->setAttrString(static_cast<int>(ImageAttr::InstanceNumber), std::to_string(i + 1).c_str());
            image->setAttrString(static_cast<int>(ImageAttr::SliceLocation), "-12.5");
            series.addImage(image);
        }
    }
    ImageInfo* image() const { return series.getImage(0); }
    StudyInfo study;
    SeriesInfo series;
};

// The thumbnail settings of the caption tests, all lines off.
struct CaptionSettings {
    CaptionSettings()
    {
        util::initMessageTable("en");
        ImageDrawer::settings().pane = ImageDrawerPaneSettings{};
    }
    SettingsScope keep;
};

TEST(ImageDrawerThumbnails, CellsBelowTenDrawNothing)
{
    ThumbnailHost host;
    HostScope scope(host);
    SeriesScene scene;
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    for (const RECT cell : {RECT{0, 0, 9, 40}, RECT{0, 0, 40, 9}}) {
        QImage out = target(60, 60);
        {
            QPainter painter(&out);
            drawer.drawThumbnail(&painter, cell, &scene.series, scene.image(), 3);
            drawer.drawThumbnail(&painter, cell, nullptr, nullptr, 3);
        }
        EXPECT_EQ(out, target(60, 60));
    }
    EXPECT_EQ(host.loads, 0);
}

TEST(ImageDrawerThumbnails, ModalityLine)
{
    CaptionSettings settings;
    ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    SeriesScene scene;
    const struct Case {
        bool modality, bodyPart;
        const char* line;
    } cases[] = {{true, true, "CT LUNG"}, {true, false, "CT"}, {false, true, "LUNG"}, {false, false, ""}};
    for (const Case& c : cases) {
        p.showModality = c.modality, p.showBodyPart = c.bodyPart;
        EXPECT_EQ(ImageDrawer::modalityLine(*scene.image()), c.line);
    }
}

TEST(ImageDrawerThumbnails, CaptionsOfTheSixStyles)
{
    CaptionSettings settings;
    ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    p.showModality = true;
    SeriesScene scene;
    ImageInfo& image = *scene.image();
    const std::string key = image.getSeriesNumberKey();
    const struct Case {
        int style;
        const char* top;
        std::string bottom;
        bool pool;
    } cases[] = {
        {0, "2026/12/17\nCT", "", true},
        {1, "2026/12/17", "\nCT", false},
        {2, "LUNG\nCHEST", "", true},
        {3, "", "\nCT", false},
        {4, "", "[1]\n-12.50", true},
        {5, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const ImageDrawer::ThumbnailCaption caption = ImageDrawer::thumbnailCaption(&scene.series, image, c.style);
        if (c.style == 5)
            EXPECT_EQ(caption.top, "2026/12/17\nSr:" + key + "\nRoutine");
        else
            EXPECT_EQ(caption.top, c.top);
        EXPECT_EQ(caption.bottom, c.bottom);
        EXPECT_EQ(caption.poolMark, c.pool);
        EXPECT_FALSE(caption.multiFrame);
    }
    // A document image shows its title instead of the location.
    image.setAttrString(static_cast<int>(ImageAttr::SopClassUid), kPdfClass);
    image.setAttrString(static_cast<int>(ImageAttr::ConceptCodeMeaning), "Report");
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&scene.series, image, 4).bottom, "[1]\nReport");
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&scene.series, image, 3).bottom, "\nReport");
    // The multi-frame mark moves style 1's first line down.
    image.setAttrString(static_cast<int>(ImageAttr::SopClassUid), "1.2.840.10008.5.1.4.1.1.2");
    image.setFrameCount(3);
    p.showMultiFrame = true;
    const ImageDrawer::ThumbnailCaption multi = ImageDrawer::thumbnailCaption(&scene.series, image, 1);
    EXPECT_TRUE(multi.multiFrame);
    EXPECT_EQ(multi.top, "\n2026/12/17");
}

TEST(ImageDrawerThumbnails, SeriesCaptionLines)
{
    CaptionSettings settings;
    ImageDrawerPaneSettings& p = ImageDrawer::settings().pane;
    p.showCount = true;
    SeriesScene one(1), five(5);
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&one.series, *one.image(), 3).bottom, "\n1 image\n");
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&five.series, *five.image(), 3).bottom, "\n5 images\n");
    p.showCount = false;
    p.showReaded = true;
    SeriesScene many(120);
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&many.series, *many.image(), 3).bottom, "\n\n") << "none read";
    for (int i = 0; i < 40; ++i)
        many.series.incrementViewedCount();
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&many.series, *many.image(), 3).bottom, "\n\n 33 %");
    for (int i = 0; i < 80; ++i)
        many.series.incrementViewedCount();
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&many.series, *many.image(), 3).bottom, "\n\nDone");
    p.showReaded = false;
    p.showNumber = p.showProtocol = p.showThickness = true;
    many.image()->setAttrString(static_cast<int>(ImageAttr::SliceThickness), "5");
    const std::string key = many.image()->getSeriesNumberKey();
    EXPECT_EQ(ImageDrawer::thumbnailCaption(&many.series, *many.image(), 3).bottom,
              "\n[" + key + "]\n\nRoutine\n5");
}

TEST(ImageDrawerThumbnails, AttachmentSizes)
{
    const struct Case {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "-- byte"},          {1, "1 byte"},          {1023, "1023 byte"},
                 {1024, "1 Kbyte"},       {1048575, "1023 Kbyte"}, {1048576, "1 Mbyte"},
                 {5000000, "4 Mbyte"},    {1073741823, "1023 Mbyte"}, {1073741824, "1 Gbyte"},
                 {5000000000ULL, "4 Gbyte"}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageDrawer::fileSizeText(c.bytes), c.text) << c.bytes;
}

TEST(ImageDrawerThumbnails, RecordHeldByALoaderIsNotWaitedFor)
{
    ThumbnailHost host;
    HostScope scope(host);
    SeriesScene scene;
    ImageInfo* image = scene.image();
    image->setPixelImage(nullptr);
    image->setDicomPath("/nonexistent/i.dcm");
    std::atomic<bool> held{false};
    std::jthread loader([&] {
        ImageInfoLocker locker(image);
        locker.lock(true);
        held = true;
        std::this_thread::sleep_for(2s);
    });
    while (!held)
        std::this_thread::sleep_for(1ms);

    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    int repaints = 0;
    drawer.setThumbnailRepaintRequest([&] { ++repaints; });
    const auto start = std::chrono::steady_clock::now();
    drawer.pickThumbnailImage(&scene.series, false);
    EXPECT_EQ(host.loads, 0) << "left unloaded";
    QImage out = target(64, 64);
    {
        QPainter painter(&out);
        drawer.drawThumbnail(&painter, RECT{0, 0, 64, 64}, &scene.series, image, 3);
    }
    // The lock is tried for 100 ms, far less than the loader's 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(host.loads, 0);
    EXPECT_EQ(out.pixel(32, 32), kNoImageColour);
    EXPECT_TRUE(drawer.thumbnailRepaintWanted());
    EXPECT_EQ(repaints, 1);
}

TEST(ImageDrawerThumbnails, DocumentSeriesShowTheSopClassPicture)
{
    ThumbnailHost host;
    HostScope scope(host);
    SeriesScene scene;
    ImageInfo* image = scene.image();
    image->setPixelImage(nullptr);
    image->setDicomPath("/nonexistent/report.dcm");
    image->setAttrString(static_cast<int>(ImageAttr::SopClassUid), kPdfClass);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.pickThumbnailImage(&scene.series, true);
    EXPECT_EQ(host.loads, 0);
    QImage out = target(64, 64);
    {
        QPainter painter(&out);
        drawer.drawFileSize(&painter, RECT{0, 0, 64, 64}, &scene.series, 3);
    }
    EXPECT_EQ(host.loads, 0);
    EXPECT_EQ(out.pixel(32, 32), kSopIconColour);
    EXPECT_EQ(host.sopClasses, std::vector<std::string>{kPdfClass});
}

TEST(ImageDrawerThumbnails, PrivateGroupsAreRemovedFromTheLoadedFile)
{
    TempDir tmp;
    const std::string file = (tmp / "thumb.dcm").string();
    const PeerResult made = runPeerProcess(
        "/usr/bin/python3", {std::string(testSourceDir()) + "/tests/view/render/scripts/make_thumbnail.py", file});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    SettingsScope keep;
    ImageDrawer::settings().pane.removePrivateGroups = "0009, 0x0019,zz";
    ThumbnailHost host;
    host.counting = false;
    HostScope scope(host);
    SeriesScene scene;
    ImageInfo* image = scene.image();
    image->setPixelImage(nullptr);
    image->setDicomPath(file);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.pickThumbnailImage(&scene.series, true);
    EXPECT_EQ(host.loads, 1);
    ASSERT_TRUE(image->hasPixelImage());
    SFDicomFile* object = image->getDicomFile();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->findGroup(0x0009), nullptr);
    EXPECT_EQ(object->findGroup(0x0019), nullptr);
    EXPECT_NE(object->findGroup(0x0008), nullptr);
    // The loaded record draws its pixels into the cell.
    QImage out = target(64, 64, qRgb(1, 2, 3));
    {
        QPainter painter(&out);
        drawer.drawThumbnail(&painter, RECT{0, 0, 64, 64}, &scene.series, image, 3);
    }
    EXPECT_NE(out.pixel(32, 32), qRgb(1, 2, 3));
}

} // namespace

namespace {

// The image-data service of records that are not files.
class CountingService : public ImageDataService {
public:
    bool requestImageData(void*, ImageInfo& image, int mode) override
    {
        modes.push_back(mode);
        image.setPixelImage(render_test::uniform16(16, 16, 2000).release());
        return true;
    }
    boost::intrusive_ptr<SFDicomFile> fetchImageFile(void*, void*, ImageInfo&, int) override { return {}; }
    bool getDicomFile(CTagDic*, ImageInfo&) override { return false; }
    void saveImageFile(void*, ImageInfo&, int, const std::filesystem::path&) override {}
    std::vector<int> modes;
};

TEST(ImageDrawerThumbnails, RecordsWithoutFilesLoadThroughTheImageDataService)
{
    ImageDataService* previous = ImageDataService::instance();
    CountingService service;
    ImageDataService::setInstance(&service);
    SeriesScene scene;
    ImageInfo* image = scene.image();
    image->setPixelImage(nullptr);
    ImageDrawer drawer(nullptr, ImageDrawer::kScreen);
    drawer.pickThumbnailImage(&scene.series, true);
    ImageDataService::setInstance(previous);
    EXPECT_EQ(service.modes, std::vector<int>{0x1000});
    EXPECT_TRUE(image->hasPixelImage());
}

} // namespace
