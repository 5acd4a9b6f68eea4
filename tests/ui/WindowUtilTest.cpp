#include "settings/IniFileMap.h"
#include "ui/ScopedCursor.h"
#include "ui/WindowUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

TEST(WindowUtil, Clipboard)
{
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(MFCUtil::copyTextToClipboard("検査 1"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("検査 1"));
    ASSERT_TRUE(MFCUtil::copyTextToClipboard(""));
    EXPECT_TRUE(clipboard->text().isEmpty());

    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(MFCUtil::copyBitmapToClipboard(&image, "caption"));
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(clipboard->text(), QStringLiteral("caption"));
    ASSERT_TRUE(MFCUtil::copyBitmapToClipboard(&image, ""));
    EXPECT_FALSE(clipboard->mimeData()->hasText());
    EXPECT_FALSE(MFCUtil::copyBitmapToClipboard(nullptr, "x"));
    const QImage none;
    EXPECT_FALSE(MFCUtil::copyBitmapToClipboard(&none, "x"));
}

TEST(WindowUtil, FontsFromText)
{
    QFont font;
    ASSERT_TRUE(MFCUtil::createFontFromText(font, "120,700,1,128,49,DejaVu Sans"));
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_EQ(MFCUtil::fontToText(font, 120), "120,700,1,0,1,DejaVu Sans");

    const QFont before = font;
    EXPECT_FALSE(MFCUtil::createFontFromText(font, "120,700"));
    EXPECT_EQ(font, before);

    ASSERT_TRUE(MFCUtil::createFont(font, 1.5, 90, "DejaVu Serif", false, 0, 0, 0));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 13.5);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_LT(std::stoi(MFCUtil::fontToText(font, 0)), 0);  // its own height, in pixels
}

TEST(WindowUtil, RectanglesOnScreens)
{
    const std::vector<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};
    EXPECT_TRUE(MFCUtil::isRectOnScreen(QRect(100, 100, 300, 200), monitors));
    EXPECT_TRUE(MFCUtil::isRectOnScreen(QRect(-900, 100, 300, 200), monitors));  // left of the primary
    EXPECT_FALSE(MFCUtil::isRectOnScreen(QRect(2000, 100, 300, 200), monitors));  // beyond the right edge
    EXPECT_FALSE(MFCUtil::isRectOnScreen(QRect(100, -500, 300, 200), monitors));
    // Inside the bounding box but on no monitor.
    EXPECT_FALSE(MFCUtil::isRectOnScreen(QRect(-1000, 1030, 100, 40), monitors));
    EXPECT_TRUE(MFCUtil::isRectOnScreen(QRect(10, 10, 50, 50)));
}

TEST(WindowUtil, UpdateLockIsHeldOnce)
{
    QWidget a, b;
    {
        WindowUpdateLock lockA(&a);
        EXPECT_TRUE(lockA.lock());
        EXPECT_FALSE(lockA.lock());
        EXPECT_FALSE(a.updatesEnabled());
        WindowUpdateLock lockB(&b);
        EXPECT_FALSE(lockB.lock());  // one lock in the program
        lockA.unlock();
        EXPECT_TRUE(a.updatesEnabled());
        EXPECT_TRUE(lockA.lock());
    }
    EXPECT_TRUE(a.updatesEnabled());  // released by the destructor
    WindowUpdateLock none(nullptr);
    EXPECT_FALSE(none.lock());
}

TEST(WindowUtil, ScopedCursor)
{
    CursorStack& stack = CursorStack::instance();
    stack.registerCursor(CursorStack::kWait, QCursor(Qt::CrossCursor));
    {
        ScopedCursor wait(CursorStack::kWait);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);  // the system's, not ours
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        ScopedCursor unknown(4711);
        EXPECT_FALSE(unknown.pushed());
    }
    stack.registerCursor(4711, QCursor(Qt::SizeAllCursor));
    stack.locked = true;
    {
        ScopedCursor whileLocked(4711);
        EXPECT_FALSE(whileLocked.pushed());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    stack.locked = false;
    {
        ScopedCursor own(4711);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(stack.savedCount(), 0u);
}

TEST(WindowUtil, BringToFront)
{
    QWidget w;
    w.showMinimized();
    MFCUtil::bringWindowToFront(&w);
    EXPECT_FALSE(w.isMinimized());
    MFCUtil::bringWindowToFront(nullptr);
    MFCUtil::activateFrame(&w);
    EXPECT_TRUE(w.isVisible());
}

TEST(WindowUtil, ForegroundSetting)
{
    IniFileMap settings;
    MFCUtil::loadForegroundSetting(settings);
    EXPECT_TRUE(MFCUtil::foregroundSetting());
    settings.setValue("MONITOR", "CHANGE_LOCKTIMEOUT", "false");
    MFCUtil::loadForegroundSetting(settings);
    EXPECT_FALSE(MFCUtil::foregroundSetting());
    settings.setValue("MONITOR", "CHANGE_LOCKTIMEOUT", "true");
    MFCUtil::loadForegroundSetting(settings);
    EXPECT_TRUE(MFCUtil::foregroundSetting());
}
