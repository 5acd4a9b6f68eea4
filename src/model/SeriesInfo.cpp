#include "model/SeriesInfo.h"

SeriesInfo::SeriesInfo(StudyInfo* study, bool flag) : TreeItem(kColumnCount, study), flag_(flag) {}

SeriesInfo::~SeriesInfo() = default;

SeriesInfo* SeriesInfo::clone(StudyInfo* owner) const
{
    auto* copy = new SeriesInfo(owner, flag_);
    copy->copyValues(*this);
    return copy;
}
