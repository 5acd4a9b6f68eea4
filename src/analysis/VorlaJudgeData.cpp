#include "analysis/VorlaJudgeData.h"

#include "annotation/AntParam.h"

void VorlaTarget::start(int tool, std::uint32_t color)
{
    AntParam param;
    param.color = color;
    param.lineWidth = 2;
    annotation_ = std::make_unique<AntShape>(tool, param);
}

void VorlaTarget::updateResult(const std::string& sopInstanceUid, int frame, double spacing)
{
    exists_ = true;
    sopInstanceUid_ = sopInstanceUid;
    frame_ = frame;
    result_ = annotation_ ? annotation_->resultText(spacing) : std::string();
}

void VorlaTarget::clear()
{
    exists_ = false;
    annotation_.reset();
    sopInstanceUid_.clear();
    frame_ = 0;
    result_.clear();
}
