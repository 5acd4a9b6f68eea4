#include "app/base/AppUidSources.h"

#include "app/base/QXApp.h"
#include "app/base/VMkAppRequester.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/load/StudyUidSources.h"

StudyUidSources makeStudyUidSources(const QXApp& app, const StudySearchSelection* selection)
{
    StudyUidSources sources;
    sources.selection = selection;
    // A scripted stand-in requester has no server connection behind it.
    if (const auto* server = dynamic_cast<const VMkAppRequester*>(app.getRequester()))
        sources.server = &server->getRequester();
    if (!app.getQidoServers().empty())
        sources.qidoServers = &app.getQidoServers();
    sources.standalone = app.getStandalone() != 0;
    return sources;
}

void connectUidSearch(DicomFileLoadUtil& loader, const QXApp& app, bool uidSearchMode,
                      const StudySearchSelection* selection)
{
    if (!uidSearchMode)
        return;
    loader.setUidSearchMode(true);
    loader.setUidSources(makeStudyUidSources(app, selection));
}
