#include "ui/base/CommandTable.h"
#include "ui/base/CommandTexts.h"

#include "util/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the Japanese tables after a test that switched language.
struct LanguageGuard {
    ~LanguageGuard()
    {
        util::setLanguageIndex(0);
        util::initMessageTable("ja");
    }
};

} // namespace

TEST(CommandTexts, GroupTextsAndCaptionsComeFromTheProgramsTable)
{
    struct Case {
        int id;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {CommandTable::getGroupTextId(0), "ファイル", "File"},
        {CommandTable::getGroupTextId(8), "表示", "View"},
        {CommandTable::getGroupTextId(15), "ページング", "Paging"},
        // A caption with the shortcut a menu shows after the tab.
        {34271, "キー画像貼り付け\tCtrl+D", "Paste key image\tCtrl+D"},
        {33151, "ファイルを開く(&O)", "Open file(&O)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommandTexts::text(c.id, false), c.japanese);
        EXPECT_EQ(CommandTexts::text(c.id, true), c.english);
    }
    EXPECT_EQ(CommandTexts::text(0, false), "");
    EXPECT_EQ(CommandTexts::text(99999, false), "");
}

TEST(CommandTexts, EveryGroupThatHasATextIdHasItsText)
{
    for (int g = 0; g < CommandTable::getGroupCount(); ++g) {
        const int id = CommandTable::getGroupTextId(g);
        SCOPED_TRACE(g);
        if (id != 0) {
            EXPECT_FALSE(CommandTexts::text(id, false).empty());
        }
    }
}

TEST(CommandTexts, TheLanguageChoosesTheText)
{
    LanguageGuard guard;
    util::setLanguageIndex(1);
    EXPECT_EQ(CommandTexts::text(CommandTable::getGroupTextId(0)), "File");
    EXPECT_EQ(CommandTexts::text(33151), "Open file(&O)");
    util::setLanguageIndex(0);
    EXPECT_EQ(CommandTexts::text(CommandTable::getGroupTextId(0)), "ファイル");
}

TEST(CommandTexts, EveryCaptionBelongsToACommandOrAGroup)
{
    std::string_view text = CommandTexts::tableText();
    int rows = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        ++rows;
        const int id = std::stoi(std::string(line.substr(0, line.find('\t'))));
        bool isGroup = false;
        for (int g = 0; g < CommandTable::getGroupCount(); ++g)
            isGroup = isGroup || CommandTable::getGroupTextId(g) == id;
        // 32779 ("add to stack") is a command of the sub-windows only.
        EXPECT_TRUE(isGroup || id == 32779 || CommandTable::findById(id) != nullptr) << line;
        EXPECT_FALSE(CommandTexts::text(id, true).empty()) << line;
    }
    EXPECT_GT(rows, 0);
}
