#include "view/tools/CinePause.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/tools/IPaneTimers.h"
#include "view/tools/MHandlerHolder.h"
#include "view/tools/ToolServices.h"
#include "waveform/VideoClient.h"

bool CinePause::isMovieStack(const ImageModel* model)
{
    const ImageInfo* first = model ? model->getImageAt(0) : nullptr;
    return VideoClient::isEnabled() && first && util::isMovieImage(first) && first->getFrameCount() > 1;
}

void CinePause::pause(MHandlerHolder* holder, const ImageModel* model)
{
    movie = isMovieStack(model);
    const IMainFrame* frame = ToolServices::frame();
    const IMainFrame::AutoPagingState state = frame ? frame->autoPagingState() : IMainFrame::AutoPagingState{};
    IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
    if (movie) {
        wasPlaying = timers ? timers->autoPagingActive() : state.running;
        for (MHandlerHolder* pane : ToolServices::visiblePanes())
            if (pane != holder)
                pane->stopTimers();
    } else {
        wasPlaying = state.running;
        rate = state.rate;
        forward = state.forward;
    }
    if (holder)
        holder->stopTimers();
}

void CinePause::resume(MHandlerHolder* holder, bool changed, bool movieStillShown)
{
    if (movie) {
        if (!movieStillShown)
            return;
        IPaneTimers* timers = holder ? holder->getPaneTimers() : nullptr;
        if (wasPlaying && changed) {
            wasPlaying = false;
            if (timers)
                timers->resumeAutoPaging();
        }
        const bool playing = timers && timers->autoPagingActive();
        for (MHandlerHolder* pane : ToolServices::visiblePanes()) {
            if (pane == holder || !pane->getImageModel())
                continue;
            if (IPaneTimers* other = pane->getPaneTimers(); other && playing)
                other->resumeAutoPaging();
            else
                pane->stopTimers();
        }
        return;
    }
    if (wasPlaying) {
        wasPlaying = false;
        if (ToolServices::conf().autoPagingRestart && changed)
            if (IMainFrame* frame = ToolServices::frame())
                frame->startAutoPaging(rate, forward);
    }
}
