#include "DialogScene.h"

#include "ui/CEditEx.h"
#include "util/AppContext.h"
#include "view/dialogs/InputDegreeDlg.h"
#include "view/dialogs/InputLengthDlg.h"
#include "view/dialogs/PressDlg.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs_test;

namespace {

// The message boxes the dialogs show.
struct RecordingContext : IAppContext {
    int showText(const std::string& text, int style) override
    {
        shown.push_back(text);
        styles.push_back(style);
        return kAnswerOk;
    }
    std::vector<std::string> shown;
    std::vector<int> styles;
};

struct ContextScope {
    explicit ContextScope(IAppContext* context) : previous(util::appContext()) { util::setAppContext(context); }
    ~ContextScope() { util::setAppContext(previous); }
    IAppContext* previous;
};

} // namespace

TEST(InputDialogsTest, AnglesAreShownWithinAHalfTurnEitherWay)
{
    const struct {
        int given, shown;
    } two[] = {{270, -90}, {-190, 170}, {540, 180}, {180, 180}, {-179, -179}, {-180, 180}, {0, 0}, {181, -179}};
    for (const auto& c : two)
        EXPECT_EQ(InputDegreeDlg::displayAngle(c.given), c.shown) << c.given;
    const struct {
        int given, shown;
    } one[] = {{-1, -1}, {359, -1}, {180, 180}, {181, -179}, {720, 0}, {-361, -1}};
    for (const auto& c : one)
        EXPECT_EQ(InputImageDegreeDlg::displayAngle(c.given), c.shown) << c.given;
}

TEST(InputDialogsTest, TypedAnglesComeBackWithinOneTurn)
{
    DialogScene s;
    const struct {
        const char* typed;
        int result;
    } cases[] = {{"-90", 270}, {"725", 5}, {"", 0}, {"-", 0}, {"360", 0}, {"-720", 0}};
    for (const auto& c : cases) {
        InputDegreeDlg two(&s.parent, 10, 20);
        two.show();
        EXPECT_EQ(two.firstEdit()->getInt(-1), 10);
        two.firstEdit()->setText(c.typed, false);
        two.secondEdit()->setText(c.typed, false);
        two.OnOK();
        EXPECT_EQ(two.first, c.result) << c.typed;
        EXPECT_EQ(two.second, c.result) << c.typed;
        EXPECT_EQ(two.result(), QDialog::Accepted);

        InputImageDegreeDlg one(&s.parent, 359);
        one.show();
        EXPECT_EQ(one.angleEdit()->getInt(0), -1);
        one.angleEdit()->setText(c.typed, false);
        one.OnOK();
        EXPECT_EQ(one.angle, c.result) << c.typed;
    }
    EXPECT_GE(s.frame.popups, 1);
}

TEST(InputDialogsTest, LengthsOutsideTheRangeAreRefusedWithTheirMessage)
{
    DialogScene s;
    RecordingContext context;
    ContextScope scope(&context);
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"0.29", false}, {"1000", false}, {"", false}, {"0.3", true}, {"999.9", true}, {"2.5", true}};
    for (const bool slab : {false, true}) {
        for (const auto& c : cases) {
            context.shown.clear();
            std::unique_ptr<InputLengthDlg> dialog;
            if (slab)
                dialog = std::make_unique<InputSlabDlg>(&s.parent, 5.0, true);
            else
                dialog = std::make_unique<InputDistanceDlg>(&s.parent, 5.0, false);
            dialog->show();
            EXPECT_EQ(dialog->unitCombo()->currentIndex(), slab ? 1 : 0);
            dialog->lengthEdit()->setText(c.typed, false);
            dialog->unitCombo()->setCurrentIndex(slab ? 0 : 1);
            dialog->OnOK();
            if (c.accepted) {
                EXPECT_TRUE(context.shown.empty()) << c.typed;
                EXPECT_DOUBLE_EQ(dialog->value, std::stod(c.typed));
                EXPECT_EQ(dialog->pixels, !slab);
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
            } else {
                ASSERT_EQ(context.shown.size(), 1u) << c.typed;
                EXPECT_EQ(context.shown[0], util::getMessage(slab ? 2295 : 2294));
                EXPECT_EQ(context.styles[0], IAppContext::kIconExclamation);
                EXPECT_DOUBLE_EQ(dialog->value, 5.0);
                EXPECT_TRUE(dialog->isVisible()) << "stays open";
            }
        }
    }
}

TEST(InputDialogsTest, TheSlabDialogMapsItsModesAndReadsItsNumbers)
{
    const struct {
        int mode, index, back;
    } modes[] = {{1, 0, 1}, {2, 1, 2}, {0, 2, 0}, {7, 0, 1}, {-1, 0, 1}};
    for (const auto& m : modes) {
        EXPECT_EQ(PressDlg::comboIndexOf(m.mode), m.index) << m.mode;
        EXPECT_EQ(PressDlg::modeOf(m.index), m.back) << m.mode;
    }
    EXPECT_EQ(PressDlg::modeOf(5), 1);

    DialogScene s;
    const struct {
        const char* count;
        const char* shift;
        int sliceCount, steps;
    } cases[] = {{"5", "", 5, 0}, {"3", "-3", 3, -3}, {"0", "+2", 1, 2}, {"", "", 1, 0}};
    for (const auto& c : cases) {
        PressDlg dialog(&s.parent, 0, 4, 1, true);
        dialog.show();
        EXPECT_EQ(dialog.modeCombo()->currentText().toStdString(), "Average");
        EXPECT_TRUE(dialog.keepIntervalBox()->isChecked());
        dialog.countEdit()->setText(c.count, false);
        dialog.shiftEdit()->setText(c.shift, false);
        dialog.OnOK();
        EXPECT_EQ(dialog.mode, 0);
        EXPECT_EQ(dialog.sliceCount, c.sliceCount) << c.count;
        EXPECT_EQ(dialog.shiftSteps, c.steps) << c.shift;
        EXPECT_TRUE(dialog.keepInterval);
    }
}
