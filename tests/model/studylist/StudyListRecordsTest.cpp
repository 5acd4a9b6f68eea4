// The study pool's marks and the check-image targets: each change is told
// once, an unchanged value tells nothing, and a batch of marks one time.
#include "TempDir.h"

#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/CheckImageTargetList.h"
#include "model/studylist/ReadingHistoryList.h"
#include "model/studylist/StudyPool.h"
#include "ui/base/Observer.h"

#include <gtest/gtest.h>

namespace {

class Counter : public Observer {
public:
    void update(Subject*, std::int32_t, std::intptr_t) override { ++count; }
    int count = 0;
};

} // namespace

TEST(StudyListRecordsTest, PoolMarks)
{
    StudyPool pool;
    Counter counter;
    pool.attach(&counter);
    pool.assignMark("a", 2);
    pool.assignMark("a", 2);  // unchanged
    EXPECT_EQ(pool.getMark("a"), 2);
    EXPECT_EQ(pool.getMark("b"), 0);
    pool.applyMarks({{"a", 0}, {"b", 3}, {"c", 1}});
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(pool.getMark("a"), 0);
    EXPECT_EQ(pool.getMarks().size(), 2u);
    pool.applyMarks({{"b", 3}});
    EXPECT_EQ(counter.count, 2);
    pool.detach(&counter);
}

TEST(StudyListRecordsTest, CheckTargets)
{
    CheckImageTargetList list;
    Counter counter;
    list.attach(&counter);
    list.add(new CheckImageTarget("one"));
    list.add(nullptr);
    list.add(new CheckImageTarget("two"));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(2), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_FALSE(list.removeByName("three"));
    EXPECT_TRUE(list.removeByName("one"));
    EXPECT_EQ(list.at(0)->getName(), "two");
    EXPECT_EQ(counter.count, 3);
    list.detach(&counter);

    CheckImageTarget target("t");
    target.attach(&counter);
    target.addStudy(CheckImageEntry::study("1.2.3"));
    target.clear();
    target.clear();
    EXPECT_EQ(target.size(), 0u);
    EXPECT_EQ(counter.count, 5) << "a change each, the empty clear none";
    target.detach(&counter);
}

TEST(StudyListRecordsTest, SeriesNumbersCompareAsVersionStrings)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"2", "2", true},     {"2", "2.0", true},   {"02", "2", true}, {"2.1", "2.10", false},
        {"10", "1", false},   {"1.2", "1.2.0", true}, {"A", "A", true}, {"A", "B", false},
        {" 3 ", "3", true},   {"", "0", true},      {"3", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameVersionString(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(StudyListRecordsTest, HistoryFolderSkipsWhatIsNotAFile)
{
    TempDir folder;
    folder.write("h/b.ini", "[A]\n");
    folder.write("h/a.ini", "[A]\n");
    folder.write("h/sub/c.ini", "[A]\n");
    ReadingHistoryList list;
    list.loadFolder(folder / "h");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.entries()[0].filename(), "a.ini");
    list.loadFolder(folder / "h", 1);  // the newest only
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.entries()[0].filename(), "b.ini");
    list.loadFolder(folder / "missing");
    EXPECT_EQ(list.size(), 0);
}
