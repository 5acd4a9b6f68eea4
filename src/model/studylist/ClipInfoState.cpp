#include "model/studylist/ClipInfoState.h"

#include "util/TextUtil.h"

void ClipInfoState::set(const std::string& itemText, int separatorNumber, bool breakLine)
{
    items = util::splitString(itemText, ",");
    separator = separatorNumber;
    lineBreak = breakLine;
}

std::string ClipInfoState::toDataText() const
{
    return util::join(items, ",");
}
