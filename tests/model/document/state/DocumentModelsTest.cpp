// The document's model vectors and its owned side records: growth and
// shrinking with their bounds, the references a removed model leaves
// behind, the window and list models, the selection helpers, the lazily
// made holders, the check-image targets, the queued display states, the
// history lists.
#include "RecordingHost.h"
#include "TempDir.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/OperationQue.h"
#include "model/document/QXImageDoc.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "model/studylist/ReadingHistoryList.h"
#include "model/studylist/StudyPool.h"
#include "settings/IniFileMap.h"
#include "ui/base/Observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the codes the document tells.
class CodeRecorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t) override { codes.push_back(message); }
    std::vector<std::int32_t> codes;
};

} // namespace

TEST(DocumentModelsTest, GetModelAtCreatesUpToTheIndexOnlyWhenAsked)
{
    QXImageDoc doc;
    doc.getModelAt(1, true);
    ASSERT_EQ(doc.getModelCount(), 2);
    EXPECT_EQ(doc.getModelAt(5, false), nullptr);
    EXPECT_EQ(doc.getModelCount(), 2);
    ImageModel* fifth = doc.getModelAt(5, true);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(doc.getModelCount(), 6);
    EXPECT_EQ(doc.getModelAt(5, false), fifth);
    for (int i = 0; i < 6; ++i) {
        ImageModel* model = doc.getModelAt(i, false);
        EXPECT_EQ(model->getStackNumber(), i);
        EXPECT_EQ(model->getDocument(), &doc);
        EXPECT_TRUE(model->isAttached(&doc));
    }
    EXPECT_EQ(doc.getModelAt(-1, true), nullptr);
}

TEST(DocumentModelsTest, ModelCountIsBounded)
{
    QXImageDoc doc;
    EXPECT_EQ(doc.getModelAt(QXImageDoc::kMaxModels, true), nullptr);
    EXPECT_EQ(doc.getModelCount(), 0);
    EXPECT_NE(doc.getModelAt(QXImageDoc::kMaxModels - 1, true), nullptr);
    EXPECT_EQ(doc.getModelCount(), QXImageDoc::kMaxModels);
    for (int i = 0; i < QXImageDoc::kMaxModels; ++i)
        doc.getModelAt(i, false)->setReady(true);
    EXPECT_EQ(doc.getFreeModel(), nullptr);  // all ready and no room
    doc.ensureModelCount(100000, false, nullptr);
    EXPECT_EQ(doc.getModelCount(), QXImageDoc::kMaxModels);
}

TEST(DocumentModelsTest, EnsureModelCountKeepsTheMinimum)
{
    QXImageDoc doc;
    doc.ensureModelCount(4, true, nullptr);
    ASSERT_EQ(doc.getModelCount(), 4);
    std::vector<ImageModel*> removed;
    doc.ensureModelCount(2, false, &removed);
    EXPECT_EQ(doc.getModelCount(), 4);
    EXPECT_TRUE(removed.empty());
    doc.ensureModelCount(1, true, &removed);
    EXPECT_EQ(doc.getModelCount(), 1);
    EXPECT_EQ(removed.size(), 3u);
}

TEST(DocumentModelsTest, ShrinkingStopsAtAReadyModelAndKeepsIt)
{
    QXImageDoc doc;
    doc.ensureModelCount(6, false, nullptr);
    ImageModel* fourth = doc.getModelAt(4, false);
    ImageModel* fifth = doc.getModelAt(5, false);
    fourth->setReady(true);
    std::vector<ImageModel*> removed;
    doc.ensureModelCount(3, false, &removed);
    EXPECT_EQ(doc.getModelCount(), 5);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], fifth);
    EXPECT_TRUE(fourth->isKept());
    // A kept model stops the next shrink too, even when no longer ready.
    fourth->setReady(false);
    doc.ensureModelCount(3, false, nullptr);
    EXPECT_EQ(doc.getModelCount(), 5);
}

TEST(DocumentModelsTest, ReleasingTheMovieClientsHoldsTheMainWindowsDrawing)
{
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    doc.ensureModelCount(1, false, nullptr);
    doc.getModelAt(0, false)->releaseVideoClients();
    EXPECT_EQ(host.updateLocks, (std::vector<bool>{true, false}));
    // A stack of no document has no window to hold.
    ImageModel alone;
    alone.releaseVideoClients();
    EXPECT_EQ(host.updateLocks.size(), 2u);
}

TEST(DocumentModelsTest, RemovedModelLeavesNoReferenceBehind)
{
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    CodeRecorder recorder;
    doc.attach(&recorder);
    doc.ensureModelCount(4, false, nullptr);
    ImageModel* keep = doc.getModelAt(0, false);
    ImageModel* gone = doc.getModelAt(3, false);
    ImageInfo image(nullptr, false, false);
    keep->setReady(true);
    keep->setFusionChild(gone);
    keep->addLinkedModel(gone);
    doc.setActiveModel(gone);
    doc.setReferencePoint(gone, &image, 1, 2, 0, false);
    doc.ensureModelCount(1, false, nullptr);
    EXPECT_EQ(doc.getModelCount(), 1);
    EXPECT_EQ(doc.getActiveModel(), nullptr);
    EXPECT_EQ(doc.refModel, nullptr);
    EXPECT_EQ(doc.refImage, nullptr);
    EXPECT_FALSE(keep->hasFusionChild());
    EXPECT_FALSE(keep->hasLinkedModels());
    // Making the stack active told 110 first.
    EXPECT_EQ(recorder.codes,
              (std::vector<std::int32_t>{QXImageDoc::kActiveModelChanged, QXImageDoc::kReferencePointCleared}));
    double out[2];
    EXPECT_FALSE(doc.projectReferencePoint(out, keep, &image));  // and no freed model is read (ASan)
    doc.detach(&recorder);
}

TEST(DocumentModelsTest, FreeModelAndFirstStackIndex)
{
    QXImageDoc doc;
    EXPECT_EQ(doc.findFreeModel(), nullptr);
    ImageModel* made = doc.getFreeModel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(doc.getModelCount(), 1);
    EXPECT_EQ(doc.findFreeModel(), made);
    made->setReady(true);
    EXPECT_EQ(doc.findFreeModel(), nullptr);
    ImageModel* second = doc.getFreeModel();
    EXPECT_NE(second, made);
    EXPECT_EQ(second->getStackNumber(), 1);

    EXPECT_FALSE(doc.setFirstStackIndex(0));  // the current one
    EXPECT_FALSE(doc.setFirstStackIndex(-1));
    EXPECT_FALSE(doc.setFirstStackIndex(2));  // not below the count
    EXPECT_TRUE(doc.setFirstStackIndex(1));
    EXPECT_EQ(doc.getFirstStackIndex(), 1);
}

TEST(DocumentModelsTest, WindowAndListModels)
{
    QXImageDoc doc;
    ImageModel a(&doc, 1, 1), b(&doc, 2, 1);
    doc.addWindowModel(&a);
    doc.addWindowModel(&b);
    doc.addWindowModel(&a);
    EXPECT_EQ(doc.getWindowModelAt(2), &a);
    doc.removeWindowModel(&a);  // the first occurrence
    EXPECT_EQ(doc.getWindowModelAt(0), &b);
    EXPECT_EQ(doc.getWindowModelAt(1), &a);
    EXPECT_EQ(doc.getWindowModelAt(2), nullptr);
    EXPECT_EQ(doc.getWindowModelAt(-1), nullptr);

    ImageModel* own = doc.getModelAt(0, true);
    doc.addListModel(&b);
    std::vector<ImageModel*> all;
    doc.getAllModels(all);
    EXPECT_EQ(all, (std::vector<ImageModel*>{own, &b}));
    doc.setActiveModel(&b);
    doc.removeListModel(&b);
    EXPECT_EQ(doc.getActiveModel(), nullptr);
    EXPECT_EQ(doc.getListModelAt(0), nullptr);
    doc.removeWindowModel(&a);
    doc.removeWindowModel(&b);
}

TEST(DocumentModelsTest, SelectionHelpers)
{
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    CodeRecorder recorder;
    doc.attach(&recorder);
    ImageModel* m0 = doc.getModelAt(0, true);
    ImageModel* m1 = doc.getModelAt(1, true);
    ImageModel list(&doc, 3, 1);
    doc.addListModel(&list);
    doc.setActiveModel(m0);
    m0->setSelected(true);
    EXPECT_EQ(doc.findSelectedNonActiveModel(), nullptr);
    list.setSelected(true);
    EXPECT_EQ(doc.findSelectedNonActiveModel(), &list);
    m1->setSelected(true);
    EXPECT_EQ(doc.findSelectedNonActiveModel(), m1);
    doc.selectionSuspended = true;
    EXPECT_EQ(doc.findSelectedNonActiveModel(), nullptr);

    m0->setSyncGroup(2);
    m1->setSyncGroup(2);
    list.setSyncGroup(3);
    doc.clearSyncGroupOfActiveModel();
    EXPECT_EQ(m0->getSyncGroup(), -1);
    EXPECT_EQ(m1->getSyncGroup(), -1);
    EXPECT_EQ(list.getSyncGroup(), 3);

    doc.multiSelect = true;
    doc.clearActiveModel();
    EXPECT_EQ(doc.getActiveModel(), nullptr);
    EXPECT_FALSE(doc.selectionSuspended);
    EXPECT_FALSE(doc.multiSelect);
    EXPECT_FALSE(m0->isSelected() || m1->isSelected() || list.isSelected());
    // One refresh and one 110 when the stack became active, one each when
    // the active stack was cleared.
    EXPECT_EQ(host.paletteRefreshes, 2);
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{QXImageDoc::kActiveModelChanged,
                                                         QXImageDoc::kSyncGroupCleared,
                                                         QXImageDoc::kActiveModelCleared}));
    doc.removeListModel(&list);
    doc.detach(&recorder);
}

TEST(DocumentModelsTest, ResetModelsEmptiesEveryStack)
{
    QXImageDoc doc;
    ImageInfo image(nullptr, false, false);
    ImageModel* m = doc.getModelAt(1, true);
    m->setImages({&image});
    m->setReady(true);
    m->setSelected(true);
    m->setRecallStoredWindow(true);
    doc.setFirstStackIndex(1);
    doc.setActiveModel(m);
    doc.resetModels();
    EXPECT_EQ(m->getImageCount(), 0);
    EXPECT_FALSE(m->isReady());
    EXPECT_FALSE(m->isSelected());
    EXPECT_FALSE(m->getRecallStoredWindow());
    EXPECT_EQ(doc.getFirstStackIndex(), 0);
    EXPECT_EQ(doc.getActiveModel(), nullptr);
    EXPECT_EQ(doc.getSuspensionCount(), 0);  // the stacks' lockers are matched
}

TEST(DocumentModelsTest, LazilyMadeHolders)
{
    QXImageDoc doc;
    EXPECT_EQ(doc.getClassifier(false), nullptr);
    EXPECT_EQ(doc.getPerfusionDictionary(false), nullptr);
    EXPECT_EQ(doc.getMrPerfusionDictionary(false), nullptr);
    EXPECT_EQ(doc.getCmResultList(false), nullptr);
    auto* classifier = doc.getClassifier(true);
    ASSERT_NE(classifier, nullptr);
    EXPECT_EQ(doc.getClassifier(false), classifier);
    EXPECT_NE(doc.getPerfusionDictionary(true), nullptr);
    EXPECT_NE(doc.getMrPerfusionDictionary(true), nullptr);
    EXPECT_NE(doc.getCmResultList(true), nullptr);
    EXPECT_NE(doc.getRoiSizeFactory(false), nullptr);  // made at construction
    AddStorageData* storage = doc.getAddStorageData();
    EXPECT_EQ(doc.getAddStorageData(), storage);
    doc.deleteAddStorageData();
    EXPECT_EQ(doc.addStorage, nullptr);
}  // all deleted by the document (LSan)

TEST(DocumentModelsTest, RemovingTheCurrentCheckTarget)
{
    QXImageDoc doc;
    CodeRecorder recorder;
    doc.attach(&recorder);
    doc.removeCurrentCheckTarget();  // nothing without a list
    auto* list = new CheckImageTargetList();
    list->add(new CheckImageTarget("first"));
    list->add(new CheckImageTarget("second"));
    doc.setCheckImageTargetList(list);
    doc.setCheckImageTarget(new CheckImageTarget("second"));
    doc.removeCurrentCheckTarget();
    EXPECT_EQ(list->size(), 1);
    EXPECT_EQ(list->findByName("second"), nullptr);
    ASSERT_NE(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(doc.getCheckImageTarget()->getName(), "first");
    EXPECT_TRUE(doc.getCheckImageTarget()->isAttached(&doc));
    doc.removeCurrentCheckTarget();
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(doc.getCheckImageTarget(), nullptr);
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{QXImageDoc::kCheckTargetChanged,
                                                         QXImageDoc::kCheckTargetChanged}));
    doc.detach(&recorder);
}

TEST(DocumentModelsTest, OperationQueueCursor)
{
    QXImageDoc doc;
    EXPECT_EQ(doc.firstQueuedPresentation(), nullptr);
    EXPECT_EQ(doc.previousQueuedPresentation(), nullptr);
    EXPECT_EQ(doc.nextQueuedPresentation(), nullptr);
    for (const char* name : {"a", "b", "c"})
        doc.operationQueue->push(new TemporaryPresentation(name, ""));
    EXPECT_EQ(doc.operationQueue->getCursor(), 2);
    EXPECT_EQ(doc.nextQueuedPresentation(), nullptr);
    EXPECT_EQ(doc.previousQueuedPresentation()->name, "b");
    EXPECT_EQ(doc.previousQueuedPresentation()->name, "a");
    EXPECT_EQ(doc.previousQueuedPresentation(), nullptr);  // at 0
    EXPECT_EQ(doc.firstQueuedPresentation(), nullptr);     // at 0
    EXPECT_EQ(doc.nextQueuedPresentation()->name, "b");
    EXPECT_EQ(doc.firstQueuedPresentation()->name, "a");
    doc.clearOperationQueue();
    EXPECT_EQ(doc.operationQueue->getCursor(), -1);
    EXPECT_EQ(doc.nextQueuedPresentation(), nullptr);
    EXPECT_EQ(doc.getTemporaryPresentationAt(-1), nullptr);
    EXPECT_EQ(doc.getExtraPresentationAt(0), nullptr);
}

TEST(DocumentModelsTest, HistoryEntriesCountFromTheNewest)
{
    TempDir folder;
    folder.write("h/001.ini", "[STATE]\nNAME=oldest\n");
    folder.write("h/002.ini", "[STATE]\nNAME=newest\n");
    QXImageDoc doc;
    IniFileMap ini;
    EXPECT_FALSE(doc.openReadingHistory(ini, 0));  // no list
    doc.readingHistory = new ReadingHistoryList();
    doc.readingHistory->loadFolder(folder / "h");
    ASSERT_TRUE(doc.openReadingHistory(ini, 0));
    EXPECT_EQ(ini.getString("STATE", "NAME", ""), "newest");
    IniFileMap older;
    ASSERT_TRUE(doc.openReadingHistory(older, 1));
    EXPECT_EQ(older.getString("STATE", "NAME", ""), "oldest");
    EXPECT_FALSE(doc.openReadingHistory(ini, 2));
    EXPECT_FALSE(doc.openReadingHistory(ini, -1));
}

TEST(DocumentModelsTest, ObservesTheStudyPoolForItsLifetime)
{
    auto doc = std::make_unique<QXImageDoc>();
    EXPECT_TRUE(StudyPool::instance().isAttached(doc.get()));
    const QXImageDoc* address = doc.get();
    doc.reset();
    EXPECT_FALSE(StudyPool::instance().isAttached(address));
    EXPECT_TRUE(QXImageDoc().OnNewDocument());
}
