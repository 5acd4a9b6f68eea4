// The pane's reaction to the events of its stack, of other stacks and of
// the document: the guard before the stack is shown, the tool-stop marker,
// the reference line of a crossing stack, the jump events, result texts,
// a cleared linked stack, and paging and windowing reaching the screen.

#include "PaneFixtures.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "util/MessageIds.h"

#include <QCoreApplication>
#include <QTest>

using namespace pane_test;

namespace {

constexpr const char* kAxial = "1\\0\\0\\0\\1\\0";
constexpr const char* kSagittal = "0\\1\\0\\0\\0\\-1";

int centreGrey(QXImageWnd& pane)
{
    return qGray(pane.grab().toImage().pixel(pane.width() / 2, pane.height() / 2));
}

TEST(PaneEvents, BeforeTheStackIsShownOnlySelectionAndClearingCount)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.model.setShown(false);
    const int renders = scene.pane->renderRequestCount();
    scene.model.notify(123, 0);
    EXPECT_EQ(scene.pane->renderRequestCount(), renders);
    scene.doc.setActiveModel(&scene.model);
    scene.model.notify(110, 0);
    EXPECT_EQ(scene.pane->getFocusState(), 1);
    EXPECT_EQ(scene.pane->getFrameKind(), 1);
    scene.pane->onModelShown(false);
    scene.model.notify(123, 0);
    EXPECT_EQ(scene.pane->renderRequestCount(), renders + 1);
    scene.doc.setActiveModel(nullptr);
}

TEST(PaneEvents, ADisplayChangeOfTheActiveStackRecordsASnapshot)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    scene.model.notify(165, 0);
    EXPECT_EQ(view.frame.snapshots, 0);
    scene.doc.setActiveModel(&scene.model);
    scene.model.notify(165, 0);
    EXPECT_EQ(view.frame.snapshots, 1);
    EXPECT_EQ(view.frame.studyPanelRefreshes, 1);
    scene.doc.setActiveModel(nullptr);
}

TEST(PaneEvents, TheToolStopMarkerCausesNoRender)
{
    PaneSettingsScope keep;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    int renders = scene.pane->renderRequestCount();
    scene.model.notify(145, QXImageWnd::toolStopMarker());
    EXPECT_EQ(scene.pane->renderRequestCount(), renders);
    // The stops of the pane itself carry the marker too.
    scene.pane->startAutoPaging(50);
    scene.pane->stopTimers();
    EXPECT_EQ(scene.pane->renderRequestCount(), renders);
    // Another sender's 145 (and 177) renders.
    scene.model.notify(145, 0);
    EXPECT_EQ(scene.pane->renderRequestCount(), ++renders);
    scene.doc.notify(177, 0);
    EXPECT_EQ(scene.pane->renderRequestCount(), ++renders);
}

TEST(PaneEvents, ACrossingStackSetsTheReferenceLineOnce)
{
    PaneSettingsScope keep;
    PaneScene scene({planeRecord("-128\\-128\\0", kAxial)}, 1, 1, 300, 300);
    (void)scene.pane->grab();
    ImageModel sagittal(&scene.doc, 0, 1);
    sagittal.setImages({planeRecord("10\\-128\\128", kSagittal),
                        planeRecord("10\\-128\\128", kAxial)},
                       true);
    sagittal.setReady(true);
    scene.pane->update(&sagittal, 123, 0);
    EXPECT_TRUE(scene.pane->isReferenceLineShown());
    EXPECT_TRUE(scene.pane->isReferenceRepaintPending());
    // While the repaint is pending a second event changes nothing, even
    // one whose image no longer crosses.
    sagittal.setFocusIndex(1);
    scene.pane->update(&sagittal, 123, 0);
    EXPECT_TRUE(scene.pane->isReferenceLineShown());
    // The paint draws it; then the parallel image takes the line away.
    (void)scene.pane->grab();
    EXPECT_FALSE(scene.pane->isReferenceRepaintPending());
    scene.pane->update(&sagittal, 123, 0);
    EXPECT_FALSE(scene.pane->isReferenceLineShown());
    EXPECT_TRUE(scene.pane->isReferenceRepaintPending());
    // The document's own 123 is no other stack.
    (void)scene.pane->grab();
    sagittal.setFocusIndex(0);
    scene.pane->update(&scene.doc, 123, 0);
    EXPECT_FALSE(scene.pane->isReferenceLineShown());
}

TEST(PaneEvents, ChangedImagesClearTheResultTexts)
{
    PaneSettingsScope keep;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    Annotation* annotation = scene.model.getFocusImage()->getAnnotation(true);
    for (const char* type : {"distance", "voi_sphere"}) {
        auto object = std::make_unique<AntObject>(type);
        object->setResultText("12 mm");
        annotation->add(std::move(object));
    }
    scene.model.notify(119, 0);
    EXPECT_EQ(annotation->getAt(0)->getResultText(), "");
    EXPECT_EQ(annotation->getAt(1)->getResultText(), "12 mm");
    const int renders = scene.pane->renderRequestCount();
    scene.model.notify(115, 0);
    EXPECT_EQ(annotation->getAt(1)->getResultText(), "");
    EXPECT_EQ(scene.pane->renderRequestCount(), renders + 1);
}

TEST(PaneEvents, AClearedLinkedStackCancelsTheToolsAndRenders)
{
    PaneSettingsScope keep;
    PaneScene scene(PaneScene::fourValues(), 2, 2);
    ImageModel linked(&scene.doc, 0, 1);
    ImageModel stranger(&scene.doc, 0, 2);
    scene.model.addLinkedModel(&linked);
    const int cancels = scene.pane->toolCancelCount();
    const int renders = scene.pane->renderRequestCount();
    scene.pane->update(&stranger, 121, 0);
    EXPECT_EQ(scene.pane->toolCancelCount(), cancels);
    scene.pane->update(&linked, 121, 0);
    EXPECT_EQ(scene.pane->toolCancelCount(), cancels + 1);
    EXPECT_EQ(scene.pane->renderRequestCount(), renders + 1);
    // The own stack cancels without a render.
    scene.model.notify(121, 0);
    EXPECT_EQ(scene.pane->toolCancelCount(), cancels + 2);
    EXPECT_EQ(scene.pane->renderRequestCount(), renders + 1);
    scene.model.unlink(&linked);
}

TEST(PaneEvents, PagingAndWindowingReachTheScreen)
{
    PaneSettingsScope keep;
    PaneScene scene({constantRecord(0), constantRecord(3000)}, 1, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.parent));
    EXPECT_LE(centreGrey(*scene.pane), 1);
    ASSERT_TRUE(scene.model.setFocusIndex(1));
    EXPECT_TRUE(scene.pane->isPaintPending());
    EXPECT_NEAR(centreGrey(*scene.pane), 0xBF, 1);
    // A narrower window puts 3000 above its top.
    ImageModel::WindowRequest request;
    request.first = 1000;
    request.second = 1000;
    scene.model.setWindow(request);
    EXPECT_TRUE(scene.pane->isPaintPending());
    EXPECT_EQ(centreGrey(*scene.pane), 255);
}

} // namespace
