#include "view/base/OverlayScriptRunner.h"

#include "util/Logger.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Lua reports errors by a long jump out of the C functions below: no frame
// between a Lua call and its protected caller holds an object with a
// destructor (string_view and plain values only).

namespace {

struct Budget {
    std::size_t used = 0;
    std::chrono::steady_clock::time_point deadline;
    long instructions = 0;
};

void* cappedAlloc(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* budget = static_cast<Budget*>(ud);
    if (!block)
        oldSize = 0;
    if (newSize == 0) {
        std::free(block);
        budget->used -= oldSize;
        return nullptr;
    }
    // Growing past the cap or the deadline fails (a memory error in the
    // script): library functions that run long without a VM instruction
    // allocate as they go.
    if (newSize > oldSize && (budget->used - oldSize + newSize > OverlayScriptRunner::kMemoryLimit ||
                              std::chrono::steady_clock::now() > budget->deadline))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        budget->used = budget->used - oldSize + newSize;
    return grown;
}

constexpr int kHookStep = 1000;

Budget* budgetOf(lua_State* L)
{
    return *static_cast<Budget**>(lua_getextraspace(L));
}

void countHook(lua_State* L, lua_Debug*)
{
    Budget* budget = budgetOf(L);
    budget->instructions += kHookStep;
    if (budget->instructions > OverlayScriptRunner::kInstructionLimit ||
        std::chrono::steady_clock::now() > budget->deadline)
        luaL_error(L, "script budget exceeded");
}

std::string_view viewArg(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string_view(text, length);
}

// The start index of a search as string.find takes it (1-based, negative
// from the end), as a 0-based offset clamped into the subject.
std::size_t startOffset(lua_State* L, int index, std::size_t length)
{
    lua_Integer init = luaL_optinteger(L, index, 1);
    if (init < 0)
        init = lua_Integer(length) + init + 1;
    if (init < 1)
        init = 1;
    return std::size_t(init - 1);
}

int literalFind(lua_State* L)
{
    const std::string_view subject = viewArg(L, 1), pattern = viewArg(L, 2);
    const std::size_t from = startOffset(L, 3, subject.size());
    if (from > subject.size()) {
        lua_pushnil(L);
        return 1;
    }
    const std::size_t at = subject.find(pattern, from);
    if (at == std::string_view::npos) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, lua_Integer(at + 1));
    lua_pushinteger(L, lua_Integer(at + pattern.size()));
    return 2;
}

int literalMatch(lua_State* L)
{
    const std::string_view subject = viewArg(L, 1), pattern = viewArg(L, 2);
    const std::size_t from = startOffset(L, 3, subject.size());
    if (from > subject.size() || subject.find(pattern, from) == std::string_view::npos) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 2);
    return 1;
}

int gmatchStep(lua_State* L)
{
    const std::string_view subject = viewArg(L, lua_upvalueindex(1));
    const std::string_view pattern = viewArg(L, lua_upvalueindex(2));
    const lua_Integer position = lua_tointeger(L, lua_upvalueindex(3));
    if (position < 0 || std::size_t(position) > subject.size())
        return 0;
    const std::size_t at = subject.find(pattern, std::size_t(position));
    if (at == std::string_view::npos)
        return 0;
    // An empty pattern still moves on by one byte.
    lua_pushinteger(L, lua_Integer(at + (pattern.empty() ? 1 : pattern.size())));
    lua_replace(L, lua_upvalueindex(3));
    lua_pushvalue(L, lua_upvalueindex(2));
    return 1;
}

int literalGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchStep, 3);
    return 1;
}

int literalGsub(lua_State* L)
{
    const std::string_view subject = viewArg(L, 1), pattern = viewArg(L, 2);
    const int replacement = lua_type(L, 3);
    luaL_argcheck(L, replacement == LUA_TSTRING || replacement == LUA_TNUMBER || replacement == LUA_TTABLE ||
                         replacement == LUA_TFUNCTION,
                  3, "string, table or function expected");
    const lua_Integer limit = luaL_optinteger(L, 4, lua_Integer(subject.size()) + 1);
    luaL_Buffer out;
    luaL_buffinit(L, &out);
    std::size_t position = 0;
    lua_Integer count = 0;
    while (!pattern.empty() && count < limit) {
        const std::size_t at = subject.find(pattern, position);
        if (at == std::string_view::npos)
            break;
        luaL_addlstring(&out, subject.data() + position, at - position);
        if (replacement == LUA_TSTRING || replacement == LUA_TNUMBER) {
            lua_pushvalue(L, 3);
        } else if (replacement == LUA_TTABLE) {
            lua_pushlstring(L, pattern.data(), pattern.size());
            lua_gettable(L, 3);
        } else {
            lua_pushvalue(L, 3);
            lua_pushlstring(L, pattern.data(), pattern.size());
            lua_call(L, 1, 1);
        }
        if (lua_isstring(L, -1)) {
            luaL_addvalue(&out);
        } else {
            lua_pop(L, 1);
            luaL_addlstring(&out, pattern.data(), pattern.size());
        }
        position = at + pattern.size();
        ++count;
    }
    luaL_addlstring(&out, subject.data() + position, subject.size() - position);
    luaL_pushresult(&out);
    lua_pushinteger(L, count);
    return 2;
}

// What the protected entry reads and gives back, all Lua-owned or plain.
struct Call {
    const char* script;
    std::size_t scriptLength;
    const char* args[3];
    std::size_t argLengths[3];
};

void openSandboxLibraries(lua_State* L)
{
    const luaL_Reg libraries[] = {{"_G", luaopen_base},     {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table}, {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
    for (const char* name : {"dofile", "loadfile", "load", "print", "collectgarbage", "require"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, LUA_STRLIBNAME);
    const luaL_Reg literal[] = {{"find", literalFind},
                                {"match", literalMatch},
                                {"gmatch", literalGmatch},
                                {"gsub", literalGsub},
                                {nullptr, nullptr}};
    luaL_setfuncs(L, literal, 0);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
}

// Results: status (0 the text, 1 not a text, 2 a call error) and the text
// or error message.
int protectedRun(lua_State* L)
{
    const auto* call = static_cast<const Call*>(lua_touserdata(L, 1));
    openSandboxLibraries(L);
    // A load or run error of the chunk is left to the call below.
    if (luaL_loadbufferx(L, call->script, call->scriptLength, "=OverLayTagPlusLua", "t") == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, 1);
    lua_getglobal(L, "replaceString");
    for (int i = 0; i < 3; ++i)
        lua_pushlstring(L, call->args[i], call->argLengths[i]);
    if (lua_pcall(L, 3, 1, 0) != LUA_OK) {
        luaL_tolstring(L, -1, nullptr);
        lua_pushinteger(L, 2);
        lua_insert(L, -2);
        return 2;
    }
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        luaL_tolstring(L, -1, nullptr);
        lua_pushinteger(L, 0);
    } else {
        lua_pushliteral(L, "");
        lua_pushinteger(L, 1);
    }
    lua_insert(L, -2);
    return 2;
}

} // namespace

std::string OverlayScriptRunner::run(const std::string& script, const std::string& format,
                                     const std::string& argument, const std::string& value, LogVariant variant)
{
    if (script.empty() || format.empty())
        return value;
    const bool mpr = variant == kMprLog;
    Logger* log = Logger::processLogger();
    if (log) {
        log->write(Logger::kDebug, std::string(mpr ? "Lua Format(MPR)." : "Lua Format.") + format);
        log->write(Logger::kDebug, std::string(mpr ? "Lua Arg(MPR)." : "Lua Arg.") + argument);
        log->write(Logger::kDebug, std::string(mpr ? "Lua Tag(MPR)." : "Lua Tag.") + value);
    }
    Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
    lua_State* L = lua_newstate(cappedAlloc, &budget);
    if (!L)
        return value;
    *static_cast<Budget**>(lua_getextraspace(L)) = &budget;
    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    Call call{script.data(), script.size(), {format.data(), argument.data(), value.data()},
              {format.size(), argument.size(), value.size()}};
    std::string result = value;
    std::string error;
    lua_pushcfunction(L, protectedRun);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, 2, 0) == LUA_OK) {
        const lua_Integer status = lua_tointeger(L, -2);
        std::size_t length = 0;
        const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
        if (status == 0 && text)
            result.assign(text, length);
        else if (status == 2)
            error.assign(text ? text : "", text ? length : 0);
    } else {
        std::size_t length = 0;
        const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
        error.assign(text ? text : "error", text ? length : 5);
    }
    lua_close(L);
    if (!error.empty() && log)
        log->write(Logger::kError, std::string(mpr ? "Lua Script Error(MPR)." : "Lua Script Error.") + error);
    return result;
}
