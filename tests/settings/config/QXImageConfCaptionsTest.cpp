// The captions of the commands in the lists of the settings pages.

#include "MenuToMeasureTestSupport.h"

#include "image/LUTDataList.h"
#include "settings/config/CommandCaptions.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace mtm {
namespace {

// Switches the message language for the life of the object.
class Language {
public:
    explicit Language(const char* code) : previousIndex(static_cast<int>(util::getLanguageIndex()))
    {
        util::setLanguageIndex(util::languageIndexOfCode(code));
        util::initMessageTable(code);
        LUTDataList::initChannelNames();
    }
    ~Language()
    {
        util::setLanguageIndex(previousIndex);
        util::initMessageTable(util::getLanguageCode());
        LUTDataList::initChannelNames();
    }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

private:
    int previousIndex;
};

// An application that disables the commands of its set.
class DisablingApp : public IAppContext {
public:
    explicit DisablingApp(std::set<int> ids) : disabled(std::move(ids)) { util::setAppContext(this); }
    ~DisablingApp() override { util::setAppContext(nullptr); }
    bool isCommandDisabled(int commandId, int context) override
    {
        contexts.insert(context);
        return disabled.count(commandId) > 0;
    }
    std::set<int> disabled;
    std::set<int> contexts;
};

std::string captionOf(const QXImageConf& conf, int id)
{
    std::string text = "<unchanged>";
    EXPECT_TRUE(conf.getCommandText(text, id)) << id;
    return text;
}

TEST(QXImageConfCaptions, ListCaptionsInEnglishAndJapanese)
{
    struct Case {
        int id;
        const char* english;
        const char* japanese;
    };
    QXImageConf conf;
    loadText(conf, "[ANNOTATION]\nFIXEDTEXT:1=abc\nFIXEDTEXT:20=z\n[MACRO]\nLABEL:1=abc\n");
    conf.colorMaps = std::make_unique<LUTDataList>();
    conf.colorMaps->addBuiltIn(false);
    const Case cases[] = {
        // No external programs.
        {32863, "(none)", "未割り当て"},
        {32882, "(none)", "未割り当て"},
        // Fixed texts, the empty one too.
        {33154, "[abc]", "「abc」"},
        {33155, "[]", "「」"},
        {33173, "[z]", "「z」"},
        // Colour maps: the groups from their first id, the reversed group,
        // entries past the list.
        {32977, "1 RAINBOW", "1 RAINBOW"},
        {33189, "2 PET", "2 PET"},
        {35052, "Unregistered", "未登録"},
        {35023, "1 RAINBOW", "1 RAINBOW"},
        {35022, "2 PET", "2 PET"},
        {35015, "Unregistered", "未登録"},
        {32986, "Monochromatic - blue", "単色 - 青"},
        {35054, "Monochromatic - green", "単色 - 緑"},
        {33201, "Monochromatic - red", "単色 - 赤"},
        // The gaps of the colour-map groups fall to the string table.
        {32989, "Grayscale", "グレースケール"},
        {33643, "Grayscale", "グレースケール"},
        {32987, "", ""},
        // 3-D links without a list, saved profile files without files.
        {34177, "Unassigned", "未割り当て"},
        {34220, "", ""},
        // Macros: the label, the numbered caption, beyond the 99 macros.
        {33400, "abc", "abc"},
        {33401, "Command 2", "コマンド2"},
        {33498, "Command 99", "コマンド99"},
        {33499, "", ""},
        // String-table entries: the prompt before the line break, a whole
        // entry without one, none.
        {34888, "Zoom in", "拡大"},
        {34894, "Real size", "実寸表示"},
        {32768, "", ""},
    };
    for (const Case& c : cases) {
        {
            Language english("en");
            EXPECT_EQ(captionOf(conf, c.id), c.english) << c.id;
        }
        Language japanese("ja");
        EXPECT_EQ(captionOf(conf, c.id), c.japanese) << c.id;
    }
}

TEST(QXImageConfCaptions, WithoutAColourMapListTheEntriesAreUnregistered)
{
    Language english("en");
    QXImageConf conf;
    loadText(conf, "");
    EXPECT_EQ(captionOf(conf, 35023), "Unregistered");
    EXPECT_EQ(captionOf(conf, 33632), "Unregistered");
}

TEST(QXImageConfCaptions, TheLinkLabelsComeFromTheirRegisteredReader)
{
    Language english("en");
    QXImageConf conf;
    loadText(conf, "");
    CommandCaptions::setLinkLabels([](const QXImageConf&, int index) { return "link " + std::to_string(index); });
    EXPECT_EQ(captionOf(conf, 34177), "link 0");
    EXPECT_EQ(captionOf(conf, 34216), "link 39");
    CommandCaptions::setLinkLabels({});
    EXPECT_EQ(captionOf(conf, 34216), "Unassigned");
}

TEST(QXImageConfCaptions, ADisabledCommandLeavesTheCallersText)
{
    Language english("en");
    QXImageConf conf;
    loadText(conf, "[ANNOTATION]\nFIXEDTEXT:1=abc\n[MACRO]\nLABEL:1=abc\n");
    DisablingApp app({32863, 33154, 33400, 34888});
    for (int id : {32863, 33154, 33400, 34888}) {
        std::string text = "kept";
        EXPECT_FALSE(conf.getCommandText(text, id)) << id;
        EXPECT_EQ(text, "kept") << id;
    }
    EXPECT_EQ(captionOf(conf, 33155), "[]");
    EXPECT_EQ(app.contexts, std::set<int>{0});
}

TEST(QXImageConfCaptions, TheStringTableEntryHoldsPromptAndToolTip)
{
    Language english("en");
    const std::optional<std::string> entry = CommandCaptions::stringEntry(34888);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, "Zoom in\nZoom in");
    EXPECT_FALSE(CommandCaptions::stringEntry(32768));
    EXPECT_FALSE(CommandCaptions::stringEntry(0));
}

} // namespace
} // namespace mtm
