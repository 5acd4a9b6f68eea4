#include "util/Language.h"

#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/ResourceLibrary.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"

#include <clocale>
#include <cstdlib>
#include <utility>

namespace util {
namespace {

struct Refresher {
    int id;
    std::function<void()> refresh;
};

// Changed on the main thread during start-up only.
std::vector<Refresher>& refreshers()
{
    static std::vector<Refresher> list{{0, &FileUtil::reloadMessages}};
    return list;
}

int nextRefresherId = 1;

constexpr std::string_view kLanguageSwitch = "/VLOCALE|";

// An argument ends: a quoted argument longer than two bytes loses its quotes.
void appendArgument(std::vector<std::string>& args, std::string& current)
{
    if (current.size() > 2 && current.front() == '"' && current.back() == '"')
        current = current.substr(1, current.size() - 2);
    args.push_back(std::move(current));
    current.clear();
}

} // namespace

int addMessageRefresher(std::function<void()> refresher)
{
    int id = nextRefresherId++;
    refreshers().push_back({id, std::move(refresher)});
    return id;
}

void removeMessageRefresher(int id)
{
    if (id == 0)
        return;
    std::erase_if(refreshers(), [id](const Refresher& r) { return r.id == id; });
}

void selectMessageTable(const std::string& code)
{
    fillMessageTable(code);
    setLanguageIndex(languageIndexOfCode(code));
    // A refresher may add or remove others: walk a copy.
    std::vector<Refresher> list = refreshers();
    for (const Refresher& r : list)
        if (r.refresh)
            r.refresh();
}

std::string languageFromCodePage(int codePage)
{
    if (codePage == 932)
        return "ja";
    if (codePage == 1252)
        return "en";
    return {};
}

std::string userLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

int codePageOfLocale(std::string_view localeName)
{
    // "ll_CC.codeset@modifier": the language is the part before "_", "." or "@".
    std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    if (language == "ja")
        return 932;
    if (language == "th")
        return 874;
    return 1252;
}

int setUserLocale()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    return codePageOfLocale(userLocaleName());
}

void splitCommandLine(std::vector<std::string>& args, const char* text)
{
    args.clear();
    if (!text)
        return;
    std::string_view line = text;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A multibyte character is copied whole, whatever the quotes.
            std::size_t n = charLength(line, i);
            current.append(line, i, n);
            i += n;
            continue;
        }
        ++i;
        if (quoted) {
            current += c;
            if (c == '"')
                quoted = false;
        } else if (c == ' ') {
            appendArgument(args, current);
        } else {
            current += c;
            if (c == '"')
                quoted = true;
        }
    }
    if (!current.empty())
        appendArgument(args, current);
}

bool isLanguageSwitchOnly(const char* text)
{
    std::vector<std::string> args;
    splitCommandLine(args, text);
    if (args.size() != 1 || !args[0].starts_with(kLanguageSwitch))
        return false;
    return splitString(std::string_view(args[0]).substr(kLanguageSwitch.size()), ",").size() == 1;
}

void getResourceLibraryPath(std::string& result, const std::string& program, const std::string& code,
                            std::string_view folder)
{
    result = folder.empty() ? getModuleFolder() : FileUtil::addBackslash(folder);
    result += "lang/";
    result += code;
    result += '/';
    result += program;
    result += ".res";
}

std::unique_ptr<ResourceLibrary> getResource(const std::string& program, const std::string& code,
                                             std::string_view folder)
{
    if (!getAvailableLang(code))
        return nullptr;
    std::string path;
    getResourceLibraryPath(path, program, code, folder);
    return ResourceLibrary::load(path);
}

std::unique_ptr<ResourceLibrary> applyLanguage(const std::string& code, const std::string& program,
                                               Logger* logger, std::string_view folder)
{
    selectMessageTable(code);
    if (getLanguageIndex() == 0)
        return nullptr;
    std::unique_ptr<ResourceLibrary> library = getResource(program, code, folder);
    if (!library) {
        if (logger)
            logger->write(Logger::kError, "Resource handle error");
        selectMessageTable("ja");
    }
    return library;
}

} // namespace util
