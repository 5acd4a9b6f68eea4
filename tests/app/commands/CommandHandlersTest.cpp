#include "app/commands/CommandHandlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandHandlers, SinglesWinOverRangesAndLaterRangesOverEarlier)
{
    CommandHandlers handlers;
    std::vector<std::pair<char, int>> ran;
    const auto by = [&](char who) { return [&ran, who](int id) { ran.push_back({who, id}); }; };
    handlers.addRange(100, 199, by('r'));
    handlers.addRange(150, 159, by('s'));
    handlers.add(155, by('o'));
    handlers.addRange(300, 299, by('x'));  // empty: nothing
    struct Case {
        int id;
        bool handled;
        char who;
    };
    for (const Case& c : {Case{99, false, 0}, Case{100, true, 'r'}, Case{199, true, 'r'}, Case{150, true, 's'},
                          Case{155, true, 'o'}, Case{200, false, 0}, Case{300, false, 0}}) {
        SCOPED_TRACE(c.id);
        ran.clear();
        EXPECT_EQ(handlers.execute(c.id), c.handled);
        EXPECT_EQ(handlers.hasHandler(c.id), c.handled);
        if (c.handled) {
            ASSERT_EQ(ran.size(), 1u);
            EXPECT_EQ(ran[0].first, c.who);
            EXPECT_EQ(ran[0].second, c.id);
        } else {
            EXPECT_TRUE(ran.empty());
        }
    }
}

TEST(CommandHandlers, UpdateFillsTheStateOrTellsThereIsNoHandler)
{
    CommandHandlers handlers;
    handlers.add(1, [](int) {});
    handlers.add(2, [](int) {}, [](int, CommandHandlers::State& s) {
        s.enabled = false;
        s.checkable = true;
        s.checked = true;
        s.text = "Two";
    });
    CommandHandlers::State plain;
    EXPECT_TRUE(handlers.update(1, plain));
    EXPECT_TRUE(plain.enabled);
    EXPECT_FALSE(plain.checked);
    CommandHandlers::State two;
    EXPECT_TRUE(handlers.update(2, two));
    EXPECT_FALSE(two.enabled);
    EXPECT_TRUE(two.checked);
    EXPECT_EQ(two.text, "Two");
    CommandHandlers::State none;
    none.enabled = false;
    EXPECT_FALSE(handlers.update(3, none));
    EXPECT_FALSE(none.enabled);  // left as it was
}

} // namespace
