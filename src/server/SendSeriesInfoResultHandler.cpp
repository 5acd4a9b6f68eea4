#include "server/SendSeriesInfoResultHandler.h"

#include "util/TextSearch.h"

#include <vector>

SendSeriesInfoResultHandler::~SendSeriesInfoResultHandler() = default;

void SendSeriesInfoResultHandler::onRowBegin()
{
    rowSeen_ = true;
    column_ = 0;
}

void SendSeriesInfoResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    const std::vector<std::uint8_t> bytes = readBytes(stream, length);
    std::string value(bytes.begin(), bytes.end());
    if (const auto zero = value.find('\0'); zero != std::string::npos)
        value.resize(zero);
    if (column_ < 3)
        texts_[column_] = std::move(value);
    else if (column_ == 3)
        lastInstanceNumber_ = util::leadingInt(value);
    if (column_ < 4)
        ++column_;
}
