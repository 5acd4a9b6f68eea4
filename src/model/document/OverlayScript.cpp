#include "model/document/OverlayScript.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>

// The functions registered with the interpreter raise errors through
// lua_error, which leaves by longjmp: they hold no object with a destructor.

namespace {

struct ScriptLimits {
    std::size_t used = 0;
    std::chrono::steady_clock::time_point deadline;
};

void* limitedAlloc(void* ud, void* ptr, std::size_t oldSize, std::size_t newSize)
{
    auto* limits = static_cast<ScriptLimits*>(ud);
    const std::size_t old = ptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(ptr);
        limits->used -= old;
        return nullptr;
    }
    if (newSize > old && limits->used - old + newSize > OverlayScript::kMemoryLimit)
        return nullptr;
    void* grown = std::realloc(ptr, newSize);
    if (grown)
        limits->used = limits->used - old + newSize;
    return grown;
}

ScriptLimits* limitsOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<ScriptLimits*>(ud);
}

void countHook(lua_State* L, lua_Debug*)
{
    if (std::chrono::steady_clock::now() > limitsOf(L)->deadline)
        luaL_error(L, "the script ran out of time");
}

// A pattern argument of the plain string functions: its magic characters
// are refused, so that no pattern matching runs.
const char* plainPattern(lua_State* L, int index, std::size_t* length)
{
    const char* text = luaL_checklstring(L, index, length);
    for (std::size_t i = 0; i < *length; ++i)
        if (std::strchr("^$*+?.([%-", text[i]) && text[i] != '\0')
            luaL_error(L, "patterns are not supported (plain text only)");
    return text;
}

// The first occurrence of needle in haystack from start (0-based), or -1.
long findPlain(const char* haystack, std::size_t length, const char* needle, std::size_t needleLength,
               std::size_t start)
{
    if (needleLength == 0)
        return start <= length ? static_cast<long>(start) : -1;
    for (std::size_t i = start; i + needleLength <= length; ++i)
        if (std::memcmp(haystack + i, needle, needleLength) == 0)
            return static_cast<long>(i);
    return -1;
}

std::size_t startIndex(lua_State* L, int index, std::size_t length)
{
    lua_Integer init = luaL_optinteger(L, index, 1);
    if (init < 0)
        init = static_cast<lua_Integer>(length) + init + 1;
    if (init < 1)
        init = 1;
    return static_cast<std::size_t>(init - 1);
}

int plainFind(lua_State* L)
{
    std::size_t length = 0, needleLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* needle = plainPattern(L, 2, &needleLength);
    const std::size_t start = startIndex(L, 3, length);
    const long at = start > length ? -1 : findPlain(s, length, needle, needleLength, start);
    if (at < 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, at + 1);
    lua_pushinteger(L, at + static_cast<long>(needleLength));
    return 2;
}

int plainMatch(lua_State* L)
{
    std::size_t length = 0, needleLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* needle = plainPattern(L, 2, &needleLength);
    const std::size_t start = startIndex(L, 3, length);
    if (start > length || findPlain(s, length, needle, needleLength, start) < 0)
        lua_pushnil(L);
    else
        lua_pushlstring(L, needle, needleLength);
    return 1;
}

int plainGmatchStep(lua_State* L)
{
    std::size_t length = 0, needleLength = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* needle = lua_tolstring(L, lua_upvalueindex(2), &needleLength);
    const auto position = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    const long at = position > length ? -1 : findPlain(s, length, needle, needleLength, position);
    if (at < 0)
        return 0;
    const std::size_t next = static_cast<std::size_t>(at) + (needleLength ? needleLength : 1);
    lua_pushinteger(L, static_cast<lua_Integer>(next));
    lua_replace(L, lua_upvalueindex(3));
    lua_pushlstring(L, needle, needleLength);
    return 1;
}

int plainGmatch(lua_State* L)
{
    std::size_t length = 0, needleLength = 0;
    luaL_checklstring(L, 1, &length);
    plainPattern(L, 2, &needleLength);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, plainGmatchStep, 3);
    return 1;
}

int plainGsub(lua_State* L)
{
    std::size_t length = 0, needleLength = 0, replacementLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* needle = plainPattern(L, 2, &needleLength);
    if (lua_type(L, 3) != LUA_TSTRING && lua_type(L, 3) != LUA_TNUMBER)
        luaL_error(L, "only a plain replacement text is supported");
    const char* replacement = lua_tolstring(L, 3, &replacementLength);
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
    if (needleLength == 0)
        luaL_error(L, "an empty text cannot be replaced");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    std::size_t position = 0;
    lua_Integer count = 0;
    while (count < most) {
        const long at = findPlain(s, length, needle, needleLength, position);
        if (at < 0)
            break;
        luaL_addlstring(&buffer, s + position, static_cast<std::size_t>(at) - position);
        luaL_addlstring(&buffer, replacement, replacementLength);
        position = static_cast<std::size_t>(at) + needleLength;
        ++count;
    }
    luaL_addlstring(&buffer, s + position, length - position);
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

// load of text chunks only (a function reader is refused too).
int textLoad(lua_State* L)
{
    std::size_t length = 0;
    const char* chunk = luaL_checklstring(L, 1, &length);
    const char* name = luaL_optstring(L, 2, "=(load)");
    if (luaL_loadbufferx(L, chunk, length, name, "t") != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int openSandbox(lua_State* L)
{
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    for (const char* name : {"dofile", "loadfile", "print", "collectgarbage"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_pushcfunction(L, textLoad);
    lua_setglobal(L, "load");
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    const luaL_Reg plain[] = {
        {"find", plainFind}, {"match", plainMatch}, {"gmatch", plainGmatch}, {"gsub", plainGsub}, {nullptr, nullptr}};
    luaL_setfuncs(L, plain, 0);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_pop(L, 1);
    return 0;
}

}  // namespace

namespace OverlayScript {

bool run(const std::string& script, const std::string& format, const std::string& argument,
         const std::string& value, std::string& out, std::string& error)
{
    ScriptLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
    lua_State* L = lua_newstate(limitedAlloc, &limits);
    if (!L) {
        error = "the script interpreter could not start";
        return false;
    }
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1000);
    bool ok = false;
    const auto failWith = [&] {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "unknown error";
    };
    lua_pushcfunction(L, openSandbox);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        failWith();
    } else if (luaL_loadbufferx(L, script.data(), script.size(), "=overlay", "t") != LUA_OK ||
               lua_pcall(L, 0, 0, 0) != LUA_OK) {
        failWith();
    } else {
        lua_getglobal(L, "replaceString");
        lua_pushlstring(L, format.data(), format.size());
        lua_pushlstring(L, argument.data(), argument.size());
        lua_pushlstring(L, value.data(), value.size());
        if (lua_pcall(L, 3, 1, 0) != LUA_OK) {
            failWith();
        } else if (std::size_t length = 0; const char* text = lua_tolstring(L, -1, &length)) {
            out.assign(text, length);
            ok = true;
        } else {
            error = "replaceString gave no text";
        }
    }
    lua_close(L);
    return ok;
}

}  // namespace OverlayScript
