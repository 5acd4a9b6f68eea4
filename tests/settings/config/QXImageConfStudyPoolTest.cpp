// The study marks, the history list's colouring rules, the key-object and
// presentation-state fonts, and command names through a save and reload of
// the pop-up menus and macros.

#include "MenuToMeasureTestSupport.h"

#include "model/StudyColorCondition.h"
#include "model/StudyColorConditionList.h"
#include "model/studylist/StudyPool.h"
#include "settings/config/SettingsIo.h"
#include "ui/base/UserPopup.h"

#include <QFont>

#include <gtest/gtest.h>

namespace mtm {
namespace {

std::vector<std::string> markNames(const StudyPool& pool)
{
    std::vector<std::string> names;
    for (const StudyPool::MarkKind& kind : pool.markKinds())
        names.push_back(kind.name);
    return names;
}

TEST(QXImageConfStudyPool, MarksFromTheDefaultTextOrTheirOwnKeys)
{
    QXImageConf conf;
    conf.localizedDefaults[1826] = "A/B//C";
    loadText(conf, "");
    ASSERT_NE(conf.studyPool, nullptr);
    EXPECT_EQ(markNames(*conf.studyPool), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(conf.studyPool->markKinds()[0].colour, makeColorRef(255, 255, 255));

    // Own marks: blank ones skipped, a missing colour white; the pool object
    // stays across loads.
    const StudyPool* pool = conf.studyPool.get();
    loadText(conf, "[STUDYMARKS]\nDEFAULT=false\nMARK:1=acute\nCOLOR1=255,0,0\nMARK:2=  \nCOLOR2=1,2,3\n"
                   "MARK:20=last\n");
    EXPECT_EQ(conf.studyPool.get(), pool);
    EXPECT_EQ(markNames(*conf.studyPool), (std::vector<std::string>{"acute", "last"}));
    EXPECT_EQ(conf.studyPool->markKinds()[0].colour, makeColorRef(255, 0, 0));
    EXPECT_EQ(conf.studyPool->markKinds()[1].colour, makeColorRef(255, 255, 255));

    // The localized text missing: the built-in marks.
    QXImageConf plain;
    loadText(plain, "");
    EXPECT_EQ(plain.studyPool->markKinds().size(), 11u);
}

TEST(QXImageConfStudyColors, RulesAreMadeAnewAndSavedBack)
{
    QXImageConf conf;
    loadText(conf, "[HISTORYCOLOR:1]\nStudyDateTerm=3\nBACK=10,20,30\n[HISTORYCOLOR:12]\nTEXT=1,2,3\n"
                   "[HISTORYCOLOR:13]\nBACK=9,9,9\n");
    ASSERT_NE(conf.studyColorConditions, nullptr);
    const StudyColorConditionList* first = conf.studyColorConditions.get();
    ASSERT_EQ(first->size(), 12u);
    EXPECT_EQ(first->at(0)->dateTermDays, 3);
    EXPECT_TRUE(first->at(0)->hasBackColor);
    EXPECT_EQ(first->at(0)->backColor, makeColorRef(10, 20, 30));
    EXPECT_TRUE(first->at(11)->hasTextColor);

    IniFileManager* saved = saveFresh(conf);
    EXPECT_EQ(valueOf(*saved, "HISTORYCOLOR:1", "BACK"), "10,20,30");
    EXPECT_EQ(valueOf(*saved, "HISTORYCOLOR:12", "TEXT"), "1,2,3");
    // Only twelve rules; the list's own colours belong to the history list.
    EXPECT_EQ(valueOf(*saved, "HISTORYCOLOR:13", "BACK"), "<missing>");
    EXPECT_TRUE(keysOf(*saved, "SEARCH").empty());

    loadText(conf, "");
    ASSERT_NE(conf.studyColorConditions, nullptr);
    EXPECT_FALSE(conf.studyColorConditions->at(0)->hasBackColor);
}

struct FontCase {
    const char* section;
    const char* key;
    std::unique_ptr<QFont> QXImageConf::*member;
    int defaultPoints; // tenths of a point
};

const FontCase kFonts[] = {
    {"KEYOBJECT", "CONCEPTCODE_FONT", &QXImageConf::keyObjectConceptCodeFont, 80},
    {"KEYOBJECT", "PERSONSNAME_FONT", &QXImageConf::keyObjectPersonsNameFont, 80},
    {"KEYOBJECT", "DESCRIPTION_FONT", &QXImageConf::keyObjectDescriptionFont, 100},
    {"GSPS", "FONT", &QXImageConf::gspsFont, 100},
};

TEST(QXImageConfKeyObjectFonts, DefaultsValuesAndBadTexts)
{
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        QXImageConf conf;
        loadText(conf, "");
        const QFont* font = (conf.*c.member).get();
        ASSERT_NE(font, nullptr);
        EXPECT_DOUBLE_EQ(font->pointSizeF(), c.defaultPoints / 10.0);
        EXPECT_TRUE(font->bold());

        // Height and face, bold only from 700, italic; never saved.
        loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=150,400,1,0,0,Serif\n");
        font = (conf.*c.member).get();
        EXPECT_DOUBLE_EQ(font->pointSizeF(), 15.0);
        EXPECT_FALSE(font->bold());
        EXPECT_TRUE(font->italic());
        EXPECT_EQ(font->family(), "Serif");
        EXPECT_EQ(valueOf(*saveFresh(conf), c.section, c.key), "<missing>");

        // A text that does not parse: the default with one warning.
        auto ini = std::make_unique<IniFileManager>();
        const std::string bad = std::string("[") + c.section + "]\n" + c.key + "=12,x\n";
        ini->parseText(bad.data(), static_cast<int>(bad.size()));
        SettingsIo io(ini.get());
        std::vector<std::string> lines;
        io.setLogSink([&](int, const std::string& line) {
            if (line.find(c.section) != std::string::npos && line.find(c.key) != std::string::npos)
                lines.push_back(line);
        });
        conf.loadKeyObjectFonts(io);
        EXPECT_DOUBLE_EQ((conf.*c.member)->pointSizeF(), c.defaultPoints / 10.0);
        EXPECT_EQ(lines.size(), 1u);
    }
}

// Command names with blanks and digits, and one a prefix of another, keep
// their commands through a save and a reload.
TEST(QXImageConfPopups, CommandNamesSurviveASaveAndReload)
{
    const std::string list = "COMPUTEDDWI PRESET1,COMPUTEDDWI PRESET,-,COMPUTEDDWI PRESET6";
    const std::vector<int> ids{35319, 35374, -1, 35324};
    QXImageConf conf;
    loadText(conf, "[POPUP]\nITEM=" + list + "\n[MACRO]\nCOMMAND:1=" + list + "\nCOMMAND:99=COMPUTEDDWI PRESET2\n");
    const auto check = [&](const QXImageConf& c) {
        std::vector<int> popup = c.userPopups[0]->getCommands();
        ASSERT_EQ(popup.size(), 4u);
        EXPECT_EQ(popup[0], ids[0]);
        EXPECT_EQ(popup[1], ids[1]);
        EXPECT_EQ(popup[3], ids[3]);
        std::vector<int> macro = c.macros[0].commands;
        ASSERT_GE(macro.size(), 2u);
        EXPECT_EQ(macro[0], ids[0]);
        EXPECT_EQ(macro[1], ids[1]);
        EXPECT_EQ(macro.back(), ids[3]);
        EXPECT_EQ(c.macros[98].commands, (std::vector<int>{35320}));
    };
    check(conf);
    IniFileManager* saved = saveFresh(conf);
    EXPECT_EQ(valueOf(*saved, "POPUP", "ITEM"), list);
    EXPECT_EQ(valueOf(*saved, "MACRO", "COMMAND:99"), "COMPUTEDDWI PRESET2");
    const std::string text = saved->toText();
    QXImageConf again;
    loadText(again, text);
    check(again);
}

} // namespace
} // namespace mtm
