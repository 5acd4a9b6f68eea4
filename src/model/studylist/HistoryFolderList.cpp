#include "model/studylist/HistoryFolderList.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <system_error>

void HistoryFolderList::loadFolder(const std::filesystem::path& folder, std::size_t maxEntries)
{
    entries_.clear();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError))
            entries_.push_back(it->path());
    }
    std::sort(entries_.begin(), entries_.end());
    if (entries_.size() > maxEntries)
        entries_.erase(entries_.begin(), entries_.end() - static_cast<std::ptrdiff_t>(maxEntries));
}

bool HistoryFolderList::loadEntry(IniFile& ini, int index) const
{
    if (index < 0 || index >= size())
        return false;
    return ini.openFile(entries_[static_cast<std::size_t>(index)].c_str(), 1);
}
