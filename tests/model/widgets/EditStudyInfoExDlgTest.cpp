// The study information editor on the offscreen platform: what it shows of
// a study, the BMI as the body values change, and what OK writes back.

#include "model/StudyInfo.h"
#include "model/widgets/EditStudyInfoExDlg.h"
#include "ui/CEditFlex.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

template<typename Widget>
Widget* control(EditStudyInfoExDlg& dialog, int id, const char* suffix = "")
{
    auto* widget = dialog.findChild<Widget*>(QStringLiteral("c%1%2").arg(id).arg(QLatin1String(suffix)));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

QString text(EditStudyInfoExDlg& dialog, int id)
{
    if (auto* number = dialog.findChild<CEditFlex*>(QStringLiteral("c%1").arg(id)))
        return number->toPlainText();
    return control<QLineEdit>(dialog, id)->text();
}

void setNumber(EditStudyInfoExDlg& dialog, int id, const QString& text)
{
    control<CEditFlex>(dialog, id)->setPlainText(text);
}

// A main frame that records where pop-up dialogs are placed and closed.
class PopupFrame : public IMainFrame {
public:
    void postCommand(unsigned) override {}
    bool isMagnifierShown() const override { return false; }
    void placePopup(QWidget* dialog) override
    {
        ++placed;
        dialog->move(40, 50);
    }
    void savePopupCenter(QWidget* dialog) override { saved.push_back(dialog->objectName()); }
    int placed = 0;
    std::vector<QString> saved;
};

void fill(StudyInfo& study)
{
    study.setValueString(0, "E1");
    study.setValueString(56, "170");
    study.setValueString(57, "65");
    study.setValueString(58, "first line\nsecond");
    study.setValueString(61, "93005");
    study.setValueString(62, "185");
    study.setValueString(63, "6586.2");
    study.completeColumns();
}

} // namespace

TEST(EditStudyInfoExDlg, ShowsTheStudyAndTheBmi)
{
    StudyInfo study(StudyInfo::kSourceServer);
    fill(study);
    EditStudyInfoExDlg dialog(nullptr, &study);
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kHeightId), "170");
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kBmiId), "22.49");
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kDoseId), "185");
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kHalfLifeId), "6586.2");
    EXPECT_EQ(control<QPlainTextEdit>(dialog, EditStudyInfoExDlg::kCommentId)->toPlainText(), "first line\nsecond");
    EXPECT_EQ(control<QComboBox>(dialog, EditStudyInfoExDlg::kDecayId)->currentText(), "NONE");
    EXPECT_EQ(control<QTimeEdit>(dialog, EditStudyInfoExDlg::kAcquisitionTimeId)->time(), QTime(9, 30, 5));
    EXPECT_TRUE(control<QCheckBox>(dialog, EditStudyInfoExDlg::kAcquisitionTimeId, "_on")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(dialog, EditStudyInfoExDlg::kStartTimeId, "_on")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(dialog, EditStudyInfoExDlg::kBmiId)->isReadOnly());

    control<CEditFlex>(dialog, EditStudyInfoExDlg::kWeightId)->clear();
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kBmiId), "");
    setNumber(dialog, EditStudyInfoExDlg::kWeightId, "80");
    EXPECT_EQ(text(dialog, EditStudyInfoExDlg::kBmiId), "27.68");

    // The number fields take real numbers on one line only; Enter is the
    // dialog's.
    CEditFlex* height = control<CEditFlex>(dialog, EditStudyInfoExDlg::kHeightId);
    EXPECT_TRUE(height->isDialogLine());
    height->clear();
    QTest::keyClicks(height, "17a.5x");
    EXPECT_EQ(height->toPlainText(), "17.5");
    QTest::keyClick(height, Qt::Key_Return);
    EXPECT_EQ(height->toPlainText(), "17.5");
    setNumber(dialog, EditStudyInfoExDlg::kHeightId, "170");

    // A grab shows every control.
    dialog.resize(dialog.sizeHint());
    const QImage grab = dialog.grab().toImage();
    EXPECT_FALSE(grab.isNull());
    for (int id : {EditStudyInfoExDlg::kHeightId, EditStudyInfoExDlg::kWeightId, EditStudyInfoExDlg::kBmiId,
                   EditStudyInfoExDlg::kCommentId, EditStudyInfoExDlg::kDecayId, EditStudyInfoExDlg::kStartTimeId,
                   EditStudyInfoExDlg::kAcquisitionTimeId, EditStudyInfoExDlg::kHalfLifeId,
                   EditStudyInfoExDlg::kDoseId, EditStudyInfoExDlg::kOkId, EditStudyInfoExDlg::kCancelId}) {
        auto* widget = control<QWidget>(dialog, id);
        ASSERT_NE(widget, nullptr);
        const QRect area(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(grab.rect().contains(area)) << id;
        EXPECT_GT(area.width(), 0) << id;
    }
}

TEST(EditStudyInfoExDlg, OkWritesTheColumnsAndCancelNothing)
{
    StudyInfo study(StudyInfo::kSourceServer);
    fill(study);
    study.setValueString(59, "something");
    {
        EditStudyInfoExDlg dialog(nullptr, &study);
        setNumber(dialog, EditStudyInfoExDlg::kHeightId, "0");
        control<QCheckBox>(dialog, EditStudyInfoExDlg::kStartTimeId, "_on")->setChecked(true);
        control<QTimeEdit>(dialog, EditStudyInfoExDlg::kStartTimeId)->setTime(QTime(8, 5, 0));
        control<QPushButton>(dialog, EditStudyInfoExDlg::kCancelId)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(study.getValue(56, 0), "170");
    EXPECT_EQ(study.getValue(60, 0), "");
    EXPECT_EQ(study.getValue(59, 0), "something");

    EditStudyInfoExDlg dialog(nullptr, &study);
    EXPECT_EQ(control<QComboBox>(dialog, EditStudyInfoExDlg::kDecayId)->currentText(), "NONE");
    setNumber(dialog, EditStudyInfoExDlg::kHeightId, "");
    setNumber(dialog, EditStudyInfoExDlg::kWeightId, "65.5");
    control<QCheckBox>(dialog, EditStudyInfoExDlg::kStartTimeId, "_on")->setChecked(true);
    control<QTimeEdit>(dialog, EditStudyInfoExDlg::kStartTimeId)->setTime(QTime(8, 5, 0));
    control<QPushButton>(dialog, EditStudyInfoExDlg::kOkId)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(study.getValue(56, 0), "");
    EXPECT_EQ(study.getValue(57, 0), "65.5");
    EXPECT_EQ(study.getValue(58, 0), "first line\nsecond");
    EXPECT_EQ(study.getValue(59, 0), "");
    EXPECT_EQ(study.getValue(60, 0), "80500");
    EXPECT_EQ(study.getValue(61, 0), "93005");
    EXPECT_EQ(study.getValue(62, 0), "185");
    EXPECT_EQ(study.getValue(63, 0), "6586.2");
    // The study was completed from its new columns.
    double weight = 0;
    ASSERT_TRUE(study.getBodyValue(StudyInfo::kWeight, weight));
    EXPECT_EQ(weight, 65.5);
    double dose = 0;
    ASSERT_TRUE(study.getBodyValue(StudyInfo::kTotalDose, dose));
    EXPECT_EQ(dose, 185000000.0);

    // START and a picker switched off.
    EditStudyInfoExDlg again(nullptr, &study);
    control<QComboBox>(again, EditStudyInfoExDlg::kDecayId)->setCurrentIndex(0);
    control<QCheckBox>(again, EditStudyInfoExDlg::kAcquisitionTimeId, "_on")->setChecked(false);
    control<QPushButton>(again, EditStudyInfoExDlg::kOkId)->click();
    EXPECT_EQ(study.getValue(59, 0), "START");
    EXPECT_EQ(study.getValue(61, 0), "");
    EXPECT_EQ(study.getValue(60, 0), "80500");
}

TEST(EditStudyInfoExDlg, OpensAtThePopupPositionAndLeavesItsCentre)
{
    StudyInfo study(StudyInfo::kSourceServer);
    fill(study);
    PopupFrame frame;
    ViewContext::setMainFrame(&frame);
    {
        EditStudyInfoExDlg dialog(nullptr, &study);
        dialog.show();
        EXPECT_EQ(frame.placed, 1);
        EXPECT_EQ(dialog.pos(), QPoint(40, 50));
        // Enter in a number field presses OK.
        control<CEditFlex>(dialog, EditStudyInfoExDlg::kWeightId)->setFocus();
        QTest::keyClick(control<CEditFlex>(dialog, EditStudyInfoExDlg::kWeightId), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(frame.saved, (std::vector<QString>{QStringLiteral("c657")}));
    }
    ViewContext::setMainFrame(nullptr);
}
