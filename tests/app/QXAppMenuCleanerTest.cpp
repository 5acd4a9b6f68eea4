#include "app/QXAppMenuCleaner.h"
#include "ui/CCoolMenu.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <set>
#include <string>

namespace {

// Items: a letter is a command (id 'A' ...), '-' a separator, '>' a popup
// whose commands follow up to ')'.
void fillMenu(QMenu& menu, const std::string& items, std::size_t& at)
{
    while (at < items.size()) {
        const char c = items[at++];
        if (c == ')')
            return;
        if (c == '-') {
            menu.addSeparator();
        } else if (c == '>') {
            QMenu* sub = menu.addMenu("sub");
            fillMenu(*sub, items, at);
        } else {
            QAction* a = menu.addAction(QString(QChar(c)));
            CCoolMenu::setCommandId(a, c);
        }
    }
}

std::string layoutOf(const QMenu& menu)
{
    std::string out;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            out += '-';
        else if (a->menu())
            out += '>' + layoutOf(*a->menu()) + ')';
        else
            out += a->text().toStdString();
    }
    return out;
}

class DisabledCommands : public IAppContext {
public:
    std::set<int> disabled;
    int lastContext = -1;
    bool isCommandDisabled(int commandId, int context) override
    {
        lastContext = context;
        return disabled.count(commandId) != 0;
    }
};

TEST(QXAppMenuCleanerTest, RemovingACommandTakesTheSeparatorItWouldLeaveAlone)
{
    struct Case {
        const char* items;
        char command;
        const char* left;
    } cases[] = {
        {"A-B-C", 'B', "A-C"},
        {"B-C", 'B', "C"},
        {"A-B", 'B', "A"},
        {"-B", 'B', "-"},  // the separator before is the menu's first item
        {"AB-C", 'B', "A-C"},
        {"A-BC", 'B', "A-C"},
        {"A-C", 'B', "A-C"},
    };
    for (const Case& c : cases) {
        QMenu menu;
        std::size_t at = 0;
        fillMenu(menu, c.items, at);
        QXAppMenuCleaner::removeCommandFromMenu(&menu, static_cast<unsigned>(c.command));
        EXPECT_EQ(layoutOf(menu), c.left) << c.items;
    }
}

TEST(QXAppMenuCleanerTest, PopupOfDisabledCommandsGoesWithItsSeparator)
{
    DisabledCommands app;
    app.disabled = {'X', 'Y'};
    QMenu menu;
    std::size_t at = 0;
    fillMenu(menu, "AB->XY)", at);
    EXPECT_TRUE(QXAppMenuCleaner::removeOptionMenu(app, &menu, 7));
    EXPECT_EQ(layoutOf(menu), "AB");
    EXPECT_EQ(app.lastContext, 7);
    EXPECT_FALSE(QXAppMenuCleaner::removeOptionMenu(app, &menu, 7));
}

} // namespace
