// Feeds arbitrary bytes (the fuzzer keeps them to 4096) to the reader of the
// login hand-over record. Short input must be refused; every text read
// must stay inside its field; the password never comes through.
#include "app/base/LoginInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    LoginInfo info(nullptr, nullptr);
    const bool read = info.decodeRecord(data, size);
    if (read != (size >= LoginInfo::kRecordSize))
        std::abort();
    if (!read)
        return 0;
    if (info.userId.size() > 32 || info.userName.size() > 40 || info.computerName.size() > 512
        || info.report.size() > 128 || !info.password.empty())
        std::abort();
    // What was read writes back into the same fields.
    LoginInfo again(nullptr, nullptr);
    const std::string record = info.encodeRecord(info.loginTick);
    if (!again.decodeRecord(reinterpret_cast<const std::uint8_t*>(record.data()), record.size())
        || again.userId != info.userId || again.report != info.report || again.level != info.level)
        std::abort();
    return 0;
}
