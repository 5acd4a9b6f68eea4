// Services the application object runs once per process or from many
// places: the close request to the program that started this one, the
// action log on the server, and the version dialog of the plug-in library.
#include "app/base/QXApp.h"

#include "app/base/AppRequester.h"
#include "app/base/LoginInfo.h"
#include "model/StudyInfo.h"
#include "platform/ModuleInfo.h"
#include "platform/ProcMonUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <exception>
#include <filesystem>

namespace {

// The close request's log lines keep the fixed line numbers of their
// places, so that logs of the family's programs read alike.
constexpr const char* kCloseRequest = "QXApp::sendCloseRequest";

// Study columns the action log reports.
constexpr int kPatientIdColumn = 1;
constexpr int kPatientNameColumn = 4;
constexpr int kStudyDateColumn = 13;
constexpr int kModalityColumn = 27;

constexpr const char* kKvtLibrary = "KVT/QXKVT.dll";

using ShowDialog = int (*)(const char* version, const char* edition, const char* language, int, int);

// The action log's reply is a text line nobody reads.
class LogReplyHandler : public AppReplyHandler {
public:
    bool readsLines() const override { return true; }
};

} // namespace

int QXApp::sendCloseRequest(const std::string& targetClass, bool waitForExit, int expectedResult, ExitMark checkExit,
                            ExitMark setExit)
{
    LoginInfo marks(this, logger.get());
    if (!checkExit)
        checkExit = &LoginInfo::isClientGoingToExit;
    if (!setExit)
        setExit = &LoginInfo::setExitOnClient;
    const bool going = (marks.*checkExit)();
    if (logger)
        logger->writeFormat(Logger::kDebug, "%s(%d) check exit: shared memory is %s.", kCloseRequest, 1345,
                            going ? "On" : "Off");
    if (going) {
        if (logger)
            logger->writeFormat(Logger::kDebug, "%s(%d) other process is going to down.", kCloseRequest, 1348);
        return -1;
    }
    ProcMonUtil mutex("QXVINDRA_SHAREDMEM_MT", 0);
    if (!mutex.createMutex(logger.get())) {
        if (logger)
            logger->writeFormat(Logger::kDebug, "%s(%d) cannot get mutex.", kCloseRequest, 1354);
        return -1;
    }
    const bool written = (marks.*setExit)();
    if (logger)
        logger->writeFormat(Logger::kDebug, "%s(%d) write shared memory. result is %s.", kCloseRequest, 1364,
                            written ? "true" : "false");
    const std::int64_t result = MFCUtil::sendToWindow(targetClass, 0x408, 0, 0, waitForExit, expectedResult,
                                                      logger.get(), closeRequestLimits);
    if (logger)
        logger->writeFormat(Logger::kDebug, "%s(%d) message sended. return value is (%d).", kCloseRequest, 1369,
                            static_cast<int>(result));
    return static_cast<int>(result);
}

bool QXApp::writeActionLog(const StudyInfo* study, const std::string& exam, const std::string& action,
                           const std::string& note, AppRequester* through)
{
    std::string patientId, patientName, studyDate, modality;
    if (study) {
        patientId = study->getValue(kPatientIdColumn, actionLogMaskFlags);
        patientName = study->getValue(kPatientNameColumn, actionLogMaskFlags);
        studyDate = study->getValue(kStudyDateColumn, actionLogMaskFlags);
        modality = study->getValue(kModalityColumn, actionLogMaskFlags);
    }
    if (!actionLogOption || !requester)
        return true;
    std::string user;
    getLoginInfo()->getUserName(user, false);
    AppRequester& server = through ? *through : *requester;
    std::string parameters;
    for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"USER", user},
                                     {"EXAM", exam},
                                     {"ACTION", action},
                                     {"NOTE", note},
                                     {"PATIENTID", patientId},
                                     {"NAME", patientName},
                                     {"STUDYDATE", studyDate},
                                     {"MODALITY", modality}}) {
        if (!parameters.empty())
            parameters += '&';
        parameters += std::string(key) + "=" + server.encodeValue(value);
    }
    try {
        LogReplyHandler ignore;
        server.request("QXputLog", parameters, ignore);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool QXApp::writeActionLog(const std::string& exam, const std::string& action, const std::string& note,
                           AppRequester* through)
{
    return writeActionLog(nullptr, exam, action, note, through);
}

bool QXApp::writeActionLog(const std::string& action, const std::string& note)
{
    return writeActionLog(nullptr, std::string(), action, note, nullptr);
}

std::string QXApp::kvtEditionCode() const
{
    if (standalone == 1)
        return mediaViewer == 1 || mediaViewer == 2 || mediaViewer == 4 ? "QXMV" : "QXSW";
    std::error_code ec;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    return isVersion500(util::getModuleVersion(program).productVersion) ? "QX5S" : "QXSV";
}

void QXApp::showKvtAboutDialog()
{
    // By its absolute path in the program folder only: never looked up
    // from the current folder or the loader's search path.
    const std::string path = programFolder + kKvtLibrary;
    util::LibraryHandle library;
    if (!library.load(path)) {
        if (logger)
            logger->writeFormat(Logger::kDebug, "LoadLibrary Error : %s", path.c_str());
        return;
    }
    if (logger)
        logger->writeFormat(Logger::kDebug, "LoadLibrary : %s", path.c_str());
    std::error_code ec;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    const std::string version = util::getModuleVersion(program).productVersion;
    const std::string edition = kvtEditionCode();
    const std::string language = util::getLanguageCode();
    if (auto show = reinterpret_cast<ShowDialog>(library.getProc("showDlg_Multi")))
        show(version.c_str(), edition.c_str(), language.c_str(), 0, 0);
    else if (logger)
        logger->write(Logger::kError, util::getMessage(msg::CannotAcquireShowDlg_3086));
    library.free();
}
