#include "QXImageConfTestHost.h"

#include "app/base/ExternalProgramList.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "settings/profile/SystemProfile.h"
#include "settings/config/SettingsIo.h"
#include "util/DateUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Runs the site options over the host's ini files.
struct SiteFixture {
    TempDir dir;
    ConfTestHost host{dir};
    QXImageConf conf;

    void load()
    {
        conf.setHost(&host);
        SettingsIo io;
        io.setIni(QXImageConf::kCommonIni, &host.common);
        io.setIni(QXImageConf::kStartupIni, &host.startup);
        io.setIni(QXImageConf::kPreviousIni, &host.previous);
        conf.loadSiteOptions(io);
    }
    IniFileManager& ini(char source)
    {
        return source == 'C' ? host.common : source == 'S' ? host.startup : host.previous;
    }
};

// One key of the site options: where it is read, its default, a stored text
// and the member's value for it, written from the option tables.
struct KeyCase {
    char source;
    const char* section;
    const char* key;
    const char* stored;
    std::function<bool(const QXImageConf&)> isDefault;
    std::function<bool(const QXImageConf&)> isStored;
};

std::string rgb(COLORREF c)
{
    return std::to_string(colorRed(c)) + "," + std::to_string(colorGreen(c)) + "," + std::to_string(colorBlue(c));
}

TEST(QXImageConfSite, EveryOptionHasItsSourceDefaultAndValue)
{
    using C = const QXImageConf&;
    const KeyCase cases[] = {
        {'C', "PRANTOVIX", "URL", "http://r/", [](C c) { return c.reportUrl.empty(); },
         [](C c) { return c.reportUrl == "http://r/"; }},
        {'C', "MICRON", "ROUND", "5", [](C c) { return c.micronRound == 4; }, [](C c) { return c.micronRound == 5; }},
        {'C', "MICRON", "BEAM", "3", [](C c) { return c.micronBeam == 2; }, [](C c) { return c.micronBeam == 3; }},
        {'C', "HOSPITAL_RULE", "DATEFORMAT", "english2", [](C c) { return c.dateStyle == 0; },
         [](C c) { return c.dateStyle == 4 && util::getDateStyle() == 4; }},
        {'C', "HOSPITAL_RULE", "AGE:DAY", "false", [](C c) { return c.ageDay; }, [](C c) { return !c.ageDay; }},
        {'C', "HOSPITAL_RULE", "AGE:WEEK", "true", [](C c) { return !c.ageWeek; }, [](C c) { return c.ageWeek; }},
        {'C', "HOSPITAL_RULE", "AGE:MONTH", "false", [](C c) { return c.ageMonth; }, [](C c) { return !c.ageMonth; }},
        {'C', "HOSPITAL_RULE", "AGE:YEAR", "false", [](C c) { return c.ageYear; }, [](C c) { return !c.ageYear; }},
        {'S', "UID", "TERMINAL_ID", "123", [](C c) { return c.terminalId == "000"; },
         [](C c) { return c.terminalId == "123"; }},
        {'C', "UID", "HOSPITAL_CODE", "555", [](C c) { return c.hospitalCode == "20000"; },
         [](C c) { return c.hospitalCode == "555"; }},
        {'C', "OPTION", "GUESTSAVEANT", "true", [](C c) { return !c.guestSaveAnt; }, [](C c) { return c.guestSaveAnt; }},
        {'S', "MODE", "FUSIONCACHE", "true", [](C c) { return !c.fusionCache; }, [](C c) { return c.fusionCache; }},
        // Off without the application's option flag, whatever is stored.
        {'C', "OPTION", "OPEN_READED", "true", [](C c) { return !c.openReaded; }, [](C c) { return !c.openReaded; }},
        {'S', "MODE", "PEEK_KEYREPEAT", "true", [](C c) { return !c.peekKeyRepeat; },
         [](C c) { return c.peekKeyRepeat; }},
        {'S', "PATH", "ATTACH", "/a", [](C c) { return c.attachPath.empty(); }, [](C c) { return c.attachPath == "/a"; }},
        {'S', "PATH", "ATTACH_DDE", "print", [](C c) { return c.attachDde == "open"; },
         [](C c) { return c.attachDde == "print"; }},
        {'C', "OPTION", "CRATIOSAVE_SYNC_ANTDB", "true", [](C c) { return !c.cratioSyncAntDb; },
         [](C c) { return !c.cratioSyncAntDb; }},
        {'S', "CRATIOSAVE", "PATH", "/c", [](C c) { return c.cratioPath.empty(); }, [](C c) { return c.cratioPath == "/c"; }},
        {'S', "CRATIOSAVE", "USE", "true", [](C c) { return !c.cratioUse; }, [](C c) { return c.cratioUse; }},
        {'S', "PATH", "COLORLUT", "/maps", [](C c) { return c.colorLutFolder == ".\\ColorMap"; },
         [](C c) { return c.colorLutFolder == "/maps"; }},
        {'C', "HOSPITAL_RULE", "COMMENT:DICOM", "D", [](C c) { return c.commentDicom == "DICOM"; },
         [](C c) { return c.commentDicom == "D"; }},
        {'C', "HOSPITAL_RULE", "COMMENT:JPEG", "J", [](C c) { return c.commentJpeg.empty(); },
         [](C c) { return c.commentJpeg == "J"; }},
        {'C', "HOSPITAL_RULE", "COMMENT:THINSLICE", "T", [](C c) { return c.commentThinSlice == "THINSLICE"; },
         [](C c) { return c.commentThinSlice == "T"; }},
        {'C', "HOSPITAL_RULE", "COMMENT:MOVIE", "M", [](C c) { return c.commentMovie == "MOVIE"; },
         [](C c) { return c.commentMovie == "M"; }},
        {'C', "OPTION", "PRESS_ALGORITHM_VERSION", "-2", [](C c) { return c.pressAlgorithmVersion == 0; },
         [](C c) { return c.pressAlgorithmVersion == -2; }},
        {'S', "ZVM", "ROOT", "/z", [](C c) { return c.zvmRoot.empty(); }, [](C c) { return c.zvmRoot == "/z"; }},
        {'S', "ZVM", "FAT_ROOT", "/f", [](C c) { return c.zvmFatRoot.empty(); }, [](C c) { return c.zvmFatRoot == "/f"; }},
        {'S', "ZVM", "STARTCALL", "go", [](C c) { return c.zvmStartCall.empty(); },
         [](C c) { return c.zvmStartCall == "go"; }},
        {'S', "ZVM", "PAGE_SIZE", "10,20", [](C c) { return c.zvmPageSize == POINT{700, 1040}; },
         [](C c) { return c.zvmPageSize == POINT{10, 20}; }},
        {'C', "OPTION", "ADD_STUDY_ONLY", "true", [](C c) { return !c.addStudyOnly; }, [](C c) { return c.addStudyOnly; }},
        {'C', "VORLA", "COLOR:TARGET1", "1,2,3", [](C c) { return rgb(c.vorlaColors[0]) == "255,0,0"; },
         [](C c) { return rgb(c.vorlaColors[0]) == "1,2,3"; }},
        {'C', "VORLA", "COLOR:CR", "1,2,3", [](C c) { return rgb(c.vorlaColors[5]) == "0,128,255"; },
         [](C c) { return rgb(c.vorlaColors[5]) == "1,2,3"; }},
        {'C', "VORLA", "COLOR:NonCR_NonPD", "1,2,3", [](C c) { return rgb(c.vorlaColors[6]) == "128,128,0"; },
         [](C c) { return rgb(c.vorlaColors[6]) == "1,2,3"; }},
        {'C', "VORLA", "COLOR:NEW", "1,2,3", [](C c) { return rgb(c.vorlaColors[9]) == "255,255,255"; },
         [](C c) { return rgb(c.vorlaColors[9]) == "1,2,3"; }},
        // Monitor, threads, layout rules, perfusion.
        {'S', "MONITOR", "USE_REALSIZE", "false", [](C c) { return c.useRealSize; }, [](C c) { return !c.useRealSize; }},
        {'S', "MONITOR", "THUMB_INTERPORATE", "true", [](C c) { return !c.thumbInterpolate; },
         [](C c) { return c.thumbInterpolate; }},
        {'S', "MONITOR", "GLASS_INVALIDATEMAIN", "true", [](C c) { return !c.glassInvalidateMain; },
         [](C c) { return c.glassInvalidateMain; }},
        {'S', "THREAD", "THREADCOUNT", "4", [](C c) { return c.threadCount == 1; }, [](C c) { return c.threadCount == 4; }},
        {'S', "THREAD", "MPR_THREADCOUNT", "100000", [](C c) { return c.mprThreadCount == 2; },
         [](C c) { return c.mprThreadCount == 64; }},
        {'S', "THREAD", "WAKEUP_SLEEP", "5", [](C c) { return c.wakeupSleep == 0; }, [](C c) { return c.wakeupSleep == 5; }},
        {'S', "THREAD", "WAKEUP_SLEEP_N", "7", [](C c) { return c.wakeupSleepN == 100; },
         [](C c) { return c.wakeupSleepN == 7; }},
        {'S', "THREAD", "PRIORITY", "idle", [](C c) { return c.threadPriority == -1; },
         [](C c) { return c.threadPriority == -15; }},
        {'S', "THREAD", "THREADMODE", "false", [](C c) { return !c.threadModeOff; }, [](C c) { return c.threadModeOff; }},
        {'S', "THREAD", "RECON_MAX_SIZE", "512", [](C c) { return c.reconMaxSize == 0; },
         [](C c) { return c.reconMaxSize == 512; }},
        {'S', "THREAD", "REFERENCELINESYNC", "true", [](C c) { return !c.referenceLineSync; },
         [](C c) { return c.referenceLineSync; }},
        {'C', "CUSTOMLAYOUTRULE", "SERIESRULE_SERIES_NUMBER", "true", [](C c) { return !c.customLayoutRules[0]; },
         [](C c) { return c.customLayoutRules[0]; }},
        {'C', "CUSTOMLAYOUTRULE", "SERIESRULE_DWI_BVALUE", "true", [](C c) { return !c.customLayoutRules[17]; },
         [](C c) { return c.customLayoutRules[17]; }},
        {'C', "CUSTOMLAYOUTRULE", "APPEARANCE_RECON", "true", [](C c) { return !c.customLayoutRules[25]; },
         [](C c) { return c.customLayoutRules[25]; }},
        {'S', "PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_FIRST_TIME_SEC_CONTRAST_ENHANCEMENT_PHASE", "12.5",
         [](C c) { return c.firstEnhancementPhaseSec == 40.0; }, [](C c) { return c.firstEnhancementPhaseSec == 12.5; }},
        {'S', "PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_SPV_Z", "1",
         [](C c) { return c.jumpDistances[0][2] == 132.5; }, [](C c) { return c.jumpDistances[0][2] == 1; }},
        {'S', "PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_TUMOR_X", "2",
         [](C c) { return c.jumpDistances[9][0] == 100.0; }, [](C c) { return c.jumpDistances[9][0] == 2; }},
        {'S', "PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_SMV_Y", "3",
         [](C c) { return c.jumpDistances[1][1] == 100.0; }, [](C c) { return c.jumpDistances[1][1] == 3; }},
    };
    for (const KeyCase& c : cases) {
        SiteFixture fresh;
        fresh.load();
        EXPECT_TRUE(c.isDefault(fresh.conf)) << c.section << " " << c.key;
        if (std::string(c.key) != "ADD_STUDY_ONLY") {  // that one is read from both
            SiteFixture wrongSource;  // a key in the other file is not read
            wrongSource.ini(c.source == 'C' ? 'S' : 'C').setValue(c.section, c.key, c.stored);
            wrongSource.load();
            EXPECT_TRUE(c.isDefault(wrongSource.conf)) << c.section << " " << c.key;
        }
        SiteFixture stored;
        stored.ini(c.source).setValue(c.section, c.key, c.stored);
        stored.load();
        EXPECT_TRUE(c.isStored(stored.conf)) << c.section << " " << c.key;
    }
    util::setDateStyle(0);
}

TEST(QXImageConfSite, ListsAndChoicesOfTheSiteOptions)
{
    SiteFixture a;
    a.host.common.setValue("OPTION", "REMOVE_PRIVATEGROUP", "0009,0019,xyz");
    a.host.common.setValue("HOSPITAL_RULE", "DATEFORMAT", "Japan");
    a.host.startup.setValue("OPTION", "ADD_STUDY_ONLY", "false");
    a.host.common.setValue("OPTION", "ADD_STUDY_ONLY", "true");
    a.host.common.setValue("EXCLUSION_SOP_CLASS", "SOP_CLASS", "a/b//c");
    a.load();
    EXPECT_EQ(a.conf.removePrivateGroups, (std::vector<std::uint16_t>{0x0009, 0x0019, 0}));
    EXPECT_EQ(a.conf.dateStyle, 0);
    EXPECT_FALSE(a.conf.addStudyOnly);  // the start-up ini holds the key
    EXPECT_EQ(a.conf.excludedSopClasses, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(a.conf.virtualDynamicText, "VirtualDynamicImage");
    EXPECT_EQ(a.conf.opacityFolder, a.host.work + "Opacity/");
    EXPECT_EQ(a.conf.saveProfileFolder, a.host.work + "SaveProfile/");
    // No colour-map file in the [PATH] COLORLUT folder: the built-in maps.
    ASSERT_NE(a.conf.colorMaps, nullptr);
    EXPECT_EQ(a.conf.colorMaps->size(), 2);
    ASSERT_NE(a.conf.externalPrograms, nullptr);

    SiteFixture b;
    b.host.common.setValue("OPTION", "REMOVE_PRIVATEGROUP", "12345");
    b.host.common.setValue("OPTION", "OPEN_READED", "false");
    b.conf.openReadedOption = true;
    b.load();
    EXPECT_EQ(b.conf.removePrivateGroups, (std::vector<std::uint16_t>{0x2345}));
    EXPECT_FALSE(b.conf.openReaded);
    SiteFixture c;
    c.conf.openReadedOption = true;
    c.load();
    EXPECT_TRUE(c.conf.openReaded);  // its default once the flag is on
}

TEST(QXImageConfMonitor, GridsSizesAndThreads)
{
    struct Case {
        const char* rowcol;
        const char* fit;
        POINT grid;
        bool monitorFit;
    };
    const Case cases[] = {
        {"2,4", "true", {1, 1}, false}, {"1,3", "true", {1, 3}, false},  {"0,-2", "true", {1, 1}, false},
        {"2,3", "true", {2, 3}, true},  {"3,3", "true", {1, 1}, false},  {"2,1", "false", {2, 1}, false},
    };
    for (const Case& c : cases) {
        SiteFixture f;
        f.host.startup.setValue("MONITOR", "MONITOR_ROWCOL", c.rowcol);
        f.host.startup.setValue("MONITOR", "MONITOR_FIT", c.fit);
        f.load();
        EXPECT_EQ(f.conf.monitorRowCol, c.grid) << c.rowcol;
        EXPECT_EQ(f.conf.monitorFit, c.monitorFit) << c.rowcol;
    }

    SiteFixture sized;
    sized.host.startup.setValue("MONITOR", "MONITORSIZE", "520,290");
    sized.host.startup.setValue("MONITOR", "MONITORPIXEL", "1920,1080");
    sized.host.startup.setValue("THREAD", "THREADCOUNT", "0");
    sized.host.startup.setValue("THREAD", "PRIORITY", "Normal");
    sized.load();
    EXPECT_NEAR(sized.conf.pixelsPerMm, 1080.0 / 290.0, 1e-12);
    EXPECT_NEAR(sized.conf.pixelsPerMm, 3.724, 1e-3);
    EXPECT_EQ(sized.conf.threadCount, 1);
    EXPECT_EQ(sized.conf.threadPriority, -1);
    EXPECT_EQ(sized.conf.jumpDistances[3][2], 162.5);  // a missing IVC_Z

    // A zero size: every number from the display, which under the offscreen
    // platform or Xvfb may tell no millimetres (96 dots per inch then).
    SiteFixture display;
    display.host.startup.setValue("MONITOR", "MONITORSIZE", "0,0");
    display.host.startup.setValue("MONITOR", "MONITORPIXEL", "1920,1080");
    display.load();
    EXPECT_GE(display.conf.monitorSize.x, 1);
    EXPECT_GE(display.conf.monitorSize.y, 1);
    EXPECT_TRUE(std::isfinite(display.conf.pixelsPerMm));
    EXPECT_GT(display.conf.pixelsPerMm, 0);

    // A computer's own monitor set-up from the previous-value ini, defaulting
    // to the values just read.
    SiteFixture local;
    local.host.startup.setValue("MONITOR", "MONITOR_ROWCOL", "1,2");
    local.host.startup.setValue("MONITOR", "MONITORSETLOCAL", "true");
    local.host.startup.setValue("MONITOR", "MONITORSIZE", "520,290");
    local.host.startup.setValue("MONITOR", "MONITORPIXEL", "1920,1080");
    local.host.startup.setValue("MONITOR", "USE_REALSIZE", "false");
    local.host.previous.setValue("MONITOR", "LOCAL_MONITORPIXEL", "2560,1440");
    local.load();
    EXPECT_EQ(local.conf.monitorRowCol, (POINT{1, 2}));
    EXPECT_EQ(local.conf.monitorSize, (POINT{520, 290}));
    EXPECT_EQ(local.conf.monitorPixel, (POINT{2560, 1440}));
    EXPECT_FALSE(local.conf.useRealSize);
}

TEST(QXImageConfMonitor, TheJumpDistanceReaderNeedsAnIniATargetAndASection)
{
    QXImageConf conf;
    IniFileManager ini;
    ini.setValue("P", "PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_X1_Y", "7");
    SettingsIo io(&ini);
    double triple[3] = {0, 0, 0};
    const double defaults[3] = {1, 2, 3};
    EXPECT_TRUE(conf.readJumpDistance(io, 0, "P", "X1", triple, defaults));
    EXPECT_EQ(triple[0], 1);
    EXPECT_EQ(triple[1], 7);
    EXPECT_EQ(triple[2], 3);
    EXPECT_FALSE(conf.readJumpDistance(io, 1, "P", "X1", triple, defaults));
    EXPECT_FALSE(conf.readJumpDistance(io, 0, "P", nullptr, triple, defaults));
    EXPECT_FALSE(conf.readJumpDistance(io, 0, "", "X1", triple, defaults));
    // Before any load the members hold the same values as the defaults.
    for (int i = 0; i < QXImageConf::kJumpTargetCount; ++i)
        EXPECT_EQ(conf.jumpDistances[static_cast<std::size_t>(i)][2], QXImageConf::jumpDefaultZ(i));
    EXPECT_EQ(conf.firstEnhancementPhaseSec, 40.0);
}

} // namespace

namespace {

TEST(QXImageConfSite, SystemProfileAndOpacityCurvesAtStartUp)
{
    SiteFixture f;
    f.host.common.setValue("PROFILE", "LIST", "US,US:ECHO1");
    f.host.common.setValue("PROFILE:US:ECHO1:SUBSERIES", "SPLITMOVIEMETHOD", "11");
    // Curve files of the opacity work folder: two that load, one empty.
    std::string inverting;
    for (int i = 0; i < 256; ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "%x\n", 255 - i);
        inverting += line;
    }
    f.dir.write("work/Opacity/a.crv", inverting);
    f.dir.write("work/Opacity/b.crv", "");
    f.dir.write("work/Opacity/c.crv", inverting);
    f.load();

    ASSERT_NE(f.conf.systemProfile, nullptr);
    EXPECT_EQ(f.conf.systemProfile->entries().size(), 2u);
    EXPECT_EQ(f.conf.systemProfile->findProfile(SystemProfile::Key("US", "ECHO1")).subseries.splitMovieMethod, 11);

    const auto kinds = [&f] {
        std::vector<int> k;
        for (const OpacityData* curve : *f.conf.opacityCurves)
            k.push_back(curve->kind());
        return k;
    };
    ASSERT_NE(f.conf.opacityCurves, nullptr);
    EXPECT_TRUE(f.conf.opacityCurves->owns());
    const std::vector<int> expected{OpacityData::Gamma, OpacityData::SymmetricGamma, OpacityData::CurveFile,
                                    OpacityData::CurveFile};
    EXPECT_EQ(kinds(), expected);
    EXPECT_EQ((*f.conf.opacityCurves)[0]->lookup8(64), 64);  // exponent 1
    EXPECT_EQ((*f.conf.opacityCurves)[1]->lookup8(200), 200);
    EXPECT_EQ((*f.conf.opacityCurves)[2]->lookup8(0), 255);

    // A second load refills the lists instead of adding to them.
    f.load();
    EXPECT_EQ(kinds(), expected);
    EXPECT_EQ(f.conf.systemProfile->entries().size(), 2u);
}

TEST(QXImageConfSite, WithoutCurveFilesOnlyTheBuiltInCurves)
{
    SiteFixture f;
    f.load();
    ASSERT_NE(f.conf.opacityCurves, nullptr);
    ASSERT_EQ(f.conf.opacityCurves->size(), 2u);
    EXPECT_EQ((*f.conf.opacityCurves)[0]->kind(), OpacityData::Gamma);
    EXPECT_EQ((*f.conf.opacityCurves)[1]->kind(), OpacityData::SymmetricGamma);
    ASSERT_NE(f.conf.systemProfile, nullptr);
    EXPECT_TRUE(f.conf.systemProfile->entries().empty());
}

} // namespace
