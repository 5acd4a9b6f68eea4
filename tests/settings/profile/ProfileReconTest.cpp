#include "settings/profile/ProfileRecon.h"

#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileRecon, AnEmptySectionReadsAsTheDefaults)
{
    const auto p = readPart<ProfileRecon>("");
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.method, 0);
    EXPECT_EQ(p.slab, 3);
    EXPECT_EQ(p.distance, 3);
    EXPECT_FALSE(p.slabPixel || p.distancePixel || p.feetFirstFlip);
    const std::array<double, 5> presets{20, 10, 7, 3, 1};
    EXPECT_EQ(p.slabEntries, presets);
    EXPECT_EQ(p.distanceEntries, presets);
    EXPECT_EQ(p.slabEntryPixels, (std::array<bool, 5>{}));
    EXPECT_EQ(p.distanceEntryPixels, (std::array<bool, 5>{}));
    EXPECT_EQ(p.vrmMethod, 1);
    EXPECT_EQ(p.degree, 15);
    EXPECT_EQ(p, ProfileRecon());
}

TEST(ProfileRecon, ThicknessFormsWithTheLeadingP)
{
    struct Case {
        const char* text;
        double value;
        bool pixel;
        const char* written;
    };
    const Case cases[] = {
        {"p5", 5, true, "p5"},         {"P5", 0, false, "0"},        {"5p", 5, false, "5"},
        {"p", 0, true, "p0"},          {"2.5", 2.5, false, "2.5"},   {"p0.75mm", 0.75, true, "p0.75"},
        {"pp5", 0, true, "p0"},        {" 4", 4, false, "4"},        {"x", 0, false, "0"},
        {"-1.5", -1.5, false, "-1.5"}, {"pinf", 0, true, "p0"},      {"nan", 0, false, "0"},
        {"1e999", 0, false, "0"},      {"1e-3", 0.001, false, "0.001"},
    };
    for (const Case& c : cases) {
        const std::string v = c.text;
        const auto p = readPart<ProfileRecon>("SLAB=" + v + "\nDISTANCE=" + v + "\nSLAB_ENTRY:3=" + v +
                                              "\nDISTANCE_ENTRY:5=" + v + "\n");
        EXPECT_EQ(p.slab, c.value) << c.text;
        EXPECT_EQ(p.slabPixel, c.pixel) << c.text;
        EXPECT_EQ(p.distance, c.value) << c.text;
        EXPECT_EQ(p.distancePixel, c.pixel) << c.text;
        EXPECT_EQ(p.slabEntries[2], c.value) << c.text;
        EXPECT_EQ(p.slabEntryPixels[2], c.pixel) << c.text;
        EXPECT_EQ(p.distanceEntries[4], c.value) << c.text;
        EXPECT_EQ(p.distanceEntryPixels[4], c.pixel) << c.text;
        for (const char* key : {"SLAB", "DISTANCE", "SLAB_ENTRY:3", "DISTANCE_ENTRY:5"})
            EXPECT_EQ(writtenValue(p, key), c.written) << c.text << " " << key;
        // The other presets keep their own defaults.
        EXPECT_EQ(p.slabEntries[1], 10);
        EXPECT_EQ(p.distanceEntries[3], 3);
    }
    // An empty preset text takes that preset's default, not the slab's.
    const auto p = readPart<ProfileRecon>("SLAB=\nSLAB_ENTRY:3=\n");
    EXPECT_EQ(p.slab, 3);
    EXPECT_EQ(p.slabEntries[2], 7);
    EXPECT_FALSE(p.slabEntryPixels[2]);
}

TEST(ProfileRecon, MethodWords)
{
    const WordCase cases[] = {
        {"MPVR_METHOD", "none", 0, "none"},    {"MPVR_METHOD", "mip", 1, "mip"},
        {"MPVR_METHOD", "minip", 2, "minip"},  {"MPVR_METHOD", "average", 3, "average"},
        {"MPVR_METHOD", "MIP", 0, "none"},     {"MPVR_METHOD", "", 0, "none"},
        {"VRM_METHOD", "none", 1, "mip"},      {"VRM_METHOD", "mip", 1, "mip"},
        {"VRM_METHOD", "minip", 2, "minip"},   {"VRM_METHOD", "average", 3, "average"},
        {"VRM_METHOD", "Average", 1, "mip"},   {"VRM_METHOD", "", 1, "mip"},
    };
    expectWords<ProfileRecon>(cases, [](const ProfileRecon& p, const std::string& key) {
        return key == "VRM_METHOD" ? p.vrmMethod : p.method;
    });
    ProfileRecon odd;
    odd.method = 7;
    odd.vrmMethod = 0;
    IniFileManager ini;
    odd.write(false, ini, "P");
    EXPECT_EQ(ini.getValue("P", "MPVR_METHOD", "?"), "");
    EXPECT_EQ(ini.getValue("P", "VRM_METHOD", "?"), "");
    ProfileRecon back;
    back.read(false, ini, "P");
    EXPECT_EQ(back.method, 0);
    EXPECT_EQ(back.vrmMethod, 1);
}

} // namespace
