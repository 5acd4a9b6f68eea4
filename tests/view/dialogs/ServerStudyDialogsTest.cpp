// The stereo pairing and series order dialogs of a server study, against
// the loopback application server: what "指定", "すべて解除", dragging and
// "元に戻す" do to the dialog's copies, the requests OK and "保存" send
// byte for byte, and the messages of a missing server, a failed exchange
// and an error reply, which keep the dialog open.
#include "LoopbackServer.h"
#include "RecordedMessages.h"
#include "TempDir.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "view/dialogs/PareStereoDlg.h"
#include "view/dialogs/PareStereoList.h"
#include "view/dialogs/ReSeriesDlg.h"
#include "view/dialogs/ReSeriesListCtrl.h"
#include "view/render/ImageDragCursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ServerStudyDialogsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    void serve(const std::string& rules)
    {
        server = std::make_unique<LoopbackServer>(tmp.path(), "{\"rules\":[" + rules + "]}");
        ASSERT_TRUE(server->started());
        requester = std::make_unique<VMkRequester>();
        requester->setUrl(server->url("/qx"), std::string());
    }
    // A server study (key E&1) of series with the numbers, in that order,
    // each of `images` images numbered from 1.
    void makeStudy(bool withServer, const std::vector<int>& numbers, int images)
    {
        study = std::make_unique<StudyInfo>(StudyInfo::kSourceServer);
        study->setValueString(0, "E&1");
        if (withServer)
            study->setServerSource(requester.get());
        for (int number : numbers) {
            auto* series = new SeriesInfo(study.get(), false);
            series->setValueString(0, "S" + std::to_string(number));
            series->setValueString(1, std::to_string(number));
            study->addChild(series);
            for (int i = 1; i <= images; ++i) {
                auto* image = new ImageInfo(study.get(), false, false);
                image->setAttrString(ImageAttr::SeriesNumber, std::to_string(number));
                image->setAttrString(ImageAttr::SeriesInstanceUid, "1.9." + std::to_string(number));
                image->setAttrString(ImageAttr::InstanceNumber, std::to_string(i));
                image->setAttrString(ImageAttr::SopInstanceUid,
                                     "1.9." + std::to_string(number) + "." + std::to_string(i));
                image->setImageError(true, "no pixels in this test");
                series->addImage(image);
            }
        }
    }
    std::vector<std::string> sops(const ImageInfoList& images) const
    {
        std::vector<std::string> out;
        for (const ImageInfo* image : images)
            out.push_back(image->getAttr(ImageAttr::SopInstanceUid));
        return out;
    }
    static void select(PareStereoList& list, std::vector<int> indexes)
    {
        list.clear();
        for (int index : indexes)
            list.selectItem(index, true, false);
    }

    RecordedMessages context;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<VMkRequester> requester;
    std::unique_ptr<StudyInfo> study;
};

const std::string kAnyTemplateOk = "{\"command\":\"redevodi\",\"code\":0}";

// --- stereo pairing ---------------------------------------------------------------

TEST_F(ServerStudyDialogsTest, SpecifyPairsExactlyTwoFreeImagesAndReleaseAllRestoresImageOrder)
{
    makeStudy(false, {1, 2}, 3);
    PareStereoDlg dialog(nullptr, study.get());
    PareStereoList& list = *dialog.list();
    ASSERT_EQ(sops(dialog.images()), (std::vector<std::string>{"1.9.1.1", "1.9.1.2", "1.9.1.3", "1.9.2.1", "1.9.2.2",
                                                               "1.9.2.3"}));
    // One or three selected: nothing.
    for (const std::vector<int>& selection : {std::vector<int>{1}, std::vector<int>{0, 1, 2}}) {
        select(list, selection);
        dialog.onSpecify();
        EXPECT_EQ(dialog.images().size(), 6u);
    }
    // Two: the second becomes the first's partner and leaves the list.
    select(list, {0, 3});
    dialog.onSpecify();
    ASSERT_EQ(dialog.images().size(), 5u);
    ASSERT_NE(dialog.images()[0]->getPairedImage(), nullptr);
    EXPECT_EQ(dialog.images()[0]->getPairedImage()->getAttr(ImageAttr::SopInstanceUid), "1.9.2.1");
    EXPECT_EQ(list.getSelection(), std::vector<int>{0});
    // A partner already set: nothing, whichever side holds it.
    for (const std::vector<int>& selection : {std::vector<int>{0, 1}, std::vector<int>{2, 0}}) {
        select(list, selection);
        dialog.onSpecify();
        EXPECT_EQ(dialog.images().size(), 5u);
    }
    select(list, {2, 4});
    dialog.onSpecify();
    ASSERT_EQ(dialog.images().size(), 4u);

    dialog.onReleaseAll();
    EXPECT_EQ(sops(dialog.images()), (std::vector<std::string>{"1.9.1.1", "1.9.1.2", "1.9.1.3", "1.9.2.1", "1.9.2.2",
                                                               "1.9.2.3"}));
    for (const ImageInfo* image : dialog.images())
        EXPECT_EQ(image->getPairedImage(), nullptr);
    EXPECT_TRUE(list.getSelection().empty());
    // The study's own records are untouched.
    EXPECT_EQ(study->getSeries(0)->getImage(0)->getPairedImage(), nullptr);
    EXPECT_EQ(list.getImage(6), nullptr);
    list.resize(400, 160);
    EXPECT_FALSE(list.grab().isNull());  // cells of failed images stay empty
    EXPECT_EQ(list.getImage(-1), nullptr);
}

TEST_F(ServerStudyDialogsTest, OkSendsTheRemoveThenOneSavePerPairInListOrder)
{
    serve(kAnyTemplateOk);
    makeStudy(true, {1, 2}, 2);
    PareStereoDlg dialog(nullptr, study.get());
    select(*dialog.list(), {2, 3});  // 1.9.2.1 with 1.9.2.2
    dialog.onSpecify();
    select(*dialog.list(), {0, 1});  // 1.9.1.1 with 1.9.1.2
    dialog.onSpecify();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(context.shown.empty());
    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body, "MfcISAPICommand=redevodi&file=removeStereo.sql&exam=E%261\r\n");
    EXPECT_EQ(sent[1].body, "MfcISAPICommand=redevodi&file=saveStereo.sql&exam=E%261&uid1=1.9.1.1&uid2=1.9.1.2\r\n");
    EXPECT_EQ(sent[2].body, "MfcISAPICommand=redevodi&file=saveStereo.sql&exam=E%261&uid1=1.9.2.1&uid2=1.9.2.2\r\n");

    // No pairs: exactly the remove request.
    PareStereoDlg plain(nullptr, study.get());
    plain.accept();
    EXPECT_EQ(plain.result(), QDialog::Accepted);
    EXPECT_EQ(server->requests().size(), 4u);
}

TEST_F(ServerStudyDialogsTest, PairingWithoutAServerOrWithAFailureKeepsTheDialogOpen)
{
    makeStudy(false, {1}, 2);
    {
        PareStereoDlg dialog(nullptr, study.get());
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(context.shown.empty());
    }
    const struct Case {
        const char* rules;
        std::size_t requests;  // sent before the dialog stopped
        const char* text;
    } cases[] = {
        {"{\"file\":\"removeStereo.sql\",\"status\":500}", 1, ""},
        {"{\"file\":\"removeStereo.sql\",\"code\":0},{\"file\":\"saveStereo.sql\",\"code\":255,\"error\":\"dup key\"}", 2,
         "dup key"},
        {"{\"file\":\"removeStereo.sql\",\"error\":\"no template\"}", 1, "no template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        serve(c.rules);
        makeStudy(true, {1}, 4);
        PareStereoDlg dialog(nullptr, study.get());
        select(*dialog.list(), {0, 1});
        dialog.onSpecify();
        select(*dialog.list(), {1, 2});
        dialog.onSpecify();
        context.shown.clear();
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(server->requests().size(), c.requests);
        ASSERT_EQ(context.shown.size(), 1u);
        EXPECT_EQ(context.shown[0].first, 1865);
        EXPECT_NE(context.shown[0].second.find(c.text), std::string::npos) << context.shown[0].second;
        EXPECT_FALSE(context.shown[0].second.empty());
    }
}

// --- series order ---------------------------------------------------------------

void sendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

std::vector<std::string> seriesKeys(const ReSeriesListCtrl& list)
{
    std::vector<std::string> keys;
    for (int i = 0; i < list.itemCount(); ++i)
        keys.push_back(list.workingStudy()->getSeries(i)->getValue(0, 0));
    return keys;
}

TEST_F(ServerStudyDialogsTest, DraggingMovesASeriesOnlyPastTheMarginAndOntoAnItem)
{
    makeStudy(false, {3, 1, 2, 4, 5}, 1);
    ReSeriesDlg dialog(nullptr, study.get());
    ReSeriesListCtrl& list = *dialog.list();
    list.setFixedSize(250, 50);  // five columns of 50, all visible
    ASSERT_EQ(list.itemCount(), 5);
    EXPECT_EQ(list.itemSize(), 50);
    const std::vector<std::string> shown{"S3", "S1", "S2", "S4", "S5"};

    // Shorter than the margin (10): selects only.
    sendMouse(list, QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, {34, 25}, Qt::LeftButton);
    EXPECT_EQ(list.dragCursor(), nullptr);
    sendMouse(list, QEvent::MouseButtonRelease, {134, 25}, Qt::NoButton);
    EXPECT_EQ(seriesKeys(list), shown);
    EXPECT_EQ(list.selectedIndex(), 0);

    // Released outside every item: nothing moves.
    sendMouse(list, QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, {60, 25}, Qt::LeftButton);
    ASSERT_NE(list.dragCursor(), nullptr);
    EXPECT_TRUE(list.isScrollTimerRunning());
    sendMouse(list, QEvent::MouseButtonRelease, {125, 80}, Qt::NoButton);
    EXPECT_EQ(list.dragCursor(), nullptr);
    EXPECT_FALSE(list.isScrollTimerRunning());
    EXPECT_EQ(seriesKeys(list), shown);

    // Onto the fourth item: the others shift, the target is selected.
    sendMouse(list, QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, {160, 25}, Qt::LeftButton);
    sendMouse(list, QEvent::MouseButtonRelease, {160, 25}, Qt::NoButton);
    EXPECT_EQ(seriesKeys(list), (std::vector<std::string>{"S1", "S2", "S4", "S3", "S5"}));
    EXPECT_EQ(list.selectedIndex(), 3);
    // The selected item has its dotted frame, 2 pixels inside the cell.
    const QImage painted = list.grab().toImage();
    int dots = 0, elsewhere = 0;
    for (int y = 2; y < 48; ++y) {
        dots += (painted.pixel(152, y) & 0xFFFFFF) == 0xC8C8C8u;
        elsewhere += (painted.pixel(102, y) & 0xFFFFFF) == 0xC8C8C8u;
    }
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 46);
    EXPECT_EQ(elsewhere, 0);
    // The study itself keeps its order.
    EXPECT_EQ(study->getSeries(0)->getValue(0, 0), "S3");

    // "元に戻す": the series-number order, no selection.
    dialog.onRestore();
    EXPECT_EQ(seriesKeys(list), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5"}));
    EXPECT_EQ(list.selectedIndex(), -1);
}

TEST_F(ServerStudyDialogsTest, DraggingAtTheRightEdgeScrollsAColumnEvery100MsUntilTheLastShows)
{
    makeStudy(false, {1, 2, 3, 4, 5, 6}, 1);
    ReSeriesDlg dialog(nullptr, study.get());
    ReSeriesListCtrl& list = *dialog.list();
    list.setFixedSize(200, 50);  // four of six columns visible
    sendMouse(list, QEvent::MouseButtonPress, {25, 25}, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, {190, 25}, Qt::LeftButton);
    ASSERT_TRUE(list.isScrollTimerRunning());
    EXPECT_EQ(list.topIndex(), 0);
    list.OnTimer(ReSeriesListCtrl::kScrollTimerId);
    EXPECT_EQ(list.topIndex(), 1);
    // The real timer does the next column.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.topIndex() == 2; }, 1000));
    QTest::qWait(350);
    EXPECT_EQ(list.topIndex(), 2);  // the last series shows: no further
    // Near the left edge it goes back.
    sendMouse(list, QEvent::MouseMove, {10, 25}, Qt::LeftButton);
    list.OnTimer(ReSeriesListCtrl::kScrollTimerId);
    EXPECT_EQ(list.topIndex(), 1);
    sendMouse(list, QEvent::MouseButtonRelease, {10, 25}, Qt::NoButton);
    EXPECT_FALSE(list.isScrollTimerRunning());
    EXPECT_EQ(list.itemAt({10, 25}), 1);
}

TEST_F(ServerStudyDialogsTest, SavingSendsEveryImageWithItsSeriesPlace)
{
    serve(kAnyTemplateOk);
    makeStudy(true, {2, 1, 3}, 2);
    ReSeriesDlg dialog(nullptr, study.get());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 6u);
    std::vector<std::string> places;
    for (const auto& request : sent)
        places.push_back(request.param("reseries"));
    EXPECT_EQ(places, (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));
    EXPECT_EQ(sent[0].body, "MfcISAPICommand=redevodi&file=ReSeriesSave.sql&exam_id=E%261&sop_iuid=1.9.2.1&reseries=1\r\n");
    EXPECT_EQ(sent[5].param("sop_iuid"), "1.9.3.2");
}

TEST_F(ServerStudyDialogsTest, SavingWithoutAServerOrWithAFailureStopsWithItsMessage)
{
    makeStudy(false, {1, 2}, 2);
    {
        ReSeriesDlg dialog(nullptr, study.get());
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(context.shown.size(), 1u);
        EXPECT_EQ(context.shown[0].first, 948);
    }
    const struct Case {
        const char* rules;
        const char* text;
    } cases[] = {
        {"{\"file\":\"ReSeriesSave.sql\",\"params\":{\"sop_iuid\":\"1.9.1.2\"},\"status\":500}", ""},
        {"{\"file\":\"ReSeriesSave.sql\",\"params\":{\"sop_iuid\":\"1.9.1.2\"},\"code\":255,\"error\":\"locked\"}",
         "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        serve(std::string(c.rules) + "," + kAnyTemplateOk);
        makeStudy(true, {1, 2}, 2);
        ReSeriesDlg dialog(nullptr, study.get());
        context.shown.clear();
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(server->requests().size(), 2u);  // stopped at the second image
        ASSERT_EQ(context.shown.size(), 1u);
        EXPECT_EQ(context.shown[0].first, 2664);
        EXPECT_NE(context.shown[0].second.find(c.text), std::string::npos);
        EXPECT_FALSE(context.shown[0].second.empty());
    }
}

} // namespace
