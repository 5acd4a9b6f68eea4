#include "server/ServerDBRequest.h"

#include "server/ServerWaitCursor.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <optional>

namespace {

void show(int messageId, const std::string& arg)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(messageId, arg);
}

} // namespace

namespace ServerDB {

void runRequest(VMkRequester& requester, const std::string& command, const std::string& params,
                VMkHandler& handler, bool waitCursor)
{
    std::optional<ServerWaitCursor> cursor;
    if (waitCursor)
        cursor.emplace();
    requester.request(command, params, handler, -1);
}

bool reportNoRequester()
{
    show(msg::NotConnectedServer_948, {});
    return false;
}

bool reportFailure(const std::exception& e)
{
    show(msg::FailedToSearch_953, e.what());
    return false;
}

} // namespace ServerDB
