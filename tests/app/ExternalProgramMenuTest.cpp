#include "app/base/ExternalProgramList.h"

#include "settings/IniFileManager.h"
#include "ui/CCoolMenu.h"
#include "ui/CommandEvent.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<ExternalProgramList> listOf(int programs)
{
    std::string names;
    for (int i = 0; i < programs; ++i)
        names += (i ? "," : "") + std::string("Prog") + std::to_string(i);
    IniFileManager ini;
    std::istringstream in("[ANYPROGRAM]\nLIST=" + names + "\n");
    ini.parseFile(in);
    auto list = std::make_unique<ExternalProgramList>();
    list->load(ini, false, 20);
    return list;
}

std::vector<QAction*> items(const QMenu& menu)
{
    std::vector<QAction*> out;
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            out.push_back(a);
    return out;
}

// Records the command events a window receives.
class CommandSink : public QWidget {
public:
    std::vector<int> commands;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == CommandEvent::eventType()) {
            commands.push_back(static_cast<CommandEvent*>(e)->commandId());
            return true;
        }
        return QWidget::event(e);
    }
};

// A test that goes wrong must not leave a pop-up waiting for ever.
void closePopupsLater()
{
    QTimer::singleShot(5000, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

} // namespace

TEST(ExternalProgramMenuTest, ItemsCarryTheNamesAndCommandsWhileBothLast)
{
    const std::array<int, 3> ids = {500, 501, 502};
    struct Case {
        int programs;
        std::size_t idCount;
        int appended;
    };
    const Case cases[] = {{0, 3, 0}, {2, 3, 2}, {5, 3, 3}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programs);
        const auto list = listOf(c.programs);
        QMenu menu;
        EXPECT_EQ(list->appendMenuItems(menu, std::span<const int>(ids.data(), c.idCount), false), c.appended);
        const auto got = items(menu);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(c.appended));
        for (int i = 0; i < c.appended; ++i) {
            EXPECT_EQ(got[i]->text().toStdString(), "Prog" + std::to_string(i));
            EXPECT_EQ(CCoolMenu::commandIdOf(got[i]), ids[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(menu.actions().size(), c.appended);  // no separator without a column break
    }
}

TEST(ExternalProgramMenuTest, ColumnBreakStartsTheProgramsBehindASeparator)
{
    const auto list = listOf(2);
    QMenu menu;
    menu.addAction(QStringLiteral("Other"));
    EXPECT_EQ(list->appendMenuItems(menu, ExternalProgramList::commandIds(), true), 2);
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(CCoolMenu::commandIdOf(menu.actions()[2]), 32863);

    // An empty list adds nothing, not even the separator.
    QMenu other;
    other.addAction(QStringLiteral("Other"));
    EXPECT_EQ(listOf(0)->appendMenuItems(other, ExternalProgramList::commandIds(), true), 0);
    EXPECT_EQ(other.actions().size(), 1);
}

TEST(ExternalProgramMenuTest, EmptyListShowsNoPopup)
{
    const auto list = listOf(0);
    CommandSink owner;
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget()) {
            shown = true;
            QApplication::activePopupWidget()->close();
        }
    });
    watch.start(10);
    EXPECT_EQ(list->trackPopupMenu(&owner), 0);
    QTest::qWait(50);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(owner.commands.empty());
}

TEST(ExternalProgramMenuTest, PopupOfTwentyFiveProgramsShowsTwentyAtTheCursorAndPostsTheChoice)
{
    const auto list = listOf(25);
    CommandSink owner;
    owner.resize(200, 200);
    owner.show();
    QCursor::setPos(QPoint(60, 70));

    std::vector<std::string> labels;
    std::vector<int> ids;
    QPoint where;
    QTimer::singleShot(0, [&] {
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            return;
        where = menu->pos();
        for (QAction* a : menu->actions()) {
            labels.push_back(a->text().toStdString());
            ids.push_back(CCoolMenu::commandIdOf(a));
        }
        // The user picks the fifth item.
        menu->setActiveAction(menu->actions().value(4));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    closePopupsLater();
    const int chosen = list->trackPopupMenu(&owner);

    ASSERT_EQ(labels.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(labels[static_cast<std::size_t>(i)], "Prog" + std::to_string(i));
        EXPECT_EQ(ids[static_cast<std::size_t>(i)], 32863 + i);
    }
    EXPECT_EQ(where, QPoint(60, 70));
    EXPECT_EQ(chosen, 32867);
    // The choice arrives at the owner as the program's command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands, std::vector<int>{32867});
    EXPECT_EQ(ExternalProgramList::indexOfCommand(owner.commands[0]), 4);
}

TEST(ExternalProgramMenuTest, ClosedPopupChoosesNothing)
{
    const auto list = listOf(1);
    CommandSink owner;
    QTimer::singleShot(0, [] {
        if (QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    });
    closePopupsLater();
    EXPECT_EQ(list->trackPopupMenu(&owner), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.commands.empty());
}
