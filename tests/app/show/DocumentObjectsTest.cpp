// Document objects on a real frame: one waveform window at a time, and
// presentation states without a pane to take them.
#include "ShowScene.h"

#include "dicom/document/DocumentObject.h"
#include "dicom/document/PresentationObject.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "dicom/document/widgets/OpenDocDlg.h"
#include "waveform/widgets/CWaveForm.h"

#include <QPointer>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(DocumentObjectsTest, ASecondWaveformClosesTheFirst)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ecg", "a:ecg", "a:ct"}));
    ImageInfo* first = s.study(0)->getSeries(0)->getFirstImage();
    ImageInfo* second = s.study(0)->getSeries(1)->getFirstImage();
    ASSERT_TRUE(s.frame.openWaveform(first));
    QPointer<CWaveForm> window = s.frame.waveForm();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(s.frame.openWaveform(second));
    EXPECT_TRUE(window.isNull());
    ASSERT_NE(s.frame.waveForm(), nullptr);
    EXPECT_EQ(s.frame.waveForm()->getImage(), second);
    EXPECT_EQ(s.frame.waveForm()->getFile(), second->getDicomPath());
    // An object without a study opens nothing and the window stays.
    ImageInfo orphan(nullptr, false, false);
    EXPECT_FALSE(s.frame.openWaveform(&orphan));
    EXPECT_FALSE(s.frame.openWaveform(nullptr));
    EXPECT_EQ(s.frame.waveForm()->getImage(), second);
}

TEST(DocumentObjectsTest, PresentationStatesWithoutAPaneGiveFalse)
{
    ShowScene s;
    s.layout().fixDivide = POINT{1, 1};
    ASSERT_TRUE(s.open({"a:ct", "a:pr"}));
    ASSERT_EQ(s.filledPanes(), 1);
    s.doc.clearActiveModel();
    s.conf.fillStackBeep = true;
    int applied = 0;
    s.frame.showHooks().applyStates = [&](QXImageWnd*, const ImageInfoList&) {
        ++applied;
        return true;
    };
    ImageInfoList states;
    states.push_back(s.study(0)->getSeries(1)->getFirstImage());
    EXPECT_FALSE(s.frame.applyPresentationStates(states));
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(s.frame.beepCount(), 1);
    // With an active pane the states go to it.
    s.doc.setActiveModel(s.view->getWnd(0)->getImageModel());
    EXPECT_TRUE(s.frame.applyPresentationStates(states));
    EXPECT_EQ(applied, 1);
}

std::vector<ImageInfo*> imagesOf(SeriesInfo* series)
{
    return std::vector<ImageInfo*>(series->getImageList().begin(), series->getImageList().end());
}

TEST(DocumentObjectsTest, ReferencedImagesBecomeOneStackOfTheirSeries)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:2", "a:ct:3"}));
    s.frame.clearDisplayedStudy(false, false);
    std::vector<ImageInfo*> images = imagesOf(s.study(0)->getSeries(0));
    for (ImageInfo* image : imagesOf(s.study(0)->getSeries(1)))
        images.push_back(image);
    auto object = std::make_shared<DocumentObject>(images);
    ASSERT_TRUE(s.frame.showReferencedImages(object));
    EXPECT_EQ(s.doc.getDocumentObject(), object);
    ASSERT_EQ(s.filledModels(), 1);
    ImageModel* model = s.view->getWnd(0)->getImageModel();
    EXPECT_EQ(model->getImageCount(), 5);
    EXPECT_EQ(model->getSeriesAt(0)->getChildCount(), 2);
    EXPECT_EQ(s.doc.getActiveModel(), model);
}

TEST(DocumentObjectsTest, ReferencedImagesWithoutAPaneGiveFalseAndTheDocumentKeepsTheObject)
{
    ShowScene s;
    s.layout().fixDivide = POINT{1, 1};
    ASSERT_TRUE(s.open({"a:ct:2"}));
    ASSERT_EQ(s.filledPanes(), 1);
    s.doc.clearActiveModel();
    auto before = std::make_shared<DocumentObject>();
    std::weak_ptr<DocumentObject> watch = before;
    s.doc.setDocumentObject(before);
    before.reset();
    auto object = std::make_shared<DocumentObject>(imagesOf(s.study(0)->getSeries(0)));
    EXPECT_FALSE(s.frame.showReferencedImages(object));
    EXPECT_EQ(s.doc.getDocumentObject(), object);
    EXPECT_TRUE(watch.expired());
    // A null object lets the held one go too.
    EXPECT_FALSE(s.frame.showReferencedImages(nullptr));
    EXPECT_EQ(s.doc.getDocumentObject(), nullptr);
}

TEST(DocumentObjectsTest, APresentationEmptiesFitsAndFillsItsPanesInOrder)
{
    ShowScene s;
    s.layout().fixDivide = POINT{2, 1};
    ASSERT_TRUE(s.open({"a:ct:1", "a:ct:2", "a:ct:3", "a:ct:4"}));
    ASSERT_EQ(s.filledPanes(), 2);
    PresentationObject p;
    p.study = s.study(0);
    for (int i : {3, 1, 0})
        p.items.push_back({imagesOf(s.study(0)->getSeries(i))});
    p.presentationPart = std::make_shared<DocumentObject>();
    ASSERT_TRUE(s.frame.showPresentation(&p));
    // Three stacks by the default square rule: 2 x 2.
    EXPECT_EQ(s.conf.panelColumns, 2);
    EXPECT_EQ(s.conf.panelRows, 2);
    EXPECT_EQ(s.filledModels(), 3);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getImageCount(), 4);
    EXPECT_EQ(s.view->getWnd(1)->getImageModel()->getImageCount(), 2);
    EXPECT_EQ(s.view->getWnd(2)->getImageModel()->getImageCount(), 1);
    EXPECT_EQ(s.doc.getPresentationObject(), p.presentationPart);
    EXPECT_EQ(s.doc.getActiveModel(), s.view->getWnd(0)->getImageModel());
}

TEST(DocumentObjectsTest, APresentationStopsWhereNoPaneIsLeft)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:1", "a:ct:2", "a:ct:3"}));
    s.layout().divideRule = ProfileLayout::ruleHorz;
    s.layout().maxDivide = 2;
    s.conf.fillStackBeep = true;
    PresentationObject p;
    p.study = s.study(0);
    for (int i : {0, 1, 2})
        p.items.push_back({imagesOf(s.study(0)->getSeries(i))});
    ASSERT_TRUE(s.frame.showPresentation(&p));
    EXPECT_EQ(s.conf.panelColumns, 2);
    EXPECT_EQ(s.conf.panelRows, 1);
    EXPECT_EQ(s.filledPanes(), 2);
    EXPECT_EQ(s.frame.beepCount(), 1);
    // Without items, study or profile nothing is cleared.
    PresentationObject empty;
    empty.study = s.study(0);
    EXPECT_FALSE(s.frame.showPresentation(&empty));
    EXPECT_FALSE(s.frame.showPresentation(nullptr));
    EXPECT_EQ(s.filledPanes(), 2);
}

} // namespace

namespace {

// The posted document-dialog messages wait for the ready frame, except the
// ECG choice; the dialogs keep what they were offered.
TEST(DocumentObjectsTest, DocumentDialogMessagesFollowTheReadyRule)
{
    ShowScene s;
    ASSERT_TRUE(s.load({"a:sr", "a:ecg", "a:ecg"}));
    ASSERT_TRUE(s.frame.showOpenedStudies(*s.studies));
    s.frame.setReady(false);
    for (std::uint32_t message = 0x444; message <= 0x447; ++message)
        EXPECT_EQ(s.frame.onDocumentDialogMessage(message), 111) << message;
    EXPECT_EQ(s.frame.onDocumentDialogMessage(0x448), 0);
    s.frame.setReady(true);
    for (std::uint32_t message = 0x444; message <= 0x448; ++message)
        EXPECT_EQ(s.frame.onDocumentDialogMessage(message), 0) << message;
    EXPECT_EQ(s.frame.onDocumentDialogMessage(0x449), 0);
    // Posted, they are taken by the frame on its loop.
    s.frame.clearShowPosts();
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showSeriesInStacks({s.study(0)->getSeries(1), s.study(0)->getSeries(2)}, false, false, 2, false);
    EXPECT_TRUE(s.posted(0x448));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.frame.ecgDlg()->images().size(), 2u);
    s.frame.setReady(false);
}

} // namespace
