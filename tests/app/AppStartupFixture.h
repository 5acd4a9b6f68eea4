#pragma once

// The application's start-up in this process, with its own program, data
// and runtime folders: the program folder holds the start-up ini, the work
// folder the viewer's and the previous-value ini.

#include "app/QXImageApp.h"
#include "app/base/AppNames.h"
#include "platform/RuntimeFolder.h"

#include "TempDir.h"
#include "HandOverRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class AppStartupTest : public TempDirTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(tmp / "rt");
        std::filesystem::permissions(tmp / "rt", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (tmp / "rt").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        ASSERT_FALSE(util::runtimeFolder().empty());
        std::filesystem::create_directories(tmp / "prog");
        writeIni("");
        work = tmp / "data" / util::workFlavourFolder(1, 1);
    }
    void writeIni(const std::string& extra)
    {
        tmp.write("prog/QXLocal.ini", "[LOG]\nEXIST=true\nLOG_OUTPUT_LEVEL=0\n" + extra);
    }
    void writeRecord(std::uint32_t permissions = 0x30801)
    {
        recordOwner = writeHandOverRecord(tmp / "prog", permissions);
        ASSERT_NE(recordOwner, nullptr);
    }
    std::unique_ptr<QXImageApp> makeApp()
    {
        auto app = std::make_unique<QXImageApp>();
        app->setProgramFolder((tmp / "prog").string());
        return app;
    }
    std::string logText() const
    {
        std::string text;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(work / "log", ec))
            text += TempDir::read(e.path());
        return text;
    }

    std::filesystem::path work;
    std::unique_ptr<QXApp> recordOwner;
};
