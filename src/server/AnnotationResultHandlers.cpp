#include "server/AnnotationResultHandlers.h"

#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/VMkReadException.h"

#include <cctype>
#include <limits>

AnnotationData::~AnnotationData() = default;
AnnotationExData::~AnnotationExData() = default;
AnnotationUserData::~AnnotationUserData() = default;
CtrAutoMeasurementData::~CtrAutoMeasurementData() = default;

namespace {

// The column's text up to its first zero byte.
std::string textOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    if (auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

std::string trimmedTextOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text = textOf(bytes);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::int32_t decimalOf(const std::string& text)
{
    return util::leadingInt(text);
}

void parseIni(IniFileManager& data, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw VMkReadException(util::getMessage(msg::TooMuchColumn_951));
    data.parseText(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace

template<typename Record>
void AnnotationRowHandler<Record>::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (column_ > lastColumn())
        throw VMkReadException(util::getMessage(msg::TooMuchColumn_951));
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    if (column_ == 0)
        current_ = std::make_unique<Record>();
    if (current_)
        store(*current_, column_, bytes);
    ++column_;
}

template<typename Record>
void AnnotationRowHandler<Record>::onRowEnd()
{
    if (current_) {
        if (keep(*current_))
            out_.push_back(current_.release());
        current_.reset();
    }
    ++rows_;
}

template class AnnotationRowHandler<AnnotationData>;
template class AnnotationRowHandler<AnnotationExData>;
template class AnnotationRowHandler<AnnotationUserData>;
template class AnnotationRowHandler<CtrAutoMeasurementData>;

AnnotationResultHandler::~AnnotationResultHandler() = default;

void AnnotationResultHandler::store(AnnotationData& record, int column, const std::vector<std::uint8_t>& bytes)
{
    if (column == 0)
        parseIni(record.data, bytes);
    else
        record.authorId = textOf(bytes);
}

AnnotationExResultHandler::~AnnotationExResultHandler() = default;

void AnnotationExResultHandler::store(AnnotationExData& record, int column, const std::vector<std::uint8_t>& bytes)
{
    std::string* texts[] = {&record.guid,     &record.patientId, nullptr,        &record.studyUid,
                            &record.seriesUid, &record.sopUid,   &record.position, &record.type,
                            nullptr,          &record.authorId,  nullptr,        &record.extra1,
                            &record.extra2,   &record.extra3,    &record.extra4};
    if (column == 2)
        record.viewMode = decimalOf(textOf(bytes));
    else if (column == 8)
        parseIni(record.data, bytes);
    else if (std::string* text = texts[column])
        *text = textOf(bytes);
}

bool AnnotationExResultHandler::keep(AnnotationExData& record)
{
    record.rowIndex = static_cast<std::int32_t>(out_.size());
    return true;
}

AnnotationUserResultHandler::~AnnotationUserResultHandler() = default;

void AnnotationUserResultHandler::store(AnnotationUserData& record, int column,
                                        const std::vector<std::uint8_t>& bytes)
{
    std::string text = trimmedTextOf(bytes);
    switch (column) {
    case 0: record.userId = std::move(text); break;
    case 1: record.userName = std::move(text); break;
    case 2: record.text2 = std::move(text); break;
    case 3: record.text3 = std::move(text); break;
    default: record.shown = text != "0"; break;
    }
}

CtrAutoMeasResultHandler::~CtrAutoMeasResultHandler() = default;

void CtrAutoMeasResultHandler::store(CtrAutoMeasurementData& record, int column,
                                     const std::vector<std::uint8_t>& bytes)
{
    if (column == 7) {
        parseIni(record.data, bytes);
        return;
    }
    const std::string text = trimmedTextOf(bytes);
    switch (column) {
    case 0: record.text0 = text; break;
    case 1: record.text1 = text; break;
    case 2: record.text2 = text; break;
    case 3: record.value3 = decimalOf(text); break;
    case 4: record.value4 = decimalOf(text); break;
    case 5: record.value5 = decimalOf(text); break;
    case 6: record.hasAnnotationHeader = text != "FALSE"; break;
    default: break;
    }
}
