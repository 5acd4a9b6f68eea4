#include "DialogScene.h"

#include "ui/CEditEx.h"
#include "view/dialogs/GammaDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace dialogs_test;

namespace {

struct GammaScene : DialogScene {
    GammaScene() : dialog(&parent, &doc)
    {
        // An area of 200 pixels: the fractions of its height are whole.
        dialog.curveArea()->setFixedSize(200, 200);
        dialog.showDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Selects the combo entry of the kind (3 gamma, 4 S) as a user would.
    void choose(int kind)
    {
        for (int i = 0; i < dialog.combo()->count(); ++i) {
            const auto* curve = static_cast<const OpacityData*>(dialog.combo()->itemData(i).value<void*>());
            if ((kind == 0 && !curve) || (curve && curve->kind() == kind)) {
                dialog.combo()->setCurrentIndex(i);
                dialog.onSelectionChanged(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry of kind " << kind;
    }
    QPoint atHeightFraction(double f) const
    {
        const QWidget* area = dialog.curveArea();
        return QPoint(area->width() / 2, area->height() - int(f * area->height()));
    }
    GammaDlg dialog;
};

int imagesWithCurve(const ImageModel* model)
{
    int n = 0;
    for (const ImageInfo* image : model->getImageList())
        n += image->getOpacity() != nullptr;
    return n;
}

} // namespace

TEST(GammaDlgTest, TheParameterOfAPointIsTheCutTangentWithinItsBounds)
{
    const struct {
        int d;
        bool inverse;
        double p;
    } cases[] = {{50, false, 0.99}, {75, false, 2.41}, {-10, false, 0.01}, {150, false, 99.99},
                 {25, false, 0.41}, {75, true, 0.41},  {0, true, 99.99},   {100, true, 0.01}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GammaDlg::parameterAt(c.d, 100, c.inverse), c.p) << c.d << " " << c.inverse;
    // An area of no height changes nothing.
    EXPECT_EQ(GammaDlg::parameterAt(10, 0, false), 0);
}

TEST(GammaDlgTest, DraggingPreviewsOnTheFocusImageAndTheReleaseGivesEveryTargetItsOwnCurve)
{
    GammaScene s;
    s.models[1]->setSelected(true);
    s.doc.multiSelect = true;
    s.choose(OpacityData::Gamma);
    // The selection applies the gamma of 1 to both targets; start again
    // from none, without telling the dialog (which would show none).
    for (ImageModel* m : s.models) {
        ++m->muteCount;
        m->setOpacity(nullptr);
        --m->muteCount;
    }

    s.dialog.areaPressed(s.atHeightFraction(0.75));
    EXPECT_TRUE(s.dialog.isDragging());
    EXPECT_TRUE(s.active()->isHoldingBackground());
    EXPECT_EQ(imagesWithCurve(s.active()), 1);
    ASSERT_NE(s.active()->getFocusImage()->getOpacity(), nullptr);
    EXPECT_DOUBLE_EQ(s.active()->getFocusImage()->getOpacity()->gamma(), 2.41);
    EXPECT_EQ(imagesWithCurve(s.models[1]), 0);
    EXPECT_EQ(s.dialog.edit()->getDouble(0), 2.41);

    s.dialog.areaReleased(s.atHeightFraction(0.5));
    EXPECT_FALSE(s.dialog.isDragging());
    EXPECT_FALSE(s.active()->isHoldingBackground());
    ASSERT_TRUE(s.models[0]->getOpacity() && s.models[1]->getOpacity());
    EXPECT_NE(s.models[0]->getOpacity(), s.models[1]->getOpacity());
    EXPECT_DOUBLE_EQ(s.models[1]->getOpacity()->gamma(), 0.99);
    EXPECT_EQ(imagesWithCurve(s.models[0]), int(s.models[0]->getImageList().size()));
    EXPECT_EQ(imagesWithCurve(s.models[1]), int(s.models[1]->getImageList().size()));

    // "None" takes the curve off the same stacks.
    s.choose(0);
    EXPECT_EQ(s.models[0]->getOpacity(), nullptr);
    EXPECT_EQ(s.models[1]->getOpacity(), nullptr);
    EXPECT_EQ(imagesWithCurve(s.models[1]), 0);
}

TEST(GammaDlgTest, InvertedImagesAndTheInverseSettingTurnTheDragAround)
{
    for (const bool inverted : {false, true}) {
        for (const bool inverse : {false, true}) {
            GammaScene s;
            s.conf.gammaParameterInverse = inverse;
            s.active()->setInvert(inverted);
            s.choose(OpacityData::Gamma);
            s.dialog.dragTo(s.atHeightFraction(0.75), false);
            const double expected = inverted != inverse ? 0.41 : 2.41;
            EXPECT_DOUBLE_EQ(s.dialog.edit()->getDouble(0), expected) << inverted << inverse;
        }
    }
}

TEST(GammaDlgTest, TypingZeroAndEnterUsesOne)
{
    GammaScene s;
    s.choose(OpacityData::SymmetricGamma);
    s.dialog.edit()->setText("0", false);
    s.dialog.OnOK();
    ASSERT_NE(s.active()->getOpacity(), nullptr);
    EXPECT_EQ(s.active()->getOpacity()->kind(), OpacityData::SymmetricGamma);
    EXPECT_DOUBLE_EQ(s.active()->getOpacity()->gamma(), 1.0);
    EXPECT_TRUE(s.dialog.isVisible());
}

TEST(GammaDlgTest, TheSelectionFollowsTheImagesCurve)
{
    GammaScene s;
    // A stored curve that the list does not hold selects "None".
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(255 - i);
    std::shared_ptr<OpacityData> stored(OpacityData::createFromTable(table, sizeof table).release());
    ASSERT_NE(stored, nullptr);
    s.active()->getFocusImage()->setOpacity(stored);
    s.dialog.refresh();
    EXPECT_EQ(s.dialog.combo()->currentIndex(), 0);
    EXPECT_EQ(s.dialog.selectedCurve(), nullptr);
    EXPECT_FALSE(s.dialog.edit()->isEnabled());

    // A gamma curve of 1.7 selects the gamma entry with its parameter.
    auto gamma = std::make_shared<OpacityData>();
    ASSERT_TRUE(gamma->buildGamma(1.7, true));
    s.active()->getFocusImage()->setOpacity(gamma);
    s.dialog.refresh();
    ASSERT_NE(s.dialog.selectedCurve(), nullptr);
    EXPECT_EQ(s.dialog.selectedCurve()->kind(), OpacityData::Gamma);
    EXPECT_TRUE(s.dialog.edit()->isEnabled());
    EXPECT_DOUBLE_EQ(s.dialog.edit()->getDouble(0), 1.7);
}

TEST(GammaDlgTest, WithoutAnImageTheControlsAreOffAndTheAreaIsGrey)
{
    GammaScene s;
    s.active()->setImages({}, false);
    s.dialog.refresh();
    EXPECT_FALSE(s.dialog.combo()->isEnabled());
    EXPECT_FALSE(s.dialog.edit()->isEnabled());
    const QImage area = s.dialog.curveArea()->grab().toImage();
    EXPECT_EQ(area.pixelColor(area.width() / 2, area.height() / 2), QColor(128, 128, 128));
}

TEST(GammaDlgTest, LosingTheWindowDuringADragResumesBackgroundLoading)
{
    GammaScene s;
    s.choose(OpacityData::Gamma);
    s.dialog.areaPressed(s.atHeightFraction(0.3));
    ASSERT_TRUE(s.active()->isHoldingBackground());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&s.dialog, &deactivate);
    EXPECT_FALSE(s.dialog.isDragging());
    EXPECT_FALSE(s.active()->isHoldingBackground());

    // Closing during a drag too.
    s.dialog.areaPressed(s.atHeightFraction(0.3));
    ASSERT_TRUE(s.active()->isHoldingBackground());
    s.dialog.hide();
    EXPECT_FALSE(s.active()->isHoldingBackground());
}
