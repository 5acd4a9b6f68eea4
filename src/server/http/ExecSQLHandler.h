#pragma once

// The reply of a server-side SQL template that returns no rows (saves,
// updates, deletes): one code byte, and after 0xFF a length and the
// server's error text, which becomes the handler's error text.

#include "server/http/VMkHandler.h"

class ExecSQLHandler : public VMkHandler {
public:
    ExecSQLHandler() = default;
    ~ExecSQLHandler() override;

    // Throws VMkReadException when the reply lacks its code byte or ends
    // inside the error text.
    void parse(VMkStream& stream) override;
};
