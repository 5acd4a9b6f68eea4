// The document's side services: auto paging, read-status propagation with
// its one pending 1083, the selected measurement's unit, the presentation
// lists and queue, judgement navigation, the movie window rescale and the
// spine set accessors.
#include "DocumentStacks.h"

#include "../state/RecordingHost.h"
#include "analysis/VorlaJudgeList.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudySceneList.h"
#include "model/document/OperationQue.h"
#include "model/document/SpinePositions.h"
#include "model/document/TemporaryPresentation.h"
#include "model/document/TemporaryPresentationList.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

using S = DocumentStacks;

class CodeProbe : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    std::vector<std::int32_t> codes;
};

// The current patient "P1" with one study of that UID; its loaded record.
StudyInfo* installPatientWithStudy(QXImageDoc& doc, const std::string& studyUid)
{
    auto* patient = new PatientInfo();
    StudyInfo source(0);
    source.setValueString(1, "P1");
    source.setValueString(12, studyUid);
    patient->addStudy(&source, false);
    patient->setValueString(PatientInfo::kPatientId, "P1");
    doc.installPatient(patient);
    return doc.getCurrentPatient()->findStudyByUID(studyUid);
}

} // namespace

TEST(DocumentServices, AutoPagingSendsOnlyOnChange)
{
    QXImageDoc doc;
    CodeProbe probe;
    doc.attach(&probe);
    EXPECT_TRUE(doc.setAutoPagingRunning(true));
    EXPECT_FALSE(doc.setAutoPagingRunning(true));
    EXPECT_EQ(probe.codes, (std::vector<std::int32_t>{event::ViewModeChanged}));
    doc.setAutoPagingRate(25, 7);
    doc.setMeasuredFrameCount(24);
    EXPECT_TRUE(doc.setAutoPagingRunning(false));
    EXPECT_EQ(probe.codes,
              (std::vector<std::int32_t>{event::ViewModeChanged, event::AutoPagingEnded, event::ViewModeChanged}));
    EXPECT_EQ(doc.getAutoPagingRate(), 0);
    EXPECT_EQ(doc.getMeasuredFrameCount(), 0);
    EXPECT_EQ(doc.getAutoPagingFlag(), 7);
    doc.detach(&probe);
}

TEST(DocumentServices, ReadStatusPostsOnePendingMessage)
{
    QXImageDoc doc;
    RecordingHost host;
    doc.setHost(&host);
    // The loaded patient with one study of one series of three images.
    StudyInfo* study = installPatientWithStudy(doc, "1.2.5");
    ASSERT_NE(study, nullptr);
    auto* series = new SeriesInfo(study, false);
    study->addChild(series);
    std::vector<std::unique_ptr<ImageInfo>> read;
    for (int i = 0; i < 3; ++i) {
        auto make = [&] {
            auto r = std::make_unique<ImageInfo>(nullptr, false, false);
            r->setStudy(study);
            r->setAttrString(ImageAttr::SopInstanceUid, "1.2.5.1." + std::to_string(i));
            r->setAttrString(ImageAttr::PositionNo, "0");
            return r;
        };
        series->addImage(make().release());
        read.push_back(make());
        read.back()->seriesMarks().viewed = true;
    }
    CodeProbe probe;
    doc.attach(&probe);
    doc.propagateReadStatus(nullptr);
    doc.propagateReadStatus(read[0].get());
    doc.propagateReadStatus(read[1].get());
    doc.propagateReadStatus(read[1].get());  // no change
    EXPECT_EQ(host.mainPosts.size(), 1u);
    EXPECT_EQ(std::get<0>(host.mainPosts.front()), QXImageDoc::kReadStatusMessage);
    EXPECT_EQ(series->getViewedCount(), 2);
    EXPECT_TRUE(series->findImage("1.2.5.1.1", "0")->seriesMarks().viewed);
    doc.clearReadStatusChanged();
    doc.clearReadStatusChanged();
    EXPECT_EQ(probe.codes, (std::vector<std::int32_t>{event::ReadStatusChanged}));
    // Handled: the next change posts again.
    doc.propagateReadStatus(read[2].get());
    EXPECT_EQ(host.mainPosts.size(), 2u);
    doc.detach(&probe);
}

TEST(DocumentServices, SelectedMeasurementUnit)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> objects;  // type, selected
        int kind;
        bool result;
    };
    const Case cases[] = {
        {"one selected distance, length", {{"distance", true}, {"rectMeasure", false}}, 38618, true},
        {"one selected area, area", {{"rectMeasure", true}}, 38619, true},
        {"an area is no length", {{"rectMeasure", true}}, 38618, false},
        {"two selected measurements", {{"distance", true}, {"ellipse", true}}, 38618, false},
        {"one arrow", {{"arrow", true}}, 38618, false},
        {"nothing selected", {{"distance", false}}, 38618, false},
        {"another kind", {{"distance", true}}, 38620, false},
    };
    for (const Case& c : cases) {
        S s;
        ImageModel* ct = s.model(S::kCt);
        s.doc.setActiveModel(ct);
        Annotation* annotation = ct->getFocusImage()->getAnnotation(true);
        for (const auto& [type, selected] : c.objects) {
            auto object = std::make_unique<AntObject>(type);
            object->setSelected(selected);
            annotation->add(std::move(object));
        }
        int unit = 5;
        EXPECT_EQ(s.doc.getSelectedMeasurementUnit(c.kind, unit), c.result) << c.name;
        EXPECT_EQ(unit, 0) << c.name;
    }
}

TEST(DocumentServices, PresentationListsKeepTheNewest)
{
    QXImageDoc doc;
    for (int i = 0; i < 6; ++i)
        doc.addTemporaryPresentation(new TemporaryPresentation("t" + std::to_string(i), ""));
    ASSERT_EQ(doc.tempPresentations->size(), 5);
    EXPECT_EQ(doc.tempPresentations->at(0)->name, "t5");
    EXPECT_EQ(doc.tempPresentations->at(4)->name, "t1");

    EXPECT_FALSE(doc.hasPreviousQueuedPresentation());
    for (int i = 0; i < OperationQue::kMaxEntries + 1; ++i)
        doc.queuePresentation(new TemporaryPresentation("q" + std::to_string(i), ""));
    ASSERT_EQ(doc.operationQueue->size(), OperationQue::kMaxEntries);
    EXPECT_EQ(doc.operationQueue->at(0)->name, "q1");
    EXPECT_FALSE(doc.hasNextQueuedPresentation());
    EXPECT_TRUE(doc.hasPreviousQueuedPresentation());
    doc.previousQueuedPresentation();
    EXPECT_TRUE(doc.hasNextQueuedPresentation());
    // A new entry drops those after the cursor.
    doc.queuePresentation(new TemporaryPresentation("new", ""));
    EXPECT_EQ(doc.operationQueue->size(), OperationQue::kMaxEntries);
    EXPECT_FALSE(doc.hasNextQueuedPresentation());
}

TEST(DocumentServices, TrialEntrySelection)
{
    QXImageDoc doc;
    CodeProbe probe;
    doc.attach(&probe);
    // The stored entry, and a new one without a judgement list: no 127.
    EXPECT_FALSE(doc.selectTrialEntry(0, 0));
    EXPECT_FALSE(doc.selectTrialEntry(1, 2));
    EXPECT_TRUE(probe.codes.empty());
    doc.vorlaJudges = new VorlaJudgeList();
    EXPECT_FALSE(doc.selectTrialEntry(1, 2));
    EXPECT_TRUE(probe.codes.empty());
    // Nothing found: 127, false.
    EXPECT_FALSE(doc.selectTrialEntry(2, 0));
    EXPECT_EQ(probe.codes, (std::vector<std::int32_t>{event::TrialEntryChanged}));
    doc.detach(&probe);
}

namespace {

// The current patient of the document holds the stacks' study.
void loadStacksStudy(DocumentStacks& s)
{
    installPatientWithStudy(s.doc, s.study.getValue(12, 0));
}

// A stack filled from a new series (number 1, one image) of the study.
void fillFromSeries(StudyInfo& owner, ImageModel& model, const std::string& seriesUid)
{
    auto* series = new SeriesInfo(&owner, false);
    series->setValueString(0, seriesUid);
    series->setValueString(1, "1");
    auto image = makeStackImage({1, 1, 0.0});
    image->setStudy(&owner);
    series->addImage(image.release());
    owner.addChild(series);
    ASSERT_TRUE(model.setSeries(series, true));
}

} // namespace

TEST(DocumentServices, TrialEntryPagesTheFirstTrialStackThatShowsItsImage)
{
    struct Case {
        const char* name;
        int kind, index;
        bool recist, who;  // which target of that index is in use
        const char* series;
        int found;  // stack, -1 none
        int focus;
    };
    const Case cases[] = {
        {"a RECIST target", 1, 2, true, true, "2", S::kAxial10, 6},
        {"the WHO target when the RECIST one is not in use", 1, 2, false, true, "2", S::kAxial10, 6},
        {"a target not in use", 1, 2, false, false, "2", -1, 0},
        {"a non-target", 2, 4, false, false, "2", S::kAxial10, 6},
        {"the new lesion", 3, 0, false, false, "2", S::kAxial10, 6},
        {"an image only a second-slot stack shows", 2, 4, false, false, "6", -1, 0},
        {"an index outside the table", 1, 7, true, true, "2", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S s;
        loadStacksStudy(s);
        // First-slot stacks: the CT shows the current study, the 10 mm
        // series not; the registration stack is of the second slot.
        s.model(S::kCt)->setJudgement(true, 1);
        s.model(S::kCt)->setCurrentStudy(true);
        s.model(S::kAxial10)->setJudgement(true, 1);
        s.model(S::kRegA)->setJudgement(true, 2);
        s.doc.vorlaJudges = new VorlaJudgeList();
        VorlaJudge* judge = s.doc.vorlaJudges->add(s.study.getValue(12, 0));
        const auto measured = [&](VorlaJudgeItem& item, bool present) {
            item.present = present;
            item.seriesNumber = c.series;
            item.instanceNumber = "7";
        };
        measured(judge->targets1[2], c.recist);
        measured(judge->targets2[2], c.who);
        measured(judge->nonTargets[4], true);
        measured(judge->newLesion, true);
        CodeProbe probe;
        s.doc.attach(&probe);
        EXPECT_EQ(s.doc.selectTrialEntry(c.kind, c.index), c.found >= 0);
        EXPECT_EQ(std::count(probe.codes.begin(), probe.codes.end(), event::TrialEntryChanged), 1);
        if (c.found >= 0) {
            EXPECT_EQ(s.doc.getActiveModel(), s.model(c.found));
            EXPECT_EQ(s.model(c.found)->getFocusIndex(), c.focus);
        }
        EXPECT_EQ(s.model(S::kRegA)->getFocusIndex(), 0);
        // The stored entry again: nothing.
        probe.codes.clear();
        EXPECT_FALSE(s.doc.selectTrialEntry(c.kind, c.index));
        EXPECT_TRUE(probe.codes.empty());
        s.doc.detach(&probe);
    }
}

TEST(DocumentServices, TrialStackShowing)
{
    QXImageDoc doc;
    StudyInfo study(0);
    study.setValueString(12, "1.2.8");
    ImageModel* second = doc.getModelAt(0, true);
    ImageModel* notJudging = doc.getModelAt(1, true);
    fillFromSeries(study, *second, "1.2.8.1");
    fillFromSeries(study, *notJudging, "1.2.8.2");
    second->setJudgement(true, 2);
    notJudging->setJudgement(false, 1);  // not in judgement mode: slot 0
    EXPECT_TRUE(doc.hasTrialStackShowing("1.2.8", "", "", 2));
    EXPECT_TRUE(doc.hasTrialStackShowing("1.2.8", "1.2.8.1", "1", 2));
    EXPECT_FALSE(doc.hasTrialStackShowing("1.2.8", "1.2.8.2", "1", 2));
    EXPECT_FALSE(doc.hasTrialStackShowing("1.2.8", "", "", 1));
    EXPECT_TRUE(doc.hasTrialStackShowing("1.2.8", "1.2.8.2", "1", 0));
    EXPECT_FALSE(doc.hasTrialStackShowing("1.2.other", "", "", 2));
}

TEST(DocumentServices, StudySceneGoesToTheLoadedRecordAndTheStacksRecords)
{
    QXImageDoc doc;
    StudyInfo* loaded = installPatientWithStudy(doc, "1.2.8");
    ASSERT_NE(loaded, nullptr);
    // A stack that holds a record of the study, and one of another study.
    StudyInfo other(0);
    other.setValueString(12, "1.2.other");
    fillFromSeries(*loaded, *doc.getModelAt(0, true), "1.2.8.1");
    fillFromSeries(other, *doc.getModelAt(1, true), "1.2.9.1");
    StudyInfo* held = doc.getModelAt(0, false)->getSeriesAt(0);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held, loaded);

    // The scene list comes with a record of the study that is neither.
    StudyInfo edited(0);
    edited.setValueString(1, "P1");
    edited.setValueString(12, "1.2.8");
    StudySceneList scenes(true);
    edited.setSceneList(&scenes);
    CodeProbe probe;
    doc.attach(&probe);
    doc.propagateStudyScene(&edited);
    EXPECT_NE(loaded->getSceneList(), nullptr);
    EXPECT_NE(held->getSceneList(), nullptr);
    EXPECT_EQ(doc.getModelAt(1, false)->getSeriesAt(0)->getSceneList(), nullptr);
    EXPECT_EQ(probe.codes, (std::vector<std::int32_t>{event::StudySceneChanged}));
    doc.detach(&probe);
}

TEST(DocumentServices, MovieDisplayRecordTakesZoomDisplayAndFilter)
{
    S s;
    loadStacksStudy(s);
    ImageInfo* image = s.model(S::kCt)->getFocusImage();
    s.doc.recordMovieDisplay(image, 0);
    auto* record = static_cast<ImageInfo*>(s.doc.namedObjects[s.study.getValue(12, 0)].get());
    ASSERT_NE(record, nullptr);
    image->setZoom(1, 3.0, false);
    image->setRotation(90, true);
    image->setPan(4, 5, 2);
    image->setFilter(2);
    s.doc.recordMovieDisplay(image, 4);
    EXPECT_DOUBLE_EQ(record->getZoomFactor(), image->getZoomFactor());
    EXPECT_EQ(record->getRotation(), 0);
    EXPECT_EQ(record->getFilter(), 0);
    s.doc.recordMovieDisplay(image, 8 | 16);
    EXPECT_EQ(record->getRotation(), 90);
    EXPECT_TRUE(record->isFlipped());
    double x = 0, y = 0, scale = 0;
    record->getStoredPan(x, y, scale);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(record->getFilter(), 2);
}

TEST(DocumentServices, MovieWindowScaleAcceptsOnlyDepthsOneToSixteen)
{
    struct Case {
        int record, image;
        double scale;
    };
    const Case cases[] = {
        {12, 8, 16.0}, {8, 12, 1.0 / 16}, {16, 1, 32768.0}, {8, 8, 1.0}, {0, 8, 1.0}, {8, 0, 1.0},
        {17, 8, 1.0},  {8, 40, 1.0},      {-3, 8, 1.0},     {INT_MIN, INT_MAX, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(QXImageDoc::movieWindowScale(c.record, c.image), c.scale) << c.record << "/" << c.image;
}

TEST(DocumentServices, SpineSetAccessors)
{
    QXImageDoc doc;
    auto set = std::make_shared<SpinePositions>();
    set->typeName = "spine2";
    set->instanceUid = "1.2.9";
    set->positionNumber = "3";
    doc.spineTree["S"] = set;
    EXPECT_TRUE(doc.hasSpineSetOfType("S", ""));
    EXPECT_TRUE(doc.hasSpineSetOfType("S", "spine2"));
    EXPECT_FALSE(doc.hasSpineSetOfType("S", "spine"));
    EXPECT_FALSE(doc.hasSpineSetOfType("T", ""));
    EXPECT_TRUE(doc.isSpineSetFromImage("S", "1.2.9", "3"));
    EXPECT_FALSE(doc.isSpineSetFromImage("S", "1.2.9", "4"));
    EXPECT_FALSE(doc.hasModifiedSpineSet());
    set->modified = true;
    EXPECT_TRUE(doc.hasModifiedSpineSet());
    doc.markSpineSetDeleted("S");
    doc.markSpineSetDeleted("T");
    EXPECT_TRUE(doc.isSpineSetDeleted("S"));
    EXPECT_FALSE(doc.isSpineSetDeleted("T"));
    EXPECT_FALSE(doc.hasModifiedSpineSet());
    EXPECT_FALSE(doc.hasSpineSetOfType("S", ""));
    EXPECT_TRUE(doc.isSpineSetFromImage("S", "1.2.9", "3"));
    doc.eraseSpineSet("S");
    EXPECT_EQ(doc.findSpineSet("S"), nullptr);
}
