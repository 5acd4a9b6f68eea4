// Document objects on a real frame: one waveform window at a time, and
// presentation states without a pane to take them.
#include "ShowScene.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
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

} // namespace
