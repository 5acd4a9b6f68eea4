// Feeds arbitrary bytes as a server reply body to each typed reader of the
// requester: lines, the first line (string and flag), the identifier of a
// createID reply, ini text, and the print-form substitution of its lines.
#include "server/http/ServerText.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    const std::map<std::string, std::string> values{{"A", "<!--A-->"}, {"B", ""}, {"C", "&<>"}};
    for (const std::string& line : VMkRequester::splitLines(body)) {
        total += line.size();
        const std::string local = util::fromServerText(line, "CP932");
        const std::string filled = VMkRequester::fillPrintFormLine(local, values);
        // Each placeholder is replaced once: the text grows at most by the
        // longest escaped value per comment.
        if (filled.size() > local.size() * 5 + 64)
            __builtin_trap();
    }
    if (total > size)
        __builtin_trap();
    const std::string first = VMkRequester::firstLine(body);
    if (first.size() > size)
        __builtin_trap();
    int id = 0;
    VMkRequester::parseIdLine(first, id);
    util::fromServerText(body, "UTF-8");
    {
        std::istringstream in(util::fromServerText(body, "CP932"));
        IniFileMap map;
        map.parseFile(in);
    }
    {
        std::istringstream in(body);
        IniFileManager ordered;
        ordered.parseFile(in);
    }
    return 0;
}
