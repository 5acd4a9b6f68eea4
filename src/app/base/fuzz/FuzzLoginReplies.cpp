// Feeds arbitrary reply item streams (at most 1 MiB) to the handlers of the
// user records and of fetched files. An item is a type byte (1 begin of a
// result, 3 begin of a row, 5 a column, 7 a text line), a little-endian
// 32-bit length and, for columns and lines, the bytes; a column may claim
// more bytes than the stream holds, which the handler must refuse without
// allocating the claim. Every read stays inside the input.
#include "app/base/FileResultHandler.h"
#include "app/base/LoginInfo.h"
#include "util/VMkReadException.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

class StreamReader : public AppReplyReader {
public:
    StreamReader(const std::uint8_t* data_, std::size_t size_) : data(data_), size(size_) {}
    void read(void* buffer, std::size_t length) override
    {
        if (length > size - offset)
            throw VMkReadException("reply ended early");
        std::memcpy(buffer, data + offset, length);
        offset += length;
    }
    bool readHeader(std::uint8_t& type, std::uint32_t& length)
    {
        if (size - offset < 5)
            return false;
        type = data[offset];
        length = static_cast<std::uint32_t>(data[offset + 1]) | static_cast<std::uint32_t>(data[offset + 2]) << 8
                 | static_cast<std::uint32_t>(data[offset + 3]) << 16 | static_cast<std::uint32_t>(data[offset + 4]) << 24;
        offset += 5;
        return true;
    }
    std::size_t offset = 0;

private:
    const std::uint8_t* data;
    std::size_t size;
};

void feed(const std::uint8_t* data, std::size_t size, AppReplyHandler& handler)
{
    StreamReader reader(data, size);
    std::uint8_t type = 0;
    std::uint32_t length = 0;
    try {
        while (reader.readHeader(type, length)) {
            switch (type) {
            case 1:
                handler.onBegin();
                break;
            case 3:
                handler.onRow();
                break;
            case 5: {
                const std::size_t before = reader.offset;
                handler.onColumn(reader, length);
                if (reader.offset - before != length)
                    std::abort();  // a handler must take exactly the column
                break;
            }
            case 7: {
                std::string line(std::min<std::size_t>(length, size - reader.offset), '\0');
                reader.read(line.data(), line.size());
                handler.onLine(line);
                break;
            }
            default:
                return;
            }
        }
    } catch (const VMkReadException&) {
        // a reply error ends the reply
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<std::unique_ptr<LoginInfo>> list;
    UserInfoResultHandler users(&list);
    feed(data, size, users);
    for (const auto& user : list)
        if (!user || !user->password.empty())
            std::abort();  // listed users keep no password
    UserInfoResultHandler single(nullptr);
    feed(data, size, single);

    static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        FileResultHandler file(devNull, "i18n.ini");
        feed(data, size, file);
    }
    return 0;
}
