#include "app/QXImageApp.h"

#include "app/base/ExternalProgramList.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandTexts.h"
#include "util/ResourceLibrary.h"

#include <QIcon>

#include <optional>
#include <utility>

bool QXImageApp::isStandaloneFlavour()
{
    return getStandalone() != 0;
}

bool QXImageApp::isCommandOptionOn(CommandOption option)
{
    // The teaching-file, stereo, clinical-trial, angiography, cardiac and
    // registration switches start off and no step of this program sets them.
    return option == CommandOption::PerfusionAnalysis && isPerfusionAnalysisEnabled();
}

std::string QXImageApp::getCommandText(int commandId)
{
    // A language resource gives its own texts; the program's own table
    // fills in what it lacks.
    if (languageLibrary)
        if (std::optional<std::string> text = languageLibrary->text("string." + std::to_string(commandId)); text && !text->empty())
            return *std::move(text);
    return CommandTexts::text(commandId);
}

std::string QXImageApp::getMacroName(int index)
{
    return conf ? conf->getMacroLabel(index) : std::string();
}

bool QXImageApp::getExternalProgramLabel(int index, std::string& label)
{
    const ExternalProgramList* programs = conf ? conf->externalPrograms.get() : nullptr;
    if (!programs || !programs->program(index))
        return false;
    label = programs->getLabel(index);
    return true;
}

bool QXImageApp::getExternalProgramIcon(int index, int width, QIcon& icon)
{
    const ExternalProgramList* programs = conf ? conf->externalPrograms.get() : nullptr;
    if (!programs || !programs->program(index))
        return false;
    icon = programs->getIcon(index, width);
    return true;
}
