#include "server/http/BListResultHandler.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkHandler.h"
#include "util/FileVMkStream.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes down every call as one word; column payloads as read.
class RecordingHandler : public VMkHandler {
public:
    void onBegin() override { calls += "begin "; }
    void onRowBegin() override { calls += "row "; }
    void onColumn(VMkStream& stream, std::uint32_t length) override
    {
        calls += "col(" + readString(stream, length) + ") ";
    }
    void onDicomItem(VMkStream&, std::uint32_t length) override { calls += "dicom" + std::to_string(length) + " "; }
    void onIniItem(VMkStream& stream, std::uint32_t length) override
    {
        // Reads only part of its payload: the parser must still find the
        // next item.
        if (length > 0)
            readBytes(stream, 1);
        calls += "ini ";
    }
    void onRowEnd() override { calls += "rowend "; }
    void onEnd() override { calls += "end"; }
    std::string calls;
};

class ReplyStreamTest : public ::testing::Test {
protected:
    void SetUp() override { util::initMessageTable("en"); }

    // Parses the bytes; the calls, or "!" and the exception's text.
    static std::string run(const Bytes& reply)
    {
        MemVMkStream stream;
        stream.attach(reply.data(), reply.size());
        RecordingHandler handler;
        try {
            handler.parse(stream);
        } catch (const VMkReadException& e) {
            return handler.calls + "!" + e.what();
        }
        return handler.calls;
    }
};

struct ReplyCase {
    const char* name;
    Bytes reply;
    const char* expected;
};

TEST_F(ReplyStreamTest, ItemsAndFailuresOfTheTable)
{
    const std::string b5(5, 'x');
    const ReplyCase cases[] = {
        {"end only", {2}, "end"},
        {"begin ignores its length", {1, 0, 2}, "begin end"},
        {"one row", {1, 0, 3, 0, 5, 3, 'a', 'b', 'c', 5, 0, 4, 0, 2}, "begin row col(abc) col() rowend end"},
        {"zero byte ends the text", {5, 3, 'a', 0, 'b', 2}, "col(a) end"},
        {"bytes after the end item are not read", {2, 9, 9}, "end"},
        {"server error text", {0xFF, 5, 'o', 'o', 'p', 's', '!'}, "!oops!"},
        {"missing file", {0xF2, 0}, "!not found file"},
        {"unknown type", {9, 0}, "!unexpected tag(0x09)"},
        {"unknown type above 0x7F", {0xAB, 0}, "!unexpected tag(0xAB)"},
        {"six-byte length", {5, 0x80, 0x80, 0x80, 0x80, 0x80, 0}, "!invalid length of tag"},
        {"five-byte length above 32 bits", {5, 0x9F, 0xFF, 0xFF, 0xFF, 0x7F, 2}, "!invalid length of tag"},
        {"empty reply", {}, "!failed to read\n(1 bytes)"},
        {"ends before its end item", {1, 0, 3, 0}, "begin row !failed to read\n(1 bytes)"},
        {"ends inside a length", {5, 0x81}, "!failed to read\n(1 bytes)"},
        {"length past the end", {5, 4, 'a', 'b', 2}, "!failed to read\n(4 bytes)"},
        {"huge length past the end", {5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 2}, "!failed to read\n(4294967295 bytes)"},
        {"error text past the end", {0xFF, 9, 'a'}, "!failed to read\n(9 bytes)"},
        {"unread payload is skipped", {8, 3, 'x', 'y', 'z', 5, 1, 'q', 2}, "ini col(q) end"},
        {"default operation skips", {6, 2, 2, 2, 5, 1, 'k', 2}, "dicom2 col(k) end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.reply), c.expected) << c.name;
}

TEST_F(ReplyStreamTest, LengthsAreBase128BigEndian)
{
    const std::pair<Bytes, std::uint32_t> cases[] = {
        {{0x7F}, 127u},
        {{0x81, 0x00}, 128u},
        {{0x81, 0x80, 0x00}, 16384u},
        {{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFFu},
    };
    for (const auto& [bytes, value] : cases) {
        MemVMkStream stream;
        stream.attach(bytes.data(), bytes.size());
        EXPECT_EQ(VMkHandler::readLength(stream), value);
        EXPECT_EQ(stream.position(), bytes.size());
    }
}

TEST_F(ReplyStreamTest, DefaultHandlerReadsAWholeReply)
{
    const Bytes reply = {1, 0, 3, 0, 5, 2, 'h', 'i', 6, 1, 0, 7, 1, 0, 8, 1, 0, 17, 1, 0, 4, 0, 2, 0xEE};
    MemVMkStream stream;
    stream.attach(reply.data(), reply.size());
    VMkHandler handler;
    handler.parse(stream);
    EXPECT_EQ(stream.position(), reply.size() - 1);
    EXPECT_EQ(handler.getErrorText(), "");
}

// A reply that arrives through a pipe has no known size: a false length
// must fail when the data ends, without taking that much memory first.
TEST_F(ReplyStreamTest, SequentialStreamWithFalseLengthFails)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([fd = fds[1]] {
        const Bytes reply = {1, 0, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
        EXPECT_EQ(::write(fd, reply.data(), reply.size()), ssize_t(reply.size()));
        ::close(fd);
    });
    FileVMkStream stream(fds[0], false);
    BListResultHandler handler;
    EXPECT_THROW(handler.parse(stream), VMkReadException);
    writer.join();
    ::close(fds[0]);
    EXPECT_EQ(handler.size(), 0u);
}

TEST_F(ReplyStreamTest, ExecSqlReplies)
{
    struct Case {
        Bytes reply;
        bool throws;
        const char* error;
    } cases[] = {
        {{0}, false, ""},
        {{0xFF, 3, 'b', 'a', 'd'}, false, "bad"},
        {{0xFF, 0}, false, ""},
        {{}, true, ""},
        {{0xFF}, true, ""},
        {{0xFF, 4, 'b'}, true, ""},
    };
    for (const auto& c : cases) {
        MemVMkStream stream;
        stream.attach(c.reply.data(), c.reply.size());
        ExecSQLHandler handler;
        if (c.throws) {
            EXPECT_THROW(handler.parse(stream), VMkReadException);
        } else {
            handler.parse(stream);
            EXPECT_EQ(handler.getErrorText(), c.error);
        }
    }
}

TEST_F(ReplyStreamTest, BinaryListKeepsTheLastResult)
{
    const Bytes reply = {1, 0, 5, 1, 'x', 1, 0, 5, 2, 0, 1, 5, 0, 2};
    MemVMkStream stream;
    stream.attach(reply.data(), reply.size());
    BListResultHandler handler;
    handler.parse(stream);
    ASSERT_EQ(handler.size(), 2u);
    EXPECT_EQ(*handler.get(0), (Bytes{0, 1}));
    EXPECT_TRUE(handler.get(1)->empty());
    EXPECT_EQ(handler.get(2), nullptr);
}

} // namespace
