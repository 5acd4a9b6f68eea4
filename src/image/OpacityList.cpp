#include "image/OpacityList.h"

#include "image/ILineRequester.h"
#include "image/OpacityData.h"
#include "image/ProfileFiles.h"

#include <algorithm>

OpacityList::OpacityList(bool owns) : owns_(owns) {}

OpacityList::~OpacityList()
{
    if (owns_)
        for (OpacityData* entry : *this)
            delete entry;
}

OpacityList* OpacityList::clone() const
{
    auto* copy = new OpacityList(true);
    copy->reserve(size());
    for (const OpacityData* entry : *this)
        copy->push_back(entry ? entry->clone() : nullptr);
    return copy;
}

OpacityData* OpacityList::find(const std::string& name, int kind) const
{
    for (OpacityData* entry : *this)
        if (entry && entry->kind() == kind && entry->name() == name)
            return entry;
    return nullptr;
}

bool OpacityList::loadList(ILineRequester* requester, std::vector<std::string>& names, const std::string& folder)
{
    names.clear();
    const std::string curveFolder = util::resolveProfileFolder(folder);
    if (!curveFolder.empty())
        for (const util::ProfileFile& file : util::listProfileFiles(curveFolder, "crv"))
            names.push_back(file.name);
    if (requester) {
        std::vector<std::string> lines;
        requester->requestLines("getProfileList", "TYPE=Opacity&EXT=crv", lines, false);
        for (const std::string& line : lines)
            if (std::find(names.begin(), names.end(), line) == names.end())
                names.push_back(line);
    }
    return true;
}
