#include "analysis/ZVMJudgeDocument.h"

#include "annotation/AntParam.h"

ZVMObject::ZVMObject() : mark_(18, AntParam{}) {}

void ZVMObject::setFromImage(const std::string& sopInstanceUid, const std::string& fusionSopInstanceUid)
{
    sopInstanceUid_ = sopInstanceUid;
    fusionSopInstanceUid_ = fusionSopInstanceUid;
}

bool ZVMJudgeData::setModified(bool on)
{
    const bool changed = modified_ != on;
    modified_ = on;
    return changed;
}

bool ZVMJudgeData::saveIfModified()
{
    if (!modified_)
        return true;
    ++saves;
    if (saver && !saver(*this))
        return false;
    modified_ = false;
    return true;
}
