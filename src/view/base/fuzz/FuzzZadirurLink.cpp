// An "AzeLink.ini" text and the server's reply lines to the image path
// requests, run through the hand-off with the program's start recorded:
// nothing may crash, and the list file written must hold one key or
// section per line, a line break never inside a value.
//
// Input: the ini text, then after each NUL byte the reply to one request,
// its lines separated by byte 0x01 (the requests take the replies in turn).

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "view/base/RunZadirurOvizoCtrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ScriptedRequester : VMkRequester {
    void requestLines(const std::string&, const std::string&, std::vector<std::string>& lines, bool) override
    {
        lines.clear();
        if (replies.empty())
            return;
        lines = replies[next++ % replies.size()];
    }
    std::vector<std::vector<std::string>> replies;
    std::size_t next = 0;
};

struct Stacks : RunZadirurOvizoHook {
    std::vector<std::vector<ImageInfo*>> targetImages(QXImageDoc*, bool activeOnly) override
    {
        if (activeOnly)
            return {stacks.front()};
        return stacks;
    }
    std::vector<std::vector<ImageInfo*>> stacks;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

const std::filesystem::path& workFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-fuzz-link-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// One section header or one key per line, each value whole.
bool wellFormed(const std::string& text)
{
    for (const std::string& raw : split(text, '\n')) {
        if (raw.empty())
            continue;
        if (raw.back() != '\r')
            return false;
        const std::string line = raw.substr(0, raw.size() - 1);
        for (char ch : line)
            if (ch == '\r')
                return false;
        if (line == "[Command]" || line.rfind("ApplicationID=", 0) == 0)
            continue;
        if (line.rfind("[Volume", 0) == 0 && line.back() == ']')
            continue;
        if (line.rfind("Image_", 0) == 0) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && line.size() >= equals + 3 && line[equals + 1] == '"' && line.back() == '"')
                continue;
        }
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::vector<std::string> parts = split(std::string(reinterpret_cast<const char*>(data), size), '\0');

    // The site's text, with the program and the list file kept in the
    // fuzzer's own folder.
    IniFileManager site;
    site.parseText(parts[0].data(), static_cast<int>(parts[0].size()));
    const std::filesystem::path listFile = workFolder() / "list.ini";
    site.setValue("CALL", "VP", "/bin/true");
    site.setValue("CALL", "LIST", listFile.string());
    RunZadirurOvizoCtrl ctrl;
    ctrl.loadFrom(site);

    ScriptedRequester requester;
    for (std::size_t i = 1; i < parts.size(); ++i)
        requester.replies.push_back(split(parts[i], '\x01'));
    StudyInfo study(StudyInfo::kSourceServer);
    study.setServerSource(&requester);
    std::vector<std::unique_ptr<ImageInfo>> images;
    Stacks stacks;
    for (int series = 1; series <= 2; ++series) {
        std::vector<ImageInfo*> stack;
        for (int i = 0; i < 2; ++i) {
            images.push_back(std::make_unique<ImageInfo>(&study, false, false));
            images.back()->setAttrString(ImageAttr::SeriesNumber, std::to_string(series));
            images.back()->setAttrString(ImageAttr::SopInstanceUid, "1." + std::to_string(series * 10 + i));
            stack.push_back(images.back().get());
        }
        stacks.stacks.push_back(stack);
    }
    RunZadirurOvizoCtrl::setHook(&stacks);
    int starts = 0;
    RunZadirurOvizoCtrl::setStarter([&starts](const std::string&) {
        ++starts;
        return true;
    });

    for (int index = 0; index < ctrl.getCount(); ++index) {
        std::filesystem::remove(listFile);
        const bool ran = ctrl.run(index, nullptr);
        const bool written = std::filesystem::exists(listFile);
        if (ran != written)
            std::abort();
        if (written) {
            std::ifstream in(listFile, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!wellFormed(text.str()))
                std::abort();
        }
    }
    std::filesystem::remove(listFile);
    RunZadirurOvizoCtrl::setStarter({});
    RunZadirurOvizoCtrl::setHook(nullptr);
    (void)starts;
    return 0;
}
