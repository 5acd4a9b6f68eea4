#include "settings/UserIniFileLoader.h"

#include "TempDir.h"
#include "settings/IniRequester.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Answers requests from canned ini texts keyed by their parameters; a reply
// that is missing raises like a failed request.
class FakeRequester : public IniRequester {
public:
    void requestIni(const std::string& command, const std::string& parameters, IniFile& target) override
    {
        requests.push_back(command + "?" + parameters);
        auto reply = replies.find(parameters);
        if (reply == replies.end())
            throw std::runtime_error("HTTP 500");
        std::istringstream in(reply->second);
        target.parseFile(in);
    }
    std::map<std::string, std::string> replies;
    std::vector<std::string> requests;
};

const std::string kUserRequest = "TYPE=QXUser&SEGMENT=seg+1&NAME=dr.tanaka.ini&DEF=QXUserDefault.ini";
const std::string kSharedRequest = "NAME=QXUserAll.ini";

class UserIniFileLoaderTest : public TempDirTest {
protected:
    std::string logText() const { return TempDir::read(logger.dayFilePath(Logger::today())); }
    Logger logger{Logger::kDebug, (tmp / "log").c_str(), "QXImage", 0};
    FakeRequester server;
};

TEST_F(UserIniFileLoaderTest, ANewerSharedFileOverridesTheUsersKeys)
{
    struct Case {
        const char* userMente;
        const char* sharedMente;
        const char* expectedColor;
    };
    const Case cases[] = {
        {"3", "4", "shared"},
        {"4", "4", "user"},
        {"5", "4", "user"},
        {nullptr, "1", "shared"},
        {"-2", nullptr, "shared"},
        {nullptr, nullptr, "user"},
    };
    for (const auto& c : cases) {
        std::string user = "[VIEW]\ncolor=user\nown=1\n";
        std::string shared = "[VIEW]\ncolor=shared\n[EXTRA]\nk=v\n";
        if (c.userMente)
            user += std::string("[file]\nmente=") + c.userMente + "\n";
        if (c.sharedMente)
            shared += std::string("[file]\nmente=") + c.sharedMente + "\n";
        server.replies = {{kUserRequest, user}, {kSharedRequest, shared}};
        UserIniFileLoader loader(&logger, &server);
        EXPECT_TRUE(loader.load("dr.tanaka", "seg 1"));
        EXPECT_EQ(loader.getValue("VIEW", "color", ""), c.expectedColor);
        EXPECT_EQ(loader.getValue("VIEW", "own", ""), "1");
        EXPECT_EQ(loader.hasKey("EXTRA", "k"), std::string(c.expectedColor) == "shared");
    }
    EXPECT_EQ(server.requests.at(0), "getProfile?" + kUserRequest);
    EXPECT_EQ(server.requests.at(1), "getProfile?" + kSharedRequest);
}

TEST_F(UserIniFileLoaderTest, ParametersAreEncodedForTheServer)
{
    server.replies = {{"TYPE=QXUser&SEGMENT=&NAME=a%26b%3Dc.ini&DEF=QXUserDefault.ini", "[S]\nk=v\n"},
                      {kSharedRequest, ""}};
    UserIniFileLoader loader(nullptr, &server);
    EXPECT_TRUE(loader.load("a&b=c", nullptr));
    EXPECT_EQ(loader.getValue("S", "k", ""), "v");
}

TEST_F(UserIniFileLoaderTest, AFailedFirstRequestIsLogged)
{
    UserIniFileLoader loader(&logger, &server);
    EXPECT_FALSE(loader.load("dr.tanaka", "seg 1"));
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_NE(logText().find("failed to get user information (user=dr.tanaka)"), std::string::npos);
    EXPECT_NE(logText().find("(HTTP 500)"), std::string::npos);
}

TEST_F(UserIniFileLoaderTest, AFailedSharedRequestIsReportedAndKeepsTheUsersSettings)
{
    server.replies = {{kUserRequest, "[VIEW]\ncolor=user\n"}};
    UserIniFileLoader loader(&logger, &server);
    EXPECT_FALSE(loader.load("dr.tanaka", "seg 1"));
    EXPECT_EQ(loader.getValue("VIEW", "color", ""), "user");
    EXPECT_NE(logText().find("failed to get shared user information (user=dr.tanaka)"), std::string::npos);
}

TEST_F(UserIniFileLoaderTest, WithoutARequesterNothingLoads)
{
    UserIniFileLoader loader(&logger, nullptr);
    EXPECT_FALSE(loader.load("dr.tanaka", nullptr));
    EXPECT_NE(logText().find("failed to get user information (user=dr.tanaka)"), std::string::npos);
}

} // namespace
