#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "util/TextSearch.h"

#include <string>

namespace {

int orderSign(long long difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

int orderBytes(const std::string& a, const std::string& b)
{
    return orderSign(a.compare(b));
}

} // namespace

int ImageInfo::compareStudyOrder(const ImageInfo& other) const
{
    const StudyInfo* a = study_;
    const StudyInfo* b = other.study_;
    const long long dateA = a ? a->getStudyDateValue() : 0;
    const long long dateB = b ? b->getStudyDateValue() : 0;
    if (const int c = orderSign(dateA - dateB))
        return c;
    const long long timeA = a ? a->getStudyTimeValue() : 0;
    const long long timeB = b ? b->getStudyTimeValue() : 0;
    if (const int c = orderSign(timeA - timeB))
        return c;
    static const std::string none;
    return orderBytes(a ? a->getValue(12, 0) : none, b ? b->getValue(12, 0) : none);
}

int ImageInfo::compareOrder(const ImageInfo& other) const
{
    if (sortsLast != other.sortsLast)
        return sortsLast ? 1 : -1;
    const std::string& reseriesA = getAttr(ImageAttr::ReseriesNo);
    const std::string& reseriesB = other.getAttr(ImageAttr::ReseriesNo);
    if (!reseriesA.empty() && !reseriesB.empty())
        if (const int c = orderSign(static_cast<long long>(util::leadingInt(reseriesA)) - util::leadingInt(reseriesB)))
            return c;
    if (const int c = orderSign(static_cast<long long>(util::leadingInt(getAttr(ImageAttr::SeriesNumber))) -
                                util::leadingInt(other.getAttr(ImageAttr::SeriesNumber))))
        return c;
    if (const int c = orderSign(static_cast<long long>(subseriesNo) - other.subseriesNo))
        return c;
    return orderBytes(getAttr(ImageAttr::SeriesInstanceUid), other.getAttr(ImageAttr::SeriesInstanceUid));
}
