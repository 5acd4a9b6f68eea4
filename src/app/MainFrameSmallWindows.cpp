// The frame's small windows and the commands that open them and the
// outside viewers: the clip memo, the mirror window, the report of the
// active stack's study and the movie of its focus image.

#include "app/MainFrame.h"

#include "app/MirrorWindow.h"
#include "app/commands/CommandHandlers.h"
#include "app/widgets/MemoDlg.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandId.h"

#include <QMetaObject>

namespace {

ImageInfo* activeFocusImage(QXImageDoc* document)
{
    ImageModel* active = document ? document->getActiveModel() : nullptr;
    return active ? active->getFocusImage() : nullptr;
}

} // namespace

void MainFrame::setUpSmallWindowCommands()
{
    using State = CommandHandlers::State;
    commandHandlers_->add(
        toInt(CommandId::MEMO),
        [this](int) {
            // A second MEMO closes the window as its close box does.
            if (m_memoDlg && m_memoDlg->isVisible()) {
                QMetaObject::invokeMethod(m_memoDlg.data(), "close", Qt::QueuedConnection);
                return;
            }
            auto* memo = qobject_cast<MemoDlg*>(m_memoDlg.data());
            if (!memo)
                memo = new MemoDlg(this, this);
            if (!memo->create()) {
                delete memo;
                m_memoDlg = nullptr;
                return;
            }
            m_memoDlg = memo;
            memo->show();
            memo->raise();
        },
        [](int, State& state) { state.enabled = true; });
    commandHandlers_->add(
        toInt(CommandId::MIRRORWINDOW),
        [this](int) {
            auto* mirror = qobject_cast<MirrorWindow*>(m_mirrorWnd.data());
            if (!mirror) {
                mirror = new MirrorWindow(this, document_, conf_);
                if (!mirror->create()) {
                    delete mirror;
                    return;
                }
                m_mirrorWnd = mirror;
            }
            mirror->show();
            mirror->raise();
            mirror->render();
        },
        [this](int, State& state) {
            state.enabled = document_ != nullptr;
            state.checkable = true;
            state.checked = m_mirrorWnd && m_mirrorWnd->isVisible();
        });
    commandHandlers_->add(
        toInt(CommandId::CALL_PRANTOVIX),
        [this](int) {
            if (ImageInfo* image = activeFocusImage(document_))
                callReportViewer(image->getStudy());
        },
        [this](int, State& state) {
            ImageInfo* image = activeFocusImage(document_);
            state.enabled = conf_ && !conf_->reportUrl.empty() && image && image->getStudy();
        });
    const auto movieState = [this](int, State& state) {
        ImageInfo* image = activeFocusImage(document_);
        state.enabled = image && image->getMovieFlag();
    };
    commandHandlers_->add(
        toInt(CommandId::PLAY_MOVIE), [this](int) { playMovie(activeFocusImage(document_)); }, movieState);
    commandHandlers_->add(
        toInt(CommandId::SAVE_MOVIE), [this](int) { saveMovie(activeFocusImage(document_)); }, movieState);
}
