#include "ui/CCoolMenu.h"
#include "ui/ResourceModule.h"
#include "util/Messages.h"

#include "UiTestUtil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QTest>

#include <string>

using uitest::pixelsWhere;
using uitest::solidImage;

namespace {

QIcon solidIcon(int size, QRgb c)
{
    return QIcon(QPixmap::fromImage(solidImage(size, size, c)));
}

QRgb iconPixel(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
{
    return icon.pixmap(QSize(size, size), mode, state).toImage().pixel(size / 2, size / 2);
}

QAction* addCommand(QMenu& menu, const QString& text, int id)
{
    QAction* a = menu.addAction(text);
    CCoolMenu::setCommandId(a, id);
    return a;
}

// Answers from a command table of its own.
struct AppMenu : CCoolMenu {
    QIcon queryCommandIcon(int id, int kind) const override
    {
        if (id == 11)
            return solidIcon(20, kind == kMenuIcon ? qRgb(0, 0, 250) : qRgb(0, 0, 120));
        return {};
    }
};

// The message table the program chooses at start-up for Japanese.
void useJapanese()
{
    util::fillMessageTable("ja");
    util::setLanguageIndex(0);
}

} // namespace

TEST(CCoolMenu, SizeClassesAndFonts)
{
    useJapanese();
    struct Case {
        int requested, cls, icon, column, margin, points;
    };
    const Case cases[] = {
        {0, 1, 20, 23, 5, 0}, {1, 1, 20, 23, 5, 0}, {2, 2, 40, 45, 10, 24}, {3, 3, 60, 67, 15, 36}, {4, 1, 20, 23, 5, 0},
    };
    for (const auto& c : cases) {
        CCoolMenu menu;
        EXPECT_EQ(menu.init(c.requested), 1);
        EXPECT_EQ(menu.metrics().sizeClass, c.cls);
        EXPECT_EQ(menu.metrics().iconSize, c.icon);
        EXPECT_EQ(menu.metrics().column, c.column);
        EXPECT_EQ(menu.metrics().textMargin, c.margin);
        if (c.points == 0) {
            EXPECT_EQ(menu.itemFont(false), QApplication::font("QMenu"));
        } else {
            EXPECT_EQ(menu.itemFont(false).pointSize(), c.points);
            EXPECT_EQ(menu.itemFont(true).weight(), QFont::Bold);
            EXPECT_EQ(menu.itemFont(false).family().toStdString(), CCoolMenu::fontFaceName());
        }
    }

    const std::pair<const char*, const char*> faces[] = {
        {"ja", "MS UI Gothic"}, {"en", "MS UI Gothic"}, {"th", "Tahoma"}, {"mm", "Calibri"}, {"id", "Calibri"}};
    for (const auto& [code, face] : faces) {
        util::fillMessageTable(code);
        util::setLanguageIndex(util::languageIndexOfCode(code));
        EXPECT_EQ(CCoolMenu::fontFaceName(), face) << code;
    }
    useJapanese();

    CCoolMenu alt;
    alt.init(1);
    alt.setAlternateFont("DejaVu Sans", 125);
    alt.useAlternateFont(true);
    EXPECT_DOUBLE_EQ(alt.itemFont(false).pointSizeF(), 12.5);
    alt.init(3);
    alt.setAlternateFont("DejaVu Sans", 125);
    EXPECT_EQ(alt.itemFont(true).pointSize(), 36);
}

TEST(CCoolMenu, MeasureItem)
{
    CCoolMenu menu;
    menu.init(1);
    EXPECT_EQ(menu.measureItem("", false, true), QSize(23, 11));
    const QFontMetrics fm(menu.itemFont(false));
    EXPECT_EQ(menu.measureItem("Open", false, false), QSize(10 + fm.horizontalAdvance("Open") + 23, 23));
    EXPECT_EQ(menu.measureItem("Open\tCtrl+O", false, false).width(),
              10 + fm.horizontalAdvance("Open") + fm.horizontalAdvance("Ctrl+O") + fm.horizontalAdvance("W") + 23);
    const QFontMetrics bold(menu.itemFont(true));
    EXPECT_EQ(menu.measureItem("Open", true, false).width(), 10 + bold.horizontalAdvance("Open") + 23);

    CCoolMenu two;
    two.init(2, nullptr, 0, true);
    const QFontMetrics big(two.itemFont(false));
    EXPECT_EQ(two.measureItem("Open", false, false), QSize(20 + big.horizontalAdvance("Open") + 45 + 49, 45));
    EXPECT_EQ(two.measureItem("", false, true), QSize(45, 22));
}

TEST(CCoolMenu, IconMapsAndToolBars)
{
    ResourceModule module;
    QImage strip = solidImage(40, 20, qRgb(250, 0, 0));
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            strip.setPixel(x, y, qRgb(0, 250, 0));
    strip.setPixel(0, 0, 0xFFC0C0C0);
    module.addToolBar(500, {QSize(20, 20), {10, 0, 11, 12}, strip});
    module.addIcon(600, solidIcon(16, qRgb(9, 9, 9)));

    AppMenu menu;
    menu.init(2, &module, 600);
    EXPECT_FALSE(menu.checkIcon().isNull());
    EXPECT_EQ(menu.loadToolBarIcons(501), 0);
    EXPECT_EQ(menu.loadToolBarIcons(500), 1);
    // Own images, the menu icon made at the menu size; the command table first.
    EXPECT_EQ(iconPixel(menu.getCommandIcon(10), 40), qRgb(250, 0, 0));
    EXPECT_EQ(menu.getCommandIcon(10).availableSizes().value(0), QSize(40, 40));
    EXPECT_EQ(menu.getUnscaledIcon(10).availableSizes().value(0), QSize(20, 20));
    EXPECT_EQ(qAlpha(menu.getUnscaledIcon(10).pixmap(20, 20).toImage().pixel(0, 0)), 0);
    EXPECT_EQ(iconPixel(menu.getCommandIcon(11), 20), qRgb(0, 0, 250));
    EXPECT_EQ(iconPixel(menu.getUnscaledIcon(11), 20), qRgb(0, 0, 120));
    EXPECT_TRUE(menu.getCommandIcon(12).isNull());  // the strip had no third image

    EXPECT_EQ(menu.addCommandIcon(13), 0);
    EXPECT_EQ(menu.addCommandIcon(11), 1);
    EXPECT_EQ(iconPixel(menu.getCommandIcon(11), 20), qRgb(0, 0, 120));

    EXPECT_EQ(menu.setCommandIcons(10, QIcon(), solidIcon(8, 1), solidIcon(8, 2), solidIcon(8, 3)), 0);
    EXPECT_EQ(iconPixel(menu.getCommandIcon(10), 40), qRgb(250, 0, 0));
    const QIcon hot = solidIcon(40, qRgb(250, 250, 0)), off = solidIcon(40, qRgb(90, 90, 90));
    EXPECT_EQ(menu.setCommandIcons(20, solidIcon(40, qRgb(1, 1, 1)), hot, off, QIcon()), 1);
    menu.copyCommandIcons(20, 21);
    const QIcon face = menu.actionIcon(21);
    EXPECT_EQ(iconPixel(face, 40), qRgb(1, 1, 1));
    EXPECT_EQ(iconPixel(face, 40, QIcon::Active), qRgb(250, 250, 0));
    EXPECT_EQ(iconPixel(face, 40, QIcon::Normal, QIcon::On), qRgb(250, 250, 0));
    EXPECT_EQ(iconPixel(face, 40, QIcon::Disabled), qRgb(90, 90, 90));
    EXPECT_TRUE(menu.actionIcon(99).isNull());

    menu.releaseAll();
    EXPECT_TRUE(menu.getCommandIcon(20).isNull());
    EXPECT_TRUE(menu.getUnscaledIcon(10).isNull());
}

TEST(CCoolMenu, PopupShowsIconsSwatchesLabelsAndTheSizeClass)
{
    useJapanese();
    const QRgb swatch = qRgb(10, 200, 30), iconColour = qRgb(200, 0, 200);
    CCoolMenu cool;
    cool.init(2);
    cool.setCommandIcons(100, solidIcon(40, iconColour), QIcon(), QIcon(), QIcon());
    cool.setCommandColor(101, QColor(swatch));

    QMenu menu;
    QAction* withIcon = addCommand(menu, "Open\tCtrl+O", 100);
    QAction* coloured = addCommand(menu, "Red", 101);
    QAction* label = addCommand(menu, "%sSection", 0);
    QAction* separator = menu.addSeparator();
    QAction* plain = addCommand(menu, "Close", 102);
    QMenu* sub = menu.addMenu("More");
    QAction* inner = addCommand(*sub, "Inner", 100);
    cool.install(&menu);

    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(label->text(), "Section");
    EXPECT_TRUE(CCoolMenu::isLabel(label));
    EXPECT_EQ(menu.font().pointSize(), 24);
    EXPECT_EQ(QFontInfo(menu.font()).family(), "Noto Sans CJK JP");  // "MS UI Gothic" here
    for (QAction* a : {withIcon, coloured, label, plain})
        EXPECT_EQ(menu.actionGeometry(a).height(), 45) << a->text().toStdString();
    EXPECT_EQ(menu.actionGeometry(separator).height(), 22);
    EXPECT_FALSE(withIcon->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_EQ(menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu), 40);

    menu.setActiveAction(label);
    const QImage img = menu.grab().toImage();
    auto rowOf = [&](QAction* a) { return img.copy(menu.actionGeometry(a)); };
    const QRect icon = pixelsWhere(rowOf(withIcon), [&](QRgb c) { return c == iconColour; });
    EXPECT_EQ(icon.size(), QSize(40, 40));
    const QRect sw = pixelsWhere(rowOf(coloured), [&](QRgb c) { return c == swatch; });
    EXPECT_EQ(sw.height(), 45 - 4 - 2);  // less 2 at top and bottom, inside the black outline
    EXPECT_GT(sw.left(), 45);             // right of the icon column
    EXPECT_TRUE(pixelsWhere(rowOf(plain), [&](QRgb c) { return c == swatch; }).isEmpty());
    const QRgb highlight = menu.palette().color(QPalette::Highlight).rgb();
    EXPECT_TRUE(pixelsWhere(rowOf(label), [&](QRgb c) { return c == highlight; }).isEmpty());
    menu.close();

    sub->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }));
    EXPECT_FALSE(inner->icon().isNull());
    EXPECT_EQ(sub->actionGeometry(inner).height(), 45);
    sub->close();
}

TEST(CCoolMenu, MenusOutliveTheirCoolMenu)
{
    QMenu menu;
    addCommand(menu, "Open", 1);
    {
        CCoolMenu cool;
        cool.init(3);
        cool.install(&menu);
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
        menu.close();
    }
    EXPECT_NE(menu.style(), nullptr);
    menu.popup(QPoint(0, 0));  // no call into the destroyed menu set
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    menu.close();
}
