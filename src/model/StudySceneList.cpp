#include "model/StudySceneList.h"

StudySceneList::~StudySceneList() = default;

bool StudySceneList::load(VMkRequester*, const std::string&)
{
    names_.clear();
    negativeState_ = false;
    return false;
}
