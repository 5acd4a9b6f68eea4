#include "settings/IniFileManager.h"
#include "settings/profile/LayoutPresetCtrl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(LayoutPresetCtrl, KeysComeBackUnchangedInTheirOrder)
{
    IniFileManager source;
    std::istringstream text("[LAYOUTPRESET]\nZ=2x2,a\nCOUNT=3\nA= spaced , text \n[OTHER]\nX=1\n");
    ASSERT_TRUE(source.parseFile(text));
    LayoutPresetCtrl presets;
    presets.load(&source);
    ASSERT_EQ(presets.entries().size(), 3u);

    IniFileManager target;
    presets.save(&target);
    std::vector<std::string> keys;
    ASSERT_TRUE(target.getKeyNames(keys, "LAYOUTPRESET", ""));
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "COUNT", "A"}));
    for (const std::string& key : keys)
        EXPECT_EQ(target.getValue("LAYOUTPRESET", key, "?"), source.getValue("LAYOUTPRESET", key, "!")) << key;
    EXPECT_FALSE(target.hasSection("OTHER"));

    // A file without the section or no file empties the list.
    IniFileManager empty;
    presets.load(&empty);
    EXPECT_TRUE(presets.entries().empty());
    presets.load(&source);
    presets.load(nullptr);
    EXPECT_TRUE(presets.entries().empty());
    presets.save(nullptr);
}

} // namespace
