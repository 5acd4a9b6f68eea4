// The list's launches: one ExternalProgramLaunch per start, with the folder
// clean-up of the launches of this process and of ended ones.

#include "app/base/ExternalProgramList.h"

#include "app/base/ExternalLaunchSource.h"
#include "app/base/ExternalProgramLaunch.h"
#include "app/base/LaunchFolder.h"

#include <algorithm>

ExternalProgramList::~ExternalProgramList()
{
    for (const std::filesystem::path& root : launchRoots_)
        LaunchFolder::removeOwn(root);
}

void ExternalProgramList::noteLaunchRoot(const std::filesystem::path& root)
{
    if (std::find(launchRoots_.begin(), launchRoots_.end(), root) == launchRoots_.end())
        launchRoots_.push_back(root);
}

void ExternalProgramList::removeStaleLaunchFolders(const std::filesystem::path& root)
{
    LaunchFolder::removeStale(root);
}

bool ExternalProgramList::launchAt(int index, ExternalLaunchSource& source)
{
    const ExternalProgram* entry = program(index);
    if (!entry)
        return false;
    ExternalProgramLaunch launch(*this, source);
    return launch.launch(*entry);
}

bool ExternalProgramList::launchForImage(int index, ImageInfo& image,
                                         const std::function<bool(const std::filesystem::path&, bool)>& writer,
                                         ExternalLaunchSource& source)
{
    const ExternalProgram* entry = program(index);
    if (!entry)
        return false;
    ExternalProgramLaunch launch(*this, source);
    return launch.launchForImage(*entry, image, writer);
}

bool ExternalProgramList::launchClearTool(StudyInfo* study, ExternalLaunchSource& source)
{
    if (!clearToolEnabled_ || !study)
        return false;
    ExternalProgramLaunch launch(*this, source);
    return launch.launchTool(clearToolCommand_, clearToolParameters_, *study);
}

bool ExternalProgramList::launchWakeUpTool(StudyInfo* study, ExternalLaunchSource& source)
{
    if (!wakeUpToolEnabled_ || !study)
        return false;
    ExternalProgramLaunch launch(*this, source);
    return launch.launchTool(wakeUpToolCommand_, wakeUpToolParameters_, *study);
}
