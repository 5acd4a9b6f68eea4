// Services of the application object that read configuration for other
// windows: the manual, the settings-profile page and the reading history in
// a browser, the per-destination DICOM send profiles of the server's
// profile store, the perfusion-analysis options and the AE titles whose
// images keep the bits above their high bit.

#include "app/QXImageApp.h"

#include "app/base/AppRequester.h"
#include "platform/Process.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>

#include <sys/stat.h>

namespace {

constexpr const char* kWebBrowserSection = "BROWSER";
constexpr const char* kWebDomainMark = "<DOMAIN>";
constexpr const char* kWebDefaultBrowserParameters = "-noframemerging";
constexpr const char* kSendDefaultDestination = "default";
// "%03d" keys end at 999.
constexpr int kSendProfileMaxEntries = 999;
constexpr const char* kPerfusionOptionSection = "PERFUSION_ANALYSIS";

// The perfusion-analysis keys in the order they are read, with the byte
// each sets and its default.
struct PerfusionOptionKey {
    const char* key;
    QXImageApp::PerfusionOption option;
    bool defaultValue;
};
constexpr std::array<PerfusionOptionKey, 10> kPerfusionOptionKeys{{
    {"PERFUSION_ANALYSIS_DO_USE_TIMEDENSITYCURVEESTIMATOR_PERFUSIONANALYSISDICTIONARY_DLL",
     QXImageApp::kPerfusionUseTdcEstimatorDictionary, false},
    {"PERFUSION_ANALYSIS_VALID_ROI_CHECK_STATUS", QXImageApp::kPerfusionValidRoiCheckStatus, true},
    {"PERFUSION_ANALYSIS_AUTOCOPY_OVERWRITE", QXImageApp::kPerfusionAutocopyOverwrite, false},
    {"PERFUSION_ANALYSIS_JUMP_TO_ESTIMATE_ROI_POS", QXImageApp::kPerfusionJumpToEstimateRoiPos, false},
    {"PERFUSION_ANALYSIS_VALID_USEROI_AAO_PV_SPLEEN_LIVER_JUMP_TO_ESTIMATE_ROI_POS",
     QXImageApp::kPerfusionValidUseRoiJumpToEstimateRoiPos, false},
    {"PERFUSION_ANALYSIS_DO_ALLOW_ANALYZE_THREE_PHASES_NON_CORRECTED_INPUT",
     QXImageApp::kPerfusionAllowThreePhasesNonCorrectedInput, false},
    {"PERFUSION_ANALYSIS_DO_USE_DELAY_PHASE_AS_BACK_ELEMENT_NONCORRECTEDINPUT_MODE",
     QXImageApp::kPerfusionUseDelayPhaseAsBackElement, true},
    {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL", QXImageApp::kPerfusionDebugDll, false},
    {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL_AAO", QXImageApp::kPerfusionDebugDllAao, false},
    {"PERFUSION_ANALYSIS_DO_DEBUG_PERFUSIONANALYSIS_DLL_PV", QXImageApp::kPerfusionDebugDllPv, false},
}};

// Replaces the first "<DOMAIN>" of the URL by the server URL of [SERVER]
// OPTION up to its last "/" (the slash left out); false, the URL unchanged,
// when there is no such server URL or no mark.
bool replaceDomainMark(std::string& url, const IniFile* startup)
{
    const std::string server = startup ? startup->getString("SERVER", "OPTION", "") : std::string();
    const std::size_t slash = server.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::size_t mark = url.find(kWebDomainMark);
    if (mark == std::string::npos)
        return false;
    url.replace(mark, std::char_traits<char>::length(kWebDomainMark), server.substr(0, slash));
    return true;
}

// MIME types of local files that a browser shows as documents.
bool isDocumentType(const QMimeType& type)
{
    static const char* const kDocumentTypes[] = {"text/html", "application/xhtml+xml", "application/xml", "text/xml",
                                                 "application/pdf", "text/plain"};
    const QString name = type.name();
    for (const char* document : kDocumentTypes)
        if (name == QLatin1String(document))
            return true;
    return name.startsWith(QLatin1String("image/"));
}

// The content of programs: binaries and scripts, whatever the file's name.
bool looksLikeProgram(const std::string& path, const QMimeType& contentType)
{
    static const char* const kProgramTypes[] = {"application/x-executable",      "application/x-pie-executable",
                                                "application/x-sharedlib",       "application/x-shellscript",
                                                "application/x-desktop",         "application/x-ms-dos-executable",
                                                "application/x-msdownload"};
    for (const char* program : kProgramTypes)
        if (contentType.inherits(QLatin1String(program)))
            return true;
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (got >= 2 && head[0] == '#' && head[1] == '!')
        return true;
    if (got >= 2 && head[0] == 'M' && head[1] == 'Z')
        return true;
    return got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// Whether a local path may be handed to a browser or the desktop: a regular
// file whose name and content both make it a document, never a program or
// a folder.
bool isOpenableDocument(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const QMimeDatabase types;
    const QString file = QString::fromStdString(path);
    if (!isDocumentType(types.mimeTypeForFile(file, QMimeDatabase::MatchDefault)))
        return false;
    return !looksLikeProgram(path, types.mimeTypeForFile(file, QMimeDatabase::MatchContent));
}

bool existsLocally(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The words of the browser's parameters (quotes group words), then the
// target as one argument of its own.
std::vector<std::string> browserArguments(const std::string& parameters, const std::string& target)
{
    std::vector<std::string> arguments;
    for (const QString& word : QProcess::splitCommand(QString::fromStdString(parameters)))
        arguments.push_back(word.toStdString());
    arguments.push_back(target);
    return arguments;
}

} // namespace

// Opens a page: a local file only as a document, anything else as an
// address; through the configured browser program when there is one, else
// through the desktop. False when a local file was refused.
static bool openWebTarget(QXImageApp& app, const std::string& target, const std::string& program,
                          const std::string& parameters)
{
    std::string local = target;
    const QUrl asUrl(QString::fromStdString(target), QUrl::TolerantMode);
    if (asUrl.isLocalFile())
        local = asUrl.toLocalFile().toStdString();
    const bool isLocal = asUrl.isLocalFile() || (!target.empty() && target.front() == '/');
    if (isLocal && existsLocally(local) && !isOpenableDocument(local)) {
        if (Logger* logger = app.getLogger())
            logger->write(Logger::kMessage, "not a document, not opened: " + local);
        return false;
    }
    if (!program.empty()) {
        util::launchProcess(program, browserArguments(parameters, isLocal ? local : target));
        return true;
    }
    QDesktopServices::openUrl(isLocal ? QUrl::fromLocalFile(QString::fromStdString(local)) : asUrl);
    return true;
}

// The manual and the settings-profile page take the same steps.
static bool openConfiguredPage(QXImageApp& app, const std::string& url)
{
    if (url.empty())
        return false;
    const IniFile* startup = app.getIniFile(1);
    std::string target = url;
    if (!replaceDomainMark(target, startup)) {
        const std::string candidate = util::resolvePath(app.getProgramFolder(), target);
        if (existsLocally(candidate))
            target = candidate;
    }
    std::string program;
    std::string parameters;
    if (startup && startup->getBool(kWebBrowserSection, "IE_BROWSER_MANUAL", false)) {
        // Without a program of its own the desktop's browser opens the page
        // (the parameters belong to the configured program).
        program = startup->getString(kWebBrowserSection, "IE_BROWSER_PATH", "");
        parameters = startup->getString(kWebBrowserSection, "IE_BROWSER_PARAM", kWebDefaultBrowserParameters);
    }
    return openWebTarget(app, target, program, parameters);
}

bool QXImageApp::openWebPage(const std::string& target, const std::string& program, const std::string& parameters)
{
    return openWebTarget(*this, target, program, parameters);
}

bool QXImageApp::openManual(QWidget*)
{
    return openConfiguredPage(*this, manualUrl);
}

bool QXImageApp::openConfigProfilePage(QWidget*)
{
    return openConfiguredPage(*this, configProfileUrl);
}

bool QXImageApp::openReadingHistory(QWidget*)
{
    if (historyUrl.empty())
        return false;
    const IniFile* startup = getIniFile(1);
    std::string target = historyUrl;
    // A page of the server always goes to the desktop.
    if (replaceDomainMark(target, startup))
        return openWebTarget(*this, target, {}, {});
    std::string program;
    std::string parameters;
    if (startup && startup->getBool(kWebBrowserSection, "IE_BROWSER_HISTORY", false)) {
        program = startup->getString(kWebBrowserSection, "IE_BROWSER_PATH", "");
        parameters = startup->getString(kWebBrowserSection, "IE_BROWSER_PARAM", kWebDefaultBrowserParameters);
    }
    const std::string candidate = util::resolvePath(getProgramFolder(), target);
    if (existsLocally(candidate))
        target = candidate;
    return openWebTarget(*this, target, program, parameters);
}

bool QXImageApp::loadSendProfiles(std::vector<std::string>& protocols, std::vector<std::string>& seriesDescriptions,
                                  const std::string& destination)
{
    protocols.clear();
    seriesDescriptions.clear();
    std::string name = destination.empty() ? kSendDefaultDestination : destination;
    std::string file = "master_" + name + ".ini";
    IniFileManager profile;
    const auto hasEntries = [&profile](const char* section) {
        std::vector<std::string> keys;
        return profile.getKeyNames(keys, section, "") && !keys.empty();
    };
    const auto hasAnyEntries = [&] { return hasEntries("PROTOCOL") || hasEntries("SERIES_DESCRIPTION"); };
    while (requester) {
        try {
            requester->requestIni("getProfile", "TYPE=DicomSend&NAME=" + requester->encodeValue(file), profile);
        } catch (const std::exception&) {
            log(Logger::kDebug, util::getMessage(msg::FailedToDownloadThe_2893, file));
            return false;
        }
        if (name == kSendDefaultDestination)
            break;
        if (profile.isEmpty())
            log(Logger::kDebug, util::getMessage(msg::NotFoundFailedToUpdateModule_659, file));
        else if (hasAnyEntries())
            break;
        // The destination has no profile of its own: the default one serves.
        name = kSendDefaultDestination;
        file = "master_" + name + ".ini";
        profile.clear();
    }
    if (profile.isEmpty() || !hasAnyEntries()) {
        log(Logger::kDebug, util::getMessage(msg::NotFoundFailedToUpdateModule_659, file));
        return false;
    }
    const auto readList = [&profile](const char* section, std::vector<std::string>& out) {
        for (int n = 1; n <= kSendProfileMaxEntries; ++n) {
            char key[8];
            std::snprintf(key, sizeof key, "%03d", n);
            std::string value = profile.getString(section, key, "");
            if (value.empty())
                break;
            out.push_back(std::move(value));
        }
    };
    readList("PROTOCOL", protocols);
    readList("SERIES_DESCRIPTION", seriesDescriptions);
    return true;
}

bool QXImageApp::isPerfusionAnalysisEnabled()
{
    const IniFile* startup = getIniFile(1);
    return startup && startup->getBool(kPerfusionOptionSection, "ENABLE_PERFUSION_ANALYSIS", false);
}

void QXImageApp::loadPerfusionAnalysisOptions()
{
    const IniFile* startup = getIniFile(1);
    for (const PerfusionOptionKey& entry : kPerfusionOptionKeys) {
        const bool value = startup ? startup->getBool(kPerfusionOptionSection, entry.key, entry.defaultValue)
                                   : entry.defaultValue;
        perfusionOptions[entry.option] = value ? 1 : 0;
    }
}

bool QXImageApp::shouldRemoveHighBit(const std::string& aeTitle) const
{
    for (const std::string& entry : keepHighBitAeTitles)
        if (entry == "*" || entry == aeTitle)
            return false;
    return true;
}
