#include "QXImageConfTestHost.h"

#include "settings/config/ConfTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the fake tables did, in order, over all of them.
std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

// A table of a higher library as the settings see it: it counts its loads,
// reads one key of its own section and writes it back incremented.
class FakeTable : public ConfTable {
public:
    explicit FakeTable(std::string tableName) : name(std::move(tableName)) {}
    ~FakeTable() override { journal().push_back("release " + name); }

    void loadTable(const ConfTableContext& context) override
    {
        ++loads;
        hadHost = context.host != nullptr;
        value = context.viewerIni ? context.viewerIni->getValue(name, "VALUE", "none") : "no ini";
        journal().push_back("load " + name);
    }
    void saveTable(IniFile& ini) const override
    {
        ini.setValue(name, "VALUE", value + "+");
        journal().push_back("save " + name);
    }

    std::string name;
    std::string value;
    int loads = 0;
    bool hadHost = false;
};

class OtherTable : public ConfTable {
public:
    void loadTable(const ConfTableContext&) override {}
};

struct Tables {
    ConfTableId id;
    const char* name;
};
const Tables kTables[] = {
    {ConfTableId::keyConfig, "KEYMAP"},       {ConfTableId::gestures, "GESTURE"},
    {ConfTableId::overlayFonts, "FONTLIST"},  {ConfTableId::overlayScript, "SCRIPT"},
    {ConfTableId::zadirurOvizo, "AZELINK"},
};

ConfTableFactories::Factory fakeFactory(const char* name)
{
    return [name] { return std::make_unique<FakeTable>(name); };
}

FakeTable* fake(const QXImageConf& conf, ConfTableId id)
{
    return conf.getOwnedTable<FakeTable>(id);
}

TEST(ConfTables, WithoutFactoriesTheTablesAreAbsent)
{
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", "[KEYMAP]\nVALUE=1\n");
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    for (const Tables& t : kTables) {
        EXPECT_FALSE(ConfTableFactories::has(t.id));
        EXPECT_EQ(conf.getOwnedTable(t.id), nullptr) << t.name;
        EXPECT_FALSE(conf.saveOwnedTable(t.id));
    }
    EXPECT_TRUE(conf.save(""));
    // The viewer ini keeps what it had; nothing writes the absent tables.
    EXPECT_EQ(conf.getIniFile()->getValue("KEYMAP", "VALUE", ""), "1");
}

TEST(ConfTables, RegisteredTablesLoadAtTheirPlacesAndSaveWithTheSettings)
{
    std::vector<std::unique_ptr<ConfTableFactories::Scope>> scopes;
    for (const Tables& t : kTables)
        scopes.push_back(std::make_unique<ConfTableFactories::Scope>(t.id, fakeFactory(t.name)));
    TempDir dir;
    ConfTestHost host(dir);
    dir.write("work/QXUser.ini", "[KEYMAP]\nVALUE=k\n[GESTURE]\nVALUE=g\n[FONTLIST]\nVALUE=f\n");
    journal().clear();
    {
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        // The 3-D links with the site options, before a viewer ini is held;
        // the keys and gestures with the viewer settings, the fonts late in
        // them (after the display profiles); the script holder at the end.
        const std::vector<std::string> loadOrder = {"load AZELINK", "load KEYMAP", "load GESTURE", "load FONTLIST",
                                                    "load SCRIPT"};
        EXPECT_EQ(journal(), loadOrder);
        EXPECT_EQ(fake(conf, ConfTableId::zadirurOvizo)->value, "no ini");
        EXPECT_EQ(fake(conf, ConfTableId::keyConfig)->value, "k");
        EXPECT_EQ(fake(conf, ConfTableId::gestures)->value, "g");
        EXPECT_EQ(fake(conf, ConfTableId::overlayFonts)->value, "f");
        EXPECT_TRUE(fake(conf, ConfTableId::keyConfig)->hadHost);

        // A reload loads the same objects again; the script holder and the
        // 3-D links are not reloaded.
        FakeTable* keys = fake(conf, ConfTableId::keyConfig);
        dir.write("other.ini", "[KEYMAP]\nVALUE=k2\n");
        conf.reloadIniFile((dir / "other.ini").string());
        EXPECT_EQ(fake(conf, ConfTableId::keyConfig), keys);
        EXPECT_EQ(keys->loads, 2);
        EXPECT_EQ(keys->value, "k2");
        EXPECT_EQ(fake(conf, ConfTableId::gestures)->value, "none");
        EXPECT_EQ(fake(conf, ConfTableId::overlayScript)->loads, 1);
        EXPECT_EQ(fake(conf, ConfTableId::zadirurOvizo)->loads, 1);

        // The settings save writes the key map and the gestures, in that
        // order; the font list and the others are written elsewhere.
        journal().clear();
        ASSERT_TRUE(conf.save(""));
        const std::vector<std::string> saveOrder = {"save KEYMAP", "save GESTURE"};
        EXPECT_EQ(journal(), saveOrder);
        IniFileManager saved;
        ASSERT_TRUE(saved.openFile((dir / "work/QXUser.ini").string().c_str(), 0));
        EXPECT_EQ(saved.getValue("KEYMAP", "VALUE", ""), "k2+");
        EXPECT_EQ(saved.getValue("GESTURE", "VALUE", ""), "none+");
        EXPECT_FALSE(saved.hasSection("FONTLIST"));
        journal().clear();
    }
    // Released in the settings' order: keys before the 3-D links and the
    // gestures, the fonts after them, the script holder last.
    const std::vector<std::string> releaseOrder = {"release KEYMAP", "release AZELINK", "release GESTURE",
                                                   "release FONTLIST", "release SCRIPT"};
    EXPECT_EQ(journal(), releaseOrder);
}

TEST(ConfTables, TheTypedAccessorChecksTheClass)
{
    ConfTableFactories::Scope keys(ConfTableId::keyConfig, [] { return std::make_unique<OtherTable>(); });
    // A factory that gives nothing leaves the table absent.
    ConfTableFactories::Scope gestures(ConfTableId::gestures, [] { return std::unique_ptr<ConfTable>(); });
    QXImageConf conf;
    conf.adoptIniFile(std::make_unique<IniFileManager>());
    conf.loadViewerSettings();
    ASSERT_NE(conf.getOwnedTable(ConfTableId::keyConfig), nullptr);
    EXPECT_NE(conf.getOwnedTable<OtherTable>(ConfTableId::keyConfig), nullptr);
    EXPECT_EQ(conf.getOwnedTable<FakeTable>(ConfTableId::keyConfig), nullptr);
    EXPECT_EQ(conf.getOwnedTable(ConfTableId::gestures), nullptr);
    EXPECT_EQ(conf.getOwnedTable(static_cast<ConfTableId>(kConfTableCount)), nullptr);
    EXPECT_EQ(conf.makeOwnedTable(static_cast<ConfTableId>(-1)), nullptr);
}

TEST(ConfTables, AScopePutsThePreviousFactoryBack)
{
    ConfTableFactories::Scope outer(ConfTableId::gestures, fakeFactory("OUTER"));
    {
        ConfTableFactories::Scope inner(ConfTableId::gestures, fakeFactory("INNER"));
        auto made = ConfTableFactories::make(ConfTableId::gestures);
        EXPECT_EQ(dynamic_cast<FakeTable&>(*made).name, "INNER");
    }
    auto made = ConfTableFactories::make(ConfTableId::gestures);
    EXPECT_EQ(dynamic_cast<FakeTable&>(*made).name, "OUTER");
    made.reset();
    journal().clear();
}

} // namespace
