#include "model/document/OperationQue.h"
#include "model/document/TemporaryPresentation.h"
#include "model/document/TemporaryPresentationList.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TemporaryPresentation* snapshot(const std::string& name, std::size_t bytes = 0)
{
    auto* s = new TemporaryPresentation();
    IniFile* state = s->reset(name);
    if (bytes)
        state->setString("STATE", "DATA", std::string(bytes, 'x'));
    return s;
}

std::string names(const OperationQue& q)
{
    std::string out;
    for (int i = 0; i < q.size(); ++i)
        out += (i ? "," : "") + q.at(i)->name;
    return out;
}

} // namespace

TEST(SnapshotQueueTest, APushDropsWhatFollowsTheCurrentEntry)
{
    OperationQue q;
    q.push(snapshot("0"));
    EXPECT_EQ(q.size(), 1);
    EXPECT_EQ(q.getCursor(), 0);
    for (const char* n : {"1", "2", "3", "4"})
        q.push(snapshot(n));
    ASSERT_NE(q.previous(), nullptr);
    ASSERT_NE(q.previous(), nullptr);
    ASSERT_EQ(q.getCursor(), 2);
    q.push(snapshot("new"));
    EXPECT_EQ(names(q), "0,1,2,new");
    EXPECT_EQ(q.getCursor(), 3);
    EXPECT_EQ(q.next(), nullptr);
    EXPECT_EQ(q.first()->name, "0");
    EXPECT_EQ(q.first(), nullptr) << "already at the oldest";
    q.clear();
    EXPECT_EQ(q.size(), 0);
    EXPECT_EQ(q.getCursor(), -1);
    q.push(nullptr);
    EXPECT_EQ(q.size(), 0);
}

TEST(SnapshotQueueTest, TheQueueKeepsAtMost9999EntriesAndThe10000thPushDropsTheOldest)
{
    OperationQue q;
    for (int i = 0; i < 10000; ++i)
        q.push(snapshot(std::to_string(i)));
    EXPECT_EQ(q.size(), 9999);
    EXPECT_EQ(q.at(0)->name, "1");
    EXPECT_EQ(q.getCursor(), 9998);
    EXPECT_EQ(q.at(q.getCursor())->name, "9999");
}

TEST(SnapshotQueueTest, SnapshotsAboveTheTextBoundDropTheOldest)
{
    OperationQue q;
    const std::size_t quarter = OperationQue::kMaxTextBytes / 4;
    for (int i = 0; i < 5; ++i)
        q.push(snapshot(std::to_string(i), quarter));
    EXPECT_LE(q.textBytes(), OperationQue::kMaxTextBytes);
    EXPECT_EQ(q.size(), 3);
    EXPECT_EQ(names(q), "2,3,4");
    EXPECT_EQ(q.getCursor(), 2);
    // One snapshot above the bound alone is still kept.
    q.push(snapshot("big", OperationQue::kMaxTextBytes + 10));
    EXPECT_EQ(names(q), "big");
    q.clear();
    EXPECT_EQ(q.textBytes(), 0u);
}

TEST(SnapshotQueueTest, TheListKeepsTheNewestFirstUpToItsMaximum)
{
    TemporaryPresentationList list;
    for (int i = 0; i < 6; ++i)
        list.insertFront(snapshot(std::to_string(i)), 5);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.at(0)->name, "5");
    EXPECT_EQ(list.at(4)->name, "1");
    EXPECT_EQ(list.at(5), nullptr);
}

TEST(SnapshotQueueTest, ResetStartsAnEmptyStateUnderTheNewName)
{
    TemporaryPresentation s;
    EXPECT_EQ(s.state(), nullptr);
    IniFile* first = s.reset("2026/12/17 : a");
    first->setString("SECTION", "KEY", "one");
    IniFile* second = s.reset("2026/12/17 : b");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(s.name, "2026/12/17 : b");
    EXPECT_EQ(second->getString("SECTION", "KEY", "none"), "none");

    const TemporaryPresentation parsed("p", "[A]\nB=c\n");
    EXPECT_EQ(parsed.state()->getString("A", "B", ""), "c");
}
