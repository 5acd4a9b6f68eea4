#include "model/StudyInfoList.h"

#include "model/StudyInfo.h"

StudyInfoList::StudyInfoList(bool ownsStudies) : owns_(ownsStudies) {}

StudyInfoList::~StudyInfoList()
{
    if (owns_)
        for (StudyInfo* s : studies_)
            delete s;
}

void StudyInfoList::add(StudyInfo* study)
{
    studies_.push_back(study);
}
