// Feeds arbitrary item streams to the reader of a study's send-series
// record and uses what it kept as the upload would.
#include "server/SendSeriesInfoResultHandler.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemVMkStream stream;
    stream.attach(data, size);
    SendSeriesInfoResultHandler handler;
    try {
        handler.parse(stream);
    } catch (const VMkReadException&) {
    }
    std::string next = std::to_string(static_cast<long long>(handler.lastInstanceNumber()) + 1);
    for (int column = -1; column < 4; ++column)
        next += handler.text(column);
    volatile std::size_t used = next.size() + (handler.sawRow() ? 1 : 0);
    (void)used;
    return 0;
}
