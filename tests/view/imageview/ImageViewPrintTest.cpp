// What the image view hands over to local printing, and its rendering of a
// panel into a picture.

#include "ViewFixtures.h"

#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/render/ImageDrawer.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace view_test;

namespace {

struct Shown {
    std::string text;
    bool error = false;
    int count = 0;
};

void captureMessages(Shown& shown)
{
    QXImageView::hooks().messageBox = [&shown](QWidget*, const std::string& text, bool error) {
        shown.text = text;
        shown.error = error;
        ++shown.count;
    };
}

RECT screenRect(const QWidget* w)
{
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

TEST(ImageViewPrint, PrintHandsOverTheFilledPanesAndTheirExtent)
{
    ViewScene scene(3, 1);
    fill(scene.model(0), 1000);
    fill(scene.model(1), 2000);
    // Pane 2 shows an empty stack.
    scene.engine.viewWindowRect = RECT{-5, -5, -5, -5};
    int dialogs = 0;
    scene.engine.dialogStep = [&](ViewPrintEngine& e, QWidget* owner, QXImageDoc* document) {
        ++dialogs;
        EXPECT_EQ(owner, &scene.view);
        EXPECT_EQ(document, &scene.doc);
        EXPECT_TRUE(QXImageView::printDialogOpen());
        // A second print command while the dialog is open does nothing.
        const int before = e.dialogRuns;
        scene.view.OnNonQuickPrint();
        EXPECT_EQ(e.dialogRuns, before);
    };
    scene.view.OnNonQuickPrint();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QXImageView::printDialogOpen());
    EXPECT_EQ(scene.engine.localPrintType, 4);
    EXPECT_EQ(scene.engine.getView(), &scene.view);
    ASSERT_EQ(scene.engine.paneInfos.size(), 2u);
    EXPECT_EQ(scene.engine.paneInfos[0].pane, scene.pane(0));
    EXPECT_EQ(scene.engine.paneInfos[1].pane, scene.pane(1));
    const RECT second = screenRect(scene.pane(1));
    EXPECT_EQ(scene.engine.paneInfos[1].screenRect, second);
    const RECT view = screenRect(&scene.view);
    EXPECT_EQ(scene.engine.viewWindowRect, (RECT{view.left, view.top, second.right, second.bottom}));

    // Without a filled pane the rectangle stays as it was.
    ViewScene empty(2, 1);
    empty.engine.viewWindowRect = RECT{1, 2, 3, 4};
    empty.view.OnNonQuickPrint();
    EXPECT_TRUE(empty.engine.paneInfos.empty());
    EXPECT_EQ(empty.engine.viewWindowRect, (RECT{1, 2, 3, 4}));
}

TEST(ImageViewPrint, QuickPrintSetupTakesTheVisiblePanesWithImages)
{
    ViewScene scene;
    fill(scene.model(3), 500);
    scene.engine.dialogStep = [](ViewPrintEngine& e, QWidget*, QXImageDoc*) {
        e.errorText = "paper out";
        e.errorIsError = false;
    };
    Shown shown;
    captureMessages(shown);
    scene.view.OnQuickPrintSetup();
    EXPECT_EQ(scene.engine.localPrintType, 3);
    ASSERT_EQ(scene.engine.paneInfos.size(), 1u);
    EXPECT_EQ(scene.engine.paneInfos[0].pane, scene.pane(3));
    EXPECT_EQ(shown.text, "paper out");
    EXPECT_FALSE(shown.error);
}

// The program's message box, as the application gives it.
class TextContext : public IAppContext {
public:
    int showText(const std::string& text, int style) override
    {
        shown.emplace_back(text, style);
        return kAnswerOk;
    }
    std::vector<std::pair<std::string, int>> shown;
};

TEST(ImageViewPrint, WithoutAHookTheProgramsMessageBoxShowsTheEnginesText)
{
    ViewScene scene;
    TextContext app;
    IAppContext* saved = util::appContext();
    util::setAppContext(&app);
    scene.engine.printStep = [](ViewPrintEngine& e, bool) {
        e.errorText = "no printer";
        e.errorIsError = true;
        return false;
    };
    EXPECT_FALSE(scene.view.OnQuickPrintOne());
    scene.engine.printStep = [](ViewPrintEngine& e, bool) {
        e.errorText = "low toner";
        e.errorIsError = false;
        return false;
    };
    EXPECT_FALSE(scene.view.OnQuickPrintAll());
    util::setAppContext(saved);
    ASSERT_EQ(app.shown.size(), 2u);
    EXPECT_EQ(app.shown[0], (std::pair<std::string, int>{"no printer", 0x10})) << "the error icon";
    EXPECT_EQ(app.shown[1], (std::pair<std::string, int>{"low toner", 0x30})) << "the warning icon";
}

TEST(ImageViewPrint, RealSizePrintNeedsPixelSpacing)
{
    ViewScene scene;
    fill(scene.model(0), 1000);
    scene.doc.setActiveModel(scene.model(0));
    Shown shown;
    captureMessages(shown);
    LogCapture log;
    scene.view.OnRealSizePrint();
    EXPECT_EQ(LogCapture::count(log.text(), "[QXImageView::OnRealSizePrint] start"), 1) << log.text();
    EXPECT_EQ(LogCapture::count(log.text(), "[QXImageView::OnRealSizePrint] end"), 0) << "refused: no end";
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.text, util::getMessage(msg::DistanceDataPixelSpacingDoesNotExist_2046));
    EXPECT_FALSE(shown.error);
    EXPECT_EQ(scene.engine.dialogRuns, 0);
    EXPECT_FALSE(QXImageView::printDialogOpen());

    ImageInfo* image = scene.model(0)->getFocusImage();
    image->prepareCompressedImage();  // the image's own parameters
    image->setPixelSpacing(0.5);
    scene.view.OnRealSizePrint();
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(scene.engine.dialogRuns, 1);
    EXPECT_EQ(scene.engine.localPrintType, 5);
    ASSERT_EQ(scene.engine.paneInfos.size(), 1u);
    EXPECT_EQ(scene.engine.paneInfos[0].pane, scene.pane(0));
    EXPECT_EQ(scene.engine.targetPages, std::vector<int>{1});
    EXPECT_EQ(LogCapture::count(log.text(), "[QXImageView::OnRealSizePrint] start"), 2);
    EXPECT_EQ(LogCapture::count(log.text(), "[QXImageView::OnRealSizePrint] end"), 1);
}

TEST(ImageViewPrint, QuickPrintFailureShowsTheEnginesTextOrMessage2045)
{
    struct Case {
        bool ready, printed;
        std::string engineText;
        bool engineError;
        bool result;
        int messages;
        std::string shownText;
        bool shownError;
    };
    const std::string failed = util::getMessage(msg::FailedToOutputToPrinter_2045);
    const Case cases[] = {
        {true, true, "", false, true, 0, "", false},
        {false, true, "", false, false, 0, "", false},
        {true, false, "", false, false, 1, failed, true},
        {true, false, "no toner", false, false, 1, "no toner", false},
        {true, false, "jam", true, false, 1, "jam", true},
    };
    for (const Case& c : cases) {
        ViewScene scene;
        scene.engine.readyStep = [&](ViewPrintEngine&, bool) { return c.ready; };
        scene.engine.printStep = [&](ViewPrintEngine& e, bool) {
            e.errorText = c.engineText;
            e.errorIsError = c.engineError;
            return c.printed;
        };
        Shown shown;
        captureMessages(shown);
        EXPECT_EQ(scene.view.OnQuickPrintAll(), c.result);
        EXPECT_EQ(scene.engine.localPrintType, 2);
        EXPECT_EQ(shown.count, c.messages);
        EXPECT_EQ(shown.text, c.shownText);
        EXPECT_EQ(shown.error, c.shownError);
    }
}

int greyAt(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

TEST(ImageViewPrint, RenderPanelDrawsASpanningPaneTwoTilesWide)
{
    ViewScene scene;
    fill(scene.model(0), 4000);  // white in the window 4000/2000
    fill(scene.model(1), 2000);  // mid grey
    fill(scene.model(2), 3000);
    fill(scene.model(3), 0);
    ASSERT_TRUE(scene.view.setSpan(scene.pane(0), 1, 0));
    scene.relayout();
    QImage out(200, 200, QImage::Format_RGB32);
    out.fill(Qt::red);
    {
        QPainter painter(&out);
        EXPECT_TRUE(scene.view.renderPanel(painter, 200, 200, 0, false));
    }
    // The square image fits the 200 x 100 tile in its middle: x 50 to 150.
    EXPECT_GT(greyAt(out, 60, 50), 200);
    EXPECT_GT(greyAt(out, 140, 50), 200) << "the spanning pane reaches into the covered cell";
    EXPECT_EQ(out.pixel(190, 50), qRgb(0, 0, 0)) << "the covered pane is not drawn";
    EXPECT_EQ(out.pixel(10, 50), qRgb(0, 0, 0));
    // The lower cells, one tile each.
    const int lowerLeft = greyAt(out, 50, 150), lowerRight = greyAt(out, 150, 150);
    EXPECT_GT(lowerLeft, 150);
    EXPECT_LT(lowerLeft, 220);
    EXPECT_LT(lowerRight, 40);
}

TEST(ImageViewPrint, RenderPanelOfAnEmptyZoomPaneIsBlack)
{
    ViewScene scene;
    scene.view.setPanelZoomWnd(0, scene.pane(1));
    scene.relayout();
    QImage out(100, 80, QImage::Format_RGB32);
    out.fill(Qt::red);
    {
        QPainter painter(&out);
        EXPECT_FALSE(scene.view.renderPanel(painter, 100, 80, 0, true));
    }
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ(out.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;

    fill(scene.model(1), 4000);
    {
        QPainter painter(&out);
        EXPECT_TRUE(scene.view.renderPanel(painter, 100, 80, 0, true));
    }
    EXPECT_GT(greyAt(out, 50, 40), 200);
}

TEST(ImageViewPrint, StereoPanesAreDrawnAtTheirPlaceFromTheOrigin)
{
    ViewScene scene;
    fill(scene.model(0), 4000);
    fill(scene.model(1), 4000);
    fill(scene.model(2), 4000);
    scene.model(0)->setPairedStack(scene.model(2), 0, 0, 1.0);
    ASSERT_TRUE(scene.model(0)->isStereo());
    ASSERT_FALSE(scene.model(1)->isStereo());
    scene.relayout();
    QImage out(801, 601, QImage::Format_RGB32);
    out.fill(Qt::red);
    const QPoint origin = scene.view.mapToGlobal(QPoint(0, 0));
    {
        QPainter painter(&out);
        EXPECT_TRUE(scene.view.drawStereoPanes(painter, POINT{origin.x(), origin.y()}));
    }
    // Pane 0 (1,1)-(400,300) shows a stereo pair; pane 1 does not.
    EXPECT_NE(out.pixel(200, 150), qRgb(255, 0, 0)) << "the stereo pane is drawn at its own place";
    EXPECT_EQ(out.pixel(600, 150), qRgb(255, 0, 0)) << "a pane without a pair is left out";
    EXPECT_EQ(out.pixel(200, 450), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0)) << "nothing left of or above the pane";
    scene.model(0)->setPairedStack(nullptr, 0, 0, 1.0);
}

} // namespace
