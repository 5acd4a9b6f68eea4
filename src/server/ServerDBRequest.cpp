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
    // The message has no place for the failure's text: it follows the
    // message.
    if (IAppContext* context = util::appContext())
        context->showText(util::getMessage(msg::FailedToSearch_953) + e.what(), IAppContext::kStyleOk);
    return false;
}

} // namespace ServerDB
