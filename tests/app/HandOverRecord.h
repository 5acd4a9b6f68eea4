#pragma once

// The login hand-over record as the launcher writes it, for tests that start
// the viewer: held by the returned object for its life.

#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"

#include <cstdint>
#include <filesystem>
#include <memory>

inline std::unique_ptr<QXApp> writeHandOverRecord(const std::filesystem::path& programFolder,
                                                   std::uint32_t permissions = 0x30801)
{
    auto owner = std::make_unique<QXApp>(1, 1);
    owner->setProgramFolder(programFolder.string());
    if (!owner->InitInstance())
        return nullptr;
    LoginInfo* login = owner->getLoginInfo();
    login->level = LoginInfo::kHandOver;
    login->permissions = permissions;
    login->computerName = "test";
    if (!login->writeSharedMem(nullptr, LoginInfo::kTovaRecordName))
        return nullptr;
    return owner;
}
