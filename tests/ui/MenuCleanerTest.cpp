#include "ui/CCoolMenu.h"
#include "ui/MenuCleaner.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class Rejecting : public MenuCleaner {
public:
    explicit Rejecting(std::set<unsigned> ids) : ids(std::move(ids)) {}
    bool shouldRemove(unsigned commandId) override { return ids.count(commandId) != 0; }

private:
    std::set<unsigned> ids;
};

QAction* command(QMenu& menu, const char* text, unsigned id)
{
    QAction* action = menu.addAction(QString::fromUtf8(text));
    CCoolMenu::setCommandId(action, static_cast<int>(id));
    return action;
}

// The items as text, "-" for a separator, "[name]" for a submenu.
std::string layout(const QMenu& menu)
{
    std::string out;
    for (const QAction* a : menu.actions()) {
        if (!out.empty())
            out += ' ';
        out += a->isSeparator() ? "-" : a->menu() ? "[" + a->text().toStdString() + "]" : a->text().toStdString();
    }
    return out;
}

// Open, separator, Print, separator, Exit.
void fillFileMenu(QMenu& menu)
{
    command(menu, "Open", 1);
    menu.addSeparator();
    command(menu, "Print", 2);
    menu.addSeparator();
    command(menu, "Exit", 3);
}

} // namespace

TEST(MenuCleanerTest, RejectedItemsGoWithTheSeparatorsTheyLeaveBehind)
{
    struct Case {
        std::set<unsigned> rejected;
        std::string expected;
        bool changed;
    };
    const Case cases[] = {
        {{2}, "Open - Exit", true},
        {{1, 2}, "Exit", true},
        {{3}, "Open - Print", true},
        {{2, 3}, "Open", true},
        {{1, 2, 3}, "", true},
        {{}, "Open - Print - Exit", false},
    };
    for (const auto& c : cases) {
        QMenu menu;
        fillFileMenu(menu);
        Rejecting cleaner(c.rejected);
        EXPECT_EQ(cleaner.clean(&menu), c.changed);
        EXPECT_EQ(layout(menu), c.expected);
    }
}

TEST(MenuCleanerTest, SubmenusEmptiedByTheCleaningDisappear)
{
    QMenu menu;
    command(menu, "Open", 1);
    QMenu* tools = menu.addMenu(QStringLiteral("Tools"));
    command(*tools, "Ruler", 10);
    command(*tools, "Angle", 11);
    QMenu* empty = menu.addMenu(QStringLiteral("Empty"));
    QMenu* kept = menu.addMenu(QStringLiteral("Kept"));
    command(*kept, "Zoom", 20);
    command(*kept, "Pan", 21);

    Rejecting cleaner({10, 11, 21});
    EXPECT_TRUE(cleaner.clean(&menu));
    EXPECT_EQ(layout(menu), "Open [Empty] [Kept]");
    EXPECT_EQ(layout(*kept), "Zoom");
    EXPECT_TRUE(empty->actions().isEmpty());
    EXPECT_FALSE(cleaner.clean(nullptr));
}

TEST(MenuCleanerTest, ActionsAreTakenOutNotDeleted)
{
    QMenu menu;
    QAction* print = command(menu, "Print", 2);
    Rejecting cleaner({2});
    EXPECT_TRUE(cleaner.clean(&menu));
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(print->text(), QStringLiteral("Print"));
}
