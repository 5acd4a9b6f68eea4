// The document's spine label sets: read from stored records (label gaps, a
// missing point), stored from "spine" and "spine2" annotations (which values
// each replaces), the record prepared for saving, deleted sets replaced, the
// server rows installed, and two loader threads storing sets of one study
// while the user-interface thread reads them.
#include "annotation/Annotation.h"
#include "annotation/AntSpines2.h"
#include "annotation/SpineSphereData.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"
#include "model/document/SpinePositions.h"
#include "server/AnnotationRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kStudy = "1.2.70.1";

struct StudyImages {
    StudyImages()
    {
        study.setValueString(12, kStudy);
        for (int i = 0; i < 2; ++i) {
            images.push_back(std::make_unique<ImageInfo>(&study, false, false));
            images.back()->setAttrString(ImageAttr::SopInstanceUid, std::string(kStudy) + ".1." + std::to_string(i));
            images.back()->setAttrString(ImageAttr::PositionNo, std::to_string(i + 1));
            images.back()->setAttrString(ImageAttr::SeriesInstanceUid, std::string(kStudy) + ".1");
        }
    }
    StudyInfo study{StudyInfo::kSourceMedia};
    std::vector<std::unique_ptr<ImageInfo>> images;
};

std::unique_ptr<AnnotationExData> recordOf(const std::vector<std::pair<std::string, std::string>>& keys)
{
    auto record = std::make_unique<AnnotationExData>();
    record->studyUid = kStudy;
    record->sopUid = "1.2.70.1.9";
    record->position = "7";
    record->type = "spine";
    for (const auto& [key, value] : keys)
        record->data.setValue("SPINE", key, value);
    return record;
}

std::vector<std::string> labelTexts(const QXImageDoc& doc)
{
    std::vector<SpineLabel> labels;
    doc.getSpineLabels(kStudy, labels);
    std::vector<std::string> texts;
    for (const SpineLabel& label : labels)
        texts.push_back(label.label);
    return texts;
}

} // namespace

TEST(SpineLabelSets, ARecordGivesItsLabelsUpToTheFirstGap)
{
    QXImageDoc doc;
    EXPECT_EQ(doc.readSpinePositions(nullptr, nullptr), 0);
    auto record = recordOf({{"LABEL:1", "L1"}, {"PTPOS:1", "1,2,3"}, {"LABEL:3", "L3"}});
    const bool flag = true;
    EXPECT_EQ(doc.readSpinePositions(record.get(), &flag), 1);
    std::vector<SpineLabel> labels;
    doc.getSpineLabels(kStudy, labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].label, "L1");
    EXPECT_EQ(labels[0].sphere->point.z, 3.0);
    const SpinePositions* set = doc.findSpineSet(kStudy);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->sourceFlag);
    EXPECT_EQ(set->instanceUid, "1.2.70.1.9");
    EXPECT_EQ(set->positionNumber, "7");
    EXPECT_EQ(set->typeName, "spine");

    // Without a point, or with one that does not read, the label is at 0.
    for (const char* point : {"", "1,2", "a,b,c"}) {
        auto bare = recordOf({{"LABEL:1", "C7"}, {"PTPOS:1", point}});
        doc.readSpinePositions(bare.get(), nullptr);
        doc.getSpineLabels(kStudy, labels);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].sphere->point.x, 0.0) << point;
        EXPECT_EQ(labels[0].sphere->point.z, 0.0) << point;
    }
}

TEST(SpineLabelSets, SpineKeepsAndSpine2ReplacesThePlaceAndDrawingValues)
{
    StudyImages study;
    QXImageDoc doc;
    AntSpines2 spine2;
    spine2.setLabels({{"T1", {1, 1, 1}}, {"T2", {2, 2, 2}}});
    spine2.setDrawInfo({150, 1, 2, 30});
    doc.storeSpine2Positions(study.images[0].get(), &spine2);
    AntSpines spine;
    spine.setLabels({{"L5", {5, 5, 5}}});
    doc.storeSpinePositions(study.images[1].get(), &spine);
    const SpinePositions* set = doc.findSpineSet(kStudy);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->typeName, "spine");
    EXPECT_EQ(set->instanceUid, study.images[0]->getAttr(ImageAttr::SopInstanceUid)) << "kept from spine2";
    EXPECT_EQ(set->positionNumber, "1");
    SpineDrawInfo info;
    doc.getSpineDrawInfo(kStudy, info);
    EXPECT_EQ(info.fontSize, 150);
    EXPECT_EQ(info.arrowLength, 30);
    EXPECT_EQ(labelTexts(doc), std::vector<std::string>{"L5"});

    doc.storeSpine2Positions(study.images[1].get(), &spine2);
    EXPECT_EQ(set->instanceUid, study.images[1]->getAttr(ImageAttr::SopInstanceUid));
    EXPECT_EQ(set->positionNumber, "2");
    EXPECT_EQ(labelTexts(doc), (std::vector<std::string>{"T1", "T2"}));
    // Null arguments store nothing.
    doc.storeSpinePositions(nullptr, &spine);
    doc.storeSpine2Positions(study.images[0].get(), nullptr);
    EXPECT_EQ(set->typeName, "spine2");
}

TEST(SpineLabelSets, ARecordIsPreparedOnlyOnceTheSetHasChanges)
{
    StudyImages study;
    QXImageDoc doc;
    AntSpines spine;
    spine.setLabels({{"L1", {1, 2, 3}}});
    ImageInfo& image = *study.images[0];
    doc.storeSpinePositions(&image, &spine);
    EXPECT_EQ(doc.getSpineRecord(kStudy), nullptr) << "no changes: nothing to save";
    EXPECT_FALSE(doc.hasModifiedSpineSet());

    image.getAnnotation(true)->setModified(true);
    doc.storeSpinePositions(&image, &spine);
    const std::shared_ptr<AnnotationExData> first = doc.getSpineRecord(kStudy);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->studyUid, kStudy);
    EXPECT_EQ(first->sopUid, image.getAttr(ImageAttr::SopInstanceUid));
    EXPECT_EQ(first->seriesUid, image.getAttr(ImageAttr::SeriesInstanceUid));
    EXPECT_EQ(first->position, "1");
    EXPECT_EQ(first->data.getString("SPINE", "TYPE", ""), "spine");
    EXPECT_EQ(first->data.getString("SPINE", "LABEL:1", ""), "L1");
    const dPoint point = first->data.getVector3("SPINE", "PTPOS:1", dPoint(0, 0, 0));
    EXPECT_EQ(point.y, 2.0);

    // Modified stays: every later store prepares a new record.
    image.getAnnotation(false)->setModified(false);
    doc.storeSpinePositions(&image, &spine);
    const std::shared_ptr<AnnotationExData> second = doc.getSpineRecord(kStudy);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(doc.hasModifiedSpineSet());
    // The record of a study without a set: a default set is made.
    EXPECT_EQ(doc.getSpineRecord("1.2.70.2"), nullptr);
    EXPECT_NE(doc.findSpineSet("1.2.70.2"), nullptr);
}

TEST(SpineLabelSets, ADeletedSetGivesNothingAndIsReplaced)
{
    StudyImages study;
    QXImageDoc doc;
    auto record = recordOf({{"LABEL:1", "A"}});
    doc.readSpinePositions(record.get(), nullptr);
    doc.markSpineSetDeleted(kStudy);
    EXPECT_TRUE(labelTexts(doc).empty());
    SpineDrawInfo info;
    info.fontSize = 1;
    doc.getSpineDrawInfo(kStudy, info);
    EXPECT_EQ(info.fontSize, 1) << "left as it was";
    auto again = recordOf({{"LABEL:1", "B"}});
    doc.readSpinePositions(again.get(), nullptr);
    EXPECT_EQ(labelTexts(doc), std::vector<std::string>{"B"});
    doc.markSpineSetDeleted(kStudy);
    AntSpines spine;
    spine.setLabels({{"C", {}}});
    doc.storeSpinePositions(study.images[0].get(), &spine);
    EXPECT_EQ(labelTexts(doc), std::vector<std::string>{"C"});
}

TEST(SpineLabelSets, InstalledRowsFillEachStudyOnceUnlessItsSetIsDeleted)
{
    QXImageDoc doc;
    std::map<int, std::vector<AnnotationExData*>> rows;
    rows[0].push_back(recordOf({{"LABEL:1", "first"}}).release());
    rows[0].push_back(recordOf({{"LABEL:1", "second"}}).release());
    rows[1].push_back(nullptr);
    doc.installSpineLabels(rows);
    EXPECT_EQ(labelTexts(doc), std::vector<std::string>{"first"});
    EXPECT_TRUE(rows[0].empty()) << "the rows were taken";
    doc.clearSpineLabels();
    EXPECT_EQ(doc.findSpineSet(kStudy), nullptr);
}

TEST(SpineLabelSets, LoaderThreadsStoreWhileTheUserInterfaceReads)
{
    StudyImages study;
    QXImageDoc doc;
    std::atomic<bool> stop{false};
    const auto loader = [&](int index) {
        AntSpines2 spine2;
        spine2.setLabels({{"T" + std::to_string(index), {1.0 * index, 0, 0}}});
        AntSpines spine;
        spine.setLabels({{"L" + std::to_string(index), {}}});
        for (int i = 0; i < 300; ++i) {
            doc.storeSpine2Positions(study.images[static_cast<std::size_t>(index)].get(), &spine2);
            doc.storeSpinePositions(study.images[static_cast<std::size_t>(index)].get(), &spine);
        }
    };
    std::thread one(loader, 0), two(loader, 1);
    std::thread reader([&] {
        std::vector<SpineLabel> labels;
        SpineDrawInfo info;
        while (!stop.load()) {
            doc.getSpineLabels(kStudy, labels);
            doc.getSpineDrawInfo(kStudy, info);
            (void)doc.hasModifiedSpineSet();
            (void)doc.getSpineRecord(kStudy);
            doc.markSpineSetDeleted(kStudy);
        }
    });
    one.join();
    two.join();
    stop = true;
    reader.join();
    const SpinePositions* set = doc.findSpineSet(kStudy);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->typeName, "spine") << "each loader stores spine last";
    ASSERT_EQ(set->labels.size(), 1u);
    EXPECT_TRUE(set->labels[0].label == "L0" || set->labels[0].label == "L1") << set->labels[0].label;
}
