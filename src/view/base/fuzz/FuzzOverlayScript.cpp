// Arbitrary profile replies through the script holder's reader and rules,
// then one runner call with a fixed item: bounded in time and memory, and
// never more than the tag value or the script's text.

#include "util/MemVMkStream.h"
#include "view/base/OverlayLuaScript.h"
#include "view/base/OverlayScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemVMkStream reply(false);
    reply.attach(data, size);
    std::string text;
    LuaScriptHandler handler(&text);
    handler.readReply(reply);
    if (text.size() > LuaScriptHandler::kMaxScriptBytes)
        __builtin_trap();
    OverlayLuaScript::acceptText(text, handler.isOversized());
    (void)OverlayScriptRunner::run(text, "FORMAT", "\"ARG\"", "TAG", OverlayScriptRunner::kImageLog);
    return 0;
}
