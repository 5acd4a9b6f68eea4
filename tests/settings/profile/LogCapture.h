#pragma once

// Collects what the settings layer logs while a test step runs.

#include "TempDir.h"
#include "settings/IniFile.h"
#include "util/Logger.h"

#include <filesystem>
#include <functional>
#include <string>

// Runs step with a logger of the settings layer writing into folder; returns
// every line written.
inline std::string loggedBy(const std::filesystem::path& folder, const std::function<void()>& step)
{
    {
        Logger logger(Logger::kDebug, folder.c_str(), "capture", 0);
        IniFile::setLogger(&logger);
        step();
        IniFile::setLogger(nullptr);
    }
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        log += TempDir::read(entry.path());
    return log;
}
