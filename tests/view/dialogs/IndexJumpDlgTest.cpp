#include "DialogScene.h"

#include "ui/CEditEx.h"
#include "view/dialogs/IndexJumpDlg.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace dialogs_test;

namespace {

struct JumpScene : DialogScene {
    JumpScene() : dialog(&parent, &doc)
    {
        dialog.showDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    const ImageInfo* focus() const { return active()->getFocusImage(); }
    std::string focusText() const
    {
        return focus()->getAttr(ImageAttr::SeriesNumber) + "." + focus()->getAttr(ImageAttr::InstanceNumber);
    }
    // The close requests the dialog posted.
    int closeRequests()
    {
        deliverPosted();
        int n = 0;
        for (const auto& [message, id] : parent.messages)
            n += message == IndexJumpDlg::kCloseRequestMessage && id == dialog.registryId();
        return n;
    }
    IndexJumpDlg dialog;
};

} // namespace

TEST(IndexJumpDlgTest, ALineHasTheNumberInFivePlacesAndTheRangeInFourEach)
{
    EXPECT_EQ(IndexJumpDlg::lineText("3", 5, 20, "T2 FSE"), "    3(   5-  20) T2 FSE");
    EXPECT_EQ(IndexJumpDlg::lineText("1203", 0, 0, ""), " 1203(   0-   0) ");
}

TEST(IndexJumpDlgTest, TheListShowsTheSeriesOfTheStudyAndTheFocusImage)
{
    JumpScene s;
    ASSERT_EQ(s.dialog.list()->count(), 2);
    EXPECT_EQ(s.dialog.list()->item(0)->text().toStdString(), "    1(   1-  10) T1");
    EXPECT_EQ(s.dialog.list()->item(1)->text().toStdString(), "    3(   5-  20) T2 FSE");
    EXPECT_EQ(s.dialog.list()->currentRow(), 0);
    EXPECT_EQ(s.dialog.edit()->getText(false), "1.1");
    EXPECT_TRUE(s.dialog.edit()->isEnabled());
}

TEST(IndexJumpDlgTest, TypedTextsJumpAsTheyName)
{
    const struct {
        const char* text;
        const char* landsOn;  // empty: nothing happens
    } cases[] = {{"3.15", "3.15"}, {"1.7", "1.7"}, {"7", "1.7"}, {".15", ""}, {"3.21", ""}, {"15", ""}};
    for (const auto& c : cases) {
        JumpScene s;
        s.dialog.edit()->setText(c.text, false);
        s.dialog.OnOK();
        if (*c.landsOn) {
            EXPECT_EQ(s.focusText(), c.landsOn) << c.text;
            EXPECT_EQ(s.closeRequests(), 1) << c.text;
            EXPECT_GE(s.frame.redraws, 1) << c.text;
        } else {
            EXPECT_EQ(s.focusText(), "1.1") << c.text;
            EXPECT_EQ(s.closeRequests(), 0) << c.text;
        }
    }
}

TEST(IndexJumpDlgTest, WithinTheFocusSeriesAPlainNumberIsTheImageNumber)
{
    JumpScene s;
    s.dialog.edit()->setText("3.6", false);
    s.dialog.OnOK();
    ASSERT_EQ(s.focusText(), "3.6");
    s.dialog.edit()->setText("15", false);
    s.dialog.OnOK();
    EXPECT_EQ(s.focusText(), "3.15");
}

TEST(IndexJumpDlgTest, ADoubleClickedLineJumpsToTheFirstImageOfItsSeries)
{
    JumpScene s;
    emit s.dialog.list()->itemDoubleClicked(s.dialog.list()->item(1));
    EXPECT_EQ(s.focusText(), "3.5");
    EXPECT_EQ(s.closeRequests(), 1);
}

TEST(IndexJumpDlgTest, AnotherStudyRebuildsTheListWhilePagingMovesOnlyTheSelection)
{
    JumpScene s;
    QListWidgetItem* first = s.dialog.list()->item(0);
    s.active()->setFocusIndex(12);  // series 3, image 7
    s.doc.notify(event::FocusChanged, 0);
    EXPECT_EQ(s.dialog.list()->item(0), first);
    EXPECT_EQ(s.dialog.list()->currentRow(), 1);
    EXPECT_EQ(s.dialog.edit()->getText(false), "3.7");

    StudyInfo other(0);
    addSeries(other, "9", 1, 2, "DWI");
    s.models[1]->setImages(imagesOf(other), false);
    s.doc.setActiveModel(s.models[1]);
    s.doc.notify(QXImageDoc::kActiveModelChanged, 0);
    ASSERT_EQ(s.dialog.list()->count(), 1);
    EXPECT_EQ(s.dialog.list()->item(0)->text().toStdString(), "    9(   1-   2) DWI");
    EXPECT_EQ(s.dialog.edit()->getText(false), "9.1");
    s.models[1]->setImages({}, false);
}

TEST(IndexJumpDlgTest, WithoutAStudyTheListAndTheEditAreOff)
{
    JumpScene s;
    s.active()->setImages({}, false);
    s.dialog.refresh();
    EXPECT_EQ(s.dialog.list()->count(), 0);
    EXPECT_FALSE(s.dialog.list()->isEnabled());
    EXPECT_FALSE(s.dialog.edit()->isEnabled());
    EXPECT_EQ(s.dialog.edit()->getText(false), "");
}
