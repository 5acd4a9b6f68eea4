#pragma once

// The start-up choice of the language. The first source that names an
// available language wins: [MULTI LANGUAGE] LOCALE of the start-up settings,
// then of the common settings (each unless its USE is "false"), then the last
// "LOCALE|<code>" item of the "/V" arguments of the command line; else "ja".
// "auto" stands for the language of the user's code page.

#include <string>
#include <vector>

class IniFile;

namespace util {

// startup and common may be null; codePage is the code page of the user's
// locale (util::setUserLocale).
void chooseLanguage(std::string& result, const std::vector<std::string>& args, const IniFile* startup,
                    const IniFile* common, int codePage);

} // namespace util
