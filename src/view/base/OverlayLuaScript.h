#pragma once

// The overlay-text script of the process: the text of the server profile
// "OverLayTagPlusLua.lua" of type "Lua", fetched once through the server
// requester the viewer settings hand over (none in the standalone edition:
// the text stays empty and no overlay item is scripted). The script runners
// copy the text at every use.

#include "server/http/VMkHandler.h"
#include "settings/config/ConfTable.h"

#include <cstddef>
#include <string>

class Logger;
class VMkRequester;

// Reads the profile reply as text: every line followed by "\r\n".
class LuaScriptHandler : public VMkHandler {
public:
    // The longest script taken; a longer reply empties the text.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    explicit LuaScriptHandler(std::string* target) : target_(target) {}
    ~LuaScriptHandler() override;

    void onRawReply(VMkStream& reply) override { readReply(reply); }
    // Clears the target, then appends the reply's lines; a reply above the
    // limit leaves the target empty and marks the handler oversized.
    void readReply(VMkStream& reply);
    bool isDone() const { return done_; }
    bool isOversized() const { return oversized_; }

private:
    std::string* target_;
    bool done_ = false;
    bool oversized_ = false;
};

class OverlayLuaScript : public ConfTable {
public:
    static constexpr const char* kType = "Lua";
    static constexpr const char* kName = "OverLayTagPlusLua.lua";
    static constexpr const char* kCommand = "getProfile";

    // An empty text, then load.
    explicit OverlayLuaScript(VMkRequester* requester = nullptr, Logger* log = nullptr);
    ~OverlayLuaScript() override;
    OverlayLuaScript(const OverlayLuaScript&) = delete;
    OverlayLuaScript& operator=(const OverlayLuaScript&) = delete;

    // "TYPE=Lua&NAME=OverLayTagPlusLua.lua", each value URL-encoded.
    static std::string requestParameters();
    // Fetches the script when there is a requester; a failure, a missing
    // profile ("file not found" in a reply longer than 13 bytes) or an
    // oversized reply logs message 2300 (the text keeps what was read, or
    // is empty for the last two).
    void load();
    // The rules for a text received: false (and the text emptied) for an
    // oversized reply or the server's missing-profile answer.
    static bool acceptText(std::string& text, bool oversized);
    const std::string& getText() const { return text_; }
    // The settings' table, made once at the end of the start-up load: the
    // requester of the settings' host when it is the server's requester
    // (none in the standalone flavour) and its log, then load.
    void loadTable(const ConfTableContext& context) override;
    static void registerFactory();

private:
    VMkRequester* requester_;
    Logger* log_;
    std::string text_;
};
