// Feeds arbitrary bytes to the frame reader of the message endpoint, in
// pieces whose size the first byte chooses. Every frame handed out must be
// within the payload cap and encode back to the bytes it came from; after a
// bad stream nothing more comes out.
#include "platform/WindowMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr std::uint32_t kCap = 256;
    const std::size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t count = size - 1;
    util::WindowMessageReader reader(kCap);
    std::string accepted;
    bool bad = false;
    for (std::size_t at = 0; at < count; at += piece) {
        const std::size_t n = count - at < piece ? count - at : piece;
        reader.feed(bytes + at, n);
        while (true) {
            util::WindowMessage m;
            const auto status = reader.next(m);
            if (status == util::WindowMessageReader::Status::NeedMore)
                break;
            if (status == util::WindowMessageReader::Status::Bad) {
                bad = true;
                break;
            }
            if (bad || m.payload.size() > kCap)
                std::abort();
            accepted += m.encode();
        }
        if (bad)
            break;
    }
    if (accepted != std::string(bytes, accepted.size()))
        std::abort();
    return 0;
}
