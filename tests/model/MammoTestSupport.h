#pragma once

// The mammography settings of the record tests: view positions, modifiers
// and the class lists of the profile tests' common settings file.

#include "TestSource.h"

#include "settings/IniFileManager.h"
#include "settings/profile/MammoParam.h"

#include <fstream>
#include <sstream>
#include <string>

inline void loadTestMammoSettings()
{
    std::ifstream in(std::string(testSourceDir()) + "/tests/settings/profile/data/MammoCommon.ini");
    std::stringstream text;
    text << in.rdbuf();
    IniFileManager ini;
    const std::string s = text.str();
    ini.parseText(s.data(), int(s.size()));
    MammoParam::loadSettings(ini);
}
