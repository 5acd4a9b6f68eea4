// Series into stacks on a real frame: the display profile's layout type,
// skip count, macro and division; existing stacks; the active pane and
// free stacks; presentation states, waveforms and reports; biplane
// expansion and the one-stack placement.
#include "ShowScene.h"

#include "dicom/document/widgets/OpenDocDlg.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/document/StackServices.h"
#include "waveform/widgets/CWaveForm.h"

#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

std::vector<TreeItem*> seriesOf(StudyInfo* study, std::initializer_list<int> indices)
{
    std::vector<TreeItem*> out;
    for (int i : indices)
        out.push_back(study->getSeries(i));
    return out;
}

TEST(ShowSeriesInStacksTest, AFourSeriesStudyFillsFourPanesWithTheirGradients)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "a:ct", "a:ct"}));
    // The default profile: a stack per series on its fixed 3 x 2 grid.
    EXPECT_EQ(s.conf.panelColumns, 3);
    EXPECT_EQ(s.conf.panelRows, 2);
    EXPECT_EQ(s.filledPanes(), 4);
    QCoreApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
        QXImageWnd* pane = s.view->getWnd(i);
        ASSERT_NE(pane, nullptr);
        const QImage grab = pane->grab().toImage();
        if (std::getenv("SHOW_GRAB_DIR"))
            grab.save(QString("%1/pane%2.png").arg(std::getenv("SHOW_GRAB_DIR")).arg(i));
        ASSERT_FALSE(grab.isNull());
        // Down the middle column the gradient never gets darker and ends
        // brighter than it starts.
        const int x = grab.width() / 2;
        int previous = -1;
        bool monotonic = true;
        int top = -1, bottom = -1;
        for (int y = grab.height() / 4; y < grab.height() * 3 / 4; ++y) {
            const int v = qGray(grab.pixel(x, y));
            if (top < 0)
                top = v;
            bottom = v;
            if (v + 2 < previous)
                monotonic = false;
            previous = v;
        }
        EXPECT_TRUE(monotonic) << "pane " << i;
        EXPECT_GT(bottom, top) << "pane " << i;
    }
    // The first stack is the active one.
    EXPECT_EQ(s.doc.getActiveModel(), s.view->getWnd(0)->getImageModel());
}

TEST(ShowSeriesInStacksTest, LayoutTypeStudyMakesOneStack)
{
    ShowScene s;
    s.layout().layoutType = ProfileLayout::layoutStudy;
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "a:ct"}));
    EXPECT_EQ(s.filledModels(), 1);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getImageCount(), 9);
}

TEST(ShowSeriesInStacksTest, LayoutTypeSeriesSkipsAndPostsTheMacro)
{
    ShowScene s;
    s.layout().skipSeries = 1;
    s.layout().lastMacro = 5;
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "a:ct"}));
    EXPECT_EQ(s.filledModels(), 2);
    EXPECT_TRUE(s.posted(MainFrame::kWmCommand, 33404));
}

TEST(ShowSeriesInStacksTest, AFixedDivisionOfZeroColumnsGivesOneColumnThenFits)
{
    ShowScene s;
    s.layout().fixDivide = POINT{0, 5};
    s.layout().layoutType = ProfileLayout::layoutDont;
    ASSERT_TRUE(s.open({"a:ct", "a:ct"}));
    // Nothing placed: only the division.
    EXPECT_EQ(s.conf.panelColumns, 1);
    EXPECT_EQ(s.conf.panelRows, 5);
    EXPECT_EQ(s.filledModels(), 0);
    // With stacks shown the layout is fitted instead.
    s.layout().layoutType = ProfileLayout::layoutSeries;
    s.layout().divideRule = ProfileLayout::ruleHorz;
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 0, false);
    ASSERT_EQ(s.filledModels(), 1);
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {1}), false, false, 0, false);
    EXPECT_EQ(s.filledModels(), 2);
    EXPECT_EQ(s.conf.panelColumns, 2);
    EXPECT_EQ(s.conf.panelRows, 1);
}

TEST(ShowSeriesInStacksTest, AShownSeriesIsSelectedNotStackedAgain)
{
    ShowScene s;
    s.conf.dontStackExistSeries = true;
    ASSERT_TRUE(s.open({"a:ct", "a:ct"}));
    ASSERT_EQ(s.filledModels(), 2);
    ImageModel* second = s.view->getWnd(1)->getImageModel();
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {1}), false, false, 0, false);
    EXPECT_EQ(s.filledModels(), 2);
    EXPECT_EQ(s.doc.getActiveModel(), second);
}

TEST(ShowSeriesInStacksTest, OneItemReplacesTheActivePaneAndTwoGoToFreeStacks)
{
    ShowScene s;
    s.layout().fixDivide = POINT{1, 1};
    ASSERT_TRUE(s.open({"a:ct", "b:ct:2", "b:ct:4"}));
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 0, false);
    ASSERT_EQ(s.filledPanes(), 1);
    s.view->getWnd(0)->getImageModel()->setSelected(true);
    s.doc.setActiveModel(s.view->getWnd(0)->getImageModel());
    // One item: no free pane, the active pane takes it.
    s.frame.showSeriesInStacks(seriesOf(s.study(1), {0}), false, false, 2, false);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getImageCount(), 2);
    EXPECT_EQ(s.filledModels(), 1);
    // Two items: the active pane stays, free stacks take them.
    s.doc.ensureModelCount(3, false, nullptr);
    s.frame.showSeriesInStacks(seriesOf(s.study(1), {0, 1}), false, false, 2, false);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getImageCount(), 2);
    EXPECT_EQ(s.filledModels(), 3);
    // Without free stacks they are dropped, with a beep when asked for.
    s.conf.fillStackBeep = true;
    s.frame.showSeriesInStacks(seriesOf(s.study(1), {0, 1}), false, false, 2, false);
    EXPECT_EQ(s.filledModels(), 3);
    EXPECT_EQ(s.frame.beepCount(), 1);
}

TEST(ShowSeriesInStacksTest, APresentationStateGoesToItsDialogOrToAFreePane)
{
    ShowScene s;
    ASSERT_TRUE(s.load({"a:pr", "a:ct"}));
    ASSERT_TRUE(s.frame.showOpenedStudies(*s.studies));
    s.frame.clearShowPosts();
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 2, false);
    EXPECT_TRUE(s.posted(0x446));
    EXPECT_EQ(s.filledModels(), 0);

    MainFrame::ShowOptions o;
    o.lockWindowUpdate = false;
    o.gspsStackConventional = false;
    s.setOptions(o);
    // A free pane opens the states as the images they reference.
    struct States : StackServices {
        int opened = 0;
        bool loadGSPSStack(ImageModel&, const std::vector<ImageInfo*>& states) override
        {
            opened += static_cast<int>(states.size());
            return true;
        }
    } services;
    ImageModel::setServices(&services);
    const bool conventional = ImageModel::settings().gspsStackConventional;
    ImageModel::settings().gspsStackConventional = false;
    s.frame.clearShowPosts();
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 2, false);
    ImageModel::setServices(nullptr);
    ImageModel::settings().gspsStackConventional = conventional;
    EXPECT_FALSE(s.posted(0x446));
    EXPECT_EQ(services.opened, 1);
}

TEST(ShowSeriesInStacksTest, AStructuredDisplayForcesThePresentationDialog)
{
    ShowScene s;
    ASSERT_TRUE(s.load({"a:sd", "a:ct"}));
    ASSERT_TRUE(s.frame.showOpenedStudies(*s.studies));
    MainFrame::ShowOptions o;
    o.lockWindowUpdate = false;
    o.gspsStackConventional = false;
    s.setOptions(o);
    s.frame.clearDisplayedStudy(false, false);
    s.frame.clearShowPosts();
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0, 1}), false, false, 2, false);
    // The structured display is a presentation: nothing after it is
    // stacked, and its dialog is used although presentation states would
    // be stacked.
    EXPECT_TRUE(s.posted(0x446));
    EXPECT_EQ(s.filledModels(), 0);
}

TEST(ShowSeriesInStacksTest, OneWaveformOpensTheWindowAndTwoPostTheDialog)
{
    ShowScene s;
    ASSERT_TRUE(s.load({"a:ecg", "a:ecg", "a:ct"}));
    ASSERT_TRUE(s.frame.showOpenedStudies(*s.studies));
    s.frame.clearDisplayedStudy(false, false);
    s.frame.clearShowPosts();
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 2, false);
    ASSERT_NE(s.frame.waveForm(), nullptr);
    EXPECT_TRUE(s.frame.hasWaveform());
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0, 1}), false, false, 2, false);
    EXPECT_TRUE(s.posted(0x448));
    EXPECT_EQ(s.frame.ecgDlg()->images().size(), 2u);
}

TEST(ShowSeriesInStacksTest, AReportBesideAnImageIsNotOffered)
{
    ShowScene s;
    ASSERT_TRUE(s.load({"a:sr", "a:ct"}));
    ASSERT_TRUE(s.frame.showOpenedStudies(*s.studies));
    s.frame.clearDisplayedStudy(false, false);
    s.frame.clearShowPosts();
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0, 1}), false, false, 2, false);
    EXPECT_EQ(s.filledModels(), 1);
    EXPECT_FALSE(s.posted(0x444));
    // Alone it goes to its dialog.
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showSeriesInStacks(seriesOf(s.study(0), {0}), false, false, 2, false);
    EXPECT_TRUE(s.posted(0x444));
    EXPECT_EQ(s.frame.srDlg()->images().size(), 1u);
}

TEST(ShowSeriesInStacksTest, ThreeSeriesAsOneStackFillOnePane)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:2", "a:ct:3", "a:ct:4"}));
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showAsOneStack(seriesOf(s.study(0), {0, 1, 2}), 2);
    EXPECT_EQ(s.filledModels(), 1);
    ImageModel* model = s.view->getWnd(0)->getImageModel();
    EXPECT_EQ(model->getSeriesCount(), 3);
    EXPECT_EQ(model->getImageCount(), 9);
}

TEST(ShowSeriesInStacksTest, ExpandToSeriesCountsAndSkips)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "b:ct"}));
    std::vector<TreeItem*> items{s.study(0), s.study(1)};
    std::vector<TreeItem*> out;
    s.frame.expandToSeries(out, 1, items);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], s.study(0)->getSeries(1));
    EXPECT_EQ(out[1], s.study(1)->getSeries(0));
}

TEST(ShowSeriesInStacksTest, ExpandToSeriesLeavesOutABPlaneWhoseAPlaneIsThere)
{
    ShowScene s;
    s.conf.useBiplane = true;
    ASSERT_TRUE(s.open({"a:xaa", "a:xab", "a:xao"}));
    std::vector<TreeItem*> out;
    s.frame.expandToSeries(out, 0, {s.study(0)});
    std::vector<std::string> numbers;
    for (TreeItem* item : out)
        numbers.push_back(item->getValue(1, 0));
    // The A plane and the B plane without its A plane stay.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3"}));
    // Without biplane handling every series stays.
    s.conf.useBiplane = false;
    out.clear();
    s.frame.expandToSeries(out, 0, {s.study(0)});
    EXPECT_EQ(out.size(), 3u);
}

} // namespace
