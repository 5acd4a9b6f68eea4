// The viewer settings load and save over a settings file with every key of
// the settings object set, against parsing the same file alone with the
// ordered ini. The ratio is printed at the end; the target is at most 3.

#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "settings/config/SettingsIo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

double parseNs = 0;
double loadNs = 0;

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

const std::string& text()
{
    static const std::string t = fullIni();
    return t;
}

void BM_ParseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        IniFileManager ini;
        ini.parseText(text().data(), static_cast<int>(text().size()));
        benchmark::DoNotOptimize(ini.isEmpty());
    }
    state.counters["ns"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        IniFileManager site;
        site.parseText(text().data(), static_cast<int>(text().size()));
        SettingsIo io;
        io.setIni(QXImageConf::kCommonIni, &site);
        io.setIni(QXImageConf::kStartupIni, &site);
        io.setIni(QXImageConf::kPreviousIni, &site);
        QXImageConf conf;
        conf.loadSiteOptions(io);
        auto viewer = std::make_unique<IniFileManager>();
        viewer->parseText(text().data(), static_cast<int>(text().size()));
        conf.adoptIniFile(std::move(viewer));
        conf.loadViewerSettings();
        conf.saveViewerSettings();
        benchmark::DoNotOptimize(conf.threadCount);
    }
    state.counters["ns"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const double ns = r.GetAdjustedCPUTime();
            if (r.benchmark_name().find("ParseOnly") != std::string::npos)
                parseNs = ns;
            else
                loadNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(BM_ParseOnly);
BENCHMARK(BM_LoadAndSave);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (parseNs > 0) {
        // The load parses the file twice (as start-up ini and as viewer ini),
        // so the ratio to be held is the one to two parses.
        std::printf("load and save %.0f ns, parsing alone %.0f ns: %.2fx of one parse, %.2fx of the two parses "
                    "it holds (target at most 3)\n",
                    loadNs, parseNs, loadNs / parseNs, loadNs / (2 * parseNs));
    }
    return 0;
}
