// Feeds arbitrary bytes as a server reply to the item parser with a handler
// that reads every payload, one that reads none, and the SQL-run and binary
// list handlers.
#include "server/http/BListResultHandler.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkHandler.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>

namespace {

class CountingHandler : public VMkHandler {
public:
    explicit CountingHandler(bool readPayloads) : readPayloads(readPayloads) {}
    void onBegin() override { ++items; }
    void onRowBegin() override { ++items; }
    void onRowEnd() override { ++items; }
    void onColumn(VMkStream& stream, std::uint32_t length) override { take(stream, length); }
    void onDicomItem(VMkStream& stream, std::uint32_t length) override { take(stream, length); }
    void onOpacityItem(VMkStream& stream, std::uint32_t length) override { take(stream, length); }
    void onIniItem(VMkStream& stream, std::uint32_t length) override { take(stream, length); }
    void onImageItem(VMkStream& stream, std::uint32_t length) override { take(stream, length); }
    void onEnd() override { ++ends; }

    std::size_t items = 0;
    std::size_t bytes = 0;
    int ends = 0;

private:
    void take(VMkStream& stream, std::uint32_t length)
    {
        ++items;
        if (readPayloads)
            bytes += readString(stream, length).size();
    }
    bool readPayloads;
};

template<typename H>
void feed(H& handler, const std::uint8_t* data, std::size_t size)
{
    MemVMkStream stream;
    stream.attach(data, size);
    try {
        handler.parse(stream);
    } catch (const VMkReadException&) {
    }
    if (stream.position() > size)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (bool read : {true, false}) {
        CountingHandler counting(read);
        feed(counting, data, size);
        if (counting.ends > 1 || counting.bytes > size)
            __builtin_trap();
    }
    ExecSQLHandler exec;
    feed(exec, data, size);
    BListResultHandler list;
    feed(list, data, size);
    return 0;
}
