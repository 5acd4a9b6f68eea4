#include "ui/CCoolMenu.h"
#include "ui/CommandActions.h"
#include "ui/CommandEvent.h"
#include "ui/base/CommandTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

#include <map>
#include <vector>

namespace {

class RecordingSink : public ICommandSink {
public:
    std::vector<int> posted;
    void postCommand(int commandId) override { posted.push_back(commandId); }
};

TEST(CommandActions, MenusShowCaptionsAndPostIds)
{
    const std::map<int, std::string> captions = {{33151, "ファイルを開く(&O)"}, {57665, "E&xit"}};
    CommandActions actions;
    RecordingSink sink;
    actions.setSink(&sink);
    actions.setCaptionSource([&](int id) {
        const auto it = captions.find(id);
        return it == captions.end() ? std::string() : it->second;
    });

    QMenu menu;
    EXPECT_EQ(actions.appendTo(menu, {33151, 0, 57665, -1, 33004}), 3);
    const QList<QAction*> shown = menu.actions();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0]->text(), QString::fromUtf8("ファイルを開く(&O)"));
    EXPECT_TRUE(shown[1]->isSeparator());
    EXPECT_EQ(shown[2]->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(QKeySequence::mnemonic(shown[2]->text()), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(QKeySequence::mnemonic(shown[0]->text()), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_EQ(shown[3]->text(), QStringLiteral("CONFIG_IMPORT"));  // no caption: the name
    EXPECT_EQ(CCoolMenu::commandIdOf(shown[2]), 57665);
    // One action per id.
    EXPECT_EQ(actions.action(57665), shown[2]);
    EXPECT_EQ(actions.action(0), nullptr);
    EXPECT_EQ(actions.action(-1), nullptr);

    // The mnemonic of a shown menu triggers its action, which posts the id.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_X);
    EXPECT_EQ(sink.posted, std::vector<int>{57665});
    actions.action(33151)->trigger();
    EXPECT_EQ(sink.posted, (std::vector<int>{57665, 33151}));
    actions.setSink(nullptr);
    actions.action(33151)->trigger();
    EXPECT_EQ(sink.posted.size(), 2u);
}

// Records the command events it receives.
class CommandReceiver : public QObject {
public:
    std::vector<int> received;
    bool event(QEvent* e) override
    {
        if (e->type() != CommandEvent::eventType())
            return QObject::event(e);
        received.push_back(static_cast<CommandEvent*>(e)->commandId());
        return true;
    }
};

TEST(CommandActions, TheEventSinkPostsToItsReceiver)
{
    auto* receiver = new CommandReceiver;
    CommandEventSink sink(receiver);
    CommandActions actions;
    actions.setSink(&sink);
    actions.action(34888)->trigger();
    EXPECT_TRUE(receiver->received.empty());  // posted, not sent
    QCoreApplication::sendPostedEvents(receiver);
    EXPECT_EQ(receiver->received, std::vector<int>{34888});
    delete receiver;
    actions.action(34888)->trigger();  // the receiver has gone: nothing
    QCoreApplication::sendPostedEvents();
}

} // namespace
