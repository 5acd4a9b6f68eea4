#include "server/http/BListResultHandler.h"

BListResultHandler::~BListResultHandler() = default;

void BListResultHandler::onBegin()
{
    buffers.clear();
}

void BListResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    buffers.push_back(readBytes(stream, length));
}

const std::vector<std::uint8_t>* BListResultHandler::get(std::size_t index) const
{
    return index < buffers.size() ? &buffers[index] : nullptr;
}
