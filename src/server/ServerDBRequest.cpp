#include "server/ServerDBRequest.h"

#include "server/ServerWaitCursor.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"

#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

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

ParamText::ParamText(const VMkRequester& requester, const std::string& file)
    : requester_(requester), text_("file=" + requester.encodeValue(file))
{
}

ParamText& ParamText::add(const char* key, const std::string& value)
{
    if (!text_.empty())
        text_ += '&';
    text_ += key;
    text_ += '=';
    text_ += requester_.encodeValue(value);
    return *this;
}

ParamText& ParamText::addEscaped(const char* key, const std::string& value)
{
    return add(key, util::escapeSql(value));
}

ParamText& ParamText::addQuoted(const char* key, const std::string& value)
{
    return add(key, "'" + util::escapeSql(value) + "'");
}

void logText(Logger* logger, int level, const std::string& text)
{
    if (logger)
        logger->write(level, text);
}

bool isDecimalInteger(const std::string& text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() - i > 10)
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::string newGuid()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        throw std::runtime_error("no random source for an identifier");
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace ServerDB
