// The series record: columns, number sorting, thumbnail choice, ordering
// helpers, image lookups, merging and the left-ventricle markers shared
// between threads.

#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "ui/base/TreeItem.h"
#include "util/Language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

std::vector<int> instancesOf(const SeriesInfo& series)
{
    std::vector<int> out;
    for (const ImageInfo* image : series.getImageList())
        out.push_back(std::stoi(image->getAttr(ImageAttr::InstanceNumber)));
    return out;
}

} // namespace

TEST(SeriesInfo, SeriesNumbersSortAsVersions)
{
    StudyInfo study(3);
    std::vector<std::unique_ptr<SeriesInfo>> series;
    for (const char* n : {"10", "2-1", "2"}) {
        series.push_back(std::make_unique<SeriesInfo>(&study, false));
        series.back()->setValueString(1, n);
    }
    std::vector<SeriesInfo*> order;
    for (auto& s : series)
        order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(), [](const SeriesInfo* a, const SeriesInfo* b) {
        return a->compareColumn(*b, SeriesInfo::kCompareVersion, 1, false) < 0;
    });
    std::vector<std::string> numbers;
    for (const SeriesInfo* s : order)
        numbers.push_back(s->getValue(1, 0));
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "2-1", "10"}));
    EXPECT_GT(order[0]->compareColumn(*order[2], SeriesInfo::kCompareVersion, 1, true), 0);
}

TEST(SeriesInfo, ColumnsFromTheImageAndTheImageExistsText)
{
    util::selectMessageTable("ja");
    StudyInfo study(3);
    for (const auto& [status, text] : std::vector<std::pair<const char*, const char*>>{
             {"0", "無"}, {"", "無"}, {"1", "有"}}) {
        ImageSpec spec;
        spec.sop = "1.2.1";
        ImageInfo* image = makeImage(&study, spec);
        image->setAttrString(ImageAttr::ServerStatus, status);
        image->setAttrString(ImageAttr::SliceThickness, "2.50");
        image->setAttrString(ImageAttr::SeriesDate, "20240102");
        SeriesInfo series(&study, false);
        series.setFromImage(image);
        series.addImage(image);
        series.completeColumns();
        EXPECT_EQ(series.getValue(18, 0), text) << status;
        EXPECT_EQ(series.getValue(14, 0), "2.5 mm");
        EXPECT_EQ(series.getValue(15, 0), "1");
        EXPECT_EQ(series.getValue(0, 0), "1.2.9.1");
        EXPECT_EQ(series.getValue(9, 0), "20240102");
    }
    // A query study keeps the stored count.
    StudyInfo query(5);
    SeriesInfo series(&query, false);
    series.setValueString(15, "40");
    series.completeColumns();
    EXPECT_EQ(series.getValue(15, 0), "40");

    series.setSeriesNumber("7-1", 1);
    series.setSeriesNumber("7-2", 2);  // only the first renumbers
    EXPECT_EQ(series.getValue(1, 0), "7-1");
    EXPECT_EQ(series.getSubseriesValue(), 1);

    const ColumnKeyEntry* table = SeriesInfo::getColumnKeyTable();
    EXPECT_STREQ(table[0].keyName, "Index");
    EXPECT_STREQ(table[3].keyName, "SERIES_NUMBER");
    EXPECT_EQ(table[3].compareKind, 4);
    int count = 0;
    while (table[count].keyName)
        ++count;
    EXPECT_EQ(count, 14);
    EXPECT_STREQ(SeriesInfo::getListSettingsName(), "SeriesMenu.");
}

TEST(SeriesInfo, ThumbnailModesAndRecompute)
{
    StudyInfo study(3);
    SeriesInfo* series = addSeries(study, alongZ({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(series->getThumbnailIndex(), 0);  // no profile
    struct Case {
        int mode, value, index;
    } cases[] = {{0, 3, 3}, {0, 40, 9}, {1, 0, 9}, {1, 2, 7}, {2, 1, 6}, {3, 4, 3}, {3, 99, 0}, {7, 5, 0}, {0, -3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(series->resolveImageIndex(c.mode, c.value), c.index) << c.mode << " " << c.value;

    auto* profile = new ProfileData(false);
    profile->layout->topImageType = 1;  // from the end
    profile->layout->topImageOffset = 0;
    profile->layout->thumbImageType = 2;
    profile->layout->thumbImageOffset = 0;
    series->setProfile(profile);
    EXPECT_EQ(series->getFirstImage()->getProfile(), profile);
    EXPECT_EQ(series->getThumbnailIndex(), 9);
    EXPECT_TRUE(series->setThumbnailIndex(4));
    EXPECT_FALSE(series->setThumbnailIndex(4));
    EXPECT_EQ(series->getThumbnailIndex(), 4);  // stored
    EXPECT_EQ(series->getThumbnailImage(false), series->getImage(4));
    EXPECT_EQ(series->getThumbnailImage(true), series->getImage(9));  // recomputed, not stored
    EXPECT_EQ(series->getThumbnailIndex(), 4);
    EXPECT_TRUE(series->moveThumbnailIndex(20));
    EXPECT_EQ(series->getThumbnailIndex(), 9);

    // With the switch on: the first pair on every call, the second for the
    // thumbnail image.
    profile->layout->selThumbImage = true;
    series->resetThumbnailIndex();
    EXPECT_EQ(series->getThumbnailIndex(), 9);
    EXPECT_EQ(series->getThumbnailImage(false), series->getImage(5));
    EXPECT_TRUE(series->selectThumbnailImage(series->getImage(2)));
    EXPECT_EQ(series->getThumbnailImage(false), series->getImage(2));
    EXPECT_FALSE(series->selectThumbnailImage(nullptr));
}

TEST(SeriesInfo, InterleavePhasesAndAnalyzeImages)
{
    StudyInfo study(1);
    std::vector<ImageSpec> specs;
    for (int i = 0; i < 12; ++i) {
        ImageSpec spec;
        spec.sop = "1.2.5." + std::to_string(i + 1);
        spec.instance = i + 1;
        spec.location = double(i / 3);
        spec.hasLocation = true;
        specs.push_back(spec);
    }
    SeriesInfo* series = addSeries(study, specs);
    EXPECT_FALSE(series->interleavePhases(13, 0));  // skip beyond the images
    EXPECT_EQ(instancesOf(*series)[0], 1);
    ASSERT_TRUE(series->interleavePhases(0, 0));
    EXPECT_EQ(instancesOf(*series), (std::vector<int>{1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12}));

    // Runs of one SOP instance count as frames of one object.
    StudyInfo server(1);
    std::vector<ImageSpec> frames = alongZ({0, 1, 2, 3, 4});
    for (std::size_t i = 0; i < 3; ++i)
        frames[i].sop = "1.2.6.1";
    SeriesInfo* mixed = addSeries(server, frames);
    EXPECT_EQ(mixed->analyzeImages(), 5);
    EXPECT_TRUE(mixed->hasMultiFrame());
    EXPECT_EQ(mixed->getImage(0)->getFrameCount(), 3);
    EXPECT_EQ(mixed->getImage(2)->getFrameCount(), 3);
    EXPECT_EQ(mixed->getImage(3)->getFrameCount(), 1);
    EXPECT_FALSE(mixed->hasMixedPlanes());
    mixed->getImage(4)->setAttrString(ImageAttr::ImageOrientation, "0\\1\\0\\0\\0\\1");
    mixed->analyzeImages();
    EXPECT_TRUE(mixed->hasMixedPlanes());
    EXPECT_TRUE(mixed->getImage(0)->seriesMarks().mixedPlanes);
}

TEST(SeriesInfo, LookupsRemovalAndMerging)
{
    StudyInfo study(3);
    SeriesInfo* series = addSeries(study, alongZ({0, 1, 2}));
    ImageInfo* carrier = series->getImage(1);
    carrier->setDicomPath("/m/a.dcm");
    carrier->addTiledFrame(carrier->createFrameRecord(4));
    EXPECT_EQ(series->indexOfImage("1.2.9.1.2", 4), 1);
    EXPECT_EQ(series->indexOfImage("1.2.9.1.2", 5), -1);
    EXPECT_EQ(series->findImage("1.2.9.1.2", "4"), carrier->getTiledFrames().front());
    EXPECT_EQ(series->findImage("1.2.9.1.2", ""), carrier);
    EXPECT_EQ(series->indexOfInstanceNumber("3"), 2);
    std::vector<std::string> paths;
    series->collectFilePaths(paths);
    EXPECT_EQ(paths.size(), 2u);  // the record and its frame
    EXPECT_EQ(series->countLeadingImages(), 0);

    series->removeImage("1.2.9.1.2", "4");
    EXPECT_TRUE(carrier->getTiledFrames().empty());
    EXPECT_EQ(series->getImageCount(), 3);
    series->removeImage("1.2.9.1.2", "");
    EXPECT_EQ(series->getImageCount(), 2);

    SeriesInfo other(&study, false);
    ImageSpec again;
    again.sop = "1.2.9.1.1";
    other.addImage(makeImage(&study, again));
    ImageSpec fresh;
    fresh.sop = "1.2.9.1.7";
    other.addImage(makeImage(&study, fresh));
    other.setPresence(SeriesInfo::kCarried1, true);
    series->mergeImages(other);
    EXPECT_EQ(series->getImageCount(), 3);
    EXPECT_EQ(other.getImageCount(), 0);
    EXPECT_TRUE(series->hasPresenceFlags());
    EXPECT_TRUE(study.hasPresenceFlags());

    // Flattening moves frames and owned paired records to the end.
    ImageInfo* first = series->getFirstImage();
    first->addTiledFrame(first->createFrameRecord(1));
    ImageSpec paired;
    paired.sop = "1.2.9.1.8";
    first->setPairedImage(makeImage(&study, paired), true);
    series->flattenFrames();
    EXPECT_EQ(series->getImageCount(), 5);
    EXPECT_EQ(series->getImage(4)->getAttr(ImageAttr::SopInstanceUid), "1.2.9.1.8");
    EXPECT_EQ(first->getPairedImage(), nullptr);

    std::unique_ptr<SeriesInfo> copy(series->clone(&study));
    EXPECT_EQ(copy->getImageCount(), 0);
    EXPECT_EQ(copy->getValue(0, 0), series->getValue(0, 0));
    copy->appendImageCopies(series->getImageList());
    EXPECT_EQ(copy->getImageCount(), 5);
    EXPECT_NE(copy->getFirstImage(), series->getFirstImage());
}

TEST(SeriesInfo, ProfileViewsOfTheSeries)
{
    StudyInfo study(3);
    study.setValueString(39, "AE1");
    SeriesInfo* series = addSeries(study, alongZ({0}));
    EXPECT_EQ(series->seriesColumn(0), "1.2.9.1");
    EXPECT_EQ(series->seriesColumn(99), "");
    ASSERT_NE(series->firstImage(), nullptr);
    EXPECT_EQ(series->firstImage()->imageAttr(0), "1.2.9.1.1");
    EXPECT_EQ(series->firstImage()->imageStudy(), &study);
    EXPECT_EQ(series->seriesStudy(), &study);
    EXPECT_FALSE(series->hasSecondaryCaptureImage());
    EXPECT_EQ(series->retrieveAeTitle(), "AE1");
    SeriesInfo empty(&study, false);
    EXPECT_EQ(empty.firstImage(), nullptr);
}

// Markers set, read and released from two threads at once (run under TSan).
TEST(SeriesInfo, PhaseMarkersAcrossThreads)
{
    StudyInfo study(3);
    SeriesInfo* series = addSeries(study, alongZ({0, 1}));
    const AntObject diastole("qlv_ed");
    const AntObject systole("qlv_es");
    series->setLVPhaseImage(AntObject("line"), "line", nullptr);
    EXPECT_EQ(series->getLVPhaseImage("line"), nullptr);
    const auto work = [&](const AntObject& marker, const std::string& type) {
        for (int i = 0; i < 2000; ++i) {
            series->setLVPhaseImage(marker, type, series->getImage(i % 2));
            if (const auto held = series->getLVPhaseImage(type)) {
                EXPECT_EQ(held->getTypeName(), type);
            }
            if (i % 7 == 0)
                series->releaseLVPhaseImages(i % 14 == 0, type);
        }
    };
    std::thread a(work, std::cref(diastole), "qlv_ed");
    std::thread b(work, std::cref(systole), "qlv_es");
    a.join();
    b.join();
    series->setLVPhaseImage(diastole, "qlv_ed", series->getImage(1));
    EXPECT_EQ(series->getLVPhaseImageRecord("qlv_ed"), series->getImage(1));
    EXPECT_NE(series->getLVPhaseImage("qlv_ed").get(), &diastole);  // a copy

    // Removing the marker annotation of an image drops the stored copy.
    series->getImage(1)->getAnnotation(true)->add(diastole.clone());
    series->removeLVPhaseMarker("qlv_ed", nullptr);
    EXPECT_EQ(series->getLVPhaseImage("qlv_ed"), nullptr);
    EXPECT_EQ(series->getImage(1)->getAnnotation(false)->getCount(), 0);
}
