#include "settings/LanguageChoice.h"

#include "settings/IniFile.h"
#include "util/Language.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

namespace util {
namespace {

std::string languageOfSettings(const IniFile* ini, int codePage)
{
    if (!ini || !ini->getBool("MULTI LANGUAGE", "USE", true))
        return {};
    std::string code = ini->getString("MULTI LANGUAGE", "LOCALE", "");
    if (code == "auto")
        code = languageFromCodePage(codePage);
    return getAvailableLang(code) ? code : std::string();
}

std::string languageOfCommandLine(const std::vector<std::string>& args, int codePage)
{
    std::string code;
    for (const std::string& arg : args) {
        if (!arg.starts_with("/V"))
            continue;
        for (const std::string& item : splitString(std::string_view(arg).substr(2), ",")) {
            std::size_t bar = item.find('|');
            if (bar == std::string::npos || item.compare(0, bar, "LOCALE") != 0)
                continue;
            std::string value = item.substr(bar + 1);
            if (getAvailableLang(value))
                code = std::move(value);
        }
    }
    if (code == "auto")
        code = languageFromCodePage(codePage);
    return code;
}

} // namespace

void chooseLanguage(std::string& result, const std::vector<std::string>& args, const IniFile* startup,
                    const IniFile* common, int codePage)
{
    result = languageOfSettings(startup, codePage);
    if (result.empty())
        result = languageOfSettings(common, codePage);
    if (result.empty())
        result = languageOfCommandLine(args, codePage);
    if (result.empty())
        result = "ja";
}

} // namespace util
