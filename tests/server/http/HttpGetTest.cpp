#include "LoopbackServer.h"
#include "TempDir.h"

#include "server/http/CHttpRequestExt.h"
#include "server/http/HttpTransfer.h"
#include "util/MemVMkStream.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

class BodyCollector : public CHttpRequestExt {
public:
    std::string body;
    int calls = 0;

protected:
    void onReceived(MemVMkStream& stream) override
    {
        ++calls;
        body.assign(stream.buffer().begin(), stream.buffer().end());
    }
};

class HttpGetTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        util::initMessageTable("en");
    }
};

TEST_F(HttpGetTest, BodyArrivesWholeWithTheHeadersOfTheRequest)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/img","repeat":[65,5000]}]})");
    ASSERT_TRUE(server.started());
    BodyCollector get;
    get.request(server.url("/img?xJpeg&a=1"));
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(get.body, std::string(5000, 'A'));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/img?xJpeg&a=1");
    EXPECT_EQ(requests[0].header("Accept"), "*/*;");
    EXPECT_EQ(requests[0].header("User-Agent"), "RURazivuvo;");
}

TEST_F(HttpGetTest, StatusesFailOrHandTheBodyOn)
{
    LoopbackServer server(tmp.path(), R"({"rules":[
        {"path":"/400","status":400,"text":"bad key"},
        {"path":"/500","status":500,"text":"boom"},
        {"path":"/404","status":404,"text":"<html>none</html>"},
        {"path":"/empty","text":""}]})");
    ASSERT_TRUE(server.started());
    struct Case {
        const char* path;
        const char* failure;  // null: handed on
        const char* body;
    } cases[] = {
        {"/400", "Status Code 400 was acquired: bad key", nullptr},
        {"/500", "Internal Server Error: boom", nullptr},
        {"/404", nullptr, "<html>none</html>"},
        {"/empty", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BodyCollector get;
        try {
            get.request(server.url(c.path));
            ASSERT_EQ(c.failure, nullptr);
            EXPECT_EQ(get.body, c.body);
        } catch (const CHttpRequestExt::HttpRequestException& e) {
            ASSERT_NE(c.failure, nullptr);
            EXPECT_STREQ(e.getMessage(), c.failure);
            EXPECT_EQ(get.calls, 0);
        }
    }
}

TEST_F(HttpGetTest, AddressesOfOtherSchemesOrThatDoNotParseFailWith574)
{
    for (const char* url : {"ftp://127.0.0.1/x", "not a url", "gopher://h/x", ""}) {
        SCOPED_TRACE(url);
        BodyCollector get;
        try {
            get.request(url);
            ADD_FAILURE() << "no failure";
        } catch (const CHttpRequestExt::HttpRequestException& e) {
            EXPECT_EQ(std::string(e.getMessage()), std::string("Failed to analyze URL:  ") + url);
        }
    }
    EXPECT_TRUE(CHttpRequestExt::isHttpUrl("https://127.0.0.1:8443/x"));
}

TEST_F(HttpGetTest, AClosedPortFailsWithTheSystemText)
{
    int port = 0;
    {
        LoopbackServer server(tmp.path(), R"({"rules":[]})");
        port = server.port();
    }
    BodyCollector get;
    EXPECT_THROW(get.request("http://127.0.0.1:" + std::to_string(port) + "/x"), CHttpRequestExt::HttpRequestException);
}

// --- the transfer's bounds -------------------------------------------------

TEST_F(HttpGetTest, AStalledServerFailsWithinTheStallLimit)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/","repeat":[66,4000],"stall":30,"stall_after":100}]})");
    ASSERT_TRUE(server.started());
    HttpOptions options;
    options.stallTimeoutSec = 1;
    HttpTransfer transfer(options);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(transfer.get(server.url("/"), {}), HttpTransferError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(HttpGetTest, AConnectionDroppedMidBodyFails)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/","repeat":[67,5000],"drop_after":1000}]})");
    ASSERT_TRUE(server.started());
    HttpTransfer transfer(HttpOptions{});
    EXPECT_THROW(transfer.get(server.url("/"), {}), HttpTransferError);
    // The handle stays usable.
    EXPECT_THROW(transfer.get(server.url("/"), {}), HttpTransferError);
}

TEST_F(HttpGetTest, AReplyBeyondTheBoundFails)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/","repeat":[68,5000]}]})");
    ASSERT_TRUE(server.started());
    HttpOptions options;
    options.maxReplyBytes = 4999;
    HttpTransfer small(options);
    EXPECT_THROW(small.get(server.url("/"), {}), HttpTransferError);
    options.maxReplyBytes = 5000;
    HttpTransfer exact(options);
    EXPECT_EQ(exact.get(server.url("/"), {}).body.size(), 5000u);
}

TEST_F(HttpGetTest, RedirectsAreNotFollowed)
{
    LoopbackServer server(tmp.path(), R"({"rules":[{"path":"/","status":302,"text":"moved"}]})");
    ASSERT_TRUE(server.started());
    HttpTransfer transfer(HttpOptions{});
    const HttpReply reply = transfer.get(server.url("/"), {});
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpTransferBuffer, ReceiveBufferIsClampedToLibcurlsRange)
{
    EXPECT_EQ(HttpTransfer::clampReceiveBuffer(0), 1024);
    EXPECT_EQ(HttpTransfer::clampReceiveBuffer(131072), 131072);
    EXPECT_EQ(HttpTransfer::clampReceiveBuffer(1L << 30), 10L * 1024 * 1024);
}

// --- TLS ------------------------------------------------------------------

class HttpTlsTest : public HttpGetTest {
protected:
    std::string scenario(const std::string& leaf) const
    {
        return R"({"tls":{"cert":")" + (tmp / (leaf + ".pem")).string() + R"(","key":")" +
               (tmp / (leaf + ".key")).string() + R"("},"rules":[{"path":"/","text":"hello"}]})";
    }
};

TEST_F(HttpTlsTest, OnlyACertificateOfTheTrustedExtraAuthorityForThisHostIsAccepted)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    struct Case {
        const char* leaf;
        bool acceptOwn;
        bool withFile;
        bool accepted;
    } cases[] = {
        {"server", true, true, true},
        {"server", false, true, false},   // the flag is off: system authorities only
        {"server", true, false, false},   // no file: system authorities only
        {"self", true, true, false},
        {"stranger", true, true, false},
        {"other", true, true, false},     // the host name is still checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaf) + (c.acceptOwn ? " own" : "") + (c.withFile ? " file" : ""));
        TempDir run;
        LoopbackServer server(run.path(), scenario(c.leaf));
        ASSERT_TRUE(server.started());
        HttpOptions options;
        options.acceptOwnCertificate = c.acceptOwn;
        if (c.withFile)
            options.caFile = ca.file("ca.pem").string();
        HttpTransfer transfer(options);
        bool accepted = false;
        try {
            accepted = transfer.get(server.url("/", "https"), {}).body == "hello";
        } catch (const HttpTransferError&) {
        }
        EXPECT_EQ(accepted, c.accepted);
        const auto connections = server.connections();
        ASSERT_FALSE(connections.empty());
        EXPECT_TRUE(connections[0].handshake);
        // With TLS 1.3 the server may finish its side before the client
        // refuses; a refused client sends no request.
        EXPECT_EQ(server.requests().size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(HttpTlsTest, TheSchemeAloneChoosesTls)
{
    TestCa ca(tmp.path());
    ASSERT_TRUE(ca.ok);
    // A loopback address of our own, so that the well-known ports are free.
    const std::string host = "127.31." + std::to_string((::getpid() >> 8) & 0xFF) + "." +
                             std::to_string(1 + ::getpid() % 250);
    for (int port : {8443, 443}) {
        SCOPED_TRACE(port);
        TempDir run;
        LoopbackServer server(run.path(), scenario("server"), host, port);
        if (!server.started())
            GTEST_SKIP() << "cannot listen on " << host << ":" << port;
        HttpOptions options;
        options.acceptOwnCertificate = true;
        options.caFile = ca.file("ca.pem").string();
        HttpTransfer transfer(options);
        const std::string scheme = port == 8443 ? "https" : "http";
        try {
            transfer.get(server.url("/", scheme), {});
        } catch (const HttpTransferError&) {
            // The certificate is for 127.0.0.1 only; the handshake is what counts.
        }
        const auto connections = server.connections();
        ASSERT_FALSE(connections.empty());
        EXPECT_EQ(connections[0].handshake, port == 8443);
    }
}

} // namespace
