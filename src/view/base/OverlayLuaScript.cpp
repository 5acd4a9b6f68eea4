#include "view/base/OverlayLuaScript.h"

#include "image/ILineRequester.h"
#include "server/http/VMkRequester.h"
#include "settings/config/ConfHost.h"
#include "settings/UrlEncode.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkStream.h"

#include <exception>

LuaScriptHandler::~LuaScriptHandler() = default;

void LuaScriptHandler::readReply(VMkStream& reply)
{
    if (!target_)
        return;
    target_->clear();
    const std::uint64_t size = reply.size();
    while (reply.position() < size) {
        const std::string line = reply.readLine();
        if (target_->size() + line.size() + 2 > kMaxScriptBytes) {
            target_->clear();
            oversized_ = true;
            break;
        }
        target_->append(line);
        target_->append("\r\n");
    }
    done_ = true;
}

OverlayLuaScript::OverlayLuaScript(VMkRequester* requester, Logger* log) : requester_(requester), log_(log)
{
    load();
}

OverlayLuaScript::~OverlayLuaScript() = default;

void OverlayLuaScript::loadTable(const ConfTableContext& context)
{
    requester_ = nullptr;
    if (context.host && context.host->hasRequester())
        requester_ = dynamic_cast<VMkRequester*>(context.host->getLineRequester());
    log_ = context.logger;
    load();
}

void OverlayLuaScript::registerFactory()
{
    ConfTableFactories::set(ConfTableId::overlayScript, [] { return std::make_unique<OverlayLuaScript>(); });
}

std::string OverlayLuaScript::requestParameters()
{
    return "TYPE=" + util::urlEncode(kType) + "&NAME=" + util::urlEncode(kName);
}

void OverlayLuaScript::load()
{
    if (!requester_)
        return;
    const auto fail = [this] {
        if (log_)
            log_->write(Logger::kError, util::getMessage(msg::FailedToReadTheFileOf_2300));
    };
    LuaScriptHandler handler(&text_);
    try {
        requester_->requestWith(kCommand, requestParameters(), handler);
    } catch (const std::exception&) {
        fail();
    }
    if (!acceptText(text_, handler.isOversized()))
        fail();
}

bool OverlayLuaScript::acceptText(std::string& text, bool oversized)
{
    if (oversized || (text.size() > 13 && text.find("file not found") != std::string::npos)) {
        text.clear();
        return false;
    }
    return true;
}
