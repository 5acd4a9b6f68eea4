// The other-patient window on the offscreen platform: opening at the
// requested series and image, the tiles, auto paging, the drags, wheel and
// key commands, the context menu and sending an image.
#include "../pane/PaneFixtures.h"

#include "model/ImageAttr.h"
#include "ui/base/CommandId.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/subwindow/DifferentPatientsSubWindow.h"
#include "view/subwindow/DifferentPatientsSubWindowList.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace pane_test;

namespace {

unsigned id(CommandId command)
{
    return static_cast<unsigned>(toInt(command));
}

// A stack of bright images with series and image numbers; the window list
// of its document.
struct SubScene {
    explicit SubScene(std::vector<std::pair<const char*, const char*>> numbers)
    {
        std::vector<ImageInfo*> records;
        for (const auto& [series, image] : numbers) {
            ImageInfo* record = constantRecord(3000, 32);
            record->setAttrString(ImageAttr::SeriesNumber, series);
            record->setAttrString(ImageAttr::InstanceNumber, image);
            records.push_back(record);
        }
        stack.setImages(records, true);
        stack.setReady(true);
    }
    static SubScene ofCount(int count)
    {
        std::vector<std::pair<const char*, const char*>> numbers(static_cast<std::size_t>(count), {"1", "1"});
        return SubScene(numbers);
    }
    // The window's stack holds copies of the records; they get their
    // pixels as the loaders would give them.
    DifferentPatientsSubWindow* open(const std::string& series = {}, const std::string& image = {})
    {
        DifferentPatientsSubWindow* w = list.open(&stack, series, image);
        if (w)
            for (ImageInfo* copy : w->getModel()->getImageList())
                if (!copy->getPixelImage()) {
                    std::unique_ptr<VMkImage> pixels = render_test::uniform16(32, 32, 3000);
                    pixels->setWindow(4000, 2000);
                    copy->setPixelImage(pixels.release());
                    copy->setProfile(&testProfile());
                }
        return w;
    }

    QXImageDoc doc;
    ImageModel stack{&doc, 0, 0};
    DifferentPatientsSubWindowList list{&doc};
};

// Keeps the window's hooks of a test to itself.
struct HooksScope {
    HooksScope() : saved(DifferentPatientsSubWindow::hooks()) {}
    ~HooksScope() { DifferentPatientsSubWindow::hooks() = saved; }
    DifferentPatientsSubWindow::Hooks saved;
};

bool bright(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 100;
}

} // namespace

TEST(SubWindow, TwoPagesOfFourTilesStartAtTheFocusAndLeaveTheRestBackground)
{
    ViewScope view;
    SubScene s = SubScene::ofCount(5);
    DifferentPatientsSubWindow* w = s.open();
    ASSERT_NE(w, nullptr);
    w->resize(400, 200);
    w->setTileDivide(2, 2);
    w->executeCommand(32766);
    EXPECT_EQ(w->getPageCount(), 2);
    ASSERT_TRUE(w->jumpTo(2));
    const QImage& b = w->backBuffer();
    ASSERT_EQ(b.size(), QSize(400, 200));
    // Tiles 1 to 3 hold images 2, 3 and 4; tiles 4 to 8 stay background.
    const POINT centres[8] = {{50, 50}, {150, 50}, {50, 150}, {150, 150}, {250, 50}, {350, 50}, {250, 150}, {350, 150}};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(bright(b, centres[t].x, centres[t].y), t < 3) << "tile " << t + 1;
    EXPECT_EQ(s.list.windows().size(), 1u);
    s.list.removeForDocument(w);
    EXPECT_TRUE(s.list.windows().empty());
}

TEST(SubWindow, AResizeMakesTheBufferAnewAndRetiles)
{
    ViewScope view;
    SubScene s = SubScene::ofCount(2);
    DifferentPatientsSubWindow* w = s.open();
    w->resize(200, 100);
    ASSERT_EQ(w->backBuffer().size(), QSize(200, 100));
    const qint64 before = w->backBuffer().cacheKey();
    w->resize(300, 120);
    EXPECT_EQ(w->backBuffer().size(), QSize(300, 120));
    EXPECT_NE(w->backBuffer().cacheKey(), before);
    EXPECT_EQ(w->getClientRect().right, 300);
    EXPECT_TRUE(bright(w->backBuffer(), 150, 60));
}

TEST(SubWindow, AMissingSeriesOrImageIsToldAndTheBeginningShown)
{
    struct Case {
        const char* series;
        const char* image;
        std::vector<int> messages;
        int focus;
    };
    const Case cases[] = {
        {"2", "3", {}, 4},
        {"2", "9", {msg::TheSpecifiedImageDoesNotExist_1966}, 2},
        {"2", "", {}, 2},
        {"7", "1", {msg::TheSpecifiedSeriesDoesNotExist_1968}, 0},
        {"", "9", {msg::TheSpecifiedImageDoesNotExist_1970}, 0},
        {"", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + "/" + c.image);
        ViewScope view;
        SubScene s({{"1", "1"}, {"1", "2"}, {"2", "1"}, {"2", "2"}, {"2", "3"}});
        DifferentPatientsSubWindow* w = s.open(c.series, c.image);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(view.context.messages, c.messages);
        EXPECT_EQ(w->getModel()->getFocusIndex(), c.focus);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST(SubWindow, AutoPagingLoopsTurnsOrStopsAtTheEnds)
{
    HooksScope keep;
    FakeClock clock;
    DifferentPatientsSubWindow::hooks().clock = [&clock] { return clock.now; };
    struct Case {
        int loopMode;
        int interval;
        int from;
        std::vector<int> focusAfterSteps;
        bool runningAtEnd;
    };
    const Case cases[] = {
        {1, 10, 1, {2, 0, 1}, true},
        {1, -10, 1, {0, 2, 1}, true},
        {0, 10, 1, {2, 2}, false},
        {2, 10, 1, {2, 2, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopMode * 100 + c.interval);
        ViewScope view;
        view.conf.autoPagingLoopMode = c.loopMode;
        SubScene s = SubScene::ofCount(3);
        DifferentPatientsSubWindow* w = s.open();
        w->jumpTo(c.from);
        w->startAutoPaging(c.interval);
        EXPECT_TRUE(w->isAutoPaging());
        EXPECT_TRUE(w->isTimerRunning());
        for (int focus : c.focusAfterSteps) {
            clock.now += 10;
            w->OnTimer(DifferentPatientsSubWindow::kAutoPagingTimer);
            EXPECT_EQ(w->getModel()->getFocusIndex(), focus);
        }
        EXPECT_EQ(w->isAutoPaging(), c.runningAtEnd);
        EXPECT_EQ(w->isTimerRunning(), c.runningAtEnd);
        w->startAutoPaging(0);
        EXPECT_FALSE(w->isAutoPaging());
        EXPECT_FALSE(w->isTimerRunning());
    }
}

TEST(SubWindow, DragsStartAtTheMarginAndPageByThreePixels)
{
    ViewScope view;
    view.conf.dragMargin = 3;
    view.conf.subWindowDrag[QXImageConf::kLeft] = 33368;   // scroll
    view.conf.subWindowDrag[QXImageConf::kCentre] = 33363;  // paging
    SubScene s = SubScene::ofCount(30);
    DifferentPatientsSubWindow* w = s.open();
    w->onButtonDown(0, {10, 10});
    EXPECT_EQ(w->getDragMode(), DifferentPatientsSubWindow::kPan);
    w->onMouseMove({12, 10});
    EXPECT_FALSE(w->isDragging());
    w->onMouseMove({13, 10});
    EXPECT_TRUE(w->isDragging());
    w->onButtonUp(0, {13, 10});
    EXPECT_EQ(w->getDragMode(), DifferentPatientsSubWindow::kNone);

    w->jumpTo(10);
    w->onButtonDown(2, {10, 10});
    EXPECT_EQ(w->getDragMode(), DifferentPatientsSubWindow::kPaging);
    w->onMouseMove({10, 40});
    EXPECT_EQ(w->getModel()->getFocusIndex(), 20);
    w->onMouseMove({10, -1000});
    EXPECT_EQ(w->getModel()->getFocusIndex(), 0);
    w->onButtonUp(2, {10, -1000});
    // An operation of none ignores the press.
    view.conf.subWindowDrag[QXImageConf::kLeft] = 0;
    w->onButtonDown(0, {10, 10});
    EXPECT_EQ(w->getDragMode(), DifferentPatientsSubWindow::kNone);
    w->onButtonUp(0, {10, 10});
}

TEST(SubWindow, WheelAndKeyCommands)
{
    ViewScope view;
    SubScene s = SubScene::ofCount(30);
    DifferentPatientsSubWindow* w = s.open();
    w->jumpTo(10);
    w->onWheel(60);
    EXPECT_EQ(w->getModel()->getFocusIndex(), 10);
    w->onWheel(60);
    EXPECT_EQ(w->getModel()->getFocusIndex(), 9);
    w->onWheel(-240);
    EXPECT_EQ(w->getModel()->getFocusIndex(), 11);

    struct Case {
        unsigned command;
        int focus;
    };
    for (const Case c : {Case{id(CommandId::NEXT_IMAGE), 12}, Case{id(CommandId::PREV_IMAGE), 11},
                         Case{id(CommandId::LAST_IMAGE), 29}, Case{id(CommandId::TOP_IMAGE), 0}}) {
        EXPECT_TRUE(w->onKeyCommand(c.command));
        EXPECT_EQ(w->getModel()->getFocusIndex(), c.focus);
    }
    EXPECT_FALSE(w->onKeyCommand(id(CommandId::CLIP_IMAGE_ALL)));

    // KBSPEED:1 is -64: backward every 15 ms; KBSPEED:5 is 0: stop.
    w->jumpTo(25);
    EXPECT_TRUE(w->onKeyCommand(id(CommandId::AUTOPAGING_1)));
    EXPECT_TRUE(w->isAutoPaging());
    EXPECT_EQ(w->autoPagingInterval(), 15);
    EXPECT_FALSE(w->autoPagingForward());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->getModel()->getFocusIndex() <= 22; }, 2000));
    EXPECT_TRUE(w->onKeyCommand(id(CommandId::AUTOPAGING_5)));
    EXPECT_FALSE(w->isAutoPaging());
    const int stopped = w->getModel()->getFocusIndex();
    QTest::qWait(50);
    EXPECT_EQ(w->getModel()->getFocusIndex(), stopped);
}

TEST(SubWindow, TheContextMenuHasTheWindowsOwnItems)
{
    HooksScope keep;
    ViewScope view;
    util::initMessageTable("ja");
    std::vector<std::string> texts;
    DifferentPatientsSubWindow::hooks().runMenu = [&texts](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                texts.push_back(action->text().toStdString());
        return 32766;
    };
    SubScene s = SubScene::ofCount(3);
    DifferentPatientsSubWindow* w = s.open();
    w->onButtonDown(1, {20, 20});
    w->onButtonUp(1, {20, 20});
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "画像コピー　　　 Ctrl+C");
    EXPECT_EQ(texts[1], "キー画像貼り付け Ctrl+D");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "スタックに追加"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "閉じる"), 1);
    // The chosen command ran: the two-page view.
    EXPECT_EQ(w->getPageCount(), 2);
}

TEST(SubWindow, SendingRestoresTheCentralFixWhateverTheResult)
{
    HooksScope keep;
    ViewScope view;
    view.conf.sendImageCentralFix = false;
    std::map<const ImageInfo*, bool> fix;
    bool drawnWith = false;
    bool sendResult = true;
    bool bitmap = true;
    auto& h = DifferentPatientsSubWindow::hooks();
    h.centralFix = [&fix](const ImageInfo& image) { return fix[&image]; };
    h.setCentralFix = [&fix](ImageInfo& image, bool on) { fix[&image] = on; };
    h.beginImage = [&bitmap](int, int) { return bitmap; };
    h.sendImage = [&](ImageInfo& image, bool) {
        drawnWith = fix[&image];
        return sendResult;
    };
    SubScene s = SubScene::ofCount(2);
    DifferentPatientsSubWindow* w = s.open();
    const ImageInfo* focus = w->getModel()->getFocusImage();
    for (bool result : {true, false}) {
        sendResult = result;
        EXPECT_EQ(w->sendImage(false), result);
        EXPECT_TRUE(drawnWith);
        EXPECT_FALSE(fix[focus]);
    }
    bitmap = false;
    EXPECT_FALSE(w->sendImage(false));
    EXPECT_EQ(view.context.messages, (std::vector<int>{msg::FailedToCreateABitmap_1963}));
    EXPECT_FALSE(fix[focus]);
}
