// The places of the tool windows and pop-up dialogs, kept by the
// application, the tool windows the commands open, and the close request
// of a modeless tool window.

#include "app/MainFrame.h"

#include "app/QXImageApp.h"
#include "app/commands/CommandHandlers.h"
#include "platform/WindowRegistry.h"
#include "ui/base/CommandId.h"
#include "util/WinTypes.h"
#include "view/dialogs/GammaDlg.h"
#include "view/dialogs/GlassDlg.h"
#include "view/dialogs/IndexJumpDlg.h"
#include "view/dialogs/InfoWindow.h"
#include "view/imageview/QXImageView.h"

#include <QWidget>

#include <utility>

bool MainFrame::isMagnifierShown() const
{
    return m_glassDlg && m_glassDlg->isVisible();
}

GlassDlg* MainFrame::getGlassDlg(bool large, bool glass)
{
    if (!m_glassDlg) {
        // Over the image view; a window that could not be made shows
        // nothing, and the tool still gets it.
        auto* window = new GlassDlg(m_view ? static_cast<QWidget*>(m_view) : this);
        window->create(large, glass);
        m_glassDlg = window;
    }
    return static_cast<GlassDlg*>(m_glassDlg.data());
}

void MainFrame::closeGlassDlg()
{
    delete m_glassDlg.data();
    m_glassDlg = nullptr;
}

bool MainFrame::restoreWindowRect(QWidget* window, const std::string& key)
{
    QXImageApp* app = QXImageApp::current();
    return app && window && app->restoreWindowRect(window, key, false, RECT{});
}

void MainFrame::saveWindowRect(QWidget* window, const std::string& key)
{
    if (QXImageApp* app = QXImageApp::current(); app && window)
        app->saveWindowRect(window, key);
}

void MainFrame::placePopup(QWidget* dialog)
{
    if (QXImageApp* app = QXImageApp::current(); app && dialog)
        app->getPopupPosition(dialog, true);
}

void MainFrame::savePopupCenter(QWidget* dialog)
{
    if (QXImageApp* app = QXImageApp::current(); app && dialog)
        app->savePopupCenter(dialog);
}

void MainFrame::closeToolWindow(int registryId)
{
    if (registryId == 0)
        return;
    if (auto* window = qobject_cast<QWidget*>(WindowRegistry::find(registryId)); window && window->isWindow())
        window->close();
}

// The tool windows of the commands --------------------------------------------------

namespace {

enum ToolWindowKind { kToneCurve = 0, kIndexJump = 1, kInformation = 2 };

} // namespace

QDialog* MainFrame::toolWindow(int kind)
{
    QDialog*& window = toolWindows_[static_cast<std::size_t>(kind)];
    if (!window) {
        switch (kind) {
        case kToneCurve:
            window = new GammaDlg(this, document_);
            break;
        case kIndexJump:
            window = new IndexJumpDlg(this, document_);
            break;
        default:
            window = new InfoWindow(this, document_, QXImageApp::current());
            break;
        }
    }
    return window;
}

void MainFrame::setUpToolWindowCommands()
{
    static constexpr std::pair<CommandId, int> kWindows[] = {
        {CommandId::TONECURVE, kToneCurve},
        {CommandId::SERIES_JUMP, kIndexJump},
        {CommandId::SHOW_INFOWINDOW, kInformation},
    };
    for (const auto& [id, kind] : kWindows) {
        const int windowKind = kind;
        commandHandlers_->add(
            toInt(id),
            [this, windowKind](int) {
                if (auto* window = dynamic_cast<DocumentToolWindow*>(toolWindow(windowKind)))
                    window->showDialog();
            },
            [this](int, CommandHandlers::State& state) { state.enabled = document_ != nullptr; });
    }
}
