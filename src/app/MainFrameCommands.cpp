// The main frame's command routing: the menu bar, the posted commands and
// their handlers, the command states before a menu shows, after each
// command and on a short timer, the keyboard hook's message; and the
// layout and patient-list updates that many commands end with.

#include "app/MainFrame.h"

#include "view/layouts/LayoutFitter.h"

#include "app/QXImageApp.h"
#include "app/base/LoginInfo.h"
#include "app/commands/CommandHandlers.h"
#include "model/PatientInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/CCoolMenu.h"
#include "ui/CommandActions.h"
#include "ui/CommandEvent.h"
#include "ui/Splitter2Wnd.h"
#include "ui/UserMenu.h"
#include "ui/WindowUtil.h"
#include "ui/base/CommandTable.h"
#include "ui/base/CommandId.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/imageview/QXImageView.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Document events of a new layout.
constexpr std::int32_t kLayoutChanged = 105;
constexpr std::int32_t kPanesRebuilt = 119;

} // namespace

void MainFrame::setUpCommands()
{
    commandActions_ = std::make_unique<CommandActions>();
    commandSink_ = std::make_unique<CommandEventSink>(this);
    commandActions_->setSink(commandSink_.get());
    commandUpdateTimer_ = new QTimer(this);
    commandUpdateTimer_->setInterval(kCommandUpdateMs);
    connect(commandUpdateTimer_, &QTimer::timeout, this, [this] {
        if (isVisible())
            updateCommands();
    });
    commandUpdateTimer_->start();
    setUpPagingCommands();
    setUpViewCommands();
    setUpToolWindowCommands();
    setUpExternalProgramCommands();
    setUpSmallWindowCommands();
    commandHandlers_->add(toInt(CommandId::RESTART_QXPROCESS), [this](int) { onRestartQxProcess(); });
    // Exit closes the frame the way its close box does, after the menu
    // that chose it has gone.
    commandHandlers_->add(toInt(CommandId::APP_EXIT), [this](int) {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    });
}

void MainFrame::loadUserMenu()
{
    IAppContext* context = util::appContext();
    const IniFile* viewer = conf_ ? conf_->getIniFile() : nullptr;
    const std::string type = viewer ? viewer->getString("MAINMENU", "TYPE", "") : std::string();
    QMenuBar* bar = menuBar();
    const auto loaded = [this, bar](const std::string& name) {
        if (!UserMenu::load(*bar, name, UserMenu::kDefaultMenu, *commandActions_))
            return false;
        for (QAction* top : bar->actions())
            if (QMenu* menu = top->menu())
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateMenuCommands(menu); });
        bar->show();
        return true;
    };
    if (context && context->hasPermission(kMenuPermission) && type != "none") {
        loaded(type);
        m_menuShownByAlt = false;
        return;
    }
    if (m_menuShownByAlt && loaded(""))
        return;
    bar->clear();
    bar->hide();
}

void MainFrame::postCommand(unsigned command)
{
    QCoreApplication::postEvent(this, new CommandEvent(static_cast<int>(command)));
}

void MainFrame::notifyApplication(int message, std::intptr_t param)
{
    if (QXImageApp* app = QXImageApp::current())
        app->notify(message, param);
}

std::string MainFrame::loginUserName() const
{
    QXImageApp* app = QXImageApp::current();
    LoginInfo* login = app ? app->getLoginInfo() : nullptr;
    return login ? login->getUserName() : std::string();
}

void MainFrame::executeCommand(int commandId)
{
    if (!commandHandlers_->execute(commandId))
        log(Logger::kMessage, "command " + std::to_string(commandId) + " has no handler: ignored");
    updateCommands();
}

bool MainFrame::updateCommand(int commandId, bool& enabled, bool& checked)
{
    CommandHandlers::State state;
    if (!commandHandlers_->update(commandId, state)) {
        // A command nobody handles cannot be chosen.
        enabled = false;
        checked = false;
        return false;
    }
    enabled = state.enabled && !CommandTable::isCommandDisabled(commandId);
    checked = state.checkable && state.checked;
    return true;
}

void MainFrame::updateMenuCommands(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            updateMenuCommands(sub);
            continue;
        }
        const int id = CCoolMenu::commandIdOf(action);
        if (id <= 0)
            continue;
        bool enabled = false;
        bool checked = false;
        updateCommand(id, enabled, checked);
        action->setEnabled(enabled);
        if (action->isCheckable() || checked) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
}

void MainFrame::updateCommands()
{
    QMenuBar* bar = menuBar();
    for (QAction* top : bar->actions())
        updateMenuCommands(top->menu());
}

std::int64_t MainFrame::onKeyHook(std::intptr_t key, std::intptr_t flags, bool shift, bool ctrl, bool alt)
{
    if (!isReady()) {
        log(Logger::kDebug, "MainFrame::onKeyHook(" + std::to_string(__LINE__)
                                + ") ... includeing initinstance rightnow... return.");
        return kNotReady;
    }
    // Only a first press: a repeat or a release carries bit 30 or 31.
    if ((static_cast<std::uint64_t>(flags) & 0xFFFFFFFFu) >= static_cast<std::uint64_t>(kKeyRepeatFlag))
        return 0;
    KeyConfigCtrl* keys = ViewContext::keyConfig();
    if (!keys)
        return 0;
    KeyState& held = KeyState::current();
    held.shift = shift;
    held.ctrl = ctrl;
    held.alt = alt;
    const unsigned command = keys->translateHookKey(static_cast<unsigned>(key));
    if (command != 0 && !CommandTable::isCommandDisabled(static_cast<int>(command)))
        postCommand(command);
    return 0;
}

void MainFrame::updateLayout()
{
    if (!m_view)
        return;
    // Grids and splits from settings and layout protocols stay bounded.
    if (conf_) {
        LayoutFitter::bound(conf_->panelColumns, conf_->panelRows);
        conf_->monitorSplit = std::clamp(conf_->monitorSplit, 1, LayoutFitter::kMaxSide);
    }
    if (!m_view->isInitialUpdateDone())
        m_view->onInitialUpdate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        BGImageThreadLocker pause(document_);
        WindowUpdateLock drawing(this);
        drawing.lock();
        m_view->stopAutoPagingAll();
        m_view->recalcLayout(true);
        if (document_) {
            document_->notify(kLayoutChanged, 0);
            document_->notify(kPanesRebuilt, 0);
        }
    }
    QApplication::restoreOverrideCursor();
    focusActiveWnd();
}

void MainFrame::updatePatientListDlg(bool refreshCurrent, bool subMode, bool refreshSeries)
{
    if (subMode)
        return;
    // The patient list window comes with the study lists: the current
    // patient stands for the first one and its first study for the main
    // study.
    if (refreshCurrent && document_) {
        if (PatientInfo* patient = document_->getCurrentPatient()) {
            StudyInfoList& studies = patient->getStudies();
            if (studies.size() > 0 && showStudyHook)
                showStudyHook(studies.at(0));
        }
    }
    if (refreshSeries && m_view && m_view->hasSeriesPanels())
        m_view->refreshShownMarks();
}
