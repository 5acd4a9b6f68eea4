#include "server/http/ExecSQLHandler.h"

ExecSQLHandler::~ExecSQLHandler() = default;

void ExecSQLHandler::parse(VMkStream& stream)
{
    errorText.clear();
    if (readItemByte(stream) != kServerError)
        return;
    const std::uint32_t length = readLength(stream);
    errorText = readString(stream, length);
}
