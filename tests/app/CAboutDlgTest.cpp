// The built-in about box offscreen: the picture and the version text drawn
// in the face of the English table, and dragging by the picture only.
#include "app/CAboutDlg.h"
#include "ui/ResourceModule.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

class CAboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        module.addBitmap(CAboutDlg::kPictureResource, picture);
        ResourceModule::setCurrent(&module);
    }
    void TearDown() override
    {
        ResourceModule::setCurrent(nullptr);
        util::initMessageTable("ja");
    }
    ResourceModule module;
};

int countPixels(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                ++n;
    return n;
}

} // namespace

TEST_F(CAboutDlgTest, DrawsThePictureAndTheVersionInTheEnglishFace)
{
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.textFont().family(), QStringLiteral("Calibri"));
    EXPECT_DOUBLE_EQ(dialog.textFont().pointSizeF(), 10.0);
    EXPECT_EQ(dialog.versionText().rfind("Version ", 0), 0u);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);

    // Drawn on a white sheet: the picture fills its area, the text is black.
    QImage sheet(dialog.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        dialog.onPaint(painter);
    }
    const QRect picture = dialog.pictureRect();
    ASSERT_FALSE(picture.isEmpty());
    const QRect core = picture.adjusted(2, 2, -2, -picture.height() / 2);
    EXPECT_EQ(countPixels(sheet, core, [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 60; }),
              core.width() * core.height());
    QImage textOnly(dialog.size(), QImage::Format_RGB32);
    textOnly.fill(Qt::white);
    {
        QPainter painter(&textOnly);
        painter.setFont(dialog.textFont());
        painter.setPen(Qt::black);
        painter.drawText(dialog.versionRect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(dialog.versionText()));
    }
    EXPECT_GT(countPixels(textOnly, dialog.versionRect(), [](QRgb c) { return qGray(c) < 100; }), 0);
    // The close button sits below the picture.
    QWidget* close = dialog.findChild<QWidget*>("c1");
    ASSERT_NE(close, nullptr);
    EXPECT_GE(close->geometry().top(), picture.bottom());
}

TEST_F(CAboutDlgTest, DraggingByThePictureMovesTheBoxButNotByTheButton)
{
    CAboutDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.move(100, 100);
    const QPoint start = dialog.pos();
    const QPoint grip = dialog.pictureRect().center();
    EXPECT_TRUE(dialog.isCaptionArea(grip));
    QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)), QPointF(dialog.mapToGlobal(grip) + QPoint(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));

    QWidget* close = dialog.findChild<QWidget*>("c1");
    ASSERT_NE(close, nullptr);
    const QPoint onButton = close->geometry().center();
    EXPECT_FALSE(dialog.isCaptionArea(onButton));
    const QPoint before = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, onButton);
    QMouseEvent move2(QEvent::MouseMove, QPointF(onButton + QPoint(30, 20)),
                      QPointF(dialog.mapToGlobal(onButton) + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move2);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(dialog.pos(), before);
}
