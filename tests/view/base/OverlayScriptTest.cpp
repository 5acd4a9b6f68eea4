// The overlay-text script: the holder's fetch from the loopback server
// (parameters, line endings, a missing profile, failures, the size limit,
// no requester), and the sandboxed runner (results, errors, and hostile
// scripts that must leave the tag value within the time bound).

#include "LoopbackServer.h"
#include "TempDir.h"

#include "server/http/VMkRequester.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/MemVMkStream.h"
#include "view/base/OverlayLuaScript.h"
#include "view/base/OverlayScriptRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string logOf(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        all += TempDir::read(entry.path());
    return all;
}

class OverlayScriptHolder : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
        std::filesystem::create_directories(tmp / "log");
    }
    // The holder's text after a load from a server with the rule.
    std::string fetch(const std::string& rule, std::string* log = nullptr,
                      std::vector<RecordedRequest>* requests = nullptr)
    {
        LoopbackServer server(tmp.path(), R"j({"rules":[)j" + rule + "]}");
        EXPECT_TRUE(server.started());
        VMkRequester requester;
        requester.setUrl(server.url("/qx"));
        requester.setTimeouts(5, 5);
        std::string text;
        {
            Logger logger(Logger::kDebug, (tmp / "log").c_str(), "qx", 1);
            OverlayLuaScript script(&requester, &logger);
            text = script.getText();
        }
        if (log)
            *log = logOf(tmp / "log");
        if (requests)
            *requests = server.requests();
        return text;
    }
};

constexpr const char* kFailed = "Failed to read the file of Lua Script";

TEST_F(OverlayScriptHolder, ParametersAndLinesAreExact)
{
    std::vector<RecordedRequest> requests;
    std::string log;
    const std::string text =
        fetch(R"j({"command":"getProfile","lines":["function replaceString(f, a, v)","return v","end"],"eol":"\n"})j",
              &log, &requests);
    EXPECT_EQ(text, "function replaceString(f, a, v)\r\nreturn v\r\nend\r\n");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "MfcISAPICommand=getProfile&TYPE=Lua&NAME=OverLayTagPlusLua.lua\r\n");
    EXPECT_EQ(log.find(kFailed), std::string::npos);
    EXPECT_EQ(OverlayLuaScript::requestParameters(), "TYPE=Lua&NAME=OverLayTagPlusLua.lua");
}

TEST_F(OverlayScriptHolder, RefusedRepliesEmptyTheTextAndLog)
{
    const struct Case {
        const char* name;
        std::string rule;
    } cases[] = {
        {"missing profile", R"j({"command":"getProfile","text":"error: file not found"})j"},
        {"comment naming it", R"j({"command":"getProfile","text":"-- file not found\nfunction replaceString() end"})j"},
        {"exchange failure", R"j({"command":"getProfile","status":500,"text":"crash"})j"},
        {"2 MiB reply", R"j({"command":"getProfile","repeat":[65, 2097152]})j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tmp / "log");
        std::filesystem::create_directories(tmp / "log");
        std::string log;
        EXPECT_EQ(fetch(c.rule, &log), "");
        EXPECT_NE(log.find(kFailed), std::string::npos);
    }
}

TEST_F(OverlayScriptHolder, ShortReplyWithTheWordsIsKept)
{
    // 13 bytes or fewer are not taken for the server's missing-file answer.
    EXPECT_EQ(fetch(R"j({"command":"getProfile","text":"filenotfound"})j"), "filenotfound\r\n");
}

TEST(OverlayScriptHolderOffline, NothingIsAskedWithoutARequester)
{
    OverlayLuaScript script(nullptr, nullptr);
    EXPECT_EQ(script.getText(), "");
}

TEST(LuaScriptHandler, ReplyLinesAndLimit)
{
    std::string target = "old";
    LuaScriptHandler handler(&target);
    const std::string reply = "a\r\nb\nc";
    MemVMkStream stream(false);
    stream.attach(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
    handler.readReply(stream);
    EXPECT_TRUE(handler.isDone());
    EXPECT_EQ(target, "a\r\nb\r\nc\r\n");
    const std::string big(LuaScriptHandler::kMaxScriptBytes, 'x');
    MemVMkStream large(false);
    large.attach(reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
    LuaScriptHandler second(&target);
    second.readReply(large);
    EXPECT_TRUE(second.isOversized());
    EXPECT_EQ(target, "");
}

TEST(OverlayScriptRunner, ResultsOfReplaceString)
{
    const struct Case {
        const char* name;
        const char* script;
        const char* format;
        const char* expected;
    } cases[] = {
        {"joins its arguments", "function replaceString(f, a, v) return f .. '|' .. a .. '|' .. v end", "F", "F|A|V"},
        {"a number", "function replaceString(f, a, v) return 42 end", "F", "42"},
        {"nil keeps the tag", "function replaceString(f, a, v) return nil end", "F", "V"},
        {"a table keeps the tag", "function replaceString(f, a, v) return {} end", "F", "V"},
        {"syntax error", "function replaceString(f, a, v) return end end", "F", "V"},
        {"no format: not scripted", "function replaceString(f, a, v) return 'x' end", "", "V"},
        {"literal gsub", "function replaceString(f, a, v) return (string.gsub(v, '.', '-')) end", "F", "V"},
        {"literal find", "function replaceString(f, a, v) return tostring(string.find('a.b', '.', 1)) end", "F",
         "2"},
        {"gmatch", "function replaceString(f, a, v) local n = 0 for m in ('ababab'):gmatch('ab') do n = n + 1 end "
                   "return n end",
         "F", "3"},
        {"match", "function replaceString(f, a, v) return ('x(y)'):match('(y)') end", "F", "(y)"},
        {"utf8 and table", "function replaceString(f, a, v) return table.concat({utf8.char(26085), v}, '') end",
         "F", "\xE6\x97\xA5V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlayScriptRunner::run(c.script, c.format, "A", "V", OverlayScriptRunner::kImageLog),
                  c.expected);
    }
    EXPECT_EQ(OverlayScriptRunner::run("", "F", "A", "V", OverlayScriptRunner::kImageLog), "V");
}

TEST(OverlayScriptRunner, HostileScriptsKeepTheTagInTime)
{
    const struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"endless loop in the chunk", "while true do end"},
        {"endless loop in the call", "function replaceString(f, a, v) while true do end end"},
        {"os.execute", "function replaceString(f, a, v) os.execute('touch /tmp/qx_lua_escape') return 'x' end"},
        {"io", "function replaceString(f, a, v) return io.open('/etc/passwd'):read('a') end"},
        {"load", "function replaceString(f, a, v) return load('return 1')() end"},
        {"binary chunk", "\x1bLua"},
        {"backtracking pattern",
         "function replaceString(f, a, v) local s = string.rep('a', 40) .. 'b' "
         "for i = 1, 1e9 do string.find(s, '(a*)*b') end return 'x' end"},
        {"memory", "function replaceString(f, a, v) local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1e6) end end"},
        {"huge rep", "function replaceString(f, a, v) return string.rep('x', 1e10) end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(OverlayScriptRunner::run(c.script, "F", "A", "TAG", OverlayScriptRunner::kMprLog), "TAG");
        const auto took = std::chrono::steady_clock::now() - start;
        // The runner's own budget ends a script within milliseconds; the bound
        // here only tells an endless run from an ended one on a busy machine.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 5000);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qx_lua_escape"));
}

} // namespace
