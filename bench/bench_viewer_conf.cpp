// The viewer settings load and save over a settings file with every key of
// the settings object set, against parsing the same file alone with the
// ordered ini. The ratio is printed at the end; the target is at most 3.

#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "settings/config/SettingsIo.h"

#include "SecondsReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::string fullIni()
{
    std::string t;
    t += "[PRANTOVIX]\nURL=http://report/\n[OPTION]\nREMOVE_PRIVATEGROUP=0009,0019,0029\nGUESTSAVEANT=true\n"
         "OPEN_READED=true\nCRATIOSAVE_SYNC_ANTDB=true\nPRESS_ALGORITHM_VERSION=2\nADD_STUDY_ONLY=true\n"
         "[MICRON]\nROUND=4\nBEAM=2\n[HOSPITAL_RULE]\nDATEFORMAT=dot\nAGE:DAY=true\nAGE:WEEK=false\n"
         "AGE:MONTH=true\nAGE:YEAR=true\nCOMMENT:DICOM=DICOM\nCOMMENT:JPEG=JPEG\nCOMMENT:THINSLICE=THIN\n"
         "COMMENT:MOVIE=MOVIE\n[UID]\nTERMINAL_ID=001\nHOSPITAL_CODE=20000\n[MODE]\nFUSIONCACHE=true\n"
         "PEEK_KEYREPEAT=false\n[PATH]\nATTACH=/a\nATTACH_DDE=open\nCOLORLUT=/maps\n[CRATIOSAVE]\nPATH=/c\nUSE=true\n"
         "[MONITOR]\nMONITOR_ROWCOL=1,2\nMONITORSETLOCAL=true\nLOCAL_MONITOR_ROWCOL=1,2\nMONITOR_FIT=true\n"
         "MONITORSIZE=520,290\nMONITORPIXEL=1920,1080\nLOCAL_MONITORSIZE=520,290\nLOCAL_MONITORPIXEL=1920,1080\n"
         "USE_REALSIZE=true\nLOCAL_USE_REALSIZE=true\nTHUMB_INTERPORATE=true\nGLASS_INVALIDATEMAIN=false\n"
         "[THREAD]\nTHREADCOUNT=4\nMPR_THREADCOUNT=4\nWAKEUP_SLEEP=1\nWAKEUP_SLEEP_N=50\nPRIORITY=below\n"
         "THREADMODE=true\nRECON_MAX_SIZE=512\nREFERENCELINESYNC=true\n[ZVM]\nROOT=/z\nFAT_ROOT=/f\nSTARTCALL=x\n"
         "PAGE_SIZE=700,1040\n[EXCLUSION_SOP_CLASS]\nSOP_CLASS=1.2.3/1.2.4\n[VORLA]\n";
    for (const char* k : {"COLOR:TARGET1", "COLOR:TARGET2", "COLOR:TARGET3", "COLOR:TARGET4", "COLOR:TARGET5",
                          "COLOR:CR", "COLOR:NonCR_NonPD", "COLOR:PD", "COLOR:NE", "COLOR:NEW"})
        t += std::string(k) + "=10,20,30\n";
    t += "[CUSTOMLAYOUTRULE]\n";
    for (int i = 0; i < 26; ++i)
        t += "SERIESRULE_" + std::to_string(i) + "=true\n";
    t += "[PERFUSION_ANALYSIS]\nPERFUSION_ANALYSIS_FIRST_TIME_SEC_CONTRAST_ENHANCEMENT_PHASE=40\n";
    for (const char* target : {"SPV", "SMV", "RRV", "IVC", "AAO", "PV", "SPLEEN", "LIVER", "MUSCLE", "TUMOR"})
        for (const char* axis : {"_X", "_Y", "_Z"})
            t += std::string("PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_") + target + axis + "=101.5\n";
    t += "[OVERLAY]\nFONT=100,400,0,128,50,MS UI Gothic\nSCALE_HORZ=40\nSCALE_VERT=40\n[TINYMEASURE]\n"
         "MODALITY=CT,MR,CR\n[TINYMEASURE:CT]\nTARGET:DENSITY=true\nTARGET:POSITION=true\n";
    return t;
}

// The keys the viewer settings save, every one of them, as a save of the
// defaults writes them, and the keys they read without saving.
std::string savedKeys()
{
    QXImageConf conf;
    conf.adoptIniFile(std::make_unique<IniFileManager>());
    conf.loadViewerSettings();
    auto fresh = std::make_unique<IniFileManager>();
    IniFileManager* ini = fresh.get();
    conf.adoptIniFile(std::move(fresh));
    conf.saveViewerSettings();
    return ini->toText();
}

std::string readOnlyKeys()
{
    std::string t = "[KEYOBJECT]\nCONCEPTCODE_FONT=80,700,0,128,50,Sans\nPERSONSNAME_FONT=80,700,0,128,50,Sans\n"
                    "DESCRIPTION_FONT=100,700,0,128,50,Sans\n[GSPS]\nFONT=100,700,0,128,50,Sans\n"
                    "[HISTORYLIST]\nHISTORY_POSITION=bottom\nHISTORY_HEIGHT=90\n[OVERLAY]\nUSE_TODAYCOLOR=true\n"
                    "TODAYCOLOR=0,255,0\n[OVERLAY_PREFIX]\nPatientName=N:\n[OVERLAY_BEAM]\nPatientName=2\n"
                    "[STUDYMARKS]\nDEFAULT=false\n";
    for (int n = 1; n <= 20; ++n)
        t += "MARK:" + std::to_string(n) + "=mark" + std::to_string(n) + "\nCOLOR" + std::to_string(n) + "=1,2,3\n";
    for (int n = 1; n <= 12; ++n)
        t += "[HISTORYCOLOR:" + std::to_string(n) + "]\nStudyDateTerm=" + std::to_string(n) + "\nBACK=10,20,30\n";
    return t;
}

const std::string& text()
{
    static const std::string t = fullIni() + readOnlyKeys() + savedKeys();
    return t;
}

// The start-up settings of the site sections, read once.
IniFileManager& siteIni()
{
    static IniFileManager site;
    static const bool parsed = [] {
        site.parseText(text().data(), static_cast<int>(text().size()));
        return true;
    }();
    (void)parsed;
    return site;
}

void BM_ParseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        IniFileManager ini;
        ini.parseText(text().data(), static_cast<int>(text().size()));
        benchmark::DoNotOptimize(ini.isEmpty());
    }
}

// Parsing the viewer ini, loading the settings object from it and saving
// it back.
void BM_LoadAndSave(benchmark::State& state)
{
    SettingsIo io;
    io.setIni(QXImageConf::kCommonIni, &siteIni());
    io.setIni(QXImageConf::kStartupIni, &siteIni());
    io.setIni(QXImageConf::kPreviousIni, &siteIni());
    QXImageConf conf;
    conf.loadSiteOptions(io);
    for (auto _ : state) {
        auto viewer = std::make_unique<IniFileManager>();
        viewer->parseText(text().data(), static_cast<int>(text().size()));
        conf.adoptIniFile(std::move(viewer));
        conf.loadViewerSettings();
        conf.saveViewerSettings();
        benchmark::DoNotOptimize(conf.threadCount);
    }
}

BENCHMARK(BM_ParseOnly);
BENCHMARK(BM_LoadAndSave);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::map<std::string, double> seconds;
    SecondsReporter reporter(seconds, "/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double parse = seconds["BM_ParseOnly"];
    const double load = seconds["BM_LoadAndSave"];
    if (parse > 0 && load > 0) {
        std::size_t lines = 0;
        for (char ch : text())
            lines += ch == '\n';
        std::printf("viewer ini of %zu lines: parse, load and save %.1f us, parsing alone %.1f us: %.2fx "
                    "(target at most 3)\n",
                    lines, load, parse, load / parse);
    }
    return 0;
}
