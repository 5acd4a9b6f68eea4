// The programs beside the viewer that show a study's report or an image's
// movie: the address is built from the settings with every value
// percent-encoded, and it goes to the mini browser, to a configured program
// as one argument (never through a shell), or to the desktop's browser for
// http(s) only. Saving a movie fetches it from the application server and
// writes it through a temporary file renamed into place.

#include "app/MainFrame.h"

#include "app/QXImageApp.h"
#include "app/base/AppRequester.h"
#include "app/base/LoginInfo.h"
#include "app/base/VMkAppRequester.h"
#include "app/widgets/MiniBrwDlg.h"
#include "app/MainFrameShowWindows.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "output/ImageSendUtil.h"
#include "output/widgets/SaveMpegDlg.h"
#include "platform/Process.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "settings/IniFileMap.h"
#include "settings/UrlEncode.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kReportSection = "PRANTOVIX";
constexpr const char* kBrowserSection = "BROWSER";
constexpr const char* kServerSection = "SERVER";
// The longest movie written; a larger reply is a failure.
constexpr std::uint64_t kMaxMovieBytes = std::uint64_t(8) << 30;

IniFile* iniFile(int kind)
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(kind) : nullptr;
}

std::string readString(const IniFile* ini, const char* section, const char* key, const char* fallback)
{
    return ini ? ini->getString(section, key, fallback) : std::string(fallback);
}

bool isWebAddress(const std::string& text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// "&key=value" with the value encoded; nothing for an empty value.
void appendItem(std::string& url, const char* key, const std::string& value, bool first = false)
{
    if (value.empty())
        return;
    if (!first)
        url += '&';
    url += key;
    url += '=';
    url += util::urlEncode(value);
}

// The user id of the logged-in user; empty for nobody.
std::string loggedInUser()
{
    QXImageApp* app = QXImageApp::current();
    LoginInfo* login = app ? app->getLoginInfo() : nullptr;
    return login && login->getUserLevel() > 0 ? login->getUserId() : std::string();
}

// The application's own server (null in the standalone flavours).
VMkRequester* applicationServer()
{
    QXImageApp* app = QXImageApp::current();
    auto* own = app ? dynamic_cast<VMkAppRequester*>(app->getRequester()) : nullptr;
    return own ? &own->getRequester() : nullptr;
}

// The server address of a study read from a server: its own requester's,
// else [SERVER] OPTION.
std::string studyServerAddress(const StudyInfo& study)
{
    if (VMkRequester* server = study.getServer(false))
        return server->getUrl();
    return readString(iniFile(1), kServerSection, "OPTION", "");
}

// Whether a local path may go to the desktop's handler of its type: a
// regular file, not executable, of a movie type by name, that holds no
// program.
bool isPlayableMovieFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    const QFileInfo target(info.canonicalFilePath());
    if (!target.exists() || !target.isFile() || target.isExecutable())
        return false;
    const QMimeDatabase types;
    if (!types.mimeTypeForFile(target, QMimeDatabase::MatchExtension).name().startsWith(QLatin1String("video/")))
        return false;
    const QMimeType content = types.mimeTypeForFile(target, QMimeDatabase::MatchContent);
    return !content.inherits(QStringLiteral("application/x-executable"))
           && !content.inherits(QStringLiteral("application/x-sharedlib"))
           && !content.inherits(QStringLiteral("application/x-shellscript"))
           && !content.inherits(QStringLiteral("application/x-ms-dos-executable"));
}

// Writes the blocks of a reply into an open file, a new result starting
// the file again.
class MovieFileWriter : public AppReplyHandler {
public:
    explicit MovieFileWriter(int fd) : fd_(fd) {}
    void onBegin() override
    {
        written_ = 0;
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
            error_ = errno;
    }
    void onColumn(AppReplyReader& reader, std::uint64_t length) override
    {
        char buffer[64 * 1024];
        while (length > 0) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(length, sizeof buffer));
            reader.read(buffer, part);
            length -= part;
            if (error_ != 0)
                continue;
            if (written_ + part > kMaxMovieBytes) {
                error_ = EFBIG;
                continue;
            }
            std::size_t done = 0;
            while (done < part) {
                const ssize_t n = ::write(fd_, buffer + done, part - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    error_ = n < 0 ? errno : EIO;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            written_ += done;
        }
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
    std::uint64_t written_ = 0;
};

} // namespace

int MainFrame::tellMessage(int messageId, const std::string& arg, int style)
{
    const std::string text = arg.empty() ? util::getMessage(messageId) : util::getMessage(messageId, arg);
    if (logger_)
        logger_->write(Logger::kDebug, text);
    if (showHooks_.messageBox)
        return showHooks_.messageBox(messageId, style);
    if (IAppContext* app = util::appContext())
        return app->showText(text, style);
    return IAppContext::kAnswerCancel;
}

bool MainFrame::openMiniBrowser(const std::string& address)
{
    ShowWindows& windows = showWindows();
    if (!windows.miniBrowser)
        windows.miniBrowser = std::make_unique<MiniBrwDlg>(this);
    const bool shown = windows.miniBrowser->navigate(address);
    if (!shown && logger_)
        logger_->write(Logger::kWarning, "the mini browser cannot show: " + address);
    windows.miniBrowser->show();
    windows.miniBrowser->raise();
    return shown;
}

// Report viewer -----------------------------------------------------------------------

std::string MainFrame::reportUrl(const StudyInfo& study, const IniFile& settings, const std::string& patientId,
                                 const std::string& userId)
{
    const std::string type = settings.getString(kReportSection, "REPORTTYPE", "prvx");
    std::string url = settings.getString(kReportSection, "URL", "");
    const auto column = [&study](int c) { return study.getValue(c, 0); };
    const bool useDate = settings.getBool(kReportSection, "USE_STUDYDATE", true);
    const bool useModality = settings.getBool(kReportSection, "USE_MODALITY", true);
    const bool useAccession = settings.getBool(kReportSection, "USE_ACCESSIONNO", false);
    const std::string modality =
        settings.getBool(kReportSection, "USE_MODALITY_NAME", false) ? column(120) : column(27);
    const std::string date = study.getExamDate();
    if (type == "prvx") {
        url += "PID=" + util::urlEncode(patientId);
        if (useDate)
            appendItem(url, "EXAMDATE", date);
        if (useModality)
            appendItem(url, "MODALITY", modality);
        if (useAccession)
            appendItem(url, "ACCESSION_NO", column(2));
        if (!userId.empty())
            appendItem(url, "USER", userId);
    } else if (type == "qxrep") {
        url += "cond[pid]=" + util::urlEncode(patientId);
        if (useDate && !date.empty()) {
            appendItem(url, "cond[exam_date][beg]", date);
            appendItem(url, "cond[exam_date][end]", date);
        }
        if (useModality)
            appendItem(url, "cond[modality]", modality);
        if (useAccession)
            appendItem(url, "cond[accession_number]", column(2));
        if (settings.getBool(kReportSection, "USE_PRVX_REPORT_ORDER_NO", false))
            appendItem(url, "cond[ono]", column(76));
        if (!userId.empty())
            appendItem(url, "user_id", userId);
    } else if (type == "drnet") {
        // The report system's own link of the study, as it stored it.
        url += column(39);
    } else {
        return {};
    }
    return url;
}

int MainFrame::callReportViewer(StudyInfo* study, IniFile* settings)
{
    if (!study)
        return 0;
    if (!settings) {
        VMkRequester* server = study->getServer(false);
        if (server && server != applicationServer()) {
            IniFileMap serverSettings;
            try {
                server->requestIni("getProfile", "NAME=" + util::urlEncode("QXCommon.ini"), serverSettings);
            } catch (const std::exception& e) {
                if (logger_)
                    logger_->write(Logger::kError, util::getMessage(msg::FailedToReadQXCommonIni_2379, e.what()));
                tellMessage(msg::CannotAcquireTheSetting_2380, {}, IAppContext::kIconExclamation);
                return 0;
            }
            return callReportViewer(study, &serverSettings);
        }
        settings = iniFile(0);
        if (!settings)
            return 0;
    }
    std::string patientId = study->getValue(1, 0);
    ImageSendUtil::applyHospitalRule(patientId);
    if (patientId.empty())
        return 0;
    const std::string url = reportUrl(*study, *settings, patientId, loggedInUser());
    if (!url.empty())
        openReportAddress(url);
    return 0;
}

bool MainFrame::openReportAddress(const std::string& url)
{
    if (readShowOptions().useMiniBrowser)
        return openMiniBrowser(url);
    const IniFile* startup = iniFile(1);
    if (startup && startup->getBool(kBrowserSection, "IE_BROWSER_REPORT", false)) {
        const std::string program = startup->getString(kBrowserSection, "IE_BROWSER_PATH", "");
        QXImageApp* app = QXImageApp::current();
        if (!program.empty() && app)
            return app->openWebPage(url, program,
                                    startup->getString(kBrowserSection, "IE_BROWSER_PARAM", "-noframemerging"));
    }
    if (!isWebAddress(url)) {
        if (logger_)
            logger_->write(Logger::kWarning, "not a web address, not opened: " + url);
        return false;
    }
    if (showHooks_.openUrl)
        return showHooks_.openUrl(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

// Movies ---------------------------------------------------------------------------------

std::string MainFrame::movieQuery(const std::string& head, const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    const auto value = [](const std::string& text) { return util::urlEncode(text); };
    std::string query = head;
    if (!head.empty())
        query += '&';
    query += "date=" + value(study ? study->getValue(44, 0) : std::string());
    query += "&std=" + value(study ? study->getValue(12, 0) : std::string());
    query += "&srs=" + value(image.getAttr(42));
    query += "&sop=" + value(image.getAttr(0));
    query += "&disc=" + value(image.getAttr(5));
    query += "&side=" + value(image.getAttr(6));
    return query;
}

void MainFrame::playMovie(ImageInfo* image)
{
    if (!image || !image->getMovieFlag() || !image->getStudy())
        return;
    const StudyInfo& study = *image->getStudy();
    const bool fromServer = study.getSourceKind() == StudyInfo::kSourceServer;
    const IniFile* startup = iniFile(1);
    const std::string type = readString(startup, kServerSection, "MOVIEPLAYTYPE", "");
    if (type == "motion") {
        openMiniBrowser((fromServer ? studyServerAddress(study) : std::string()) + movieQuery("?openMotion", *image));
        return;
    }
    // The two desktop players of the other platform have no counterpart:
    // without a player of its own their types go to the desktop.
    const bool desktopType = type == "wmp" || type == "qt";
    const std::string player = readString(startup, kServerSection, "MOVIEPLAYER", "");
    if (player.empty() && !desktopType) {
        tellMessage(msg::TheMediaPlayerIsNotRegistered_2413, {}, IAppContext::kIconExclamation);
        return;
    }
    std::string argument = readString(startup, kServerSection, "MOVIESERVER", "");
    if (!argument.empty())
        argument += movieQuery("?getMovie", *image);
    else if (fromServer)
        argument = studyServerAddress(study) + movieQuery("?getMovie", *image);
    else
        argument = image->getMoviePath();
    if (argument.empty())
        return;
    if (player.empty()) {
        if (isWebAddress(argument)) {
            if (showHooks_.openUrl)
                showHooks_.openUrl(argument);
            else
                QDesktopServices::openUrl(QUrl(QString::fromStdString(argument)));
        } else if (isPlayableMovieFile(argument)) {
            const QUrl file = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(argument)).canonicalFilePath());
            if (showHooks_.openUrl)
                showHooks_.openUrl(file.toString().toStdString());
            else
                QDesktopServices::openUrl(file);
        } else if (logger_) {
            logger_->write(Logger::kWarning, "not a movie file, not opened: " + argument);
        }
        return;
    }
    // The player setting is a program with its own arguments; the movie is
    // one argument after them.
    const QStringList words = QProcess::splitCommand(QString::fromStdString(player));
    if (words.isEmpty())
        return;
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < words.size(); ++i)
        arguments.push_back(words[i].toStdString());
    arguments.push_back(argument);
    if (!util::launchProcess(words.front().toStdString(), arguments) && logger_)
        logger_->write(Logger::kWarning, "the movie player did not start: " + words.front().toStdString());
}

bool MainFrame::saveMovie(ImageInfo* image)
{
    if (!image || !image->getStudy())
        return false;
    QXImageApp* app = QXImageApp::current();
    AppRequester* server = app ? app->getRequester() : nullptr;
    // The movie lives on the application server only.
    if (!server || (app && app->isStandaloneFlavour())) {
        tellMessage(msg::CouldNotSaveVideoCause_2414, util::getMessage(msg::NotConnectedServer_948),
                    IAppContext::kIconExclamation);
        return false;
    }
    IAppContext* context = util::appContext();
    SaveMpegDlg dialog(this, context ? context->getWorkFolder("") : std::string(), image->getAttr(0));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::filesystem::path target(dialog.getPath());
    const auto fail = [this](const std::string& cause) {
        tellMessage(msg::CouldNotSaveVideoCause_2414, cause, IAppContext::kIconExclamation);
        return false;
    };
    std::string temporary = target.string() + ".part-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(target.string() + ": " + std::strerror(errno));
    MovieFileWriter writer(fd);
    std::string error;
    try {
        server->request("saveMovie", movieQuery({}, *image), writer);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty() && writer.error() != 0)
        error = target.string() + ": " + std::strerror(writer.error());
    if (error.empty() && ::fsync(fd) != 0)
        error = target.string() + ": " + std::strerror(errno);
    if (::close(fd) != 0 && error.empty())
        error = target.string() + ": " + std::strerror(errno);
    if (error.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = target.string() + ": " + std::strerror(errno);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return fail(error);
    }
    if (app)
        app->writeActionLog(image->getStudy(), image->getStudy()->getValue(0, 0), "imagesave",
                            util::getMessage(msg::SaveMPEG_2415), nullptr);
    return true;
}
