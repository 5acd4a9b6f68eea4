// Showing a study: the patient's modality filter, the question before a
// retrieval, the series filters and the start image; the layout protocol
// of a custom profile and its monitor split.
#include "ShowScene.h"

#include "model/ImageInfo.h"
#include "settings/profile/LayoutProtocol.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(ShowStudyTest, AModalityFilterThatExcludesTheMainStudyGives2331)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct", "b:ct"}));
    s.frame.clearDisplayedStudy(false, false);
    std::vector<PatientInfo::MarkDefinition> marks;
    s.patient()->setFilter({"MR"}, marks);
    s.frame.showStudy(s.patient(), s.study(1), true, "", "", "");
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0], msg::TheMainStudyCannotBeDisplayed_2331);
    EXPECT_EQ(s.filledModels(), 0);
}

TEST(ShowStudyTest, ARetrievalAnsweredNoDoesNothing)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct"}));
    s.frame.clearDisplayedStudy(false, false);
    MainFrame::ShowOptions o;
    o.lockWindowUpdate = false;
    o.qrAcquisitionConfirm = true;
    s.setOptions(o);
    StudyInfo remote(5);
    remote.setValueString(12, "1.2.3.4.5");
    s.answer = 7;  // No
    const int date = s.doc.getCurrentStudyDate();
    s.frame.showStudy(s.patient(), &remote, true, "", "", "");
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0], msg::AcquireImagesFromAnotherServerIt_2332);
    EXPECT_EQ(s.doc.getCurrentStudyDate(), date);
    EXPECT_EQ(s.filledModels(), 0);
}

TEST(ShowStudyTest, AFilterThatMatchesNothingGives3703)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct", "a:ct"}));
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showStudy(s.patient(), s.study(0), true, "", "99", "");
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0], msg::CannotDisplayImageBecauseNonDisplay_3703);
    // With the mammography viewer started no stack is made and nothing said.
    s.messages.clear();
    s.frame.setZaDevizoStarted(true);
    s.frame.showStudy(s.patient(), s.study(0), true, "", "", "");
    s.frame.showStudy(s.patient(), s.study(0), true, "", "99", "");
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(s.filledModels(), 0);
}

TEST(ShowStudyTest, TheSeriesFilterAndStartImage)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:5", "a:ct:5"}));
    s.frame.clearDisplayedStudy(false, false);
    SeriesInfo* second = s.study(0)->getSeries(1);
    const std::string number = second->getValue(1, 0);
    const std::string third = second->getImage(2)->getAttr(ImageAttr::SopInstanceUid);
    s.frame.showStudy(s.patient(), s.study(0), true, "", number, third);
    ASSERT_EQ(s.filledModels(), 1);
    ImageModel* model = s.view->getWnd(0)->getImageModel();
    EXPECT_EQ(model->getFocusImage()->getAttr(ImageAttr::SopInstanceUid), third);
    // An image key not in the series: the profile's thumbnail rule decides.
    s.frame.clearDisplayedStudy(false, false);
    s.frame.showStudy(s.patient(), s.study(0), true, "", number, "1.2.3.999");
    ASSERT_EQ(s.filledModels(), 1);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getFocusIndex(), second->getThumbnailIndex());
}

LayoutProtocol twoPaneProtocol(const char* unit)
{
    LayoutProtocol p;
    p.title = "two";
    p.single = true;
    p.divideColumns = 2;
    p.divideRows = 1;
    p.ruleSections = {{{"TARGET", "this"}, {"UNIT", unit}}, {{"TARGET", "this"}, {"UNIT", unit}}};
    return p;
}

TEST(ShowStudyTest, ACustomProfileLetsItsProtocolDecide)
{
    ShowScene s;
    s.layout().layoutType = ProfileLayout::layoutCustom;
    s.layout().protocols.push_back(std::make_unique<LayoutProtocol>(twoPaneProtocol("series")));
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "a:ct"}));
    EXPECT_EQ(s.conf.panelColumns, 2);
    EXPECT_EQ(s.conf.panelRows, 1);
    EXPECT_EQ(s.filledPanes(), 2);
}

TEST(ShowStudyTest, AManyRulePutsEveryMatchingSeriesIntoOnePane)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct", "a:ct", "a:ct"}));
    LayoutProtocol p = twoPaneProtocol("many");
    p.ruleSections.resize(1);
    p.divideColumns = 1;
    s.frame.applyLayoutProtocol(&p, s.study(0));
    EXPECT_EQ(s.filledModels(), 1);
    EXPECT_EQ(s.view->getWnd(0)->getImageModel()->getSeriesCount(), 3);
}

TEST(ShowStudyTest, CopyRulesFillFiveLevels)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct"}));
    LayoutProtocol p;
    p.single = true;
    p.divideColumns = 7;
    p.divideRows = 1;
    p.ruleSections.push_back({{"TARGET", "this"}, {"UNIT", "study"}});
    for (int i = 1; i < 7; ++i)
        p.ruleSections.push_back({{"TARGET", "copy"}, {"COPY", std::to_string(i - 1)}});
    s.frame.applyLayoutProtocol(&p, s.study(0));
    // The source and five levels of copies; the sixth level stays empty.
    EXPECT_EQ(s.filledModels(), 6);
    EXPECT_EQ(s.view->getWnd(6)->getImageModel()->getSeriesCount(), 0);
}

TEST(ShowStudyTest, AProtocolForMoreMonitorsGivesTheSplitBack)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct"}));
    s.conf.monitorRowCol = POINT{1, 2};
    LayoutProtocol p;
    p.single = false;
    p.monitorCount = 4;
    p.divideColumns = 1;
    p.divideRows = 1;
    for (int i = 0; i < 4; ++i)
        p.ruleSections.push_back({{"TARGET", "this"}, {"UNIT", "series"}});
    s.conf.monitorSplit = 1;
    s.frame.applyLayoutProtocol(&p, s.study(0));
    EXPECT_EQ(s.conf.monitorSplit, 1);
    s.conf.monitorSplit = 3;
    s.frame.applyLayoutProtocol(&p, s.study(0));
    EXPECT_EQ(s.conf.monitorSplit, 2);
}

} // namespace
