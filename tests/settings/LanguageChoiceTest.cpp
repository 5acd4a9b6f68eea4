#include "settings/LanguageChoice.h"

#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A settings file with [MULTI LANGUAGE] USE and LOCALE where given.
struct LanguageIni {
    LanguageIni(std::optional<std::string> use, std::optional<std::string> locale)
    {
        if (use)
            ini.setValue("MULTI LANGUAGE", "USE", *use);
        if (locale)
            ini.setValue("MULTI LANGUAGE", "LOCALE", *locale);
    }
    IniFileManager ini;
};

constexpr std::nullopt_t none = std::nullopt;

TEST(LanguageChoice, SettingsFilesComeBeforeTheCommandLine)
{
    struct Case {
        std::optional<std::string> startupUse, startupLocale, commonUse, commonLocale;
        std::vector<std::string> args;
        int codePage;
        const char* expected;
    };
    const Case cases[] = {
        {none, "en", none, "id", {"/VLOCALE|th"}, 932, "en"},
        {none, none, none, "id", {"/VLOCALE|th"}, 932, "id"},
        {none, none, none, none, {"/VLOCALE|th"}, 932, "th"},
        {none, none, none, none, {}, 1252, "ja"},
        // USE "false" skips that file only; anything else leaves it on.
        {"false", "en", none, "id", {}, 932, "id"},
        {"FALSE", "en", none, "id", {}, 932, "en"},
        {"false", "en", "false", "id", {"/VLOCALE|mm"}, 932, "mm"},
        // Unknown codes are dropped.
        {none, "EN", none, "fr", {"/VLOCALE|xx"}, 932, "ja"},
        {none, "", none, "", {"/VLOCALE|"}, 932, "ja"},
        {none, "default", none, "en", {}, 932, "default"},
        // "auto": the language of the code page; without one the next source.
        {none, "auto", none, "id", {}, 1252, "en"},
        {none, "auto", none, "id", {}, 932, "ja"},
        {none, "auto", none, "id", {}, 874, "id"},
        {none, "auto", none, "auto", {"/VLOCALE|mm"}, 874, "mm"},
        {none, none, none, none, {"/VLOCALE|auto"}, 1252, "en"},
        {none, none, none, none, {"/VLOCALE|auto"}, 874, "ja"},
        // The command line: the last accepted LOCALE item of all "/V" arguments.
        {none, none, none, none, {"/VLOCALE|en,LOCALE|id"}, 932, "id"},
        {none, none, none, none, {"/VLOCALE|en,LOCALE|xx"}, 932, "en"},
        {none, none, none, none, {"/VLOCALE|en", "/File", "x", "/VX|1,LOCALE|th"}, 932, "th"},
        {none, none, none, none, {"/VLOCALEX|en", "LOCALE|id", "/vLOCALE|id"}, 932, "ja"},
        {none, none, none, none, {"/VLOCALE|th|x"}, 932, "ja"},
    };
    for (const auto& c : cases) {
        LanguageIni startup(c.startupUse, c.startupLocale), common(c.commonUse, c.commonLocale);
        std::string result = "stale";
        util::chooseLanguage(result, c.args, &startup.ini, &common.ini, c.codePage);
        EXPECT_EQ(result, c.expected) << startup.ini.toText() << "--\n" << common.ini.toText() << "-- "
                                      << (c.args.empty() ? "" : c.args.front()) << " " << c.codePage;
    }
}

TEST(LanguageChoice, MissingSettingsFilesAreSilent)
{
    LanguageIni common(none, "mm");
    std::string result;
    util::chooseLanguage(result, {"/VLOCALE|en"}, nullptr, &common.ini, 932);
    EXPECT_EQ(result, "mm");
    util::chooseLanguage(result, {"/VLOCALE|en"}, nullptr, nullptr, 932);
    EXPECT_EQ(result, "en");
}

} // namespace
