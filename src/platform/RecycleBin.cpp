#include "platform/RecycleBin.h"

#include "util/FileUtil.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace FileUtil {

bool moveToRecycleBin(const std::string& path, bool showProgress)
{
    return moveAllToRecycleBin({path}, showProgress);
}

bool moveAllToRecycleBin(const std::vector<std::string>& paths, bool /*showProgress*/)
{
    std::vector<std::string> items;
    for (const auto& given : paths) {
        std::string p = removeBackslashes(given);
        if (p.empty())
            continue;
        std::error_code ec;
        auto status = fs::symlink_status(p, ec);
        if (ec || !fs::exists(status))
            continue;
        if (fs::is_directory(status)) {
            for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
                items.push_back(it->path().string());
        } else {
            items.push_back(p);
        }
    }
    if (items.empty())
        return false;
    bool all = true;
    for (const auto& item : items)
        all = QFile::moveToTrash(QString::fromStdString(item)) && all;
    return all;
}

} // namespace FileUtil
