// The site and workstation options that the start-up load reads from the
// common settings, the start-up ini and (for a monitor set up per computer)
// the previous-value ini. None of them is written back.

#include "settings/config/QXImageConf.h"

#include "annotation/AntCRatio.h"
#include "annotation/VertebralText.h"
#include "app/base/ExternalProgramList.h"
#include "dicom/UIDCreator.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "model/ImageInfo.h"
#include "settings/IniFile.h"
#include "settings/config/ConfHost.h"
#include "settings/config/SettingsSection.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/StudyColumnMap.h"
#include "settings/profile/SystemProfile.h"
#include "settings/profile/SuvUtil.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <exception>

namespace {

using Conf = QXImageConf;
using Section = SettingsSection<QXImageConf>;
constexpr int C = QXImageConf::kCommonIni;
constexpr int S = QXImageConf::kStartupIni;
constexpr int P = QXImageConf::kPreviousIni;

const SettingWord kDateStyles[] = {{0, "normal"}, {1, "dot"}, {2, "japan"}, {3, "english"}, {4, "english2"},
                                   {5, "english3"}};
const SettingWord kPriorities[] = {{1, "above"}, {0, "normal"}, {-1, "below"}, {-2, "lowest"}, {-15, "idle"}};

const char* const kVorlaKeys[10] = {"COLOR:TARGET1", "COLOR:TARGET2",     "COLOR:TARGET3", "COLOR:TARGET4",
                                    "COLOR:TARGET5", "COLOR:CR",          "COLOR:NonCR_NonPD", "COLOR:PD",
                                    "COLOR:NE",      "COLOR:NEW"};
const COLORREF kVorlaDefaults[10] = {
    makeColorRef(255, 0, 0),   makeColorRef(255, 255, 0), makeColorRef(0, 255, 0),     makeColorRef(0, 255, 255),
    makeColorRef(255, 0, 255), makeColorRef(0, 128, 255), makeColorRef(128, 128, 0),   makeColorRef(255, 128, 128),
    makeColorRef(128, 128, 128), makeColorRef(255, 255, 255)};

const char* const kLayoutRuleKeys[QXImageConf::kLayoutRuleCount] = {
    "SERIESRULE_SERIES_NUMBER", "SERIESRULE_SERIES_INDEX",    "SERIESRULE_MODALITY",
    "SERIESRULE_SECONDARY_SOP", "SERIESRULE_BODYPART",        "SERIESRULE_PROTOCOL_NAME",
    "SERIESRULE_SCANING_SEQUENCE", "SERIESRULE_SCAN_OPTIONS", "SERIESRULE_STUDY_DESCRIPTION",
    "SERIESRULE_SERIES_DESCRIPTION", "SERIESRULE_PAIN",       "SERIESRULE_VIEWPOSITION",
    "SERIESRULE_SLICE_THICKNESS", "SERIESRULE_WL",            "SERIESRULE_REPETITION_TIME",
    "SERIESRULE_FLIP_ANGLE",    "SERIESRULE_ECHO_TIME",       "SERIESRULE_DWI_BVALUE",
    "APPEARANCE_DIVIDE",        "APPEARANCE_GROUP_NUMBER",    "APPEARANCE_WWWL",
    "APPEARANCE_COLOR_LUT",     "APPEARANCE_INVERSION_DIB",   "APPEARANCE_SCALING",
    "APPEARANCE_ROTATE",        "APPEARANCE_RECON"};

const char* const kJumpTargets[QXImageConf::kJumpTargetCount] = {"SPV", "SMV",    "RRV",   "IVC",    "AAO",
                                                                 "PV",  "SPLEEN", "LIVER", "MUSCLE", "TUMOR"};

// Leading hexadecimal digits (none: 0), cut to 16 bits.
std::uint16_t hexGroup(const std::string& item)
{
    std::uint32_t v = 0;
    for (char c : item) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = (v << 4 | static_cast<std::uint32_t>(d)) & 0xFFFFu;
    }
    return static_cast<std::uint16_t>(v);
}

// The four numbers of the display: width and height in millimetres and in
// pixels. A display that tells no physical size (0 mm under Xvfb) counts at
// 96 dots per inch.
void displaySize(POINT& mm, POINT& pixels)
{
    pixels = POINT{1920, 1080};
    if (QGuiApplication::instance()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize px = screen->size();
            pixels = POINT{px.width(), px.height()};
            const QSizeF physical = screen->physicalSize();
            mm = POINT{static_cast<int>(physical.width()), static_cast<int>(physical.height())};
        }
    }
    if (mm.x < 1 || mm.y < 1)
        mm = POINT{std::max(1, util::roundToInt(pixels.x * 25.4 / 96.0)),
                   std::max(1, util::roundToInt(pixels.y * 25.4 / 96.0))};
}

const Section& siteHead()
{
    static const Section s = [] {
        Section t("site options, before the monitor");
        t.add(Section::value("PRANTOVIX", "URL", &Conf::reportUrl, std::string()).from(C).notSaved())
            .add(Section::value("MICRON", "ROUND", &Conf::micronRound, 4).from(C).notSaved())
            .add(Section::value("MICRON", "BEAM", &Conf::micronBeam, 2).from(C).notSaved())
            .add(Section::word("HOSPITAL_RULE", "DATEFORMAT", &Conf::dateStyle, kDateStyles, 0, "normal")
                     .from(C)
                     .notSaved())
            .add(Section::value("HOSPITAL_RULE", "AGE:DAY", &Conf::ageDay, true).from(C).notSaved())
            .add(Section::value("HOSPITAL_RULE", "AGE:WEEK", &Conf::ageWeek, false).from(C).notSaved())
            .add(Section::value("HOSPITAL_RULE", "AGE:MONTH", &Conf::ageMonth, true).from(C).notSaved())
            .add(Section::value("HOSPITAL_RULE", "AGE:YEAR", &Conf::ageYear, true).from(C).notSaved())
            .add(Section::value("UID", "TERMINAL_ID", &Conf::terminalId, std::string("000")).from(S).notSaved())
            .add(Section::value("UID", "HOSPITAL_CODE", &Conf::hospitalCode, std::string("20000"))
                     .from(C)
                     .notSaved())
            .add(Section::value("OPTION", "GUESTSAVEANT", &Conf::guestSaveAnt, false).from(C).notSaved())
            .add(Section::value("MODE", "FUSIONCACHE", &Conf::fusionCache, false).from(S).notSaved())
            .add(Section::value("OPTION", "OPEN_READED", &Conf::openReaded, true).from(C).notSaved())
            .add(Section::value("MODE", "PEEK_KEYREPEAT", &Conf::peekKeyRepeat, false).from(S).notSaved())
            .add(Section::value("PATH", "ATTACH", &Conf::attachPath, std::string()).from(S).notSaved())
            .add(Section::value("PATH", "ATTACH_DDE", &Conf::attachDde, std::string("open")).from(S).notSaved());
        t.loadRow("PRANTOVIX", "URL")
            .loadHook("private groups",
                      [](Conf& c, SettingsIo& io) {
                          c.removePrivateGroups.clear();
                          const std::string text = io.readText(C, "OPTION", "REMOVE_PRIVATEGROUP", "");
                          if (text.empty())
                              return;
                          for (const std::string& item : util::splitString(text, ","))
                              c.removePrivateGroups.push_back(hexGroup(item));
                      })
            .loadHook("profile tables",
                      [](Conf&, SettingsIo& io) {
                          if (IniFile* common = io.ini(C)) {
                              MammoParam::loadSettings(*common);
                              SuvUtil::readSettings(*common);
                              StudyColumnMap::readAeMap(*common);
                              StudyColumnMap::readInstitutionMap(*common);
                          }
                      })
            .loadRow("MICRON", "ROUND")
            .loadRow("MICRON", "BEAM")
            .loadHook("vertebral texts",
                      [](Conf& c, SettingsIo&) { setVertebralTextDigits(c.micronBeam, c.micronRound); })
            .loadRow("HOSPITAL_RULE", "DATEFORMAT")
            .loadHook("date style", [](Conf& c, SettingsIo&) { util::setDateStyle(c.dateStyle); })
            .loadRow("HOSPITAL_RULE", "AGE:DAY")
            .loadRow("HOSPITAL_RULE", "AGE:WEEK")
            .loadRow("HOSPITAL_RULE", "AGE:MONTH")
            .loadRow("HOSPITAL_RULE", "AGE:YEAR")
            .loadHook("age units", [](Conf& c, SettingsIo&) { util::setAgeUnits(c.ageYear, c.ageMonth, c.ageWeek, c.ageDay); })
            .loadRow("UID", "TERMINAL_ID")
            .loadRow("UID", "HOSPITAL_CODE")
            .loadHook("UID roots",
                      [](Conf& c, SettingsIo& io) {
                          ConfHost* host = c.getHost();
                          if (host)
                              UIDCreator::instance().initializeFromSettings(io.ini(C), io.ini(S),
                                                                            host->getWorkFolder(""));
                      })
            .loadRow("OPTION", "GUESTSAVEANT")
            .loadRow("MODE", "FUSIONCACHE")
            .loadHook("fusion cache", [](Conf& c, SettingsIo&) { ImageInfo::setFusionCacheEnabled(c.fusionCache); })
            .loadHook("open readed",
                      [](Conf& c, SettingsIo& io) {
                          c.openReaded = false;
                          if (c.openReadedOption)
                              Section::readRow(*siteHead().find("OPTION", "OPEN_READED"), c, io);
                      })
            .loadRow("MODE", "PEEK_KEYREPEAT")
            .loadHook("work folders",
                      [](Conf& c, SettingsIo&) {
                          if (ConfHost* host = c.getHost()) {
                              c.opacityFolder = host->getWorkFolder("Opacity");
                              c.saveProfileFolder = host->getWorkFolder("SaveProfile");
                              c.tempFolder = host->getWorkFolder("Temp");
                          }
                      })
            .loadRow("PATH", "ATTACH")
            .loadRow("PATH", "ATTACH_DDE");
        return t;
    }();
    return s;
}

const Section& siteTail()
{
    static const Section s = [] {
        Section t("site options, after the monitor");
        t.add(Section::value("PATH", "COLORLUT", &Conf::colorLutFolder, std::string(".\\ColorMap")).from(S))
            .add(Section::value("HOSPITAL_RULE", "COMMENT:DICOM", &Conf::commentDicom, std::string("DICOM")).from(C))
            .add(Section::value("HOSPITAL_RULE", "COMMENT:JPEG", &Conf::commentJpeg, std::string()).from(C))
            .add(Section::value("HOSPITAL_RULE", "COMMENT:THINSLICE", &Conf::commentThinSlice,
                                std::string("THINSLICE"))
                     .from(C))
            .add(Section::value("HOSPITAL_RULE", "COMMENT:MOVIE", &Conf::commentMovie, std::string("MOVIE")).from(C))
            .add(Section::value("OPTION", "PRESS_ALGORITHM_VERSION", &Conf::pressAlgorithmVersion, 0).from(C));
        for (int i = 0; i < 10; ++i) {
            const auto at = static_cast<std::size_t>(i);
            t.add(Section::custom<COLORREF>(
                      "VORLA", kVorlaKeys[i], [at](const Conf& c) { return c.vorlaColors[at]; },
                      [at](Conf& c, COLORREF v) { c.vorlaColors[at] = v; }, kVorlaDefaults[i])
                      .from(C));
        }
        t.add(Section::value("ZVM", "ROOT", &Conf::zvmRoot, std::string()).from(S))
            .add(Section::value("ZVM", "FAT_ROOT", &Conf::zvmFatRoot, std::string()).from(S))
            .add(Section::value("ZVM", "STARTCALL", &Conf::zvmStartCall, std::string()).from(S))
            .add(Section::value("ZVM", "PAGE_SIZE", &Conf::zvmPageSize, POINT{700, 1040}).from(S));
        return t;
    }();
    return s;
}

const Section& siteEnd()
{
    static const Section s = [] {
        Section t("site options, last");
        t.add(Section::value("OPTION", "ADD_STUDY_ONLY", &Conf::addStudyOnly, false).from(C));
        t.loadHook("add study only",
                   [](Conf& c, SettingsIo& io) {
                       const IniFile* startup = io.ini(S);
                       const int source = startup && startup->hasKey("OPTION", "ADD_STUDY_ONLY") ? S : C;
                       c.addStudyOnly = io.readBool(source, "OPTION", "ADD_STUDY_ONLY", false);
                   })
            .loadHook("excluded SOP classes", [](Conf& c, SettingsIo& io) {
                c.excludedSopClasses.clear();
                const std::string text = io.readText(C, "EXCLUSION_SOP_CLASS", "SOP_CLASS", "");
                if (text.empty())
                    return;
                for (std::string& item : util::splitString(text, "/")) {
                    if (!item.empty())
                        c.excludedSopClasses.insert(std::move(item));
                }
            });
        return t;
    }();
    return s;
}

const Section& monitorGrid()
{
    static const Section s = [] {
        Section t("monitor grid");
        t.add(Section::value("MONITOR", "MONITOR_ROWCOL", &Conf::monitorRowCol, POINT{1, 1}).from(S))
            .add(Section::value("MONITOR", "MONITORSETLOCAL", &Conf::monitorSetLocal, false).from(S))
            .add(Section::value("MONITOR", "LOCAL_MONITOR_ROWCOL", &Conf::monitorRowCol, POINT{1, 1})
                     .from(P)
                     .defaultCurrent())
            .add(Section::value("MONITOR", "MONITOR_FIT", &Conf::monitorFit, false).from(S));
        t.loadRow("MONITOR", "MONITOR_ROWCOL")
            .loadRow("MONITOR", "MONITORSETLOCAL")
            .loadHook("local grid",
                      [](Conf& c, SettingsIo& io) {
                          if (c.monitorSetLocal)
                              Section::readRow(*monitorGrid().find("MONITOR", "LOCAL_MONITOR_ROWCOL"), c, io);
                          c.monitorRowCol.x = std::max(1, c.monitorRowCol.x);
                          c.monitorRowCol.y = std::max(1, c.monitorRowCol.y);
                          c.monitorFit = false;
                          if (static_cast<long long>(c.monitorRowCol.x) * c.monitorRowCol.y > 6)
                              c.monitorRowCol = POINT{1, 1};
                          else if (c.monitorRowCol.x > 1)
                              Section::readRow(*monitorGrid().find("MONITOR", "MONITOR_FIT"), c, io);
                      });
        return t;
    }();
    return s;
}

const Section& monitorSizeAndThreads()
{
    static const Section s = [] {
        Section t("monitor size and threads");
        t.add(Section::value("MONITOR", "MONITORSIZE", &Conf::monitorSize, POINT{0, 0}).from(S))
            .add(Section::value("MONITOR", "MONITORPIXEL", &Conf::monitorPixel, POINT{0, 0}).from(S))
            .add(Section::value("MONITOR", "MONITORSETLOCAL", &Conf::monitorSetLocal, false).from(S))
            .add(Section::value("MONITOR", "LOCAL_MONITORSIZE", &Conf::monitorSize, POINT{}).from(P).defaultCurrent())
            .add(Section::value("MONITOR", "LOCAL_MONITORPIXEL", &Conf::monitorPixel, POINT{})
                     .from(P)
                     .defaultCurrent())
            .add(Section::value("MONITOR", "USE_REALSIZE", &Conf::useRealSize, true).from(S))
            .add(Section::value("MONITOR", "LOCAL_USE_REALSIZE", &Conf::useRealSize, true).from(P).defaultCurrent())
            .add(Section::value("THREAD", "THREADCOUNT", &Conf::threadCount, 1).from(S).range(1, Conf::kMaxThreads))
            .add(Section::value("THREAD", "MPR_THREADCOUNT", &Conf::mprThreadCount, 2)
                     .from(S)
                     .range(1, Conf::kMaxThreads))
            .add(Section::value("THREAD", "WAKEUP_SLEEP", &Conf::wakeupSleep, 0).from(S))
            .add(Section::value("THREAD", "WAKEUP_SLEEP_N", &Conf::wakeupSleepN, 100).from(S))
            .add(Section::word("THREAD", "PRIORITY", &Conf::threadPriority, kPriorities, -1, "").from(S))
            .add(Section::negated("THREAD", "THREADMODE", &Conf::threadModeOff, true).from(S))
            .add(Section::value("THREAD", "RECON_MAX_SIZE", &Conf::reconMaxSize, 0).from(S))
            .add(Section::value("THREAD", "REFERENCELINESYNC", &Conf::referenceLineSync, false).from(S));
        auto local = [](const char* key) {
            return [key](Conf& c, SettingsIo& io) {
                Section::readRow(*monitorSizeAndThreads().find("MONITOR", "MONITORSETLOCAL"), c, io);
                if (c.monitorSetLocal)
                    Section::readRow(*monitorSizeAndThreads().find("MONITOR", key), c, io);
            };
        };
        t.loadRow("MONITOR", "MONITORSIZE")
            .loadRow("MONITOR", "MONITORPIXEL")
            .loadHook("local size", [](Conf& c, SettingsIo& io) {
                Section::readRow(*monitorSizeAndThreads().find("MONITOR", "MONITORSETLOCAL"), c, io);
                if (c.monitorSetLocal) {
                    Section::readRow(*monitorSizeAndThreads().find("MONITOR", "LOCAL_MONITORSIZE"), c, io);
                    Section::readRow(*monitorSizeAndThreads().find("MONITOR", "LOCAL_MONITORPIXEL"), c, io);
                }
                if (c.monitorSize.x < 1 || c.monitorSize.y < 1 || c.monitorPixel.x < 1 || c.monitorPixel.y < 1) {
                    c.monitorSize = POINT{};
                    displaySize(c.monitorSize, c.monitorPixel);
                }
            })
            .loadRow("MONITOR", "USE_REALSIZE")
            .loadHook("local real size", local("LOCAL_USE_REALSIZE"))
            .loadHook("pixels per millimetre",
                      [](Conf& c, SettingsIo&) {
                          c.pixelsPerMm = std::max(static_cast<double>(c.monitorPixel.y) / c.monitorSize.y,
                                                   static_cast<double>(c.monitorPixel.x) / c.monitorSize.x);
                      })
            .loadRow("THREAD", "THREADCOUNT")
            .loadRow("THREAD", "MPR_THREADCOUNT")
            .loadRow("THREAD", "WAKEUP_SLEEP")
            .loadRow("THREAD", "WAKEUP_SLEEP_N")
            .loadRow("THREAD", "PRIORITY")
            .loadRow("THREAD", "THREADMODE")
            .loadRow("THREAD", "RECON_MAX_SIZE")
            .loadRow("THREAD", "REFERENCELINESYNC");
        return t;
    }();
    return s;
}

const Section& monitorSwitches()
{
    static const Section s = [] {
        Section t("monitor switches");
        t.add(Section::value("MONITOR", "THUMB_INTERPORATE", &Conf::thumbInterpolate, false).from(S))
            .add(Section::value("MONITOR", "GLASS_INVALIDATEMAIN", &Conf::glassInvalidateMain, false).from(S));
        return t;
    }();
    return s;
}

const Section& layoutRulesAndPerfusion()
{
    static const Section s = [] {
        Section t("custom layout rules and perfusion");
        for (int i = 0; i < Conf::kLayoutRuleCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            t.add(Section::custom<bool>(
                      "CUSTOMLAYOUTRULE", kLayoutRuleKeys[i], [at](const Conf& c) { return c.customLayoutRules[at]; },
                      [at](Conf& c, bool v) { c.customLayoutRules[at] = v; }, false)
                      .from(C));
        }
        t.add(Section::value("PERFUSION_ANALYSIS", "PERFUSION_ANALYSIS_FIRST_TIME_SEC_CONTRAST_ENHANCEMENT_PHASE",
                             &Conf::firstEnhancementPhaseSec, 40.0)
                  .from(S));
        t.loadRows().loadHook("jump distances", [](Conf& c, SettingsIo& io) { c.loadJumpDistances(io, S); });
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadSiteOptions(SettingsIo& io)
{
    siteHead().load(*this, io);
    if (!systemProfile)
        systemProfile = std::make_unique<SystemProfile>();
    if (IniFile* common = io.ini(kCommonIni))
        systemProfile->readProfiles(*common);
    monitorGrid().load(*this, io);
    cratioSyncAntDb = cratioSyncOption && io.readBool(kCommonIni, "OPTION", "CRATIOSAVE_SYNC_ANTDB", false);
    cratioPath = io.readText(kStartupIni, "CRATIOSAVE", "PATH", "");
    cratioUse = io.readBool(kStartupIni, "CRATIOSAVE", "USE", false);
    AntCRatio::setSaveOptions(cratioSyncAntDb, cratioUse, cratioPath, io.ini(kCommonIni));
    monitorSizeAndThreads().load(*this, io);
    if (!externalPrograms)
        externalPrograms = std::make_unique<ExternalProgramList>();
    if (const IniFile* startup = io.ini(kStartupIni))
        externalPrograms->load(*startup, true, 20);
    // Launch folders left by viewers that ended without their clean-up.
    if (!tempFolder.empty())
        ExternalProgramList::removeStaleLaunchFolders(tempFolder);
    loadOwnedTable(ConfTableId::zadirurOvizo);
    siteTail().load(*this, io);
    loadColorMaps();
    loadOpacityCurves();
    virtualDynamicText = "VirtualDynamicImage";
    monitorSwitches().load(*this, io);
    layoutRulesAndPerfusion().load(*this, io);
    siteEnd().load(*this, io);
}

void QXImageConf::loadColorMaps()
{
    if (!colorMaps)
        colorMaps = std::make_unique<LUTDataList>();
    std::string folder = colorLutFolder;
    for (char& ch : folder) {
        if (ch == '\\')
            ch = '/';
    }
    if (!folder.empty() && folder.front() != '/' && confHost)
        folder = confHost->getProgramFolder() + folder;
    colorMaps->loadList(nullptr, folder, false);
    if (colorMaps->size() == 0)
        colorMaps->addBuiltIn(false);
}

void QXImageConf::loadOpacityCurves()
{
    // A second load refills the list rather than appending the curves twice.
    if (!opacityCurves)
        opacityCurves = std::make_unique<OpacityList>(true);
    for (OpacityData* old : *opacityCurves)
        delete old;
    opacityCurves->clear();
    for (int kind : {OpacityData::Gamma, OpacityData::SymmetricGamma}) {
        if (std::unique_ptr<OpacityData> curve = OpacityData::create(nullptr, kind, "", "", 1.0, true))
            opacityCurves->push_back(curve.release());
    }
    std::vector<std::string> names;
    try {
        OpacityList::loadList(nullptr, names, opacityFolder);
    } catch (const std::exception& e) {
        if (Logger* logger = confHost ? confHost->getLogger() : nullptr)
            logger->write(Logger::kWarning, std::string("viewer settings: the opacity curves could not be listed: ") +
                                                e.what());
    }
    for (const std::string& name : names) {
        auto curve = std::make_unique<OpacityData>();
        if (curve->load(nullptr, opacityFolder, name))
            opacityCurves->push_back(curve.release());
    }
}

void QXImageConf::loadJumpDistances(SettingsIo& io, int source)
{
    for (int i = 0; i < kJumpTargetCount; ++i) {
        const double defaults[3] = {100.0, 100.0, jumpDefaultZ(i)};
        readJumpDistance(io, source, "PERFUSION_ANALYSIS", kJumpTargets[i],
                         jumpDistances[static_cast<std::size_t>(i)].data(), defaults);
    }
}

bool QXImageConf::readJumpDistance(SettingsIo& io, int source, const std::string& section, const char* target,
                                   double* triple, const double* defaults)
{
    if (!io.ini(source) || !target || !*target || section.empty() || !triple || !defaults)
        return false;
    const std::string base = std::string("PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_") + target;
    const char* const axes[3] = {"_X", "_Y", "_Z"};
    for (int i = 0; i < 3; ++i)
        triple[i] = io.readReal(source, section, base + axes[i], defaults[i]);
    return true;
}

double QXImageConf::jumpDefaultZ(int target)
{
    // SPV, SMV, RRV, IVC; the other six targets 105.
    constexpr double z[4] = {132.5, 155.0, 140.0, 162.5};
    return target >= 0 && target < 4 ? z[target] : 105.0;
}
