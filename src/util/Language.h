#pragma once

// The language of the program, chosen once at start-up: the switch of the
// active message table with the refreshers of cached texts, the user's locale,
// the command-line splitting that the choice uses, and the per-language
// resource data beside the program. The choice from the settings files and
// the command line is util::chooseLanguage (settings/LanguageChoice.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Logger;
class ResourceLibrary;

namespace util {

// Code that keeps message texts in globals registers a refresher that
// re-reads them; every table switch calls the refreshers in the order they
// were added (FileUtil::reloadMessages is always the first). The result
// identifies the registration for removeMessageRefresher.
int addMessageRefresher(std::function<void()> refresher);
void removeMessageRefresher(int id);

// Sets the language index and the active table from the code by the code
// rules of the message texts, then calls every refresher.
void selectMessageTable(const std::string& code);

// "ja" for 932, "en" for 1252, empty for any other code page.
std::string languageFromCodePage(int codePage);

// The user's locale for messages: LC_ALL, else LC_MESSAGES, else LANG (the
// first one set and not empty), else "C".
std::string userLocaleName();
// The legacy code page of a locale name's language: 932 for Japanese, 874 for
// Thai, 1252 for every other language and for "C" and "POSIX".
int codePageOfLocale(std::string_view localeName);
// Takes the user's locale for everything but numbers, which stay in the "C"
// locale; the result is the code page of the user's locale for messages.
int setUserLocale();

// Empties args, then cuts the command-line text into arguments at blanks
// outside double quotes. Two blanks in a row give an empty argument; an
// argument longer than two bytes that is wrapped in quotes loses them. A null
// text gives no argument.
void splitCommandLine(std::vector<std::string>& args, const char* text);
// True when the command line is one argument "/VLOCALE|<code>" naming one code.
bool isLanguageSwitchOnly(const char* text);

// "<folder>lang/<code>/<program>.res"; the folder is the program's own
// (with its trailing "/") unless one is given.
void getResourceLibraryPath(std::string& result, const std::string& program, const std::string& code,
                            std::string_view folder = {});
// The resource data of the language and program, or null when the code is
// not available or the data does not load. The caller keeps it for the life
// of the process.
std::unique_ptr<ResourceLibrary> getResource(const std::string& program, const std::string& code,
                                             std::string_view folder = {});

// The start-up switch to a chosen language: selects its table and, for a
// language other than Japanese, loads its resource data for program. When that
// fails, "Resource handle error" goes to the log and the program returns to
// Japanese with its own resources (the result is then null).
std::unique_ptr<ResourceLibrary> applyLanguage(const std::string& code, const std::string& program,
                                               Logger* logger, std::string_view folder = {});

} // namespace util
