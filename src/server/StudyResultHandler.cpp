#include "server/StudyResultHandler.h"

#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/ServerDB.h"
#include "server/http/VMkRequester.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

namespace {

constexpr int kUnicodeNameColumn = 7;
constexpr int kAnnotationCountColumn = 74;
constexpr int kServerNameColumn = 40;

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

StudyResultHandler::StudyResultHandler(StudyInfoList* list, VMkRequester* requester)
    : list_(list), requester_(requester)
{
}

StudyResultHandler::StudyResultHandler(StudyInfo* target, VMkRequester* requester)
    : target_(target), requester_(requester)
{
}

StudyResultHandler::~StudyResultHandler() = default;

std::string StudyResultHandler::utf16leToUtf8(const std::string& bytes)
{
    std::string out;
    const std::size_t units = bytes.size() / 2;
    auto unit = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : char32_t(u));
    }
    return out;
}

bool StudyResultHandler::commonForm() const
{
    return ServerDB::isUseCommonDB() && requester_ && requester_->isMainServer();
}

void StudyResultHandler::onBegin()
{
    own_.reset();
    current_ = nullptr;
}

void StudyResultHandler::onRowBegin()
{
    column_ = 0;
}

void StudyResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (column_ > kMaxColumns - 1)
        throw VMkReadException(util::getMessage(msg::TooMuchColumn_951));
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    std::string text(bytes.begin(), bytes.end());
    if (column_ != kUnicodeNameColumn || commonForm()) {
        // Texts end at their first zero byte, as the server's strings do.
        if (auto zero = text.find('\0'); zero != std::string::npos)
            text.resize(zero);
    }
    if (column_ == 0) {
        own_.reset();
        if (target_) {
            current_ = target_;
        } else {
            own_ = std::make_unique<StudyInfo>(StudyInfo::kSourceServer);
            own_->setServer(requester_);
            current_ = own_.get();
        }
    }
    if (!current_) {  // columns before a column 0 have no study to go to
        ++column_;
        return;
    }
    if (column_ == kUnicodeNameColumn) {
        if (commonForm()) {
            ++column_;
            current_->setValueString(column_, text);
        } else {
            current_->setUnicodeName(utf16leToUtf8(text));
        }
    } else if (column_ == kAnnotationCountColumn) {
        current_->setValueString(column_, text.empty() ? std::string() : util::getMessage(msg::Message_1));
    } else {
        current_->setValueString(column_, text);
    }
    ++column_;
}

void StudyResultHandler::onRowEnd()
{
    if (!current_)
        return;
    if (requester_ && requester_->isSubServer())
        current_->setValueString(kServerNameColumn, requester_->getLabel());
    current_->completeColumns();
    if (own_ && list_)
        list_->add(own_.release());
    own_.reset();
    ++rowCount_;
    current_ = nullptr;
}

StudyUIDResultHandler::~StudyUIDResultHandler() = default;

void StudyUIDResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    const std::string uid = readString(stream, length);
    if (!list_)
        return;
    for (std::size_t i = 0; i < list_->size(); ++i) {
        StudyInfo* study = list_->at(i);
        if (study && study->getValue(12, 0) == uid) {
            study->setThinSlice(true);
            return;
        }
    }
}
