#include "settings/config/QXImageConf.h"

#include "TempDir.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The settings object reaches the running application object itself.
class QXImageConfAppTest : public TempDirTest {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        tmp.write("prog/QXLocal.ini", "[THREAD]\nTHREADCOUNT=3\n");
        app = std::make_unique<QXApp>(1, 1);  // the standalone media viewer: no requester
        app->setProgramFolder((tmp / "prog").string());
        ASSERT_TRUE(app->InitInstance());
        QXApp::setInstance(app.get());
    }
    void TearDown() override { QXApp::setInstance(nullptr); }

    std::unique_ptr<QXApp> app;
};

TEST_F(QXImageConfAppTest, ALevelThreeHandOverWithoutTheStoreMakesLoadFalse)
{
    app->getLoginInfo()->level = 3;
    QXImageConf conf;
    EXPECT_FALSE(conf.load());
    EXPECT_EQ(conf.getIniFile(), nullptr);
}

TEST_F(QXImageConfAppTest, ALevelZeroHandOverUsesTheWorkFolder)
{
    app->getLoginInfo()->level = 0;
    QXImageConf conf;
    ASSERT_TRUE(conf.load());
    EXPECT_EQ(conf.threadCount, 3);  // read from the start-up ini
    conf.getIniFile()->setValue("T", "K", "1");
    EXPECT_TRUE(conf.save(""));
    const std::filesystem::path saved = app->getWorkFolder("") + "QXUser.ini";
    EXPECT_NE(TempDir::read(saved).find("K=1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "prog/QXUser.ini"));
}

} // namespace
