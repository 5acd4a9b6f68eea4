// The server connection of the application object in its least form: the
// standalone flavours have no application server, so connecting succeeds
// at once and the option steps find no requester.

#include "app/base/QXApp.h"

#include "app/base/AppRequester.h"

bool QXApp::connectServer(bool, bool)
{
    disconnectServer();
    userLoginOption = userEditOption = actionLogOption = antUserManagementOption = useCommonDbOption = false;
    return standalone == 1;
}

void QXApp::disconnectServer()
{
    subServers.clear();
    requester.reset();
}

void QXApp::loadDicomWebSettings(int, int) {}

bool QXApp::applyHttpsSettings()
{
    return startupIni != nullptr;
}

void QXApp::applyXJpegThumbnailOptions() {}

void QXApp::applyThumbnailRetrievalType() {}

void QXApp::applyWadoTransferSyntaxes() {}

void QXApp::loadListExtensions(IniFile*) {}
