// Feeds arbitrary replies (at most 1 MiB) to the handlers of the user
// records and of the server-decided password check ("authentication"), as
// item streams through the requester's parser, and to the handler of
// fetched files, as the lines of a text reply. A column may claim
// more bytes than the reply holds, which must be refused without allocating
// the claim; listed users never keep a password. Every read stays inside
// the input.
#include "app/base/FileResultHandler.h"
#include "app/base/LoginInfo.h"
#include "app/base/VMkAppRequester.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

void parseItems(const std::uint8_t* data, std::size_t size, AppReplyHandler& handler)
{
    MemVMkStream stream;
    stream.attach(data, size);
    try {
        VMkAppRequester::parseReply(stream, handler);
    } catch (const VMkReadException&) {
        // a reply error ends the reply
    }
    if (stream.position() > size)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<std::unique_ptr<LoginInfo>> list;
    UserInfoResultHandler users(&list);
    parseItems(data, size, users);
    for (const auto& user : list)
        if (!user || !user->password.empty())
            std::abort();  // listed users keep no password
    UserInfoResultHandler single(nullptr);
    parseItems(data, size, single);
    AuthorizeHandler authentication;
    parseItems(data, size, authentication);
    if (authentication.accepted && authentication.columns == 0)
        std::abort();

    static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        FileResultHandler file(devNull, "i18n.ini");
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            file.onLine(text.substr(start, end - start));
            start = end + 1;
        }
        (void)file.isFound();
    }
    return 0;
}
