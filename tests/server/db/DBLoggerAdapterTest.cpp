#include "server/db/DBLogger.h"

#include "TempDir.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

TEST(DBLoggerAdapter, WritesThroughTheApplicationLog)
{
    TempDir tmp;
    Logger log(Logger::kMessage, tmp.path().string().c_str(), "QXTest", 30);
    DBLoggerAdapter adapter(&log);
    EXPECT_EQ(adapter.outputLevel(), Logger::kMessage);
    adapter.write(Logger::kError, "DB connection error: x", "DBManager::open");
    adapter.write(Logger::kDebug, "below the level", "");
    std::string text = TempDir::read(log.dayFilePath(Logger::today()));
    EXPECT_NE(text.find("DB connection error: x"), std::string::npos);
    EXPECT_EQ(text.find("below the level"), std::string::npos);

    DBLoggerAdapter none(nullptr);
    none.write(Logger::kError, "nothing", "");
    EXPECT_GT(none.outputLevel(), Logger::kError);
}
