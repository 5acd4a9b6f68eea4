// The frame's reading states: the screen handed to the writer of both
// forms, the auto-save, the operation snapshots, the user switch that keeps
// the display, and the names proposed for saved states.

#include "app/MainFrame.h"

#include "app/ReLoginUserDlg.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "app/widgets/MessageBoxCustom.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/ReadingStateWriter.h"
#include "model/document/TemporaryPresentation.h"
#include "platform/Process.h"
#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kRestartProgram = "RestartQXProcess";
constexpr const char* kRestartFolder = "Temp/PrsToRestartTemp";
constexpr std::uint32_t kRestartBoxStyle = MessageBoxCustom::MB_OK | MessageBoxCustom::MB_ICONEXCLAMATION;

std::string restartProgramFolder()
{
    QXApp* app = QXApp::instance();
    std::string folder = app && !app->getProgramFolder().empty() ? app->getProgramFolder() : util::getModuleFolder();
    return FileUtil::addBackslash(folder);
}

// Removes what lies at the path when it is a regular file, never through a
// link. False when something else is there, which must then not be written
// over; true when the path is free.
bool clearAutoSaveFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

void MainFrame::fillReadingStateScreen(ReadingStateScreen& screen) const
{
    if (QXApp* app = QXApp::instance()) {
        LoginInfo* login = app->getLoginInfo();
        if (login && login->getUserLevel() != 0)
            screen.author = login->getUserName();
    }
    if (document_) {
        const DocumentSettings& settings = document_->getDocumentSettings();
        screen.monitorColumns = settings.monitorColumns;
        screen.monitorRows = settings.monitorRows;
        screen.split = settings.monitorSplit;
        screen.single = settings.virtualSingleScreen;
        screen.join = !screen.single && settings.joinedMonitors;
        screen.divideColumns = settings.gridColumns;
        screen.divideRows = settings.gridRows;
    }
    // The pane paneSlots a stack fills the monitor from.
    const int paneSlots = screen.single ? 1
                      : screen.join ? screen.monitorRows
                                    : screen.split * screen.monitorColumns * screen.monitorRows;
    QXImageView* view = m_view;
    screen.paneOf = [view, paneSlots](const ImageModel* stack, ReadingStateScreen::Pane& pane) {
        QXImageWnd* wnd = view ? view->findWndOfModel(stack) : nullptr;
        if (!wnd)
            return false;
        const int index = view->indexOfPane(wnd);
        pane.firstSlots = index >= 0 && index < paneSlots;
        const QXImageView::Placement* place = view->placementOf(wnd);
        pane.mergeColumns = place ? std::max(1, place->spanColumns) : 1;
        pane.mergeRows = place ? std::max(1, place->spanRows) : 1;
        return true;
    };
    const QWidget* windows[] = {m_fusionWnd,   m_calculateWnd, m_subtractWnd, m_increaseWnd,
                                m_interlaceWnd, m_mirrorWnd,    m_passageWnd,  m_shareListDlg};
    for (std::size_t i = 0; i < screen.windows.size(); ++i)
        screen.windows[i] = windows[i] && windows[i]->isVisible();
}

bool MainFrame::saveReadingState(IniFile& file, bool packageForm, const std::string& baseFolder, bool anonymise,
                                 const std::string& anonymousName, bool lock, const std::string& password)
{
    if (!document_)
        return false;
    ReadingStateScreen screen;
    fillReadingStateScreen(screen);
    return ReadingStateWriter(*document_, screen)
        .writeIni(file, {packageForm, baseFolder, anonymise, anonymousName, lock, password});
}

bool MainFrame::saveReadingStateXml(VMkStream& stream, bool packageForm, const std::string& baseFolder,
                                    bool anonymise, const std::string& anonymousName, bool lock,
                                    const std::string& password)
{
    if (!document_)
        return false;
    ReadingStateScreen screen;
    fillReadingStateScreen(screen);
    return ReadingStateWriter(*document_, screen)
        .writeXml(stream, {packageForm, baseFolder, anonymise, anonymousName, lock, password});
}

void MainFrame::autoSave()
{
    if (m_autoSavePath.empty())
        return;
    if (!clearAutoSaveFile(m_autoSavePath)) {
        log(Logger::kWarning, "auto-save: " + m_autoSavePath + " is not a regular file and is left alone");
        return;
    }
    if (!m_view || m_view->isFullScreenMode() || !document_ || !document_->getCurrentPatient()
        || document_->localLoad)
        return;
    IniFileManager state;
    if (saveReadingState(state, false, {}, false, {}, false, {}))
        state.save(m_autoSavePath.c_str(), 0, 1000);
}

void MainFrame::recordOperationSnapshot()
{
    PatientInfo* patient = document_ ? document_->getCurrentPatient() : nullptr;
    if (!patient)
        return;
    const std::string name = QDateTime::currentDateTime().toString("'Operation_'yyyy/MM/dd").toStdString() + " : "
                             + patient->getValue(PatientInfo::kViewName, 0);
    auto snapshot = std::make_unique<TemporaryPresentation>();
    IniFile* state = snapshot->reset(name);
    if (state && saveReadingState(*state, false, {}, false, {}, false, {}))
        document_->queuePresentation(snapshot.release());
}

bool MainFrame::runReLogin(std::string& userId)
{
    if (reLoginUser)
        return reLoginUser(userId);
    ReLoginUserDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userId = dialog.getLoginInfo().getUserId();
    return true;
}

void MainFrame::onRestartQxProcess()
{
    if (!logger_ && !util::appLogger())
        return;
    const std::string folder = restartProgramFolder();
    const std::string program = folder + kRestartProgram;
    if (::access(program.c_str(), X_OK) != 0) {
        MessageBoxCustom::show(this, std::string(kRestartProgram) + " does not exist (" + folder + ")", kRestartBoxStyle,
                               MessageBoxCustom::Text());
        log(Logger::kError, std::string(kRestartProgram) + " doesn't exist");
        return;
    }
    std::string userId;
    if (!runReLogin(userId))
        return;
    QXApp* app = QXApp::instance();
    const std::string tempFolder = app ? app->getWorkFolder(kRestartFolder) : std::string();
    if (tempFolder.empty() || !FileUtil::makeFolder(tempFolder, 0700)) {
        MessageBoxCustom::show(this, "Failed to create temporary directory (" + tempFolder + ")", kRestartBoxStyle,
                               MessageBoxCustom::Text());
        log(Logger::kError, "Failed to create temporary directory");
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const std::string path = FileUtil::addBackslash(tempFolder) + "tmpPrsToRes"
                             + now.toString("yyyyMMdd_HHmmsszzz").toStdString() + "_.prs";
    IniFileManager state;
    if (!saveReadingState(state, false, {}, false, {}, false, {})) {
        log(Logger::kError, "Failed to execute savePresentaiotion()");
        return;
    }
    if (!state.save(path.c_str(), 0, 1000)) {
        MessageBoxCustom::show(this, util::getMessage(2345), kRestartBoxStyle, MessageBoxCustom::Text());
        log(Logger::kError, "Failed to create temporary PRS file (" + path + ")");
        return;
    }
    // The user id and the path are separate arguments: no quoting to undo.
    const std::vector<std::string> arguments = {"/U" + userId, path};
    log(Logger::kMessage, "Started " + std::string(kRestartProgram) + " PATH:(" + program + ") PARAM:(" + arguments[0]
                              + " " + arguments[1] + ")");
    if (!util::launchProcess(program, arguments))
        MessageBoxCustom::show(this, "Failed to restart", kRestartBoxStyle, MessageBoxCustom::Text());
}

bool MainFrame::makeSaveFolderName(std::string& out, int kind, ImageInfo* image)
{
    if (!document_)
        return false;
    const StudyInfo* study = nullptr;
    if (kind == 1 || kind == 3) {
        if (!image) {
            ImageModel* active = document_->getActiveModel();
            if (!active || !active->hasFocusImage() || !(image = active->getFocusImage()))
                return false;
        }
        study = image->getStudy();
    } else if (PatientInfo* patient = document_->getCurrentPatient()) {
        study = patient->getReferenceStudy();
    }
    if (!study)
        return false;

    static const char* const kFallbacks[] = {"SAVEDATE USER PNAME",
                                             "SAVEDATE USER PNAME STUDYDATE SERIESNO MODALITY BODYPARTS",
                                             "STUDYDATE SERIESNO MODALITY BODYPARTS",
                                             "STUDYDATE SERIESNO MODALITY BODYPARTS"};
    const std::size_t slot = kind >= 0 && kind <= 3 ? static_cast<std::size_t>(kind) : 0;
    std::string pattern = conf_ ? conf_->readingStateNamePatterns[slot] : std::string();
    if (pattern.empty())
        pattern = kFallbacks[slot];

    static const std::string kIdeographicSpace = "\xE3\x80\x80";
    std::string separator = " ";
    if (pattern.find(kIdeographicSpace) != std::string::npos)
        separator = kIdeographicSpace;
    else if (pattern.find('_') != std::string::npos)
        separator = "_";
    else if (pattern.find('-') != std::string::npos)
        separator = "-";

    const QDateTime now = QDateTime::currentDateTime();
    auto valueOf = [&](const std::string& key) -> std::string {
        if (key == "SAVEDATE")
            return now.toString("yyyyMMdd").toStdString();
        if (key == "SAVEDATETIME")
            return now.toString("yyyyMMddHHmmss").toStdString();
        if (key == "USER") {
            QXApp* app = QXApp::instance();
            LoginInfo* login = app ? app->getLoginInfo() : nullptr;
            return login && login->getUserLevel() > 0 ? login->getUserId() : std::string();
        }
        if (key == "PID")
            return study->getValue(1, 0);
        if (key == "PNAME") {
            std::string name = study->getValue(112, 0);
            if (conf_ && conf_->savePatientNameTitle)
                name += " " + util::getMessage(2313);
            return name;
        }
        if (key == "CURRENTAGE")
            return study->getValue(133, 0);
        if (key == "SEX")
            return study->getValue(8, 0);
        if (key == "STUDYDATE")
            return study->getValue(13, 0);
        if (key == "STUDYDATETIME")
            return study->getValue(13, 0) + study->getValue(14, 0);
        if (key == "SERIESNO")
            return image ? image->getAttr(ImageAttr::SeriesNumber) : std::string();
        if (key == "MODALITY")
            return image ? image->getAttr(ImageAttr::Modality) : study->getValue(27, 0);
        if (key == "BODYPARTS")
            return image ? image->getAttr(ImageAttr::BodyPartExamined) : std::string();
        return {};
    };
    std::string name;
    for (const std::string& token : util::splitString(pattern, separator))
        name += separator + valueOf(token);
    name.erase(0, separator.size());
    // The name becomes one file name in the save folder.
    out += FileUtil::makeValidBaseName(name, '_');
    return true;
}
