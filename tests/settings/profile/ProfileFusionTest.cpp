#include "settings/profile/ProfileFusion.h"

#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileFusion, AnEmptySectionReadsAsDensityWithHalfRates)
{
    const auto p = readPart<ProfileFusion>("");
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.type, 1);
    for (const std::string* lut :
         {&p.initLut, &p.densityLut, &p.plusLut, &p.limitLut, &p.subfuseLut, &p.subLut, &p.absLut})
        EXPECT_TRUE(lut->empty());
    for (int rate : {p.flatRate, p.densityRate, p.plusRate, p.limitRate, p.subfuseRate, p.subRate, p.absRate})
        EXPECT_EQ(rate, 50);
    EXPECT_FALSE(p.syncSize || p.syncSlice || p.syncPosition || p.fusionMprSyncImagePosition ||
                 p.measuringFusionImage);
    EXPECT_TRUE(readPart<ProfileFusion>("", true).exists);
    EXPECT_EQ(readPart<ProfileFusion>("FLAT_RATE=1.5\nABS_RATE=-3\n").flatRate, 50);
    EXPECT_EQ(readPart<ProfileFusion>("ABS_RATE=-3\n").absRate, -3);  // no range applied
}

TEST(ProfileFusion, TypeWordsAndTheEntriesTheTypesUse)
{
    struct Case {
        const char* word;
        int type;
        const char* written;
        const char* lut;  // the entry's LUT name in the section below
        int rate;
    };
    const std::string entries = "INITLUT=flat\nFLAT_RATE=10\nDENSITY_LUT=density\nDENSITY_RATE=11\n"
                                "PLUS_LUT=plus\nPLUS_RATE=12\nLIMIT_LUT=limit\nLIMIT_RATE=13\n"
                                "SUBFUSE_LUT=subfuse\nSUBFUSE_RATE=14\nSUB_LUT=sub\nSUB_RATE=15\n"
                                "ABS_LUT=abs\nABS_RATE=16\n";
    const Case cases[] = {
        {"flat", 0, "flat", "flat", 10},          {"density", 1, "density", "density", 11},
        {"plus", 2, "plus", "plus", 12},          {"limitUp", 3, "limitUp", "limit", 13},
        {"limitDn", 4, "limitDn", "limit", 13},   {"subFuseP", 5, "subFuseP", "subfuse", 14},
        {"subFuseM", 6, "subFuseM", "subfuse", 14}, {"sub", 10, "sub", "sub", 15},
        {"abs", 11, "abs", "abs", 16},            {"Flat", 1, "density", "density", 11},
        {"limitdn", 1, "density", "density", 11}, {"", 1, "density", "density", 11},
    };
    for (const Case& c : cases) {
        const auto p = readPart<ProfileFusion>(std::string("TYPE=") + c.word + "\n" + entries);
        EXPECT_EQ(p.type, c.type) << c.word;
        EXPECT_EQ(writtenValue(p, "TYPE"), c.written) << c.word;
        EXPECT_EQ(p.getLut(p.type), c.lut) << c.word;
        EXPECT_EQ(p.getRate(p.type), c.rate) << c.word;
    }
    // Numbers without a word use the density entry and are written empty.
    const auto p = readPart<ProfileFusion>(entries);
    for (int type : {7, 8, 9, 12, -1, 1000}) {
        EXPECT_EQ(p.getLut(type), "density") << type;
        EXPECT_EQ(p.getRate(type), 11) << type;
        ProfileFusion typed = p;
        typed.type = type;
        IniFileManager ini;
        typed.write(false, ini, "P");
        EXPECT_EQ(ini.getValue("P", "TYPE", "?"), "") << type;
        ProfileFusion back;
        back.read(false, ini, "P");
        EXPECT_EQ(back.type, 1) << type;
    }
}

} // namespace
