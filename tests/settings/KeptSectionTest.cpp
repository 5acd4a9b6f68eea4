#include "settings/KeptSection.h"

#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool startsWithA(const std::string& key)
{
    return !key.empty() && key[0] == 'A';
}

TEST(KeptSection, KeepsTheSectionsKeysAsReadAndWritesThemBack)
{
    IniFileManager ini;
    const std::string text = "[S]\nB=2\nA1=one\nA2=\" quoted \"\n[T]\nX=1\n";
    ini.parseText(text.data(), static_cast<int>(text.size()));

    KeptSection all;
    all.read(&ini, "S");
    ASSERT_EQ(all.entries().size(), 3u);
    EXPECT_EQ(all.entries()[0].first, "B");
    KeptSection own;
    own.read(&ini, "S", startsWithA);
    ASSERT_EQ(own.entries().size(), 2u);

    IniFileManager out;
    out.setValue("S", "OTHER", "x");
    own.write(&out, "S");
    EXPECT_EQ(out.getValue("S", "A2", ""), ini.getValue("S", "A2", ""));
    EXPECT_FALSE(out.hasKey("S", "B"));
    EXPECT_EQ(out.getValue("S", "OTHER", ""), "x");

    own.read(&ini, "MISSING");
    EXPECT_TRUE(own.entries().empty());
    own.read(nullptr, "S");
    EXPECT_TRUE(own.entries().empty());
    own.write(nullptr, "S");
}

} // namespace
