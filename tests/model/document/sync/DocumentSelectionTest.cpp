// The selection over the document's stacks and the operation targets:
// suspension, the Ctrl rule through the injected modifier source, partners
// that stay selected, registration pairs, the selection commands, the
// orientation groups, and the operations applied to the targets.
#include "DocumentStacks.h"

#include "../state/RecordingHost.h"
#include "model/SeriesInfo.h"
#include "model/document/DocumentSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using S = DocumentStacks;

struct SelectionCase {
    const char* name;
    std::function<void(S&)> act;
    std::vector<int> selected;
    int active;  // -1: none
    bool multiSelect;
};

} // namespace

TEST(DocumentSelection, EdgeCasesOfTheSelectionRules)
{
    const SelectionCase cases[] = {
        {"a click selects the stack and makes it active",
         [](S& s) { s.doc.selectModel(s.model(S::kCt), -1, true, false); }, {S::kCt}, S::kCt, false},
        {"a second click without multi-selection deselects the first",
         [](S& s) {
             s.doc.selectModel(s.model(S::kCt), -1, true, false);
             s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
         },
         {S::kAxial10}, S::kAxial10, false},
        {"with multi-selection the first stays",
         [](S& s) {
             s.doc.setMultiSelect(true);
             s.doc.selectModel(s.model(S::kCt), -1, true, false);
             s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
         },
         {S::kCt, S::kAxial10}, S::kAxial10, true},
        {"the fused stack stays selected when its fusion child is clicked",
         [](S& s) {
             s.doc.selectModel(s.model(S::kFusedParent), -1, true, false);
             s.doc.selectModel(s.model(S::kFusedChild), -1, true, false);
         },
         {S::kFusedParent, S::kFusedChild}, S::kFusedChild, false},
        {"clicking the fused stack selects its fusion child",
         [](S& s) { s.doc.selectModel(s.model(S::kFusedParent), -1, true, false); },
         {S::kFusedParent, S::kFusedChild}, S::kFusedParent, false},
        {"a registration stack selects its partner",
         [](S& s) { s.doc.selectModel(s.model(S::kRegA), -1, true, false); }, {S::kRegA, S::kRegB}, S::kRegA,
         false},
        {"deselecting one registration stack deselects the active partner; the first selected becomes active",
         [](S& s) {
             s.doc.setMultiSelect(true);
             s.doc.selectModel(s.model(S::kCt), -1, true, false);
             s.doc.selectModel(s.model(S::kRegB), -1, true, false);
             s.doc.selectModel(s.model(S::kRegA), -1, false, false);
         },
         {S::kCt}, S::kCt, true},
        {"deselecting the only selected active stack leaves none active",
         [](S& s) {
             s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
             s.doc.selectModel(s.model(S::kAxial10), -1, false, false);
         },
         {}, -1, false},
        {"selectModels with an empty list and an active stack switches multi-selection on",
         [](S& s) {
             s.doc.selectModel(s.model(S::kCt), -1, true, false);
             s.doc.selectModels({});
         },
         {S::kCt}, S::kCt, true},
        {"selectModels with an empty list and no active stack leaves multi-selection",
         [](S& s) { s.doc.selectModels({}); }, {}, -1, false},
        {"selectModels selects the active stack and the listed ones",
         [](S& s) {
             s.doc.selectModel(s.model(S::kCt), -1, true, false);
             s.doc.selectModels({s.model(S::kSagittal)});
         },
         {S::kCt, S::kSagittal}, S::kCt, true},
        {"setMultiSelect(true) while suspended reduces the selection to the active stack",
         [](S& s) {
             s.doc.selectAllModels();
             s.doc.setActiveModel(s.model(S::kSagittal));
             s.doc.toggleSelectionSuspended();
             s.doc.setMultiSelect(true);
         },
         {S::kSagittal}, S::kSagittal, true},
        {"setMultiSelect(false) keeps every selected flag",
         [](S& s) {
             s.doc.selectAllModels();
             s.doc.setMultiSelect(false);
         },
         {0, 1, 2, 3, 4, 5, 6}, -1, false},
        {"clearSelection keeps only the active stack",
         [](S& s) {
             s.doc.selectAllModels();
             s.doc.setActiveModel(s.model(S::kAxial10));
             s.doc.clearSelection();
         },
         {S::kAxial10}, S::kAxial10, false},
        {"selectLinkedModels selects the active stack and its fusion child",
         [](S& s) {
             s.doc.selectAllModels();
             s.doc.setActiveModel(s.model(S::kFusedParent));
             s.doc.selectLinkedModels();
         },
         {S::kFusedParent, S::kFusedChild}, S::kFusedParent, true},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        S s;
        c.act(s);
        EXPECT_EQ(s.selected(), c.selected);
        EXPECT_EQ(s.indexOf(s.doc.getActiveModel()), c.active);
        EXPECT_EQ(s.doc.multiSelect, c.multiSelect);
    }
}

TEST(DocumentSelection, SuspensionLeavesOnlyTheActiveStackAsTarget)
{
    S s;
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    std::vector<ImageModel*> targets;
    s.doc.collectTargets(targets, nullptr, false);
    EXPECT_EQ(targets, (std::vector<ImageModel*>{s.model(S::kCt), s.model(S::kAxial10)}));
    s.doc.toggleSelectionSuspended();
    targets.clear();
    s.doc.collectTargets(targets, nullptr, false);
    EXPECT_EQ(targets, std::vector<ImageModel*>{s.model(S::kCt)});
    EXPECT_FALSE(s.doc.isTarget(s.model(S::kAxial10), false, false));
    EXPECT_TRUE(s.doc.isTarget(s.model(S::kCt), true, false));
    // The selection survives the suspension.
    s.doc.toggleSelectionSuspended();
    EXPECT_TRUE(s.doc.isTarget(s.model(S::kAxial10), false, false));
}

TEST(DocumentSelection, CtrlComesFromTheInjectedModifiers)
{
    S s;
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    ImageModel* other = s.model(S::kAxial10);
    ImageModel* active = s.model(S::kCt);
    EXPECT_TRUE(s.doc.isTarget(other, false, true));
    s.ctrlHeld = true;
    EXPECT_FALSE(s.doc.isTarget(other, false, true));
    EXPECT_TRUE(s.doc.isTarget(other, false, false));  // not honoured
    EXPECT_TRUE(s.doc.isTarget(active, true, true));
    EXPECT_FALSE(s.doc.isTarget(nullptr, true, true));

    // Unifying the window honours Ctrl: only the active stack takes it.
    s.doc.unifyWindowOfTargets(400, 40, true, true);
    double width = 0, level = 0;
    ASSERT_TRUE(active->getFocusWindow(width, level));
    EXPECT_DOUBLE_EQ(width, 400);
    ASSERT_TRUE(other->getFocusWindow(width, level));
    EXPECT_NE(width, 400);
    s.ctrlHeld = false;
    s.doc.unifyWindowOfTargets(400, 40, true, true);
    ASSERT_TRUE(other->getFocusWindow(width, level));
    EXPECT_DOUBLE_EQ(width, 400);
    EXPECT_DOUBLE_EQ(level, 40);
}

TEST(DocumentSelection, CollectTargetsWithLinkedPartners)
{
    S s;
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    std::vector<ImageModel*> targets{s.model(S::kSagittal)};
    s.doc.collectTargets(targets, s.model(S::kFusedParent), true);
    // What was in the list stays; walking order; each once.
    EXPECT_EQ(targets, (std::vector<ImageModel*>{s.model(S::kSagittal), s.model(S::kCt), s.model(S::kFusedParent),
                                                 s.model(S::kFusedChild)}));
}

TEST(DocumentSelection, EventsOfClicks)
{
    S s;
    RecordingHost host;
    s.doc.setHost(&host);
    EventProbe probe;
    s.doc.attach(&probe);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    EXPECT_EQ(probe.codesFrom(&s.doc), std::vector<std::int32_t>{QXImageDoc::kActiveModelChanged});
    EXPECT_EQ(host.paletteRefreshes, 1);
    probe.events.clear();
    // The same stack again: nothing changed; the tag viewer on a later page
    // re-reads.
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    EXPECT_TRUE(probe.events.empty());
    host.tagViewerOnLaterPage = true;
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    EXPECT_EQ(probe.codesFrom(&s.doc), std::vector<std::int32_t>{QXImageDoc::kTagViewerReread});
    probe.events.clear();
    // A second stack joins under multi-selection... and the active stack
    // changes: 110.
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    EXPECT_EQ(probe.codesFrom(&s.doc), std::vector<std::int32_t>{QXImageDoc::kActiveModelChanged});
    probe.events.clear();
    // Deselecting a non-active stack changes flags only: 109.
    s.doc.selectModel(s.model(S::kCt), -1, false, false);
    EXPECT_EQ(probe.codesFrom(&s.doc), std::vector<std::int32_t>{QXImageDoc::kSelectionChanged});
    s.doc.detach(&probe);
    s.doc.setHost(nullptr);
}

TEST(DocumentSelection, ClickOnATileMovesTheSelectedPanelAndPagesTheStack)
{
    S s;
    ImageModel* ct = s.model(S::kCt);
    ct->setPanelDivide(2, 2, 0);
    ct->setFocusIndex(4);
    s.doc.selectModel(ct, -1, true, false);
    EventProbe probe;
    ct->attach(&probe);
    // The stack was selected: the whole selection pages by the tile's
    // offset from the selected panel.
    s.doc.selectModel(ct, 3, true, false);
    EXPECT_EQ(ct->getSelectedPanel(), 3);
    EXPECT_EQ(ct->getFocusIndex(), 7);
    // The same tile again moves nothing.
    s.doc.selectModel(ct, 3, true, false);
    EXPECT_EQ(ct->getFocusIndex(), 7);
    ct->detach(&probe);
}

TEST(DocumentSelection, GroupByOrientationNumbersGroupsInTheOrderOfTheirFirstStacks)
{
    struct Case {
        const char* name;
        std::vector<bool> axial;  // per stack: axial, else sagittal
        std::vector<int> groups;
        int active;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"three axial, two sagittal, axial first", {true, false, true, false, true}, {0, 1, 0, 1, 0}, 1, {1, 3}},
        {"sagittal first", {false, true, true, false, true}, {0, 1, 1, 0, 1}, 2, {1, 2, 4}},
        {"a plane of one stack gets no group", {true, false, true, true, true}, {0, -1, 0, 0, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyInfo study(1);
        QXImageDoc doc;
        for (std::size_t i = 0; i < c.axial.size(); ++i) {
            const std::string series = std::to_string(i + 1);
            fill(*doc.getModelAt(static_cast<int>(i), true),
                 c.axial[i] ? axialSeries(3, 0, 5, series, &study) : sagittalSeries(3, 0, 5, series, &study));
        }
        doc.getModelAt(0, false)->setSelected(true);
        doc.setActiveModel(doc.getModelAt(c.active, false));
        EventProbe probe;
        doc.attach(&probe);
        doc.groupByOrientation();
        std::vector<int> groups, selected;
        for (int i = 0; i < static_cast<int>(c.axial.size()); ++i) {
            groups.push_back(doc.getModelAt(i, false)->getSyncGroup());
            if (doc.getModelAt(i, false)->isSelected())
                selected.push_back(i);
        }
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(doc.multiSelect, c.selected.size() > 1);
        EXPECT_EQ(probe.codesFrom(&doc),
                  (std::vector<std::int32_t>{QXImageDoc::kSelectionChanged, QXImageDoc::kSyncGroupCleared}));
        doc.detach(&probe);
    }
}

TEST(DocumentSelection, AssignOrientationGroupGivesTheSelectionTheNextNumber)
{
    S s;
    s.model(S::kSagittal)->setSyncGroup(4);
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    s.doc.assignOrientationGroup();
    EXPECT_EQ(s.model(S::kCt)->getSyncGroup(), 5);
    EXPECT_EQ(s.model(S::kAxial10)->getSyncGroup(), 5);
    EXPECT_EQ(s.model(S::kSagittal)->getSyncGroup(), 4);
    EXPECT_EQ(s.model(S::kRegA)->getSyncGroup(), -1);
    // A click on a grouped stack selects its group.
    s.model(S::kSagittal)->setSyncGroup(-1);
    s.doc.setMultiSelect(false);
    s.doc.selectModel(s.model(S::kSagittal), -1, true, false);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    EXPECT_EQ(s.selected(), (std::vector<int>{S::kCt, S::kAxial10}));
}

TEST(DocumentSelection, SelectModelShowingImageAndStudy)
{
    S s;
    ImageModel* found = s.doc.selectModelShowingImage("1.2.826.0.1.100", "1.2.826.0.1.2", "1.2.826.0.1.2.7", 0, false);
    EXPECT_EQ(found, s.model(S::kAxial10));
    EXPECT_EQ(s.doc.getActiveModel(), nullptr);
    found = s.doc.selectModelShowingImage("1.2.826.0.1.100", "1.2.826.0.1.2", "1.2.826.0.1.2.7", 0, true);
    EXPECT_EQ(found, s.model(S::kAxial10));
    EXPECT_EQ(s.doc.getActiveModel(), found);
    EXPECT_EQ(found->getFocusIndex(), 6);
    EXPECT_EQ(s.doc.selectModelShowingImage("1.2.826.0.1.100", "", "9.9", 0, true), nullptr);
}

TEST(DocumentSelection, PanelDivideOfTargetsTakesRowsFirst)
{
    S s;
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    s.model(S::kCt)->setPanelDivide(1, 1, 0);
    s.doc.setPanelDivideOfTargets(2, 3);
    for (int i : {S::kCt, S::kAxial10}) {
        const SIZE divide = s.model(i)->getPanelDivide(true);
        EXPECT_EQ(divide.cx, 3) << i;  // columns
        EXPECT_EQ(divide.cy, 2) << i;  // rows
        EXPECT_EQ(s.model(i)->getSelectedPanel(), 0);
    }
    const SIZE untouched = s.model(S::kSagittal)->getPanelDivide(true);
    EXPECT_EQ(untouched.cx * untouched.cy, 1);
}

TEST(DocumentSelection, SelectModelsShowingStudyTakesTheGroupAlong)
{
    auto study = std::make_unique<StudyInfo>(3);
    study->setValue(12, "1.2.826.0.1.300");
    const auto addSeries = [&](int number) {
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, "1.2.826.0.1.300." + std::to_string(number));
        series->setValueString(1, std::to_string(number));
        for (auto& image : axialSeries(4, 0, 5, std::to_string(number), study.get())) {
            image->setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
            series->addImage(image.release());
        }
        study->addChild(series);
        return series;
    };
    SeriesInfo* first = addSeries(7);
    SeriesInfo* second = addSeries(8);
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    ImageModel* a = doc.getModelAt(0, true);
    ImageModel* b = doc.getModelAt(1, true);
    ImageModel* grouped = doc.getModelAt(2, true);
    ImageModel* other = doc.getModelAt(3, true);
    ASSERT_TRUE(a->setSeries(first, true));
    ASSERT_TRUE(b->setSeries(second, true));
    fill(*grouped, axialSeries(3, 0, 5, "9", study.get()));
    fill(*other, axialSeries(3, 0, 5, "10", study.get()));
    other->setSelected(true);
    a->setSyncGroup(2);
    grouped->setSyncGroup(2);
    doc.selectModelsShowingStudy("1.2.826.0.1.300", "1.2.826.0.1.300.7", "", "1.2.826.0.1.7.3", 0);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(grouped->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(other->isSelected());
    EXPECT_EQ(doc.getActiveModel(), a);
    EXPECT_EQ(a->getFocusIndex(), 2);  // the SOP instance's image
    EXPECT_EQ(host.paletteRefreshes, 1);
    // The whole study: both of its stacks, multi-selection on.
    doc.selectModelsShowingStudy("1.2.826.0.1.300", "", "", "", 0);
    EXPECT_TRUE(a->isSelected() && b->isSelected());
    EXPECT_TRUE(doc.multiSelect);
    // No study UID: nothing.
    doc.selectModelsShowingStudy("", "", "", "", 0);
    EXPECT_TRUE(a->isSelected());
    doc.setHost(nullptr);
}

TEST(DocumentSelection, SameSliceFollowUpsRunThroughTheHost)
{
    struct Case {
        const char* name;
        int mode;
        bool sync, topPos;
        int landmarkRuns;
        std::vector<int> scanRuns;
        int imagesMoved;  // 119 sent
    };
    const Case cases[] = {
        {"SYNC in mode 5 runs the landmark synchronisation", 5, true, false, 1, {}, 1},
        {"SYNC in mode 1 resynchronises only", 1, true, false, 0, {}, 1},
        {"TOPPOS in mode 3 runs the first scan-position variant", 3, false, true, 0, {0}, 1},
        {"TOPPOS in mode 4 runs the second", 4, false, true, 0, {1}, 1},
        {"TOPPOS in mode 1 runs nothing", 1, false, true, 0, {}, 0},
        {"neither", 2, false, false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentStacks s;
        RecordingHost host;
        s.doc.setHost(&host);
        DocumentSettings settings;
        settings.anySyncOrient = true;
        settings.sameSliceSync = c.sync;
        settings.sameSliceSyncTopPos = c.topPos;
        s.doc.setDocumentSettings(settings);
        QXImageDoc::setSyncMode(c.mode);
        EventProbe probe;
        s.doc.attach(&probe);
        // A click that makes the CT active runs the follow-ups of the
        // same-orientation selection.
        s.doc.selectModel(s.model(DocumentStacks::kCt), -1, true, false);
        EXPECT_EQ(host.landmarkRuns, c.landmarkRuns);
        EXPECT_EQ(host.scanPositionRuns, c.scanRuns);
        const std::vector<std::int32_t> codes = probe.codesFrom(&s.doc);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), QXImageDoc::kImagesMoved), c.imagesMoved);
        s.doc.detach(&probe);
        s.doc.setHost(nullptr);
    }
}
