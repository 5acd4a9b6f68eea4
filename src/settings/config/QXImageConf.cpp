#include "settings/config/QXImageConf.h"

#include "app/base/ExternalProgramList.h"
#include "analysis/OptionFatGraphData.h"
#include "annotation/MeasureResultCtrl.h"
#include "app/base/QXApp.h"
#include "image/LUTDataList.h"
#include "image/OpacityList.h"
#include "model/BodypartGroup.h"
#include "model/StudyColorConditionList.h"
#include "model/studylist/ClipInfoState.h"
#include "model/studylist/StudyPool.h"
#include "report/ReportConfig.h"
#include "settings/IniFileManager.h"
#include "settings/config/QXAppConfHost.h"
#include "settings/config/ConfHost.h"
#include "settings/config/SettingsIo.h"
#include "settings/profile/LayoutPresetCtrl.h"
#include "settings/profile/ProfileList.h"
#include "settings/profile/StudyColumnMap.h"
#include "settings/profile/SystemProfile.h"
#include "ui/base/UserPopup.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QFont>

#include <exception>
#include <filesystem>

namespace {

const char* const kViewerIniName = "QXUser.ini";
const char* const kUserSettingsType = "QXUser";

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Every key of source into target, in the source's order.
void copyAll(const IniFile& source, IniFile& target)
{
    std::vector<std::string> sections;
    source.getSectionNames(sections, "");
    for (const std::string& section : sections) {
        std::vector<std::string> keys;
        source.getKeyNames(keys, section, "");
        for (const std::string& key : keys)
            target.setValue(section, key, source.getValue(section, key, ""));
    }
}

void logLine(Logger* logger, int level, const std::string& text)
{
    if (logger)
        logger->write(level, text);
}

} // namespace

QXImageConf::QXImageConf()
{
    for (int i = 0; i < kJumpTargetCount; ++i)
        jumpDistances[static_cast<std::size_t>(i)] = {100.0, 100.0, jumpDefaultZ(i)};
}

// The owned objects go in a fixed order; the viewer ini last but one (a
// changed ini is written back as it goes).
QXImageConf::~QXImageConf()
{
    systemProfile.reset();
    releaseOwnedTable(ConfTableId::keyConfig);
    profiles.reset();
    externalPrograms.reset();
    releaseOwnedTable(ConfTableId::zadirurOvizo);
    releaseOwnedTable(ConfTableId::gestures);
    colorMaps.reset();
    opacityCurves.reset();
    thumbnailFont.reset();
    overlayFont.reset();
    releaseOwnedTable(ConfTableId::overlayFonts);
    keyObjectConceptCodeFont.reset();
    keyObjectPersonsNameFont.reset();
    keyObjectDescriptionFont.reset();
    gspsFont.reset();
    studyPool.reset();
    tinyMeasureTargets.clear();
    layoutPresets.reset();
    clipState.reset();
    for (auto& popup : userPopups)
        popup.reset();
    for (auto& format : measureFormats)
        format.reset();
    fatGraph.reset();
    fatGraphPrint.reset();
    studyColorConditions.reset();
    reportConfig.reset();
    viewerIni.reset();
    clientUserIni.reset();
    releaseOwnedTable(ConfTableId::overlayScript);
}

std::unique_ptr<IniFileManager> QXImageConf::makeIni() const
{
    return std::make_unique<IniFileManager>();
}

IniFile* QXImageConf::getIniFile() const
{
    return viewerIni.get();
}

void QXImageConf::adoptIniFile(std::unique_ptr<IniFile> ini)
{
    viewerIni = std::move(ini);
}

IniFile* QXImageConf::getClientUserIni() const
{
    return clientUserIni.get();
}

SettingsIo QXImageConf::makeIo(IniFile* viewer) const
{
    SettingsIo io(viewer, confHost ? confHost->getLogger() : nullptr);
    if (confHost) {
        io.setIni(kCommonIni, confHost->getIniFile(0));
        io.setIni(kStartupIni, confHost->getIniFile(1));
        io.setIni(kPreviousIni, confHost->getIniFile(2));
    }
    return io;
}

std::string QXImageConf::viewerIniPath() const
{
    if (!confHost)
        return {};
    std::string folder = confHost->getWorkFolder("");
    return folder.empty() ? std::string() : folder + kViewerIniName;
}

void QXImageConf::loadLocalizedDefaults()
{
    for (int number : {1825, 1826, 1827, 1828, 1829, 1830, 1831, 1832, 1836})
        localizedDefaults[number] = util::getMessage(static_cast<std::uint32_t>(number));
}

bool QXImageConf::load()
{
    if (!confHost && QXApp::instance()) {
        appHost = std::make_unique<QXAppConfHost>(*QXApp::instance());
        confHost = appHost.get();
    }
    if (!confHost)
        return false;
    SettingsIo io = makeIo(nullptr);
    loadSiteOptions(io);
    if (!obtainViewerIni())
        return false;
    readClientUserIni();
    loadViewerSettings();
    readSeriesMatching(confHost->getIniFile(0));
    // The overlay-text script holder is made once and fetches its script
    // itself.
    if (!getOwnedTable(ConfTableId::overlayScript))
        loadOwnedTable(ConfTableId::overlayScript);
    return true;
}

bool QXImageConf::obtainViewerIni()
{
    const int level = confHost->getUserLevel();
    if (level != 0) {
        SettingsIo io = makeIo(nullptr);
        segment = io.readText(kStartupIni, "MONITOR", "SEGMENT", "");
        std::unique_ptr<IniFile> ini = confHost->loadUserSettings(kUserSettingsType, segment);
        if (!ini) {
            logLine(confHost->getLogger(), Logger::kError, "viewer settings: the user settings could not be had");
            return false;
        }
        viewerIni = std::move(ini);
        clientUserIni = confHost->loadUserSettings("FindUser", segment);
        return true;
    }
    segment.clear();
    openLocalViewerIni();
    auto client = makeIni();
    client->openFile((confHost->getProgramFolder() + "QXClient_User.ini").c_str(), -1);
    clientUserIni = std::move(client);
    return true;
}

void QXImageConf::openLocalViewerIni()
{
    auto ini = makeIni();
    const std::string own = viewerIniPath();
    bool opened = !own.empty() && fileExists(own) && ini->openFile(own.c_str(), -1);
    if (!opened) {
        // The path is remembered even when nothing opens there.
        if (!own.empty())
            ini->openFile(own.c_str(), 0);
        const std::string root = confHost->getMediumRoot();
        std::vector<std::string> firstContent;
        if (!root.empty()) {
            firstContent.push_back(root + kViewerIniName);
            firstContent.push_back(root + "OTHER/" + kViewerIniName);
        }
        firstContent.push_back(confHost->getProgramFolder() + kViewerIniName);
        for (const std::string& path : firstContent) {
            IniFileManager source;
            if (fileExists(path) && source.openFile(path.c_str(), -1)) {
                source.copyTo(ini.get());
                opened = true;
                break;
            }
        }
    }
    viewerIni = std::move(ini);
    if (!opened)
        importLegacySettings();
    else
        mergeSharedSettings();
}

void QXImageConf::mergeSharedSettings()
{
    if (!confHost->hasRequester())
        return;
    try {
        std::unique_ptr<IniFileManager> shared = confHost->requestSharedIni(std::string(kUserSettingsType) + "All.ini");
        if (!shared)
            return;
        SettingsIo sharedIo(shared.get());
        SettingsIo ownIo(viewerIni.get());
        if (sharedIo.readInt(0, "file", "mente", 0) > ownIo.readInt(0, "file", "mente", 0))
            shared->copyTo(viewerIni.get());
    } catch (const std::exception& e) {
        logLine(confHost->getLogger(), Logger::kWarning,
                std::string("viewer settings: the shared settings were not merged: ") + e.what());
    }
}

void QXImageConf::readClientUserIni()
{
    if (!clientUserIni)
        return;
    SettingsIo io(clientUserIni.get(), confHost->getLogger());
    searchModality.clear();
    if (io.readBool(0, "SEARCH", "CONVMODALITY", false))
        searchModality = io.readText(0, "SEARCH", "SEARCH_MODALITY", "");
    StudyColumnMap::readSearchModalities(searchModality);
}

void QXImageConf::readSeriesMatching(const IniFile* common)
{
    if (!common)
        return;
    seriesMatching.read(*common);
    BodypartGroup::instance().read(*common);
    keywordGroups.read(*common);
}

void QXImageConf::reloadIniFile(const std::string& path)
{
    auto ini = makeIni();
    const std::string own = viewerIniPath();
    if (!own.empty()) {
        // The work folder's file stays the path the settings are saved to;
        // only the content comes from the given file.
        ini->openFile(own.c_str(), -1);
        std::vector<std::string> sections;
        ini->getSectionNames(sections, "");
        for (const std::string& section : sections)
            ini->removeSection(section, false);
    }
    IniFileManager source;
    if (fileExists(path) && source.openFile(path.c_str(), -1))
        source.copyTo(ini.get());
    viewerIni = std::move(ini);
    loadViewerSettings();
}

bool QXImageConf::reloadUserIni()
{
    if (!confHost)
        return false;
    std::unique_ptr<IniFile> ini = confHost->loadDefaultUserSettings(kUserSettingsType, segment);
    if (!ini)
        return false;
    viewerIni = std::move(ini);
    loadViewerSettings();
    return true;
}

bool QXImageConf::storeFile(IniFile& ini, const std::string& path)
{
    auto* m = dynamic_cast<IniFileManager*>(&ini);
    if (m && m->getPath() == path)
        return m->save(path.c_str(), 0, 1000);
    // Another path: a copy goes there, so the ini keeps its own file.
    IniFileManager copy;
    if (m) {
        const std::string text = m->toText();
        copy.parseText(text.data(), static_cast<int>(text.size()));
    } else {
        copyAll(ini, copy);
    }
    return copy.save(path.c_str(), 0, 1000);
}

bool QXImageConf::save(const std::string& furtherPath)
{
    if (!viewerIni || !confHost)
        return false;
    saveViewerSettings();
    Logger* logger = confHost->getLogger();
    bool ok = true;
    if (confHost->getUserLevel() >= 3 && confHost->hasRequester()) {
        if (!confHost->saveUserSettings(*viewerIni, kUserSettingsType, segment)) {
            logLine(logger, Logger::kError, "viewer settings: the upload of the user settings failed");
            ok = false;
        }
    } else {
        const std::string own = viewerIniPath();
        if (own.empty() || !storeFile(*viewerIni, own)) {
            logLine(logger, Logger::kError, "viewer settings: writing " + own + " failed");
            ok = false;
        }
    }
    if (!furtherPath.empty() && !storeFile(*viewerIni, furtherPath)) {
        logLine(logger, Logger::kError, "viewer settings: writing " + furtherPath + " failed");
        ok = false;
    }
    return ok;
}
