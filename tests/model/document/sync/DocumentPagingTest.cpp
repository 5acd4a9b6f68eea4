// Synchronised paging: the paging request across the synchronised-paging
// mode, the old mode-0 rule and the kinds, with the focus of every stack and
// the events a probe hears; the temporary image-position mode of the
// resynchronisations; same-slice alignment; the linked tile positions.
#include "DocumentStacks.h"

#include "../state/RecordingHost.h"
#include "model/document/DocumentSettings.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using S = DocumentStacks;
constexpr int kDoc = -1;

struct PagingCase {
    const char* name;
    int mode;
    bool noneTypeOld;
    int active;
    std::vector<int> selected;
    bool suspended;
    int ctFocus, axialFocus;  // the others start at 8
    int kind, count;
    int explicitModel;  // -1: none
    bool ctrlPagingFusionSync;
    bool result;
    std::vector<int> focus;                  // every stack after the call
    std::vector<std::pair<int, int>> events;  // (stack, or kDoc; code)
};

std::vector<std::pair<int, int>> eventsOf(S& s, const EventProbe& probe)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& [subject, code] : probe.events)
        out.emplace_back(subject == &s.doc ? kDoc : s.indexOf(static_cast<ImageModel*>(subject)), code);
    return out;
}

} // namespace

TEST(DocumentPaging, RequestsAcrossModesAndKinds)
{
    using event::FocusChanged;
    using event::FusionFocusChanged;
    using event::LinkedListChanged;
    constexpr int kMoved = QXImageDoc::kImagesMoved, kDone = QXImageDoc::kPagingDone;
    const int ct = S::kCt, ax = S::kAxial10, fp = S::kFusedParent, fc = S::kFusedChild;
    const PagingCase cases[] = {
        // The Part's first case: the shorter stack cannot step by 3 without
        // passing its end; the call still pages the longer one.
        {"mode 0: each target by its own step", 0, false, ct, {ct, ax}, false, 8, 8, 0, 3, -1, false, true,
         {11, 8, 8, 8, 8, 8, 8}, {{ct, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 0, old rule: the active stack's step; 11 lies outside the shorter stack", 0, true, ct, {ct, ax},
         false, 8, 8, 0, 3, -1, false, true, {11, 8, 8, 8, 8, 8, 8},
         {{ct, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 0: nothing can move", 0, false, ct, {ct, ax}, false, 19, 9, 0, 1, -1, false, false,
         {19, 9, 8, 8, 8, 8, 8}, {}},
        {"mode 0: an absolute index past the end goes to the last image", 0, false, ct, {ct, ax}, false, 8, 8, 12,
         99, -1, false, true, {19, 9, 8, 8, 8, 8, 8},
         {{ct, FocusChanged}, {ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 0, old rule: positions page every target by the kind", 0, true, ct, {ct, ax}, false, 8, 8, 11, 0,
         -1, false, true, {19, 9, 8, 8, 8, 8, 8},
         {{ct, FocusChanged}, {ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 1: the follower goes to the corresponding location", 1, false, ct, {ct, ax}, false, 8, 8, 0, 3, -1,
         false, true, {11, 9, 8, 8, 8, 8, 8},
         {{ct, FocusChanged}, {ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 1: the shorter stack leads, 10 mm are two images of the longer", 1, false, ax, {ct, ax}, false, 8,
         4, 0, 1, -1, false, true, {10, 5, 8, 8, 8, 8, 8},
         {{ax, FocusChanged}, {ct, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 1: absolute index past the end", 1, false, ct, {ct, ax}, false, 8, 8, 12, 99, -1, false, true,
         {19, 9, 8, 8, 8, 8, 8}, {{ct, FocusChanged}, {ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 2: by image position", 2, false, ct, {ct, ax}, false, 8, 8, 0, 2, -1, false, true,
         {10, 9, 8, 8, 8, 8, 8}, {{ct, FocusChanged}, {ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 1, suspended: only the active stack pages, its fusion child follows", 1, false, fp, {ct, fp}, true,
         8, 8, 0, 2, -1, false, true, {8, 8, 8, 10, 10, 8, 8},
         {{fp, FusionFocusChanged}, {fc, FocusChanged},
          // the child lists its parent among its linked stacks: each sync
          // of the child tells the parent
          {fp, LinkedListChanged}, {fp, LinkedListChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"mode 0, suspended: the fusion child still follows", 0, false, fp, {ct, fp}, true, 8, 8, 0, 2, -1, false,
         true, {8, 8, 8, 10, 10, 8, 8},
         {{fp, FusionFocusChanged}, {fc, FocusChanged},
          // the child lists its parent among its linked stacks: each sync
          // of the child tells the parent
          {fp, LinkedListChanged}, {fp, LinkedListChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"explicit stack: it alone moves, clamped to its list", 1, false, ct, {ct}, false, 8, 8, 13, 2, ax, false,
         true, {8, 9, 8, 8, 8, 8, 8}, {{ax, FocusChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"explicit stack with CTRLPAGINGFUSIONSYNC: its fusion child moves too and the stack hears 116", 0, false,
         ct, {ct}, false, 8, 8, 13, 2, fp, true, true, {8, 8, 8, 10, 10, 8, 8},
         {{fp, FocusChanged}, {fc, FocusChanged}, {fp, LinkedListChanged}, {kDoc, kMoved}, {kDoc, kDone}}},
        {"explicit stack, step 0", 1, false, ct, {ct}, false, 8, 8, 13, 0, ax, false, false,
         {8, 8, 8, 8, 8, 8, 8}, {}},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        S s;
        QXImageDoc::setSyncMode(c.mode);
        DocumentSettings settings;
        settings.noneTypeOld = c.noneTypeOld;
        settings.ctrlPagingFusionSync = c.ctrlPagingFusionSync;
        s.doc.setDocumentSettings(settings);
        for (int i = 0; i < S::kStacks; ++i)
            s.model(i)->setFocusIndex(8);
        s.model(ct)->setFocusIndex(c.ctFocus);
        s.model(ax)->setFocusIndex(c.axialFocus);
        s.doc.multiSelect = true;
        for (int i : c.selected)
            s.model(i)->setSelected(true);
        s.doc.setActiveModel(s.model(c.active));
        s.doc.selectionSuspended = c.suspended;
        s.doc.recaptureTargetsFromActive();
        // The document passes on every event of its stacks.
        EventProbe probe;
        s.doc.attach(&probe);
        QXImageDoc::PageRequest request;
        request.kind = c.kind;
        request.count = c.count;
        request.model = c.explicitModel >= 0 ? s.model(c.explicitModel) : nullptr;
        EXPECT_EQ(s.doc.pageWithSync(request), c.result);
        EXPECT_EQ(s.focusIndices(), c.focus);
        EXPECT_EQ(eventsOf(s, probe), c.events);
        s.doc.detach(&probe);
    }
}

TEST(DocumentPaging, TheImagePositionModeOfAResyncComesBackAlsoWhenItThrows)
{
    S s;
    QXImageDoc::setSyncMode(0);
    s.doc.setMultiSelect(true);
    s.doc.selectModel(s.model(S::kAxial10), -1, true, false);
    s.doc.selectModel(s.model(S::kCt), -1, true, false);
    // During the run the position lookup reads mode 2: the follower moves
    // to the image at the leader's position.
    s.model(S::kCt)->setFocusIndex(12);  // z 60
    class Thrower : public Observer {
    public:
        void update(Subject*, std::int32_t code, std::intptr_t) override
        {
            seen.push_back(QXImageDoc::getSyncMode());
            if (armed && code == event::FocusChanged)
                throw std::runtime_error("observer failed");
        }
        bool armed = false;
        std::vector<int> seen;
    } thrower;
    s.model(S::kAxial10)->attach(&thrower);
    s.doc.resyncTargets(s.model(S::kCt), false, false);
    EXPECT_EQ(s.model(S::kAxial10)->getFocusIndex(), 6);  // z 60
    ASSERT_FALSE(thrower.seen.empty());
    EXPECT_EQ(thrower.seen.front(), 2);
    EXPECT_EQ(QXImageDoc::getSyncMode(), 0);

    thrower.armed = true;
    s.model(S::kCt)->setFocusIndex(4);  // z 20
    EXPECT_THROW(s.doc.resyncAll(false, false), std::runtime_error);
    EXPECT_EQ(QXImageDoc::getSyncMode(), 0);
    s.model(S::kCt)->setFocusIndex(8);  // z 40
    EXPECT_THROW(s.doc.syncPartnersOf(s.model(S::kCt)), std::runtime_error);
    EXPECT_EQ(QXImageDoc::getSyncMode(), 0);
    s.model(S::kAxial10)->detach(&thrower);

    // Another mode is left as it is.
    QXImageDoc::setSyncMode(1);
    s.doc.resyncAll(false, false);
    EXPECT_EQ(QXImageDoc::getSyncMode(), 1);
}

TEST(DocumentPaging, SyncPartnersFollowTheirStack)
{
    S s;
    QXImageDoc::setSyncMode(0);
    s.model(S::kFusedParent)->setFocusIndex(7);
    s.model(S::kFusedChild)->setFocusIndex(2);
    s.doc.syncPartnersOf(s.model(S::kFusedParent));
    EXPECT_EQ(s.model(S::kFusedChild)->getFocusIndex(), 7);
}

namespace {

struct SameSliceCase {
    const char* name;
    bool anySyncOrient;
    int excluded;  // stack whose focus image is kept out, -1 none
    bool result;
    std::vector<int> selected;
};

} // namespace

TEST(DocumentPaging, SameSliceSelection)
{
    const SameSliceCase cases[] = {
        {"ANY_SYNC_ORIENT off: nothing", false, -1, false, {}},
        {"every axial stack, not the sagittal one", true, -1, true, {0, 1, 3, 4, 5, 6}},
        {"an excluded image is never aligned", true, S::kAxial10, true, {0, 3, 4, 5, 6}},
        {"an excluded image is never the source", true, S::kCt, false, {}},
    };
    ProfileData ignoring(true);
    ignoring.ignoreSelectionSameSlice = true;
    for (const SameSliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        S s(true);
        DocumentSettings settings;
        settings.anySyncOrient = c.anySyncOrient;
        s.doc.setDocumentSettings(settings);
        if (c.excluded >= 0)
            s.model(c.excluded)->getFocusImage()->setProfile(&ignoring);
        std::vector<ImageModel*> all;
        s.doc.getAllModels(all);
        EXPECT_EQ(s.doc.selectSameSlice(s.model(S::kCt), all, false), c.result);
        EXPECT_EQ(s.selected(), c.selected);
        EXPECT_EQ(s.doc.multiSelect, !c.selected.empty());
        // The same rule through a click of the central selection rule.
        S t(true);
        t.doc.setDocumentSettings(settings);
        if (c.excluded >= 0)
            t.model(c.excluded)->getFocusImage()->setProfile(&ignoring);
        t.doc.selectModel(t.model(S::kCt), -1, true, false);
        std::vector<int> expected = c.selected;
        if (expected.empty())
            expected = {S::kCt};
        EXPECT_EQ(t.selected(), expected);
    }
}

TEST(DocumentPaging, SameSliceFromAListMovesTheFollowersIntoThePlane)
{
    StudyInfo study(1);
    QXImageDoc doc;
    DocumentSettings settings;
    settings.anySyncOrient = true;
    doc.setDocumentSettings(settings);
    // A stack of a sagittal series followed by an axial one, its focus on
    // the sagittal part.
    auto mixed = sagittalSeries(3, 0, 5, "1", &study);
    for (auto& r : axialSeries(4, 0, 5, "2", &study))
        mixed.push_back(std::move(r));
    fill(*doc.getModelAt(0, true), axialSeries(5, 0, 5, "3", &study));
    fill(*doc.getModelAt(1, true), std::move(mixed));
    doc.getModelAt(1, false)->setFocusIndex(1);
    std::vector<ImageModel*> list{doc.getModelAt(1, false)};
    EXPECT_TRUE(doc.selectSameSliceFromList(doc.getModelAt(0, false), list, false));
    EXPECT_EQ(doc.getModelAt(1, false)->getFocusIndex(), 3);
    EXPECT_TRUE(doc.getModelAt(1, false)->isSelected());
    ImageModel::settings() = ImageModelSettings{};
}

TEST(DocumentPaging, LinkPanelsToActive)
{
    struct Case {
        const char* name;
        int mode;
        std::vector<int> changedPanels;  // stacks whose panel follows
    };
    const Case cases[] = {
        {"with a mode: the selected stacks and the fusion partners", 1, {S::kAxial10, S::kFusedChild}},
        {"mode 0: only the fusion partners", 0, {S::kFusedChild}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S s;
        QXImageDoc::setSyncMode(c.mode);
        for (int i = 0; i < S::kStacks; ++i)
            s.model(i)->setPanelDivide(2, 2, 0);
        s.model(S::kFusedParent)->setPanelDivide(2, 2, 3);  // its fusion child takes it too
        s.model(S::kFusedChild)->setSelectedPanel(0);
        s.model(S::kAxial10)->setSelected(true);
        s.model(S::kFusedParent)->setSelected(true);
        s.doc.setActiveModel(s.model(S::kFusedParent));
        EventProbe probe;
        for (int i = 0; i < S::kStacks; ++i)
            s.model(i)->attach(&probe);
        s.doc.linkPanelsToActive();
        std::vector<int> moved;
        for (int i = 0; i < S::kStacks; ++i)
            if (i != S::kFusedParent && s.model(i)->getSelectedPanel() == 3)
                moved.push_back(i);
        EXPECT_EQ(moved, c.changedPanels);
        std::vector<std::pair<int, int>> expected;
        for (int i : c.changedPanels)
            expected.emplace_back(i, event::FocusChanged);
        EXPECT_EQ(eventsOf(s, probe), expected);
        for (int i = 0; i < S::kStacks; ++i)
            s.model(i)->detach(&probe);
    }
    // A tile count of its own: the panel is scaled to it.
    S s;
    s.model(S::kCt)->setPanelDivide(2, 2, 3);
    s.model(S::kAxial10)->setPanelDivide(1, 2, 0);
    EXPECT_TRUE(s.model(S::kAxial10)->syncPanelTo(s.model(S::kCt)));
    EXPECT_EQ(s.model(S::kAxial10)->getSelectedPanel(), 1);
    EXPECT_FALSE(s.model(S::kAxial10)->syncPanelTo(s.model(S::kCt)));
}

TEST(DocumentPaging, PageByRefusesTargetsBeyondTheListOrThePageReach)
{
    StudyInfo study(1);
    ImageModel model;
    fill(model, axialSeries(10, 0, 5, "1", &study));
    model.setFocusIndex(8);
    EXPECT_FALSE(model.pageBy(3));  // one tile: 11 lies outside
    EXPECT_FALSE(model.pageBy(-9));
    EXPECT_FALSE(model.pageBy(0));
    EXPECT_TRUE(model.pageBy(1));
    EXPECT_EQ(model.getFocusIndex(), 9);
    // Tiles before the selected panel let a page reach past the end.
    model.setPanelDivide(2, 2, 3);
    EXPECT_TRUE(model.pageBy(3));
    EXPECT_EQ(model.getFocusIndex(), 12);
    EXPECT_FALSE(model.pageBy(1));
    EXPECT_TRUE(model.pageByKind(ImageModel::kPageToStart, 0, false));
    EXPECT_EQ(model.getFocusIndex(), 0);
    EXPECT_FALSE(model.pageByKind(ImageModel::kPageToStart, 0, false));
}
