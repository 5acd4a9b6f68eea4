#include "ServerDBTestSupport.h"

#include "server/ServerDB.h"
#include "util/Messages.h"

#include <cstdio>
#include <cstdlib>

void ServerDBTest::SetUp()
{
    ::setenv("no_proxy", "*", 1);
    util::initMessageTable("en");
    util::setAppContext(&context);
    ServerDB::setUseCommonDB(false);
    ServerDB::serviceFilter() = {};
}

void ServerDBTest::TearDown()
{
    util::setAppContext(nullptr);
    ServerDB::setUseCommonDB(false);
    ServerDB::serviceFilter() = {};
}

std::unique_ptr<VMkRequester> ServerDBTest::mainAt(const LoopbackServer& server, const std::string& thinPath)
{
    auto r = std::make_unique<VMkRequester>();
    r->setUrl(server.url("/qx"), thinPath.empty() ? std::string() : server.url(thinPath));
    return r;
}

std::unique_ptr<VMkRequester> ServerDBTest::subAt(const LoopbackServer& server)
{
    auto r = std::make_unique<VMkRequester>();
    r->configureSubServer("Second site", server.url("/sub"), "H2", {});
    return r;
}

std::vector<RecordedRequest> ServerDBTest::requestsOf(const LoopbackServer& server, const std::string& file)
{
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
        if (r.param("file") == file)
            out.push_back(r);
    return out;
}

std::string hexOf(const std::string& bytes)
{
    std::string out;
    char buffer[3];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", c);
        out += buffer;
    }
    return out;
}

std::string itemRows(const std::vector<std::vector<std::string>>& rows)
{
    std::string out = "[[1,\"\"]";
    for (const auto& row : rows) {
        out += ",[3,\"\"]";
        for (const auto& column : row)
            out += ",[5,\"" + hexOf(column) + "\"]";
        out += ",[4,\"\"]";
    }
    return out + "]";
}

std::vector<std::string> numberedRow(int count, const std::vector<std::pair<int, std::string>>& values)
{
    std::vector<std::string> row;
    for (int i = 0; i < count; ++i)
        row.push_back("c" + std::to_string(i));
    for (const auto& [index, text] : values)
        row.at(static_cast<std::size_t>(index)) = text;
    return row;
}

std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}
