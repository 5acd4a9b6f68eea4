#include "dicom/SFElementSet.h"
#include "dicom/SFElementSetReader.h"
#include "settings/IniFileManager.h"
#include "settings/StartupImageOptions.h"

#include <gtest/gtest.h>

#include <sstream>

// The start-up image options judge a real data set through the reader.
TEST(SFElementSetReader, StartupOptionsReadARealDataSet)
{
    IniFileManager ini;
    std::istringstream text("[FCR]\nCorporateCode=1.2.392\nModality=CR\n");
    ASSERT_TRUE(ini.parseFile(text));
    util::readFcrSettings(&ini);

    SFElementSet set;
    set.setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.1");
    set.setString(0x0008, 0x0060, "CS", "CR");
    set.setString(0x0020, 0x000D, "UI", "1.2.392.200036.9125");
    set.putUInt16(0x0028, 0x0101, "US", 10);
    SFElementSetReader reader(set);
    EXPECT_EQ(reader.getString(0x0008, 0x0060), "CR");
    EXPECT_EQ(reader.getUShort(0x0028, 0x0101, 0), 10);
    EXPECT_EQ(reader.getString(0x0010, 0x0010), "");
    EXPECT_TRUE(util::isFcrImage(&reader));

    set.putUInt16(0x0028, 0x0101, "US", 12);
    EXPECT_FALSE(util::isFcrImage(&reader));

    IniFileManager none;
    util::readFcrSettings(&none);
}
