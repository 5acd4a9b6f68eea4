#include "util/Language.h"

#include "TempDir.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/ResourceLibrary.h"
#include "util/SystemUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace {

class LanguageTest : public TempDirTest {
protected:
    void TearDown() override
    {
        for (int id : refreshers)
            util::removeMessageRefresher(id);
        util::selectMessageTable("ja");
    }
    std::vector<int> refreshers;
};

TEST_F(LanguageTest, SelectingATableSetsTheIndexAndRunsTheRefreshersInOrder)
{
    std::vector<std::string> seen;
    refreshers.push_back(util::addMessageRefresher([&] { seen.push_back("a:" + util::getMessage(2)); }));
    refreshers.push_back(util::addMessageRefresher([&] { seen.push_back("b:" + util::getLanguageCode()); }));

    util::selectMessageTable("mm");
    EXPECT_EQ(util::getLanguageIndex(), 3u);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Patient ID", "b:mm"}));

    util::removeMessageRefresher(refreshers.front());
    seen.clear();
    util::selectMessageTable("EN");  // not a code: Japanese, index 0
    EXPECT_EQ(util::getLanguageIndex(), 0u);
    EXPECT_EQ(util::getMessage(2), "患者ID");
    EXPECT_EQ(seen, (std::vector<std::string>{"b:ja"}));
}

TEST_F(LanguageTest, CodePagesNameTwoLanguages)
{
    EXPECT_EQ(util::languageFromCodePage(932), "ja");
    EXPECT_EQ(util::languageFromCodePage(1252), "en");
    EXPECT_EQ(util::languageFromCodePage(874), "");
    EXPECT_EQ(util::languageFromCodePage(0), "");
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(LanguageTest, TheUserLocaleGivesTheCodePage)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int codePage;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", 932},
        {nullptr, nullptr, "ja", 932},
        {nullptr, nullptr, "en_US.UTF-8", 1252},
        {nullptr, nullptr, "de_DE@euro", 1252},
        {nullptr, nullptr, "th_TH.UTF-8", 874},
        {nullptr, nullptr, "C.UTF-8", 1252},
        {nullptr, nullptr, nullptr, 1252},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", 932},
        {"th_TH", "ja_JP.UTF-8", "en_US.UTF-8", 874},
        {"", "", "ja_JP.UTF-8", 932},
    };
    for (const auto& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(util::codePageOfLocale(util::userLocaleName()), c.codePage)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(LanguageTest, NumbersStayInTheCLocale)
{
    ScopedEnv all("LC_ALL", nullptr), lang("LANG", "C.UTF-8");
    EXPECT_EQ(util::setUserLocale(), 1252);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::setlocale(LC_ALL, "C");
}

TEST_F(LanguageTest, CommandLinesSplitAtBlanksOutsideQuotes)
{
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"/File a /PathKey k", {"/File", "a", "/PathKey", "k"}},
        {"a  b", {"a", "", "b"}},
        {" a", {"", "a"}},
        {"a ", {"a"}},
        {"\"x y\" z", {"x y", "z"}},
        {"\"\"", {"\"\""}},
        {"a\"b c\"d", {"a\"b c\"d"}},
        {"画像 フォルダ", {"画像", "フォルダ"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"stale"};
        util::splitCommandLine(args, c.text);
        EXPECT_EQ(args, c.args) << c.text;
    }
    std::vector<std::string> args{"stale"};
    util::splitCommandLine(args, nullptr);
    EXPECT_TRUE(args.empty());
}

TEST_F(LanguageTest, ALanguageSwitchAloneIsRecognised)
{
    EXPECT_TRUE(util::isLanguageSwitchOnly("/VLOCALE|en"));
    EXPECT_FALSE(util::isLanguageSwitchOnly(" /VLOCALE|en"));
    EXPECT_FALSE(util::isLanguageSwitchOnly("/VLOCALE|en,LOCALE|id"));
    EXPECT_FALSE(util::isLanguageSwitchOnly("/VLOCALE|"));
    EXPECT_FALSE(util::isLanguageSwitchOnly("/VLOCALE|en /File x"));
    EXPECT_FALSE(util::isLanguageSwitchOnly("/VLANG|en"));
    EXPECT_FALSE(util::isLanguageSwitchOnly(nullptr));
}

TEST_F(LanguageTest, ResourceDataLiesUnderTheLanguageFolder)
{
    std::string path;
    util::getResourceLibraryPath(path, "QXImageConfig", "mm", "/opt/qx");
    EXPECT_EQ(path, "/opt/qx/lang/mm/QXImageConfig.res");
    util::getResourceLibraryPath(path, "QXImageConfig", "en");
    EXPECT_EQ(path, util::getModuleFolder() + "lang/en/QXImageConfig.res");
}

TEST_F(LanguageTest, ResourceDataLoadsItsTexts)
{
    tmp.write("lang/en/QXImageConfig.res",
              "\xEF\xBB\xBF# English resources\r\nmenu.32771=&Open\\tCtrl+O\r\n\r\ndialog.131.c1001=Line 1\\nLine 2\n"
              "string.7=a\\\\b=c\n");
    auto library = util::getResource("QXImageConfig", "en", tmp.path().string());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->size(), 3u);
    EXPECT_EQ(library->text("menu.32771"), "&Open\tCtrl+O");
    EXPECT_EQ(library->text("dialog.131.c1001"), "Line 1\nLine 2");
    EXPECT_EQ(library->text("string.7"), "a\\b=c");
    EXPECT_EQ(library->text("string.8"), std::nullopt);
}

TEST_F(LanguageTest, BadResourceDataDoesNotLoad)
{
    const char* bodies[] = {"no equals sign\n", "=no key\n", "k=bad escape \\q\n", "k=\xff\xfe\n", "k=ends in \\"};
    for (const char* body : bodies) {
        auto path = tmp.write("bad.res", body);
        EXPECT_FALSE(ResourceLibrary::load(path.string())) << body;
    }
    EXPECT_FALSE(ResourceLibrary::load((tmp / "missing.res").string()));
    EXPECT_FALSE(ResourceLibrary::load(tmp.path().string()));  // a folder
    // Codes that are not available are never looked up.
    tmp.write("lang/EN/QXImageConfig.res", "k=v\n");
    EXPECT_FALSE(util::getResource("QXImageConfig", "EN", tmp.path().string()));
}

TEST_F(LanguageTest, AMissingResourceFolderReturnsToJapanese)
{
    Logger logger(Logger::kDebug, (tmp / "log").c_str(), "QXImage", 0);
    auto library = util::applyLanguage("en", "QXImageConfig", &logger, tmp.path().string());
    EXPECT_FALSE(library);
    EXPECT_EQ(util::getLanguageIndex(), 0u);
    EXPECT_EQ(util::getMessage(2), "患者ID");
    EXPECT_NE(TempDir::read(logger.dayFilePath(Logger::today())).find("Resource handle error"), std::string::npos);
}

TEST_F(LanguageTest, AvailableResourceDataKeepsTheLanguage)
{
    tmp.write("lang/mm/QXImageConfig.res", "string.1=*\n");
    auto library = util::applyLanguage("mm", "QXImageConfig", nullptr, tmp.path().string());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->path(), (tmp / "lang/mm/QXImageConfig.res").string());
    EXPECT_EQ(util::getLanguageIndex(), 3u);
    EXPECT_EQ(util::getMessage(2), "Patient ID");
}

TEST_F(LanguageTest, JapaneseAndDefaultNeedNoResourceData)
{
    for (const char* code : {"ja", "default", "auto"}) {
        EXPECT_FALSE(util::applyLanguage(code, "QXImageConfig", nullptr, tmp.path().string()));
        EXPECT_EQ(util::getLanguageIndex(), 0u);
        EXPECT_EQ(util::getMessage(2), "患者ID");
    }
}

} // namespace
