// Drops between the panes of a real frame: a move exchanges two stacks'
// panes, a link moves one pane to another's place, a stereo drop pairs two
// stacks, and the drops the frame cannot serve change nothing.
#include "ShowScene.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "ui/DragDrop.h"
#include "view/base/ViewContext.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

constexpr const char* kGripFormat = "JRV_QXIMAGE_DND_GRIP";
constexpr const char* kStereoFormat = "JRV_QXIMAGE_DND_STEREO";

struct DropScene : ShowScene {
    DropScene() { ViewContext::setMainFrame(&frame); }
    ~DropScene() { ViewContext::setMainFrame(nullptr); }

    // The stacks shown by the first n panes, in pane order.
    std::vector<ImageModel*> order(int n) const
    {
        std::vector<ImageModel*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(view->getWnd(i)->getImageModel());
        return out;
    }
    bool drop(int pane, const MFCUtil::DragPayloadMap& map, Qt::DropAction action, const char* format = kGripFormat)
    {
        QMimeData data;
        if (!MFCUtil::fillDragPayload(data, format, map))
            return false;
        QXImageWnd* target = view->getWnd(pane);
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, action, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), action, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    MFCUtil::DragPayloadMap paneDrag(const char* source, const std::string& index,
                                     const std::string& appClass) const
    {
        return {{"APPC", appClass}, {"SRID", source}, {"FRIX", index}, {"TYPE", "NORM"}};
    }
    MFCUtil::DragPayloadMap paneDrag(const char* source, const std::string& index) const
    {
        return paneDrag(source, index, frame.getMainFrameClassName());
    }
};

TEST(PaneDropTest, MoveExchangesAndLinkShiftsThePanes)
{
    DropScene s;
    ASSERT_TRUE(s.open({"a:ct:2", "a:ct:2", "a:ct:2", "a:ct:2"}));
    const std::vector<ImageModel*> start = s.order(4);
    ASSERT_EQ(s.filledPanes(), 4);
    // Pane 0's stack is the document's stack 0: moved onto pane 3 the two
    // trade places.
    const int first = s.doc.indexOfModel(start[0]);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(s.drop(3, s.paneDrag("PLIL", std::to_string(first)), Qt::MoveAction));
    EXPECT_EQ(s.order(4), (std::vector<ImageModel*>{start[3], start[1], start[2], start[0]}));
    // Linked back onto pane 0, stack 0 takes its place and those between
    // shift one step toward where it came from.
    const int moved = s.doc.indexOfModel(start[0]);
    EXPECT_TRUE(s.drop(0, s.paneDrag("PLIL", std::to_string(moved)), Qt::LinkAction));
    EXPECT_EQ(s.order(4), (std::vector<ImageModel*>{start[0], start[3], start[1], start[2]}));
}

TEST(PaneDropTest, DropsTheFrameCannotServeChangeNothing)
{
    DropScene s;
    ASSERT_TRUE(s.open({"a:ct:2", "a:ct:2"}));
    const std::vector<ImageModel*> start = s.order(2);
    const std::string other = std::to_string(s.doc.indexOfModel(start[1]));
    // Another instance's payload.
    EXPECT_FALSE(s.drop(0, s.paneDrag("PLIL", other, s.frame.getMainFrameClassName() + "-2"), Qt::MoveAction));
    // A drop from a list window: no such list holds anything here.
    EXPECT_FALSE(s.drop(0, {{"APPC", s.frame.getMainFrameClassName()}, {"SRID", "PHLI"}}, Qt::CopyAction));
    // The series-list panels show no stacks.
    MFCUtil::DragPayloadMap list = s.paneDrag("PLIL", "0");
    list["TYPE"] = "LIST";
    EXPECT_FALSE(s.drop(0, list, Qt::MoveAction));
    EXPECT_EQ(s.order(2), start);
    EXPECT_FALSE(s.frame.moveListStack(start[0], start[1], true));
}

TEST(PaneDropTest, AStereoDropPairsTheStacksAndClearsTheSource)
{
    DropScene s;
    ASSERT_TRUE(s.open({"a:ct:3", "a:ct:2", "a:ct:2"}));
    const std::vector<ImageModel*> start = s.order(3);
    ImageModel* target = start[0];
    ImageModel* source = start[1];
    ASSERT_TRUE(target->hasFocusImage());
    const std::string sourceUid = source->getImageAt(1)->getAttr(ImageAttr::SopInstanceUid);
    const std::string index = std::to_string(s.doc.indexOfModel(source));
    EXPECT_TRUE(s.drop(0, s.paneDrag("PLIS", index), Qt::CopyAction, kStereoFormat));
    EXPECT_TRUE(target->isStereo());
    ASSERT_NE(target->getImageAt(1)->getPairedImage(), nullptr);
    EXPECT_EQ(target->getImageAt(1)->getPairedImage()->getAttr(ImageAttr::SopInstanceUid), sourceUid);
    // Beyond the source's end an image stays single.
    EXPECT_EQ(target->getImageAt(2)->getPairedImage(), nullptr);
    EXPECT_EQ(source->getImageCount(), 0);
    EXPECT_EQ(s.doc.getActiveModel(), target);
    // A stack already showing a pair takes no second one.
    EXPECT_FALSE(s.frame.pairStereo(target, start[2]));
    EXPECT_EQ(start[2]->getImageCount(), 2);
}

} // namespace
