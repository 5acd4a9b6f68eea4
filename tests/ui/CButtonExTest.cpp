#include "ui/CBitmapEx.h"
#include "ui/CButtonEx.h"
#include "ui/ColorSelBtn.h"
#include "ui/CommandEvent.h"
#include "ui/ResourceModule.h"
#include "ui/SysDraw.h"

#include "UiTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <vector>

using uitest::pixelsWhere;
using uitest::sendMouse;
using uitest::solidImage;

namespace {

const QRgb kFrames[] = {qRgb(250, 0, 0), qRgb(0, 250, 0), qRgb(0, 0, 250), qRgb(250, 250, 0), qRgb(0, 250, 250)};

QImage frameStrip(int w, int fh, int frames)
{
    QImage img(w, fh * frames, QImage::Format_RGB32);
    QPainter p(&img);
    for (int i = 0; i < frames; ++i)
        p.fillRect(0, i * fh, w, fh, QColor(kFrames[i]));
    return img;
}

// The colour at the centre of what the button paints on screen.
QRgb shownCentre(CButtonEx& b)
{
    const QImage img = b.grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2);
}

} // namespace

TEST(CButtonEx, StateIndexAndFaceFrame)
{
    struct Case {
        bool enabled, down, pressed, hover;
        int state;
    };
    const Case states[] = {
        {true, false, false, false, 0}, {true, false, true, true, 1},  {false, true, true, true, 2},
        {true, false, false, true, 3},  {true, false, true, false, 3}, {true, true, true, true, 4},
        {true, true, false, false, 4},
    };
    for (const auto& c : states)
        EXPECT_EQ(CButtonEx::stateIndex(c.enabled, c.down, c.pressed, c.hover), c.state)
            << c.enabled << c.down << c.pressed << c.hover;

    const int want5[] = {0, 1, 2, 3, 4}, want2[] = {0, 1, 0, 0, 1}, want1[] = {0, 0, 0, 0, 0};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(CButtonEx::faceFrame(s, 5), want5[s]);
        EXPECT_EQ(CButtonEx::faceFrame(s, 2), want2[s]);
        EXPECT_EQ(CButtonEx::faceFrame(s, 1), want1[s]);
    }
}

TEST(CButtonEx, EachStateShowsItsFrame)
{
    CBitmapEx skin;
    ASSERT_TRUE(skin.attachHandle(frameStrip(40, 30, 5), 5));
    QWidget parent;
    CButtonEx b;
    b.create(&parent, 1001, QRect(0, 0, 10, 10), "");
    b.setBitmap(&skin, true);
    EXPECT_EQ(b.size(), QSize(40, 30));
    EXPECT_EQ(b.objectName(), "c1001");
    b.refresh();
    EXPECT_EQ(shownCentre(b), kFrames[0]);

    sendMouse(b, QEvent::MouseMove, {5, 5});
    EXPECT_EQ(b.currentState(), CButtonEx::kHot);
    EXPECT_EQ(shownCentre(b), kFrames[3]);
    sendMouse(b, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(shownCentre(b), kFrames[1]);
    sendMouse(b, QEvent::MouseButtonRelease, {5, 5});
    b.setPushed(true);
    EXPECT_EQ(shownCentre(b), kFrames[4]);
    b.setPushed(false);
    b.setEnabled(false);
    EXPECT_EQ(shownCentre(b), kFrames[2]);

    CBitmapEx two;
    ASSERT_TRUE(two.attachHandle(frameStrip(40, 30, 2), 2));
    b.setEnabled(true);
    b.setBitmap(&two, false);
    b.setPushed(true);
    EXPECT_EQ(shownCentre(b), kFrames[1]);
    b.setPushed(false);
    EXPECT_EQ(shownCentre(b), kFrames[0]);  // hot, which two frames do not have
}

TEST(CButtonEx, ClickOnlyWhenReleasedInside)
{
    QWidget parent;
    CButtonEx b;
    b.create(&parent, 7, QRect(0, 0, 40, 20), "");
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });

    sendMouse(b, QEvent::MouseMove, {5, 5});
    sendMouse(b, QEvent::MouseButtonPress, {5, 5});
    sendMouse(b, QEvent::MouseMove, {60, 5});
    EXPECT_EQ(b.currentState(), CButtonEx::kHot);
    sendMouse(b, QEvent::MouseButtonRelease, {60, 5});
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.currentState(), CButtonEx::kNormal);

    sendMouse(b, QEvent::MouseMove, {5, 5});
    sendMouse(b, QEvent::MouseButtonPress, {5, 5});
    sendMouse(b, QEvent::MouseMove, {60, 5});
    sendMouse(b, QEvent::MouseMove, {6, 6});
    EXPECT_EQ(b.currentState(), CButtonEx::kPressed);
    sendMouse(b, QEvent::MouseButtonRelease, {6, 6});
    EXPECT_EQ(clicks, 0);  // posted, not sent
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.currentState(), CButtonEx::kHot);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.currentState(), CButtonEx::kNormal);
}

TEST(CButtonEx, StickyClickStaysDownAndCommandsGoToTheTarget)
{
    QWidget parent;
    CButtonEx b;
    b.create(&parent, 7, QRect(0, 0, 40, 20), "");
    uitest::CommandSink sink;
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
    b.setSticky(true);
    b.setCommand(&sink, 32771);
    for (int i = 0; i < 2; ++i) {
        sendMouse(b, QEvent::MouseButtonPress, {5, 5});
        sendMouse(b, QEvent::MouseButtonRelease, {5, 5});
    }
    QApplication::processEvents();
    EXPECT_EQ(b.currentState(), CButtonEx::kDown);
    EXPECT_EQ(sink.ids, (std::vector<int>{32771, 32771}));
    EXPECT_EQ(clicks, 0);
    b.setPushed(false);
    EXPECT_EQ(b.currentState(), CButtonEx::kHot);
}

TEST(CButtonEx, ResizeToTheScaledBitmap)
{
    CBitmapEx plain, capped;
    ASSERT_TRUE(plain.attachHandle(frameStrip(40, 30, 2), 2));
    ASSERT_TRUE(capped.attachHandle(frameStrip(40, 30, 1), 1, 5, 5));
    CButtonEx b;
    b.resize(100, 10);
    b.setBitmap(&plain, true, 1.5);
    EXPECT_EQ(b.size(), QSize(60, 45));
    EXPECT_EQ(b.getScaledWidth(), 60);
    b.setBitmap(&capped, true, 1.5);
    EXPECT_EQ(b.size(), QSize(60, 45));

    ResourceModule module;
    module.addBitmap(120, frameStrip(10, 10, 4));
    ResourceModule::setCurrent(&module);
    b.setText("x");
    EXPECT_FALSE(b.loadBitmap(121, 4, true));
    EXPECT_EQ(b.bitmap(), &capped);
    EXPECT_TRUE(b.loadBitmap(120, 4, true));
    EXPECT_EQ(b.size(), QSize(10, 10));
    EXPECT_TRUE(b.text().isEmpty());
    ResourceModule::setCurrent(nullptr);
}

TEST(CButtonEx, PlainFaceEdgesCheckerAndIcon)
{
    using MFCUtil::SysColor;
    const QRgb face = qRgb(100, 100, 100);
    CButtonEx b;
    b.resize(40, 20);
    b.setStateColors(face, Qt::black, -1);
    b.setIcon(8, 8, QIcon(QPixmap::fromImage(solidImage(8, 8, qRgb(255, 0, 255)))), 3);
    b.refresh();
    QImage img = b.surface().image()->copy();
    EXPECT_EQ(img.pixel(0, 0), MFCUtil::sysColor(SysColor::ButtonHighlight).rgb());
    EXPECT_EQ(img.pixel(39, 19), MFCUtil::sysColor(SysColor::ButtonShadow).rgb());
    EXPECT_EQ(img.pixel(2, 2), face);
    EXPECT_EQ(pixelsWhere(img, [](QRgb c) { return c == qRgb(255, 0, 255); }), QRect(3, 6, 8, 8));

    b.setPushed(true);
    img = b.surface().image()->copy();
    EXPECT_EQ(img.pixel(0, 0), MFCUtil::sysColor(SysColor::ButtonDarkShadow).rgb());
    const QRgb lit = MFCUtil::sysColor(SysColor::ButtonHighlight).rgb();
    EXPECT_EQ(img.pixel(2, 3), lit);
    EXPECT_EQ(img.pixel(2, 2), face);
    EXPECT_EQ(pixelsWhere(img, [](QRgb c) { return c == qRgb(255, 0, 255); }), QRect(4, 7, 8, 8));

    b.setEdgeStyle(1);
    b.setPushed(false);
    img = b.surface().image()->copy();
    EXPECT_EQ(img.pixel(0, 0), face);  // flat until hot
    EXPECT_FALSE(b.detachIcon().isNull());
    b.refresh();
    EXPECT_TRUE(pixelsWhere(*b.surface().image(), [](QRgb c) { return c == qRgb(255, 0, 255); }).isEmpty());
}

TEST(CButtonEx, CaptionIsCentredRightOfTheIconAndSmoothedOnRequest)
{
    const QRgb face = qRgb(255, 255, 255), ink = qRgb(0, 0, 200);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    CButtonEx b;
    b.resize(120, 30);
    b.setText("Apply");
    b.setEdgeStyle(2);
    b.setStateColors(face, ink, -1);
    b.setFont(&f, true, 0, false);
    b.refresh();
    const QRect box = pixelsWhere(*b.surface().image(), [&](QRgb c) { return c == ink; });
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(std::abs(box.center().x() - 60), 2);
    EXPECT_LE(std::abs(box.center().y() - 15), 3);
    EXPECT_EQ(CButtonEx::captionOrigin(120, 30, 20, 4, 40, 14, 1), QPoint(20 + 4 - 1 + (120 - 8 - 20 + 2 - 40) / 2 + 1, 9));

    b.setSmoothText(true);
    b.refresh();
    const QImage smooth = *b.surface().image();
    const QRect blended = pixelsWhere(smooth, [&](QRgb c) { return c != face && c != ink; });
    EXPECT_FALSE(blended.isEmpty());
    EXPECT_LE(std::abs(blended.center().x() - 60), 3);

    b.setEnabled(false);
    EXPECT_TRUE(pixelsWhere(*b.surface().image(), [&](QRgb c) { return c == ink; }).isEmpty());
}

TEST(ColorSelBtn, CaptionAndCrossColours)
{
    struct Case {
        QColor colour;
        bool assigned;
        QColor caption, cross;
    };
    const Case cases[] = {
        {QColor(10, 20, 30), true, QColor(255, 255, 255), QColor(255, 255, 255)},
        {QColor(10, 20, 30), false, QColor(132, 137, 142), QColor(255, 255, 255)},
        {QColor(200, 100, 50), false, QColor(100, 50, 25), QColor(100, 50, 25)},
        {QColor(200, 100, 50), true, QColor(0, 0, 0), QColor(100, 50, 25)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorSelBtn::captionColor(c.colour, c.assigned), c.caption) << c.colour.name().toStdString();
        EXPECT_EQ(ColorSelBtn::crossColor(c.colour), c.cross) << c.colour.name().toStdString();
    }
}

TEST(ColorSelBtn, SwatchCrossAndDisabledFace)
{
    QWidget parent;
    ColorSelBtn b(&parent);
    b.resize(40, 20);
    b.setColor(QColor(200, 100, 50), true);
    QImage img = b.grab().toImage();
    EXPECT_NE(img.pixel(1, 1), qRgb(200, 100, 50));
    EXPECT_EQ(img.pixel(2, 2), qRgb(200, 100, 50));
    EXPECT_EQ(img.pixel(37, 17), qRgb(200, 100, 50));
    EXPECT_NE(img.pixel(38, 18), qRgb(200, 100, 50));

    b.setAssigned(false, true);
    img = b.grab().toImage();
    EXPECT_EQ(img.pixel(20, 10), qRgb(100, 50, 25));  // where the cross lines meet
    EXPECT_EQ(img.pixel(20, 3), qRgb(200, 100, 50));

    b.setPushed(true);
    img = b.grab().toImage();
    EXPECT_NE(img.pixel(2, 10), qRgb(200, 100, 50));
    EXPECT_EQ(img.pixel(38, 10), qRgb(200, 100, 50));

    b.setEnabled(false);
    img = b.grab().toImage();
    EXPECT_TRUE(pixelsWhere(img, [](QRgb c) { return c == qRgb(200, 100, 50); }).isEmpty());
}

TEST(ColorSelBtn, PickColorTakesTheChoiceAndCancelChangesNothing)
{
    QWidget parent;
    ColorSelBtn b(&parent);
    b.resize(40, 20);
    b.setColor(QColor(1, 2, 3), false);
    auto answer = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->currentColor(), QColor(1, 2, 3));
            dialog->setCurrentColor(QColor(40, 50, 60));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(false);
    EXPECT_FALSE(b.pickColor());
    EXPECT_EQ(b.color(), QColor(1, 2, 3));
    answer(true);
    EXPECT_TRUE(b.pickColor());
    EXPECT_EQ(b.color(), QColor(40, 50, 60));
    EXPECT_EQ(b.surface().image()->pixel(10, 3), qRgb(40, 50, 60));
}
