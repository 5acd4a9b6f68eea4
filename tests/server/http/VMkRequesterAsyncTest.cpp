#include "LoopbackServer.h"
#include "TempDir.h"

#include "server/http/CInetHttpThread.h"
#include "server/http/VMkRequester.h"
#include "server/http/VMkRequesterAsync.h"
#include "settings/IniFileManager.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

class VMkRequesterAsyncTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }

    static std::string bodyOf(const CInetHttpThread& exchange)
    {
        const auto bytes = exchange.getBodyData();
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(VMkRequesterAsyncTest, PostsTheCommandAndReceivesTheBody)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"save","text":"ok body"}]})");
    ASSERT_TRUE(server.started());
    VMkRequester main;
    main.setUrl(server.url("/qx/REdAvadud.dll"));
    VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 5);
    EXPECT_EQ(async.getResult(), nullptr);
    async.wait();  // nothing started: returns at once
    EXPECT_EQ(async.getHost(), "127.0.0.1");
    EXPECT_EQ(async.getPort(), server.port());
    EXPECT_EQ(async.getObjectPath(), "/qx/REdAvadud.dll");
    async.request("save", "a=1&b=%20");
    async.wait();
    ASSERT_NE(async.getResult(), nullptr);
    EXPECT_EQ(async.getResult()->kind, 0);
    EXPECT_EQ(bodyOf(*async.getRequest()), "ok body");
    EXPECT_EQ(async.getRequest()->getHttpStatus(), 200);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "MfcISAPICommand=save&a=1&b=%20\r\n");
    EXPECT_EQ(requests[0].header("Accept"), "User-Agent: HttpRequester");

    // One request per object, even after the first has ended.
    try {
        async.request("save", "");
        FAIL() << "a second request was started";
    } catch (const VMkReadException& e) {
        EXPECT_EQ(std::string(e.what()), util::getMessage(msg::AlreadyRequesting_3091));
    }
}

TEST_F(VMkRequesterAsyncTest, TimeoutsComeFromTheAsyncRequestSection)
{
    IniFileManager ini;
    VMkRequesterAsync::Timeouts t = VMkRequesterAsync::readTimeouts(ini);
    EXPECT_EQ(t.timeout, 180);
    EXPECT_EQ(t.connect, 30);
    EXPECT_EQ(t.send, 60);
    EXPECT_EQ(t.receive, 60);
    ini.setValue("ASYNCREQUEST", "ASYNCREQUEST_TIMEOUT", "20");
    ini.setValue("ASYNCREQUEST", "ASYNCREQUEST_CONNECT_TIMEOUT", "3");
    ini.setValue("ASYNCREQUEST", "ASYNCREQUEST_SEND_TIMEOUT", "4");
    ini.setValue("ASYNCREQUEST", "ASYNCREQUEST_RECV_TIMEOUT", "5");
    t = VMkRequesterAsync::readTimeouts(ini);
    EXPECT_EQ(t.timeout, 20);
    EXPECT_EQ(t.connect, 3);
    EXPECT_EQ(t.send, 4);
    EXPECT_EQ(t.receive, 5);
}

TEST_F(VMkRequesterAsyncTest, ACancelDuringAStalledBodyEndsAtOnceWithAFailure)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"slow","repeat":[65,1000],"stall":30,"stall_after":10}]})");
    ASSERT_TRUE(server.started());
    VMkRequester main;
    main.setUrl(server.url("/qx"));
    VMkRequesterAsync async(&main, nullptr, 180, 30, 60, 60);
    async.request("slow", "");
    // Wait until the first bytes arrived, then cancel from this thread.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (async.getRequest()->getBodySize() < 10 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(async.getRequest()->getBodySize(), 10u);
    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] { async.getRequest()->signal(); });
    async.wait();
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    ASSERT_NE(async.getResult(), nullptr);
    EXPECT_NE(async.getResult()->kind, 0);
    EXPECT_FALSE(CInetHttpThread::getErrorText(*async.getResult()).empty());
}

TEST_F(VMkRequesterAsyncTest, OnTheCallersThreadTheRequestHasEndedWhenItReturns)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"save","text":"ok body"},)"
                                      R"({"command":"slow","repeat":[65,1000],"stall":30,"stall_after":10}]})");
    ASSERT_TRUE(server.started());
    VMkRequester main;
    main.setUrl(server.url("/qx"));
    {
        VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 5);
        async.setRunsOnCaller(true);
        async.request("save", "");
        ASSERT_NE(async.getResult(), nullptr);
        EXPECT_EQ(async.getResult()->kind, 0);
        EXPECT_EQ(bodyOf(*async.getRequest()), "ok body");
        async.wait();  // nothing to join
    }
    // A stalled body still ends by the receive time-out.
    VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 1);
    async.setRunsOnCaller(true);
    const auto start = std::chrono::steady_clock::now();
    async.request("slow", "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_NE(async.getResult(), nullptr);
    EXPECT_EQ(async.getResult()->kind, 5);
    EXPECT_EQ(async.getRequest()->getBodySize(), 10u);
}

TEST_F(VMkRequesterAsyncTest, ACancelBeforeTheStartFailsWithoutAnExchange)
{
    CInetHttpThread exchange;
    exchange.signal();
    CInetHttpThread::Exchange x;
    x.url = "http://127.0.0.1:9/never";
    EXPECT_FALSE(exchange.run(x));
    EXPECT_EQ(exchange.getResult().kind, 5);
}

TEST_F(VMkRequesterAsyncTest, FailuresEndWithAFailureResult)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"command":"stall","repeat":[65,100],"stall":30,"stall_after":5},
        {"command":"cut","repeat":[65,5000],"drop_after":100},
        {"command":"missing","status":404,"text":"no"},
        {"command":"moved","status":302,"headers":[["Location","/elsewhere"]]},
        {"command":"empty","status":204}]})");
    ASSERT_TRUE(server.started());
    int closedPort;
    {
        TempDir dir;
        LoopbackServer gone(dir.path(), R"({"rules":[]})");
        closedPort = gone.port();
    }
    struct Case {
        const char* name;
        std::string url;
        const char* command;
        int kind;
        int code;  // -1: any
    };
    const Case cases[] = {
        {"closed port", "http://127.0.0.1:" + std::to_string(closedPort) + "/qx", "x", 8, 0},
        {"stall past the receive time-out", server.url("/qx"), "stall", 5, -1},
        {"reply cut short", server.url("/qx"), "cut", 5, -1},
        {"404", server.url("/qx"), "missing", 8, 404},
        {"3xx not followed", server.url("/qx"), "moved", 8, 302},
        {"unparsable address", "no address", "x", 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VMkRequester main;
        main.setUrl(c.url);
        VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 1);
        const auto start = std::chrono::steady_clock::now();
        async.request(c.command, "");
        async.wait();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        ASSERT_NE(async.getResult(), nullptr);
        EXPECT_EQ(async.getResult()->kind, c.kind);
        if (c.code >= 0) {
            EXPECT_EQ(async.getResult()->code, c.code);
        }
        EXPECT_FALSE(CInetHttpThread::getErrorText(*async.getResult()).empty());
        if (c.code == 404) {
            EXPECT_EQ(CInetHttpThread::getErrorText(*async.getResult()), "bad http status(404)");
        }
    }
    VMkRequester main;
    main.setUrl(server.url("/qx"));
    VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 5);
    async.request("empty", "");
    async.wait();
    EXPECT_EQ(async.getResult()->kind, 0);
    EXPECT_EQ(async.getRequest()->getHttpStatus(), 204);
    EXPECT_EQ(async.getRequest()->getBodySize(), 0u);
}

TEST_F(VMkRequesterAsyncTest, DestroyingARunningRequesterEndsItsRequest)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"command":"slow","repeat":[65,100],"stall":30,"stall_after":1}]})");
    ASSERT_TRUE(server.started());
    VMkRequester main;
    main.setUrl(server.url("/qx"));
    const auto start = std::chrono::steady_clock::now();
    {
        VMkRequesterAsync async(&main, nullptr, 180, 30, 60, 60);
        async.request("slow", "");
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(VMkRequesterAsyncTest, HttpsTrustsTheServerClientsAuthorityOnly)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    LoopbackServer server(tmp.path(), R"({"tls":{"cert":")" + ca.file("server.pem").string() + R"(","key":")" +
                                          ca.file("server.key").string() +
                                          R"("},"rules":[{"command":"v","text":"secret"}]})");
    ASSERT_TRUE(server.started());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        VMkRequester main;
        main.setUrl(server.url("/qx", "https"));
        main.setAcceptOwnCertificate(accept);
        main.setCaFile(ca.file("ca.pem").string());
        VMkRequesterAsync async(&main, nullptr, 180, 5, 5, 5);
        async.request("v", "");
        async.wait();
        EXPECT_EQ(async.getResult()->kind, accept ? 0 : 8);
        EXPECT_EQ(bodyOf(*async.getRequest()), accept ? "secret" : "");
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
}

} // namespace
