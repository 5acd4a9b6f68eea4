// Calibrating from the drawn line: the stated length gives the focus image,
// or every stack image of its size, the spacing; refused lengths change
// nothing; the line goes in every case.

#include "PaneFixtures.h"

#include "util/MessageIds.h"

#include <cmath>
#include <limits>

using namespace pane_test;

namespace {

// Answers the stack question as told.
struct AnsweringContext : FakeContext {
    int showMessage(int messageId, const std::string& arg) override
    {
        FakeContext::showMessage(messageId, arg);
        return answer;
    }
    int answer = kAnswerYes;
};

// A record of the size with a 1 mm spacing.
ImageInfo* spacedRecord(int size)
{
    ImageInfo* record = constantRecord(1000, size);
    record->setAttrString(ImageAttr::PixelSpacingRow, "1");
    record->setAttrString(ImageAttr::PixelSpacingColumn, "1");
    record->completeAttributes();
    return record;
}

struct CalibrationScene {
    CalibrationScene() : scene({spacedRecord(64), spacedRecord(32), spacedRecord(64), spacedRecord(64)}, 1, 1)
    {
        util::setAppContext(&context);
    }
    ~CalibrationScene() { util::setAppContext(nullptr); }
    CalibrationScene(const CalibrationScene&) = delete;
    CalibrationScene& operator=(const CalibrationScene&) = delete;
    // A horizontal guide line of about `pixels` image pixels on the focus image.
    void drawLine(double pixels)
    {
        ImageInfo* focus = scene.model.getFocusImage();
        const double scale = focus->getMagnificationFactor() * focus->getDisplayScale(0);
        const int shown = static_cast<int>(std::lround(pixels * scale));
        scene.pane->setGuideLine(true, POINT{20, 100}, POINT{20 + shown, 100});
    }
    double spacing(int index) { return scene.model.getImageAt(index)->getPixelSpacingX(false); }
    PaneScene scene;
    AnsweringContext context;
};

TEST(PaneCalibrate, TheStatedLengthSetsTheSpacingOfSameSizedImages)
{
    PaneSettingsScope keep;
    ViewScope view;
    CalibrationScene c;
    ASSERT_EQ(c.scene.model.getFocusIndex(), 0);
    const double before = c.spacing(1);
    EXPECT_EQ(c.scene.pane->applyCalibration(50, 100, true), 3);
    for (int i : {0, 2, 3}) {
        EXPECT_DOUBLE_EQ(c.spacing(i), 0.5) << i;
        EXPECT_DOUBLE_EQ(c.scene.model.getImageAt(i)->getPixelSpacingY(false), 0.5) << i;
    }
    // The image of another size keeps its own.
    EXPECT_DOUBLE_EQ(c.spacing(1), before);
    // Only the focus image.
    EXPECT_EQ(c.scene.pane->applyCalibration(25, 100, false), 1);
    EXPECT_DOUBLE_EQ(c.spacing(0), 0.25);
    EXPECT_DOUBLE_EQ(c.spacing(2), 0.5);
}

TEST(PaneCalibrate, RefusedLengthsChangeNothingAndTheLineGoes)
{
    PaneSettingsScope keep;
    ViewScope view;
    CalibrationScene c;
    c.scene.pane->applyCalibration(50, 100, true);
    int saved = 0;
    QXImageWnd::hooks().savePixelSpacing = [&saved](ImageInfo&) { ++saved; };
    const double refused[] = {0, -5, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (const double length : refused) {
        QXImageWnd::hooks().askLineLength = [length](double, double& mm) {
            mm = length;
            return true;
        };
        c.drawLine(100);
        c.scene.pane->onRescaleLine();
        EXPECT_FALSE(c.scene.pane->isGuideLineShown()) << length;
        EXPECT_EQ(c.scene.pane->applyCalibration(length, 100, true), 0) << length;
        for (int i : {0, 2, 3})
            EXPECT_DOUBLE_EQ(c.spacing(i), 0.5) << length;
    }
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(c.context.messages.empty());
    // Cancel: nothing asked, nothing changed, the line goes.
    QXImageWnd::hooks().askLineLength = [](double, double&) { return false; };
    c.drawLine(100);
    c.scene.pane->onRescaleLine();
    EXPECT_FALSE(c.scene.pane->isGuideLineShown());
    EXPECT_TRUE(c.context.messages.empty());
}

TEST(PaneCalibrate, TheLineMessageAsksAndCalibrates)
{
    PaneSettingsScope keep;
    ViewScope view;
    CalibrationScene c;
    double offered = 0;
    QXImageWnd::hooks().askLineLength = [&offered](double pixels, double& mm) {
        offered = pixels;
        mm = 50;
        return true;
    };
    int saved = 0;
    QXImageWnd::hooks().savePixelSpacing = [&saved](ImageInfo&) { ++saved; };
    c.drawLine(100);
    const double pixels = c.scene.pane->guideLineImagePixels();
    EXPECT_NEAR(pixels, 100, 0.5);
    // Yes: the whole stack of that size.
    c.scene.pane->onRescaleLine();
    EXPECT_DOUBLE_EQ(offered, pixels);
    EXPECT_EQ(c.context.messages, std::vector<int>{msg::DoYouWantToReflectThis_2051});
    for (int i : {0, 2, 3})
        EXPECT_NEAR(c.spacing(i), 50 / pixels, 1e-12) << i;
    EXPECT_EQ(saved, 3);
    EXPECT_FALSE(c.scene.pane->isGuideLineShown());
    // No: the focus image alone.
    c.context.answer = IAppContext::kAnswerNo;
    QXImageWnd::hooks().askLineLength = [](double, double& mm) {
        mm = 10;
        return true;
    };
    c.drawLine(100);
    const double second = c.scene.pane->guideLineImagePixels();
    c.scene.pane->onRescaleLine();
    EXPECT_NEAR(c.spacing(0), 10 / second, 1e-12);
    EXPECT_NEAR(c.spacing(2), 50 / pixels, 1e-12);
}

} // namespace
