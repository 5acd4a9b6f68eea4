#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandTable.h"
#include "view/base/GestureCtrl.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/ViewContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The viewer settings make, load and save the key and gesture tables
// through the registered factories; the views find them there.
TEST(SettingsKeyTables, LoadedAndSavedWithTheViewerSettings)
{
    ConfTableFactories::Scope keys(ConfTableId::keyConfig, [] { return std::make_unique<KeyConfigCtrl>(); });
    ConfTableFactories::Scope gestures(ConfTableId::gestures, [] { return std::make_unique<GestureCtrl>(); });
    const std::string text = "[KEYMAP]\nX=ZOOM_IN\n[GESTURE]\nRDR=NEXT_IMAGE\nLU=NO_SUCH_COMMAND\n";
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    QXImageConf conf;
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();

    auto* keyTable = conf.getOwnedTable<KeyConfigCtrl>(ConfTableId::keyConfig);
    auto* gestureTable = conf.getOwnedTable<GestureCtrl>(ConfTableId::gestures);
    ASSERT_NE(keyTable, nullptr);
    ASSERT_NE(gestureTable, nullptr);
    EXPECT_EQ(keyTable->bindingCount(), 1u);
    EXPECT_EQ(gestureTable->findCommand("RDR"), CommandTable::idOf("NEXT_IMAGE"));
    EXPECT_EQ(gestureTable->entries().size(), 1u);

    ViewContext::setConf(&conf);
    EXPECT_EQ(ViewContext::keyConfig(), keyTable);
    EXPECT_EQ(ViewContext::gestures(), gestureTable);
    KeyConfigCtrl own;
    ViewContext::setKeyConfig(&own);
    EXPECT_EQ(ViewContext::keyConfig(), &own);
    ViewContext::setKeyConfig(nullptr);
    ViewContext::setConf(nullptr);

    gestureTable->setCommand("L", CommandTable::idOf("PREV_IMAGE"));
    keyTable->getMapAt(0).setCommand('X', 0, false);
    conf.saveViewerSettings();
    EXPECT_EQ(conf.getIniFile()->getValue("GESTURE", "L", ""), "PREV_IMAGE");
    EXPECT_FALSE(conf.getIniFile()->hasKey("GESTURE", "LU"));
    EXPECT_FALSE(conf.getIniFile()->hasKey("KEYMAP", "X"));
}

TEST(SettingsKeyTables, NoKeyMapSectionGivesTheDefaults)
{
    ConfTableFactories::Scope keys(ConfTableId::keyConfig, [] { return std::make_unique<KeyConfigCtrl>(); });
    QXImageConf conf;
    conf.adoptIniFile(std::make_unique<IniFileManager>());
    conf.loadViewerSettings();
    auto* keyTable = conf.getOwnedTable<KeyConfigCtrl>(ConfTableId::keyConfig);
    ASSERT_NE(keyTable, nullptr);
    EXPECT_EQ(keyTable->bindingCount(), 107u);
}

// A reload works on the same two tables, and what one load and save wrote
// reads and writes back unchanged.
TEST(SettingsKeyTables, AReloadKeepsTheTablesAndTheTextsReachAFixedPoint)
{
    ConfTableFactories::Scope keys(ConfTableId::keyConfig, [] { return std::make_unique<KeyConfigCtrl>(); });
    ConfTableFactories::Scope gestures(ConfTableId::gestures, [] { return std::make_unique<GestureCtrl>(); });
    const std::string text = "[KEYMAP]\nX=ZOOM_IN\n[GESTURE]\nRDR=NEXT_IMAGE\n";
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    QXImageConf conf;
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
    const ConfTable* keyTable = conf.getOwnedTable(ConfTableId::keyConfig);
    const ConfTable* gestureTable = conf.getOwnedTable(ConfTableId::gestures);
    std::string saved[2];
    for (std::string& out : saved) {
        auto fresh = std::make_unique<IniFileManager>();
        IniFileManager* target = fresh.get();
        conf.adoptIniFile(std::move(fresh));
        conf.saveViewerSettings();
        std::vector<std::string> names;
        for (const char* section : {"KEYMAP", "GESTURE"}) {
            target->getKeyNames(names, section, "");
            for (const std::string& key : names)
                out += std::string(section) + " " + key + "=" + target->getValue(section, key, "") + "\n";
        }
        conf.loadViewerSettings();
        EXPECT_EQ(conf.getOwnedTable(ConfTableId::keyConfig), keyTable);
        EXPECT_EQ(conf.getOwnedTable(ConfTableId::gestures), gestureTable);
    }
    EXPECT_NE(saved[0].find("GESTURE RDR=NEXT_IMAGE"), std::string::npos);
    EXPECT_NE(saved[0].find("KEYMAP X=ZOOM_IN"), std::string::npos);
    EXPECT_EQ(saved[0], saved[1]);
}
