// The document's side of a launch of an outside program, and the main
// frame's commands 32863 to 32882 that start the program at their position
// for the document's active stack.

#include "app/ViewerLaunchSource.h"

#include "app/MainFrame.h"
#include "app/base/ExternalProgramList.h"
#include "app/commands/CommandHandlers.h"
#include "settings/config/QXImageConf.h"

#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"

#include <QWidget>

#include <algorithm>

ViewerLaunchSource::ViewerLaunchSource(QXImageDoc& document, QWidget* mainWindow)
    : document(document), mainWindow(mainWindow)
{
}

ImageInfo* ViewerLaunchSource::focusImage()
{
    ImageModel* model = document.getActiveModel();
    return model && model->isReady() ? model->getFocusImage() : nullptr;
}

bool ViewerLaunchSource::showsReconstruction()
{
    ImageModel* model = document.getActiveModel();
    return model && model->getViewMode() != 0;
}

std::vector<ImageInfo*> ViewerLaunchSource::activeImages()
{
    ImageModel* model = document.getActiveModel();
    return model ? model->getImageList() : std::vector<ImageInfo*>();
}

bool ViewerLaunchSource::secondStack(ImageInfo*& focus, bool& reconstruction)
{
    focus = nullptr;
    reconstruction = false;
    ImageModel* model = document.findSelectedNonActiveModel();
    if (!model || !model->isReady())
        return false;
    focus = model->getFocusImage();
    reconstruction = model->getViewMode() != 0;
    return true;
}

bool ViewerLaunchSource::saveReadingState(IniFile& file)
{
    auto* frame = qobject_cast<MainFrame*>(mainWindow);
    return frame && frame->saveReadingState(file, false, {}, false, {}, false, {});
}

std::vector<ExternalLaunchSource::Stack> ViewerLaunchSource::targetStacks()
{
    std::vector<ImageModel*> models;
    document.getAllModels(models);
    std::vector<Stack> stacks;
    for (ImageModel* model : models) {
        if (!model || !document.isTarget(model, true, true))
            continue;
        Stack stack;
        stack.reconstruction = model->getViewMode() != 0;
        const std::vector<ImageInfo*>& shown = model->getImageList();
        stack.images = shown;
        for (ImageInfo* image : shown)
            if (image)
                for (ImageInfo* tile : image->getTiledFrames())
                    stack.images.push_back(tile);
        int start = 0, end = -1;
        model->getLoopRange(start, end);
        stack.loopStart = start;
        stack.loopEnd = end;
        stacks.push_back(std::move(stack));
    }
    return stacks;
}

std::string ViewerLaunchSource::currentPatientId()
{
    return document.getCurrentPatientId();
}

RECT ViewerLaunchSource::mainWindowRect()
{
    return document.getMainWindowRect();
}

RECT ViewerLaunchSource::viewRect()
{
    return document.getViewRect();
}

RECT ViewerLaunchSource::stackMonitorRect(bool ofView)
{
    // The part of the window on the monitor of the current pane.
    const RECT window = ofView ? viewRect() : mainWindowRect();
    const RECT monitor = document.getPaneMonitorRect(!ofView);
    RECT part{std::max(window.left, monitor.left), std::max(window.top, monitor.top),
              std::min(window.right, monitor.right), std::min(window.bottom, monitor.bottom)};
    if (part.right < part.left || part.bottom < part.top)
        part = {};
    return part;
}

std::string ViewerLaunchSource::userId()
{
    std::string name;
    if (QXApp* app = QXApp::instance())
        if (LoginInfo* login = app->getLoginInfo())
            login->getUserName(name, true);
    return name;
}

void ViewerLaunchSource::setMainWindowEnabled(bool on)
{
    if (mainWindow)
        mainWindow->setEnabled(on);
}

void MainFrame::setUpExternalProgramCommands()
{
    commandHandlers_->addRange(
        ExternalProgramList::kFirstCommandId, ExternalProgramList::kFirstCommandId + ExternalProgramList::kCommandCount - 1,
        [this](int commandId) {
            ExternalProgramList* programs = conf_ ? conf_->externalPrograms.get() : nullptr;
            if (!programs || !document_)
                return;
            ViewerLaunchSource source(*document_, this);
            programs->launchAt(ExternalProgramList::indexOfCommand(commandId), source);
        },
        [this](int commandId, CommandHandlers::State& state) {
            const ExternalProgramList* programs = conf_ ? conf_->externalPrograms.get() : nullptr;
            state.enabled = programs && document_ && programs->program(ExternalProgramList::indexOfCommand(commandId));
        });
}
