#include "model/AttachInfoHandlers.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoList.h"
#include "model/LoginView.h"

AttachInfoListHandler::AttachInfoListHandler(AttachInfoList& list, StudyInfo& study, const LoginView* login)
    : list_(list), study_(study)
{
    if (login) {
        level_ = login->getUserLevel();
        if (const std::string id = login->getUserId(); !id.empty())
            userTag_ = "U:" + id;
    }
}

AttachInfoListHandler::~AttachInfoListHandler() = default;

bool AttachInfoListHandler::isVisible(const std::string& visibility, int level, const std::string& userTag)
{
    if (visibility.empty() || level >= 4)
        return true;
    if (level == 3)
        return visibility == "<general>" || (!userTag.empty() && visibility == userTag);
    return false;
}

void AttachInfoListHandler::onRowBegin()
{
    column_ = 0;
}

void AttachInfoListHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    std::string text = readString(stream, length);
    if (column_ == 0)
        current_ = std::make_unique<AttachInfo>(&study_);
    if (current_ && column_ < AttachInfo::kColumnCount)
        current_->setValueString(column_, text);
    ++column_;
}

void AttachInfoListHandler::onRowEnd()
{
    if (current_ && isVisible(current_->getValue(8, 0), level_, userTag_))
        list_.add(current_.release());
    current_.reset();
}

AttachInfoHandler::~AttachInfoHandler() = default;

void AttachInfoHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    item_.setThumbnailData(std::string(bytes.begin(), bytes.end()));
}
