#include "server/AnnotationResultHandlers.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string lengthOf(std::size_t n)
{
    std::string groups(1, static_cast<char>(n & 0x7F));
    for (n >>= 7; n; n >>= 7)
        groups.insert(groups.begin(), static_cast<char>(0x80 | (n & 0x7F)));
    return groups;
}

std::string replyOf(const Rows& rows)
{
    std::string out = std::string("\x01") + lengthOf(0);
    for (const auto& row : rows) {
        out += std::string("\x03") + lengthOf(0);
        for (const auto& column : row)
            out += "\x05" + lengthOf(column.size()) + column;
        out += std::string("\x04") + lengthOf(0);
    }
    return out + "\x02";
}

// Parses the rows; the failure text or "".
template<typename Handler, typename Record>
std::string parseInto(const Rows& rows, std::vector<Record*>& out)
{
    const std::string bytes = replyOf(rows);
    MemVMkStream stream;
    stream.attach(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    Handler handler(out);
    try {
        handler.parse(stream);
    } catch (const VMkReadException& e) {
        return e.what();
    }
    return {};
}

template<typename Record>
struct Owned {
    std::vector<Record*> items;
    ~Owned()
    {
        for (auto* p : items)
            delete p;
    }
};

class AnnotationHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { util::initMessageTable("en"); }
    const std::string tooMany = "too much column";
};

} // namespace

TEST_F(AnnotationHandlerTest, AnnotationRowsReadTheIniAndTheAuthor)
{
    Owned<AnnotationData> out;
    EXPECT_EQ((parseInto<AnnotationResultHandler>(
                  {{"[ANNOTATION]\r\nCOUNT=1\r\n[ANT:1]\r\nTYPE=line\r\n", std::string("u7\0junk", 7)}}, out.items)),
              "");
    ASSERT_EQ(out.items.size(), 1u);
    EXPECT_EQ(out.items[0]->authorId, "u7");
    EXPECT_EQ(out.items[0]->data.getValue("ANT:1", "TYPE", ""), "line");
    EXPECT_EQ((parseInto<AnnotationResultHandler>({{"[A]\n", "u1", "third"}}, out.items)), tooMany);
}

TEST_F(AnnotationHandlerTest, ExtendedRowsNumberTheirIndices)
{
    std::vector<std::string> row = {"g",  "P1", "12", "1.1", "1.2", "1.3", "0", "voi_sphere",
                                    "[VOI]\nR=3\n", "u1", "skip", "e1", "e2", "e3", "e4"};
    Owned<AnnotationExData> out;
    auto second = row;
    second[2] = "x";
    EXPECT_EQ((parseInto<AnnotationExResultHandler>({row, second, row}, out.items)), "");
    ASSERT_EQ(out.items.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.items[static_cast<std::size_t>(i)]->rowIndex, i);
    const AnnotationExData& first = *out.items[0];
    EXPECT_EQ(first.guid, "g");
    EXPECT_EQ(first.viewMode, 12);
    EXPECT_EQ(out.items[1]->viewMode, 0);
    EXPECT_EQ(first.sopUid, "1.3");
    EXPECT_EQ(first.type, "voi_sphere");
    EXPECT_EQ(first.authorId, "u1");
    EXPECT_EQ(first.extra4, "e4");
    EXPECT_EQ(first.data.getValue("VOI", "R", ""), "3");
    auto sixteen = row;
    sixteen.push_back("16th");
    EXPECT_EQ((parseInto<AnnotationExResultHandler>({sixteen}, out.items)), tooMany);
    EXPECT_EQ(out.items.size(), 3u);
}

TEST_F(AnnotationHandlerTest, AuthorRowsNeedTheirShownColumn)
{
    Owned<AnnotationUserData> out;
    EXPECT_EQ((parseInto<AnnotationUserResultHandler>(
                  {{"u1  ", "One\t", "a", "b", "1"}, {"u2", "Two", "", "", "0"}, {"u3", "Three"}, {"u4", "", "", "", "x"}},
                  out.items)),
              "");
    ASSERT_EQ(out.items.size(), 2u);
    EXPECT_EQ(out.items[0]->userId, "u1");
    EXPECT_EQ(out.items[0]->userName, "One");
    EXPECT_EQ(out.items[1]->userId, "u4");
    EXPECT_EQ((parseInto<AnnotationUserResultHandler>({{"u", "n", "", "", "1", "6th"}}, out.items)), tooMany);
}

TEST_F(AnnotationHandlerTest, RatioRowsTrimTheirFlags)
{
    Owned<CtrAutoMeasurementData> out;
    EXPECT_EQ((parseInto<CtrAutoMeasResultHandler>({{"a ", "b", "c", "4", "x", "-6", "FALSE ", "[ANT:1]\nR=0.5\n", "", ""},
                                                     {"a", "b", "c", "1", "2", "3", "TRUE"}},
                                                    out.items)),
              "");
    ASSERT_EQ(out.items.size(), 2u);
    EXPECT_EQ(out.items[0]->text0, "a");
    EXPECT_EQ(out.items[0]->value3, 4);
    EXPECT_EQ(out.items[0]->value4, 0);
    EXPECT_EQ(out.items[0]->value5, -6);
    EXPECT_FALSE(out.items[0]->hasAnnotationHeader);
    EXPECT_EQ(out.items[0]->data.getValue("ANT:1", "R", ""), "0.5");
    EXPECT_TRUE(out.items[1]->hasAnnotationHeader);
    EXPECT_EQ((parseInto<CtrAutoMeasResultHandler>({std::vector<std::string>(11, "v")}, out.items)), tooMany);
}
