#pragma once

// The steps that every server database read shares.

#include <exception>
#include <string>

class VMkHandler;
class VMkRequester;

namespace ServerDB {

// requester.request(command, params, handler, -1), under the wait cursor
// when asked. Throws what the request throws.
void runRequest(VMkRequester& requester, const std::string& command, const std::string& params,
                VMkHandler& handler, bool waitCursor);
// Message 948; false.
bool reportNoRequester();
// Message 953 with the failure's text; false.
bool reportFailure(const std::exception& e);

} // namespace ServerDB
