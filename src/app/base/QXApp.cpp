#include "app/base/QXApp.h"

#include "app/base/AppNames.h"
#include "app/base/AppRequester.h"
#include "app/base/LoginInfo.h"
#include "dicom/CTagDic.h"
#include "image/draw/DrawUtil.h"
#include "model/load/StudyUidSources.h"
#include "platform/ModuleInfo.h"
#include "platform/ProcMonUtil.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"

#include <atomic>
#include <ctime>
#include <iostream>

namespace {

std::atomic<QXApp*> runningApp{nullptr};

constexpr const char* kIniReadFailure = "Failed to read INI file.";

std::string todayText()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

} // namespace

QXApp::QXApp(int standalone_, int mediaViewer_)
    : standalone(standalone_), mediaViewer(mediaViewer_), programFolder(util::getModuleFolder())
{
    // English until the language of the settings is chosen.
    util::initMessageTable("en");
    LoginInfo::registerAdministratorNameRefresher();
}

QXApp::~QXApp()
{
    subServers.clear();
    requester.reset();
    if (gdiplusStarted)
        DrawUtil::shutdownGdiplus();
    commonIni.reset();
    startupIni.reset();
    previousValueIni.reset();
    loginInfo.reset();
    if (logger) {
        logger->write(Logger::kMessage,
                      "--------------- application [" + logVersionText() + "] finished ---------------");
        Logger::clearProcessLogger(logger.get());
        logger.reset();
    }
    tagDic.reset();
    instanceMutexHolder.reset();
    if (runningApp.load() == this)
        setInstance(nullptr);
}

QXApp* QXApp::instance()
{
    return runningApp.load();
}

void QXApp::setInstance(QXApp* app)
{
    runningApp.store(app);
    util::setAppContext(app);
}

void QXApp::setProgramFolder(const std::string& folder)
{
    programFolder = FileUtil::addBackslash(folder);
}

void QXApp::setRequester(std::unique_ptr<AppRequester> server)
{
    requester = std::move(server);
}

void QXApp::addSubServer(std::unique_ptr<AppRequester> server)
{
    if (server)
        subServers.push_back(std::move(server));
}

std::string QXApp::logVersionText() const
{
    return util::readVersionStrings(util::getModulePath()).productVersion;
}

void QXApp::logLine(int level, const std::string& text) const
{
    if (logger)
        logger->write(level, text);
}

void QXApp::showStartupError(const std::string& text)
{
    std::cerr << text << std::endl;
}

bool QXApp::askYesNo(const std::string& text)
{
    std::cerr << text << std::endl;
    return false;
}

bool QXApp::InitInstance(const std::string& commandLine)
{
    if (!loadStartupIni()) {
        startupError = kIniReadFailure;
        showStartupError(startupError);
        return false;
    }
    instanceName = startupIni->getString("GENERAL", "INSTANCE", "");
    if (standalone == 1) {
        instanceName += util::flavourLetter(util::appFlavour(standalone, mediaViewer));
        if (!startupIni->getBool("LOG", "EXIST", false)) {
            gdiplusStarted = DrawUtil::startupGdiplus(true);
            return true;
        }
    }

    if (logger) {
        Logger::clearProcessLogger(logger.get());
        logger.reset();
    }
    const int keepDays = startupIni->getInt("LOG", "KEEP_DAYS", 30, 0, 0);
    const std::string logFolder = getWorkFolder("log");
    logger = std::make_unique<Logger>(startupIni->getInt("LOG", "LOG_OUTPUT_LEVEL", 1, 0, 0), logFolder.c_str(),
                                      util::getModuleName().c_str(), keepDays);
    logger->write(Logger::kMessage,
                  "--------------- application [" + logVersionText() + "] started ----------------");
    logger->write(Logger::kMessage, "build " + getBuildDate());
    if (!commandLine.empty())
        logger->write(Logger::kDebug, "Arg:" + commandLine);

    // The sub-logs live below the log folder, in a folder named by the day
    // of start-up (a run past midnight keeps it).
    if (!logFolder.empty()) {
        const std::string day = todayText();
        if (startupIni->getBool("LOG", "WADOLOG", false))
            logger->createWadoLogger(0, (logFolder + "WadoLog/" + day + "/").c_str(), "WadoLog", keepDays);
        if (startupIni->getBool("LOG", "QIDOLOG", false))
            logger->createQidoLogger(0, (logFolder + "QidoLog/" + day + "/").c_str(), "QidoLog", keepDays);
    }
    Logger::setProcessLogger(logger.get());
    gdiplusStarted = DrawUtil::startupGdiplus(true);
    return true;
}

bool QXApp::isCommandDisabled(int, int)
{
    return false;
}

IniFile* QXApp::getIniFile(int kind)
{
    switch (kind) {
    case 0:
        return commonIni ? commonIni.get() : startupIni.get();
    case 1:
        return startupIni.get();
    case 2:
        return previousValueIni.get();
    default:
        return nullptr;
    }
}

void QXApp::loadTagDic(int resourceId)
{
    tagDic.reset();
    const std::string path = programFolder + "TagDic.dic";
    auto dictionary = std::make_unique<CTagDic>();
    bool loaded = false;
    if (util::fileExists(path))
        loaded = dictionary->loadFile(path, logger.get());
    if (!loaded) {
        // A file that failed half way leaves nothing behind.
        dictionary = std::make_unique<CTagDic>();
        loaded = dictionary->loadResource(resourceId);
    }
    if (!loaded)
        return;
    if (IniFile* common = getIniFile(0))
        dictionary->applyEncodingSettings(*common);
    tagDic = std::move(dictionary);
}

LoginInfo* QXApp::getLoginInfo()
{
    if (!loginInfo)
        loginInfo = std::make_unique<LoginInfo>(this, logger.get());
    return loginInfo.get();
}

int QXApp::getUserLevel()
{
    return getLoginInfo()->level;
}

bool QXApp::hasPermission(std::uint32_t bits)
{
    return (getLoginInfo()->permissions & bits) != 0;
}

bool QXApp::isVersion500(const std::string& version)
{
    std::vector<std::string> parts;
    util::splitString(parts, version, ".");
    return parts.size() == 4 && parts[2] == "500";
}

bool QXApp::getHttpsOptions(bool& isHttps, bool& acceptOwnCert) const
{
    if (!startupIni)
        return false;
    const IniFile& common = commonIni ? *commonIni : *startupIni;
    const bool commonValue = common.getBool("OPTION", "HTTPS_ACCEPT_OWN_CERT", true);
    acceptOwnCert = startupIni->getBool("SERVER", "HTTPS_ACCEPT_OWN_CERT", commonValue);
    if (serverScheme == AppRequester::kSchemeHttps)
        isHttps = true;
    return true;
}
